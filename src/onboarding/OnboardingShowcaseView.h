#pragma once

#include "OnboardingSelection.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

// A drawn miniature of the dashboard window in the colours of the mode and theme chosen so
// far, floating gently up and down. Every text and number in it is fixed.
class OnboardingShowcaseView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingShowcaseView(QWidget* parent = nullptr);

    std::optional<OnboardingSelection> selection;

    bool floatAdded() const { return m_floatAdded; }
    bool isFloating() const;
    qreal floatOffset() const { return m_floatOffset; }
    // The two card columns' widths for a view width: floor(0.57 G) and the rest.
    static std::pair<qreal, qreal> columnWidths(qreal viewWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintMiniature(QPainter& painter, const QRectF& frame);

    QVariantAnimation* m_float = nullptr;
    bool m_floatAdded = false;
    qreal m_floatOffset = 0;
};
