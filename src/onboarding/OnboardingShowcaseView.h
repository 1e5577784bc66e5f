#pragma once

#include "OnboardingSelection.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// A drawn miniature of the dashboard window in the colours of the mode and theme chosen so
// far, floating gently up and down. Every text and number in it is fixed.
class OnboardingShowcaseView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingShowcaseView(QWidget* parent = nullptr);

    // The float rises from -4 to 4 points in one leg and sinks back in the next.
    static constexpr int floatLegMilliseconds = 3200;

    std::optional<OnboardingSelection> selection;

    bool floatAdded() const { return m_floatAdded; }
    bool isFloating() const;
    qreal floatOffset() const { return m_floatOffset; }
    // The two card columns' widths for a view width: floor(0.57 G) and the rest.
    static std::pair<qreal, qreal> columnWidths(qreal viewWidth);

    // How often the card has been drawn in full; the floating only moves it.
    int cardRenders() const { return m_cardRenders; }
    // The float's curve over one whole float, up and down; the view steps it to the times the
    // card reaches another whole point.
    QVariantAnimation* floatAnimation() const { return m_float; }
    // Stops the stepping where it is: the float's frames are then the caller's own.
    void stopFloat() { m_steps.stop(); }
    // The child view that shows the drawn card; the float moves it by whole points.
    QWidget* picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Picture;
    // The card as drawn for the current look, size and pixel ratio; drawn anew only when one
    // of them changed.
    const QPixmap& card();
    void placePicture();
    // Puts the card where the float is now and waits for its next whole point.
    void stepFloat();
    void paintCard(QPainter& painter);
    void paintMiniature(QPainter& painter, const QRectF& frame);

    struct CardKey {
        QSize size;
        qreal ratio = 1;
        AppTheme mode = AppTheme::dark;
        ThemeChoice variant = ThemeChoice::slate;
        bool operator==(const CardKey&) const = default;
    };
    QPixmap m_card;
    std::optional<CardKey> m_cardKey;
    int m_cardRenders = 0;

    QWidget* m_picture; // a Picture
    QVariantAnimation* m_float = nullptr;
    QTimer m_steps;
    QElapsedTimer m_floatClock;
    bool m_floatAdded = false;
    qreal m_floatOffset = 0;
};
