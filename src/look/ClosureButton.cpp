#include "ClosureButton.h"

#include "look/Fonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QSizePolicy>

#include <utility>

namespace {

// Whether the key being dispatched was first offered while a popup (a combo's list, a menu)
// was open. A combo's list acts on Escape and Return as soon as they are offered to it, and
// closes, before the window's shortcuts are matched: by the time a window shortcut fires the
// popup is gone, so its being open has to be noted on the way in. The note lasts for the
// dispatch of that one key: the shortcut is matched within it, and a reset posted meanwhile
// runs once it is over.
class PopupKeyWatch final : public QObject {
public:
    using QObject::QObject;

    static void install()
    {
        static QPointer<PopupKeyWatch> watch;
        if (watch || !qApp)
            return;
        watch = new PopupKeyWatch(qApp);
        qApp->installEventFilter(watch);
    }

    // True once for a key that arrived over a popup.
    static bool takeKeyOverPopup() { return std::exchange(s_keyOverPopup, false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Offered to each widget up the chain in turn: the first offer sees the popup.
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() &&
            !s_keyOverPopup) {
            s_keyOverPopup = true;
            QMetaObject::invokeMethod(
                this, [] { s_keyOverPopup = false; }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static inline bool s_keyOverPopup = false;
};

} // namespace

ClosureButton::ClosureButton(const QString& title, std::function<void()> handler, QWidget* parent)
    : QPushButton(title, parent), m_handler(std::move(handler))
{
    setFont(Fonts::font(FontDesign::plain, 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fire(); });
}

void ClosureButton::setKeyEquivalent(const QKeySequence& key)
{
    PopupKeyWatch::install();
    const auto add = [this](const QKeySequence& sequence) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, sequence] {
            // A key pressed over a popup is the popup's alone.
            const bool overPopup = PopupKeyWatch::takeKeyOverPopup();
            if (QWidget* popup = QApplication::activePopupWidget()) {
                // Matched with the popup still open: hand it the key as the window system
                // would have, offered first (a combo's list acts then), then pressed.
                const QKeyCombination combination = sequence[0];
                QPointer<QWidget> target = popup->focusWidget() ? popup->focusWidget() : popup;
                QKeyEvent offer(QEvent::ShortcutOverride, combination.key(),
                                combination.keyboardModifiers());
                QApplication::sendEvent(target, &offer);
                PopupKeyWatch::takeKeyOverPopup();
                if (target && QApplication::activePopupWidget() == popup) {
                    QKeyEvent press(QEvent::KeyPress, combination.key(),
                                    combination.keyboardModifiers());
                    QApplication::sendEvent(target, &press);
                }
                return;
            }
            if (!overPopup && isEnabled() && isVisible())
                click();
        });
    };
    add(key);
    if (key == QKeySequence(Qt::Key_Return))
        add(QKeySequence(Qt::Key_Enter));
    if (key == QKeySequence(Qt::Key_Return))
        setDefault(true);
}

void ClosureButton::fire()
{
    if (m_handler)
        m_handler();
}
