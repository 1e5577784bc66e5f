#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/CurrencyTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class CurrencyHeroView;
class CurrencySpotlightListView;

// "1D", "1W" or "1M".
QString currencyPeriodShortLabel(CurrencyPeriod period);

// The three-way comparison period control of the currency tile.
class CurrencyPeriodPicker : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit CurrencyPeriodPicker(CurrencyPeriod selected, QWidget* parent = nullptr);

    // Run after a click changed the selection.
    std::function<void(CurrencyPeriod)> onSelect;

    static constexpr std::array<CurrencyPeriod, 3> periods{
        CurrencyPeriod::day, CurrencyPeriod::week, CurrencyPeriod::month};

    CurrencyPeriod selected() const { return m_selected; }
    // The segment of a period in a picker of a size, and the selection pill inside it.
    static QRectF segmentRect(std::size_t index, const QSizeF& size);
    static QRectF pillRect(std::size_t index, const QSizeF& size);
    // Fixed-size titles: semibold for the selected period, medium for the others.
    static QFont titleFont(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pick(std::size_t index);

    CurrencyPeriod m_selected;
    std::optional<std::size_t> m_pressed;
};

// The currency tile: the base currency's flag, code and name with the period picker, a hero
// card for the spotlight currency and a list of the other targets. Picking a row or a period
// updates the tile in place before the callback reports the choice.
class CurrencyTile final : public TileView {
    Q_OBJECT
public:
    CurrencyTile(const CurrencySnapshot& snapshot, const CurrencyConfig& config,
                 QWidget* parent = nullptr);

    std::function<void(CurrencyPeriod)> onPeriodChange;
    std::function<void(const QString& code)> onSpotlightChange;

    // Shows new rates of the same currencies in place: only the card's and the rows' texts,
    // pills and sparklines that changed are painted again, nothing for the same rates. False
    // for another base, other currencies or another period or spotlight in the settings,
    // which make a tile of their own.
    bool showSnapshot(const CurrencySnapshot& snapshot, const CurrencyConfig& config);

    const CurrencySnapshot& snapshot() const { return m_snapshot; }
    const CurrencyInfo& baseInfo() const { return m_baseInfo; }
    CurrencyPeriod period() const { return m_period; }
    QString spotlightCode() const { return m_spotlightCode; }
    CurrencyPeriodPicker* periodPicker() const { return m_periodPicker; }
    CurrencyHeroView* heroView() const { return m_heroView; }
    CurrencySpotlightListView* listView() const { return m_listView; }
    const PaintedText& baseFlagLabel() const { return m_baseFlagLabel; }
    const PaintedText& baseCodeLabel() const { return m_baseCodeLabel; }
    const PaintedText& baseNameLabel() const { return m_baseNameLabel; }

    // From this body width on, the card and the list stand side by side.
    static constexpr qreal sideBySideWidth = 430;

    // Where the header row, the card and the list go in a content rectangle; the card and
    // the list are left alone (none) when the body is 20 points tall or less.
    struct Layout {
        QRectF picker, flag, code, name, body;
        std::optional<QRectF> hero, list;
        bool compact = false;
        bool listShown = false;
    };
    Layout layoutFor(const QRectF& content) const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The spotlight a tile built from the snapshot and the settings starts with.
    static QString spotlightFor(const CurrencySnapshot& snapshot, const CurrencyConfig& config);
    void selectSpotlight(const QString& code);
    void changePeriod(CurrencyPeriod period);
    const CurrencyQuote* quoteFor(const QString& code) const;
    std::vector<CurrencyQuote> listQuotes() const;
    QString periodTrailing() const;
    void updateAccessibleName();

    CurrencySnapshot m_snapshot;
    CurrencyInfo m_baseInfo;
    CurrencyPeriod m_period;
    QString m_spotlightCode;
    CurrencyPeriodPicker* m_periodPicker = nullptr;
    CurrencyHeroView* m_heroView = nullptr;
    CurrencySpotlightListView* m_listView = nullptr;
    PaintedText m_baseFlagLabel;
    PaintedText m_baseCodeLabel;
    PaintedText m_baseNameLabel;
};
