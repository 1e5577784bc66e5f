// The yardstick bench/measure-idle sets beside the app: a plain Qt window of one label and
// one clock that changes each second, measured the same way in the same run. It prints the
// moment of its first paint as the app's start-up log does.

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// Says when it was first painted, once.
class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Right after the paint, as the app counts a board once it was drawn.
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "plain window: first board painted at %lld ms\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A plain Qt window"), &window));
    auto* clock = new QLabel(&window);
    layout->addWidget(clock);
    const auto tick = [clock] {
        clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    tick();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock, tick);
    timer.start(1000);
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.resize(1320, 900);
    window.show();
    return app.exec();
}
