#pragma once

#include "look/TileInteractive.h"
#include "model/HackerNewsTypes.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The row of bracketed tab labels at the top of both Hacker News tiles, in the phosphor or
// the bulletin-board look: the selected tab in orange, the one under the pointer tinted. A
// click on another tab selects it and reports it once; the selected tab never reports.
class HackerNewsTabBarView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    enum class Look { phosphor, bbs };

    HackerNewsTabBarView(std::vector<HackerNewsTab> tabs, HackerNewsTab selected, Look look,
                         QWidget* parent = nullptr);

    // Smaller labels and margins; the owner lays the bar out again after a change.
    bool compact = false;
    std::function<void(HackerNewsTab)> onSelect;

    HackerNewsTab selected() const { return m_selected; }
    std::optional<HackerNewsTab> hovered() const { return m_hovered; }
    // The width all items need; 0 without tabs.
    qreal requiredWidth() const;
    // The items laid out from x 0 at the bar's height.
    std::vector<std::pair<HackerNewsTab, QRectF>> itemRects() const;
    // "[ FRONT PAGE ]", "[ NEW ]", …
    QString label(HackerNewsTab tab) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<HackerNewsTab> tabAt(QPointF point) const;
    QFont labelFont() const;
    qreal margin() const;
    qreal gap() const;

    std::vector<HackerNewsTab> m_tabs;
    Look m_look;
    HackerNewsTab m_selected;
    std::optional<HackerNewsTab> m_hovered;
};
