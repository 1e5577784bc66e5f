#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The base of every secondary window: one fixed-size, titled, closable top-level window that
// can centre itself over the dashboard window and tells its presenter when it has closed.
// Closing only hides the window; the presenter decides in onClose whether to delete it.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(const QString& title, QSize contentSize, QWidget* parent = nullptr);

    // Run once after the window has closed, from the event loop (never inside the close
    // itself), and then cleared; setting it again arms it for the next close. It is not run
    // when the window is deleted first.
    std::function<void()> onClose;

    QSize contentSize() const { return m_contentSize; }

    // Places the window over parent, kept 8 points inside the available area of the parent's
    // screen (else the own screen). Without a parent, or with the window itself, the window is
    // centred on its screen.
    void center(QWidget* parent);

    // Where a window of ownSize goes over parentFrame: centre on centre, then each coordinate
    // clamped 8 points inside available; the far edge is applied last, so a window larger
    // than the area ends 8 points inside its right or bottom edge.
    static QPoint centeredOrigin(const QRect& parentFrame, QSize ownSize,
                                 const std::optional<QRect>& available);

protected:
    // Sets the content size again (a subclass calls this after building its content, so that
    // building never changes the size).
    void setContentSize(QSize size);

    void closeEvent(QCloseEvent* event) override;
    // Called as the window closes, before onClose is scheduled.
    virtual void windowWillClose() {}

private:
    void scheduleOnClose();

    QSize m_contentSize;
};
