#pragma once

#include "MagicEightBallDeck.h"

#include "look/TileView.h"

#include <QString>

#include <optional>

class FunTextView;
class MagicEightBallBackdrop;
class MagicEightBallButton;
class MagicEightBallView;

// Think of a question, shake the ball: 3.2 s of shaking while the captions step through
// three phrases, then one of twenty answers (never the same twice in a row) with a chime and
// a glow in the answer's colour. Its state lives only as long as the tile.
class MagicEightBallTile final : public TileView {
    Q_OBJECT
public:
    explicit MagicEightBallTile(QWidget* parent = nullptr);

    // Where the shake's captions change, in seconds from its start.
    static constexpr double firstStep = 1.15;
    static constexpr double secondStep = 2.3;

    static QColor toneColor(MagicEightBallTone tone);

    MagicEightBallView* ball() const { return m_ball; }
    MagicEightBallButton* shakeButton() const { return m_shakeButton; }
    FunTextView* eyebrowLabel() const { return m_eyebrowLabel; }
    FunTextView* bodyLabel() const { return m_bodyLabel; }
    FunTextView* subLabel() const { return m_subLabel; }
    bool isShaking() const { return m_isShaking; }
    std::optional<QString> lastAnswer() const { return m_lastAnswer; }
    int revealCount() const { return m_reveals; }

    void shake();

protected:
    void layoutContent(QRect rect) override;

private:
    void reveal();
    void setLabels(const QString& eyebrow, const QString& body, const QString& sub);
    void layoutText(const QRectF& rect, bool compact);

    MagicEightBallBackdrop* m_backdrop;
    MagicEightBallView* m_ball;
    FunTextView* m_eyebrowLabel;
    FunTextView* m_bodyLabel;
    FunTextView* m_subLabel;
    MagicEightBallButton* m_shakeButton;
    bool m_isShaking = false;
    std::optional<QString> m_lastAnswer;
    int m_step = 0;
    int m_reveals = 0;
};
