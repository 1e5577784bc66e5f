#pragma once

#include <QWidget>

// The rounded card behind a floating preview, with an optional arrow on its top edge that
// points at what opened it. The card starts arrowHeight below the top while the arrow shows.
class PopoverBackgroundView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 18;

    explicit PopoverBackgroundView(QWidget* parent = nullptr);

    qreal arrowX() const { return m_arrowX; }
    void setArrowX(qreal x);
    qreal arrowHeight() const { return m_arrowHeight; }
    void setArrowHeight(qreal height);
    bool showsArrow() const { return m_showsArrow; }
    void setShowsArrow(bool shows);

    // The card's outline in a view of that size.
    static QRectF cardRect(const QSizeF& size, qreal arrowHeight, bool showsArrow);
    // The arrow's tip, clamped to keep clear of the rounded corners.
    static qreal arrowTipX(qreal arrowX, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal m_arrowX = 0;
    qreal m_arrowHeight = 10;
    bool m_showsArrow = true;
};
