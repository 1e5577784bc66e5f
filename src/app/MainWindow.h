#pragma once

#include <QMainWindow>
#include <QMenuBar>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

// The one main window. It is never deleted while the application runs: closing it only
// hides it, and showing it again brings back the same window. Its frame is kept in the user
// defaults and restored at the next launch.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1320, 900};
    static constexpr QSize minimumContentSize{1040, 700};
    static const QString frameKey; // "NSWindow Frame VantobelMainWindow"

    explicit MainWindow(QWidget* parent = nullptr);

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
    // window of the default size on the primary screen.
    void restoreFrame();
    void saveFrame();

    // Keeps the window above other windows. Re-shows the window when it was visible, since
    // changing the flag re-creates the native window.
    void setFloating(bool floating);
    bool isFloating() const;

    // The stored form of a frame: "x y width height" in whole device-independent pixels.
    static QString frameText(const QRect& frame);
    // A frame read from its stored form; nothing when the text is not exactly four whole
    // numbers with a positive width and height.
    static std::optional<QRect> parseFrame(const QString& text);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRect currentFrame() const;
    static bool isOnAScreen(const QRect& frame);
    void scheduleFrameSave();

    QTimer m_frameSaveTimer;
    int m_menuBarHeight = 0;
};
