#pragma once

#include "look/TileInteractive.h"
#include "model/NewsWireTypes.h"

#include <QColor>
#include <QWidget>

#include <functional>

// One channel pill of the news wire's header row; a release inside it runs onClick.
class NewsChannelPill final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    NewsChannelPill(NewsChannel channel, const QColor& accent, QWidget* parent = nullptr);

    NewsChannel channel() const { return m_channel; }
    bool selected = false;
    std::function<void()> onClick;
    bool hovering() const { return m_hovering; }
    // The short label's width, raised to a whole point, plus 18; 20 high.
    QSize sizeHint() const override;
    static qreal widthFor(NewsChannel channel, bool compact = false);
    // A narrow header takes the compact form (a smaller label, less padding) before it leaves
    // any channel out.
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    // The width its label needs whole, in the current form.
    qreal neededWidth() const { return widthFor(m_channel, m_compact); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NewsChannel m_channel;
    QColor m_accent;
    bool m_hovering = false;
    bool m_compact = false;
};

// The "LIVE" badge: a capsule with a dot before its text.
class NewsWireBadge final : public QWidget {
    Q_OBJECT
public:
    NewsWireBadge(const QString& text, const QColor& tint, QWidget* parent = nullptr);
    static qreal widthFor(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tint;
};

// The channel's dark backdrop with a glow, faint rules and a lit top edge.
class NewsWireBackdrop final : public QWidget {
    Q_OBJECT
public:
    explicit NewsWireBackdrop(NewsChannel channel, QWidget* parent = nullptr);
    // The y of each rule in a backdrop of a height.
    static std::vector<qreal> ruleOffsets(qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NewsChannel m_channel;
};

// The footer's top rule.
class NewsWireHairline final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rotation's progress: a track and a bar never shorter than it is high.
class NewsFrontProgressView final : public QWidget {
    Q_OBJECT
public:
    explicit NewsFrontProgressView(const QColor& accent, QWidget* parent = nullptr);

    qreal progress() const { return m_progress; }
    // Redraws only the stretch where the bar's end moved, once it moved by half a pixel.
    void setProgress(qreal progress);
    // The bar for a size and progress; none at 0 or below.
    static std::optional<QRectF> bar(QSizeF size, qreal progress);
    // What must be painted again when the bar drawn at `drawn` is to show `progress`: from
    // the nearer end, rounded cap included, to the farther; none while the end moved by less
    // than half a pixel.
    static std::optional<QRect> stretch(QSizeF size, qreal drawn, qreal progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_progress = 0;
    qreal m_drawn = 0; // the progress last painted or asked to be
    QColor m_accent;
};

// A fixed-style text (captions, counts, the ticker, the countdown, the history texts): one
// line cut at the tail, or wrapped over the view's height, the last line cut.
class NewsWireText final : public QWidget {
    Q_OBJECT
public:
    NewsWireText(const QFont& font, const QColor& color, qreal kern,
                 Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    // Wraps between words over the view's height instead of keeping to one line.
    bool wraps = false;
    // The height the whole text needs at a width.
    qreal neededHeight(qreal width) const;
    // The height that holds that many lines of the text's face, raised to a whole point.
    qreal linesHeight(int lines) const;

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text's natural width, raised to a whole point.
    qreal naturalWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_kern;
    Qt::Alignment m_alignment;
};
