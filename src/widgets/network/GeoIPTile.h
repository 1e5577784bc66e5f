#pragma once

#include "GeoIPService.h"
#include "look/HoverButton.h"
#include "look/TileView.h"
#include "model/GeoIPTypes.h"
#include "tiles/PaintedText.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class GeoIPResultView;
class GeoIPStateView;
class GeoIPStatsView;
class IconButton;
class QLineEdit;

// The gradient "Look up" button of the search bar.
class GeoIPGoButton : public HoverButton {
    Q_OBJECT
public:
    explicit GeoIPGoButton(QWidget* parent = nullptr);
    // In a narrow bar the button shows an arrow in place of its title.
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact = false;
};

// The search bar: a magnifier, the query field, the own-address button and "Look up".
class GeoIPSearchBar : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit GeoIPSearchBar(QWidget* parent = nullptr);

    // Below this width the magnifier goes and "Look up" becomes an arrow, so the query keeps
    // its room.
    static constexpr int narrowWidth = 260;
    // The placeholders from the longest; the field shows the longest that fits it whole.
    static QStringList placeholders();

    std::function<void(const QString&)> onSubmit;
    std::function<void()> onMyIP;

    QLineEdit* field() const { return m_field; }
    IconButton* myIPButton() const { return m_myIPButton; }
    GeoIPGoButton* goButton() const { return m_goButton; }
    bool isFocused() const { return m_focused; }
    QRectF iconRect() const;

    // Hands the trimmed text on, unless it is empty.
    void submit();
    // Puts a query the tile looked up into the field, its start in view when the field is
    // narrower than it.
    void showQuery(const QString& query);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    IconButton* m_myIPButton = nullptr;
    GeoIPGoButton* m_goButton = nullptr;
    bool m_focused = false;
};

// One chip of recent lookups or examples.
class GeoIPChipView : public HoverButton {
    Q_OBJECT
public:
    GeoIPChipView(const QString& query, const std::optional<QString>& label, bool isExample,
                  QWidget* parent = nullptr);

    QString query() const { return m_query; }
    std::optional<QString> label() const { return m_label; }
    bool isExample() const { return m_example; }
    // The chip font's width of the query plus 20, rounded up.
    qreal chipWidth() const;
    static QFont chipFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_query;
    std::optional<QString> m_label;
    bool m_example;
};

// The strip of recent lookups ("RECENT") or, without any, of examples ("TRY").
class GeoIPHistoryView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit GeoIPHistoryView(QWidget* parent = nullptr);

    std::function<void(const QString&)> onSelect;
    void update(const std::vector<GeoIPHistoryEntry>& entries);

    const PaintedText& caption() const { return m_caption; }
    const std::vector<GeoIPChipView*>& chips() const { return m_chips; }

    struct Example {
        const char* query;
        const char* label;
    };
    static const std::vector<Example>& examples();
    // How many chips the strip shows at most.
    static constexpr std::size_t chipLimit = 5;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    PaintedText m_caption;
    std::vector<GeoIPChipView*> m_chips;
};

// The network lookup tile: type an IP address, an AS number or a domain and see where it is,
// who holds it and what it resolves to, with a history of recent lookups. It runs its own
// lookups on the thread pool; only the newest search can change what it shows.
class GeoIPTile final : public TileView {
    Q_OBJECT
public:
    using HistoryChange = std::function<void(const std::vector<GeoIPHistoryEntry>&)>;
    GeoIPTile(const GeoIPConfig& config, HistoryChange onHistoryChange, QWidget* parent = nullptr);
    ~GeoIPTile() override;

    // The most entries the history keeps.
    static constexpr std::size_t historyLimit = 8;

    // The lower area's state.
    enum class State { idle, loading, failure, result };
    State state() const { return m_state; }
    const GeoIPConfig& config() const { return m_config; }
    GeoIPSearchBar* searchBar() const { return m_searchBar; }
    GeoIPHistoryView* historyView() const { return m_historyView; }
    GeoIPResultView* resultView() const { return m_resultView; }
    GeoIPStatsView* statsView() const { return m_statsView; }
    GeoIPStateView* stateView() const { return m_stateView; }
    const std::optional<GeoIPResult>& result() const { return m_result; }

    // Starts a search as the search bar does.
    void performSearch(const QString& text, bool addHistory);

    // The history after a lookup: the entry first, any entry of the same query (ignoring
    // case) dropped, at most historyLimit entries.
    static std::vector<GeoIPHistoryEntry> rememberedHistory(std::vector<GeoIPHistoryEntry> history,
                                                            const GeoIPHistoryEntry& entry);

    // The lookup every tile runs (on a worker thread); tests hand in a fake. Empty restores
    // the service.
    using Lookup = std::function<GeoIPResult(const QString&, const std::atomic<bool>*)>;
    static void setLookupForTesting(Lookup lookup);
    // The clock of history entries; tests fix it.
    static void setClockForTesting(std::function<QDateTime()> clock);

protected:
    void layoutContent(QRect rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Outcome = std::variant<GeoIPResult, QString>;
    void apply(const GeoIPResult& result, bool addHistory);
    void remember(const GeoIPResult& result);
    void showState(State state);

    GeoIPConfig m_config;
    HistoryChange m_onHistoryChange;
    GeoIPSearchBar* m_searchBar = nullptr;
    GeoIPHistoryView* m_historyView = nullptr;
    GeoIPResultView* m_resultView = nullptr;
    GeoIPStatsView* m_statsView = nullptr;
    GeoIPStateView* m_stateView = nullptr;
    std::optional<GeoIPResult> m_result;
    State m_state = State::idle;
    // The running search's cancel flag; shared with its worker.
    std::shared_ptr<std::atomic<bool>> m_searchToken;
};
