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
    // The width all items need at their roomiest; 0 without tabs.
    qreal requiredWidth() const;
    // The items laid out at the bar's size, each whole: where not all fit, the gaps and
    // margins narrow to a floor, then the labels take a smaller face; where still not all fit,
    // a run of whole tabs around the selected one shows, its neighbours first, so that every
    // tab stays a click or two away. The phosphor look keeps them at the bar's right edge.
    std::vector<std::pair<HackerNewsTab, QRectF>> itemRects() const;
    // The face and letter spacing the labels are drawn in at the bar's size.
    QFont labelFont() const;
    qreal labelKern() const;
    // "[ FRONT PAGE ]", "[ NEW ]", …
    QString label(HackerNewsTab tab) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Spacing {
        qreal fontSize, margin, gap, kern;
    };
    struct Layout {
        QFont font;
        qreal kern = 0;
        std::vector<std::pair<HackerNewsTab, QRectF>> items;
    };
    // The spacings from the roomiest to the tightest.
    std::vector<Spacing> spacings() const;
    Layout layout(qreal room) const;
    std::optional<HackerNewsTab> tabAt(QPointF point) const;

    std::vector<HackerNewsTab> m_tabs;
    Look m_look;
    HackerNewsTab m_selected;
    std::optional<HackerNewsTab> m_hovered;
};
