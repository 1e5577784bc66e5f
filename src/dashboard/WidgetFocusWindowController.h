#pragma once

#include "model/WidgetKind.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <functional>

class IconButton;
class TileView;

// The panel's content: a rounded card in the window colour.
class FocusBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit FocusBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A frameless tool window that floats above the main window. Esc cancels it; it reports when
// it stops being the active window and when it has closed.
class FocusPanel : public QWidget {
    Q_OBJECT
public:
    FocusPanel(const QSize& size, QWidget* host);

    std::function<void()> onCancel;
    std::function<void()> onResignActive;
    std::function<void()> onClosed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// One widget shown enlarged in a floating panel above the main window, until Esc, the close
// button or a click outside the panel closes it. The panel holds a passive copy of the
// widget's tile, which the window replaces whenever the tile is rebuilt.
class WidgetFocusWindowController : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the tile. The host is the main window the panel opens over (none:
    // the primary screen stands in for it). Does not show the panel.
    WidgetFocusWindowController(const QUuid& widgetID, WidgetKind kind, TileView* tile,
                                qreal sourceWidth, QWidget* hostWindow);
    ~WidgetFocusWindowController() override;

    QUuid widgetID() const { return m_widgetID; }
    // Run once, on a later turn of the event loop, after the panel has closed.
    std::function<void()> onClose;

    void showWindow();
    // Replaces the focus copy; with reposition the panel keeps its top edge as it grows or
    // shrinks. The width never changes.
    void setTile(TileView* tile, bool reposition);
    void close();

    FocusPanel* panel() const { return m_panel; }
    QWidget* content() const { return m_content; }
    IconButton* closeButton() const { return m_closeButton; }
    TileView* tile() const { return m_tile; }
    qreal tileWidth() const { return m_tileWidth; }
    bool isOpen() const { return m_open; }

    // The width the window passes for a tile that is this wide: 460 for 120 or less.
    static qreal sourceWidth(qreal tileWidth);
    // The width of every focus copy for a host window's frame and the visible frame of its
    // screen.
    static qreal tileWidthFor(const QRectF& hostFrame, const QRectF& visibleFrame,
                              qreal sourceWidth);
    // The panel for a copy: 20 points each side, 46 above and 18 below.
    static QSizeF panelSize(qreal tileWidth, qreal tileHeight);
    // Centred on the host, at least 16 points inside the visible frame; where the panel is
    // larger than the frame its right and top margins win.
    static QPointF origin(const QRectF& hostFrame, const QRectF& visibleFrame, const QSizeF& size);
    // Whether the window system lets the application place its windows; where it does not,
    // the panel is only centred on the host.
    static bool placementHonoured();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(const QSize& panelSize);
    void panelClosed();

    QUuid m_widgetID;
    QPointer<QWidget> m_host;
    QPointer<FocusPanel> m_panel;
    FocusBackgroundView* m_content = nullptr;
    IconButton* m_closeButton = nullptr;
    QPointer<TileView> m_tile;
    QPointer<QWidget> m_tileBorder;
    qreal m_tileWidth = 0;
    bool m_keyMonitor = false;
    bool m_open = true;
};
