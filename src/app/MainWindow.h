#pragma once

#include "platform/WindowSystem.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class QScreen;

// The one main window. It is never deleted while the application runs: closing it only
// hides it, and showing it again brings back the same window. Its frame is kept in the user
// defaults and restored at the next launch, fitted to the screen it opens on. Where the window
// system places windows itself and never says where (Wayland), only the size is restored and
// saved: the stored place stays as it was, for a desktop that can use it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1320, 900};
    static constexpr QSize minimumContentSize{1040, 700};
    static const QString frameKey; // "NSWindow Frame VantobelMainWindow"

    explicit MainWindow(QWidget* parent = nullptr);
    explicit MainWindow(const WindowSystem::Abilities& windowSystem, QWidget* parent = nullptr);

    // Installs the menu bar inside the window (where the desktop does not show it in a global
    // menu of its own) and grows the window's default and minimum sizes by the bar's height,
    // so that the content keeps its own sizes. The window takes ownership.
    void attachMenuBar(QMenuBar* bar);
    // The window's sizes: the content's plus the menu bar's height.
    QSize defaultFrameSize() const;
    QSize minimumFrameSize() const;

    // What the window shows: an empty view in the window colour until the dashboard sets
    // its own view here. The window takes ownership.
    void setContentView(QWidget* view);
    QWidget* contentView() const;

    // Places the window at the saved frame when there is a usable one, else centres a
    // window of the default size on the primary screen; either way moved, and shrunk where
    // the screen is smaller, to lie within the screen's available area. Where the window
    // system places the window, only its size is set: the saved one, shrunk where the
    // primary screen is smaller, or the default.
    void restoreFrame();
    // Stores the window's frame, unless it is still the frame that fitted the stored one to
    // a smaller screen this run: the user's own frame is kept for the larger screen. Where
    // the window system does not say where the window is, the stored place is kept with the
    // new size (the centred place of that size when none is stored).
    void saveFrame();

    // A window placement within a screen: the geometry and the minimum size it needs.
    struct Placement {
        QRect geometry;
        QSize minimum;
    };
    // Where a window asked for at `wanted` goes when `available` is the room for it: as
    // large as asked but at least `minimum`, at most the room, moved in so that it lies
    // wholly inside. Where the room is smaller than `minimum`, the minimum gives way.
    static Placement fitted(const QRect& wanted, const QRect& available, QSize minimum);

    // Keeps the window above other windows. Re-shows the window when it was visible, since
    // changing the flag re-creates the native window.
    void setFloating(bool floating);
    bool isFloating() const;

    // The stored form of a frame: "x y width height" in whole device-independent pixels.
    static QString frameText(const QRect& frame);
    // A frame read from its stored form; nothing when the text is not exactly four whole
    // numbers with a positive width and height.
    static std::optional<QRect> parseFrame(const QString& text);

    // The frames the window had while its state was normal, for the one a maximised or
    // full-screen window comes back to. Window managers order their events differently:
    // openbox says the state and then sends the new size; xfwm4 sends the new size, in two
    // steps (size, then place), while the state is still normal, and says the state a moment
    // later. Times are a monotonic clock's, in milliseconds.
    class NormalFrames {
    public:
        // How long before a change to maximised or full screen a geometry counts as the
        // change's own.
        static constexpr qint64 changeMomentMs = 150;

        // A geometry the window has while neither maximised, full screen nor minimised.
        void seen(const QRect& geometry, qint64 at);
        // The window became maximised or full screen: the geometries seen in the moment
        // before were the window manager's steps there, not the user's frame. The oldest one
        // remembered stays (a window maximised as it first shows has no other).
        void leftNormal(qint64 at);
        // The frame a window now at `geometry`, maximised or full screen, comes back to: the
        // newest one kept that neither has that geometry's size nor covers `room` (where a
        // maximised window lies on its screen), which also sees through a window manager
        // slower to say the state; nothing when none is.
        std::optional<QRect> restoring(const QRect& geometry, const QRect& room) const;

    private:
        struct Seen {
            QRect geometry;
            qint64 at = 0;
        };
        static constexpr std::size_t kept = 8;
        std::vector<Seen> m_frames; // oldest first
    };

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRect currentFrame() const;
    // Whether a frame is still the one this run fitted: by its size alone where the window
    // system keeps the place to itself.
    bool isFittedFrame(const QRect& frame) const;
    // Where a window of `size` opens on `screen` when nothing says otherwise: centred in its
    // room.
    Placement centredOn(const QScreen& screen, QSize size) const;
    // The screen that shows most of `frame`; none when no screen shows a usable part of it.
    static QScreen* screenShowing(const QRect& frame);
    // The room a window's geometry has on `screen`: its available area less the window's
    // frame, where the frame is known.
    QRect roomOn(const QScreen& screen) const;
    void fitMinimumTo(const QScreen* screen);
    // Follows the room of the screen the window is on, which may change without the window
    // changing screens: a new scale of the same output (on Wayland the only news of it), a
    // panel that comes or goes.
    void watchRoomOf(const QScreen* screen);
    // Fits the window to its screen's changed room as it would open there: the minimum, and a
    // frame larger than the room shrunk into it. The window's own frame stays stored, and comes
    // back once the room holds it again while the window is still at the fitted frame.
    void refitToRoom();
    // Moves, and where needed shrinks, the window into its screen's room now that its frame
    // may be known; true when it had to.
    bool fitFrameToScreen();
    // Gives the window the frame `fitted` makes of `wanted` in `room` (only its size where the
    // window system places windows) and the minimum that goes with it; the frame fitted.
    QRect fitInto(const QRect& room, const QRect& wanted);
    void scheduleFrameSave();

    void noteNormalFrame();

    WindowSystem::Abilities m_windowSystem;
    QTimer m_frameSaveTimer;
    NormalFrames m_normalFrames;
    QElapsedTimer m_clock; // for m_normalFrames
    int m_menuBarHeight = 0;
    // The frame this run placed the window at in place of the stored one (a smaller screen),
    // until the user moves or resizes the window.
    std::optional<QRect> m_fittedFrame;
    bool m_settling = false;      // placed, not yet shown by the window system
    bool m_restoredSaved = false; // placed at the stored frame, not the default
    bool m_watchingHandle = false;
    QMetaObject::Connection m_roomWatch;
};
