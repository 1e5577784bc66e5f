#include "KeyEquivalent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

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

namespace KeyEquivalent {

void add(QAbstractButton* button, const QKeySequence& key)
{
    PopupKeyWatch::install();
    const auto add = [button](const QKeySequence& sequence) {
        auto* shortcut = new QShortcut(sequence, button);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, [button, sequence] {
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
            if (!overPopup && button->isEnabled() && button->isVisible())
                button->click();
        });
    };
    add(key);
    if (key == QKeySequence(Qt::Key_Return))
        add(QKeySequence(Qt::Key_Enter));
}

} // namespace KeyEquivalent

bool KeyEquivalent::isPlainReturn(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
