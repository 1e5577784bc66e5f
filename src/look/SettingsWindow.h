#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ClosureButton;

// The base of every secondary window: one fixed-size, titled, closable dialog-type window that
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

    // Makes window a secondary window of host as the desktop reads it: a dialog-type child of
    // host, so that X11 window managers learn the owner (WM_TRANSIENT_FOR) and keep the window
    // above it. The title-bar controls it had stay. Nothing happens for host itself or a window
    // that already is one of host's.
    static void makeTransient(QWidget* window, QWidget* host);
    // The size of `window` with its frame; before the window system has framed it, its frame
    // is taken to be the host's, so that it opens centred once framed.
    static QSize framedSize(const QWidget& window, const QWidget* host);

    // Where a window of ownSize goes over parentFrame: centre on centre, then each coordinate
    // clamped 8 points inside available; the far edge is applied last, so a window larger
    // than the area ends 8 points inside its right or bottom edge.
    static QPoint centeredOrigin(const QRect& parentFrame, QSize ownSize,
                                 const std::optional<QRect>& available);

protected:
    // Sets the content size again (a subclass calls this after building its content, so that
    // building never changes the size).
    void setContentSize(QSize size);

    // "Cancel": closes the window; answers Escape.
    ClosureButton* makeCancelButton();
    // The default button ("Save", "Done"): runs the action while the window exists; answers
    // Return.
    ClosureButton* makeDefaultButton(const QString& title, std::function<void()> action);
    // A footer of the given height along the bottom edge: a hairline along its top and the
    // buttons, the first 24 points from the right edge and each next one 10 points to the
    // left of the one before, centred vertically and at least 72 points wide.
    QWidget* addFooter(int height, const std::vector<ClosureButton*>& rightToLeft);

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Called after the window's colours followed a change between light and dark.
    virtual void appearanceChanged() {}
    // Called as the window closes, before onClose is scheduled.
    virtual void windowWillClose() {}

private:
    void scheduleOnClose();

    QSize m_contentSize;
};
