#pragma once

#include <QAccessible>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPainter;

// A row of a tile that lights up under the pointer (while its window is active) and acts on a
// press released inside it. A clickable row takes its own clicks and shows the pointing hand;
// any other row lets its clicks through to the tile, so that a drag can start there. The
// accessible press action does what a click does.
class ClickableRow : public QWidget {
    Q_OBJECT
public:
    bool isHovering() const { return m_hovering; }
    bool isClickable() const { return m_clickable; }
    // Acts as a click does; true when the press was handled.
    virtual bool accessibilityPerformPress() = 0;

protected:
    // acceptsFirstMouse: a click into an inactive window acts at once rather than only
    // activating the window.
    ClickableRow(bool clickable, bool acceptsFirstMouse, QAccessible::Role role, QWidget* parent);

    // What a click does.
    virtual void activate() = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_clickable;
    bool m_acceptsFirstMouse;
    bool m_hovering = false;
    bool m_armed = false;
};

// A row that opens a link: the hover fill with round corners, a hairline along the bottom
// edge, and the link handed to the desktop through UrlOpener (web links only).
class LinkRowView : public ClickableRow {
    Q_OBJECT
public:
    const std::optional<QUrl>& link() const { return m_link; }
    // Opens the link; false for a row without one.
    bool accessibilityPerformPress() override;

    // The fill under the pointer, and the bottom hairline, in a row of the size.
    static QRectF hoverRect(const QSizeF& size);
    static QRectF hairlineRect(const QSizeF& size);
    static constexpr qreal hoverRadius = 6;

protected:
    LinkRowView(std::optional<QUrl> link, bool acceptsFirstMouse, QWidget* parent);

    void activate() override;
    // Where the row leads from now on; a row stays clickable or not as it was built.
    void setLink(const QUrl& link);
    // The hover fill (while hovering) and the hairline; rows paint their content over it.
    void paintBackground(QPainter& painter) const;

private:
    std::optional<QUrl> m_link;
};
