#pragma once

#include "SpotifySearchService.h"
#include "look/HoverButton.h"
#include "look/TileInteractive.h"
#include "look/TileView.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QLineEdit;
class SpotifyResultsView;
class SpotifySearchStateView;

// The round "clear search" button at the right end of the search bar.
class SpotifySearchClearButton final : public HoverButton {
    Q_OBJECT
public:
    explicit SpotifySearchClearButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The search field with its magnifier and clear button. Down, Up, Return and Escape in the
// field go to the tile.
class SpotifySearchBar final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit SpotifySearchBar(QWidget* parent = nullptr);

    std::function<void(const QString&)> onTextChange;
    std::function<void()> onSubmit;
    std::function<void(int)> onMove;

    QLineEdit* field() const { return m_field; }
    SpotifySearchClearButton* clearButton() const { return m_clear; }
    bool isFocused() const { return m_focused; }
    void setFieldEnabled(bool enabled);
    // Empties a non-empty field and says so; nothing for an empty one.
    void clearText();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();
    void updateClearButton();

    QLineEdit* m_field = nullptr;
    SpotifySearchClearButton* m_clear = nullptr;
    bool m_focused = false;
};

// The music-search tile: type and it searches the Spotify catalogue 320 ms after the last
// key, lists up to six tracks and plays the chosen one in the Spotify player. It loads its own
// data; only the newest search can change what it shows.
class SpotifySearchTile final : public TileView {
    Q_OBJECT
public:
    explicit SpotifySearchTile(QWidget* parent = nullptr);
    ~SpotifySearchTile() override;

    static constexpr int debounceMilliseconds = 320;
    static constexpr int resultLimit = 6;

    std::function<void()> onRequestSettings;
    std::function<void()> onPlayed;

    struct Results {
        std::vector<SpotifyTrack> tracks;
    };
    struct Failed {
        QString message;
    };
    struct Setup {};
    struct Idle {};
    struct Searching {};
    struct Empty {};
    using Mode = std::variant<Results, Failed, Setup, Idle, Searching, Empty>;

    const Mode& mode() const { return m_mode; }
    QString lastQuery() const { return m_lastQuery; }
    SpotifySearchBar* searchBar() const { return m_bar; }
    SpotifySearchStateView* stateView() const { return m_stateView; }
    SpotifyResultsView* resultsView() const { return m_resultsView; }
    bool isDebouncing() const { return m_debounce.isActive(); }

    static QString notInstalledMessage();

protected:
    void layoutContent(QRect rect) override;

private:
    void refreshStateForSettings();
    void scheduleSearch();
    void runSearch();
    void submit();
    void move(int step);
    void stateAction();
    void play(const SpotifyTrack& track);
    void showMode(const Mode& mode);
    QString fieldText() const;
    // Idle with credentials, else the setup prompt; asks the keychain on a worker first when
    // it has not been read yet.
    void showIdleOrSetup();

    SpotifySearchBar* m_bar = nullptr;
    SpotifySearchStateView* m_stateView = nullptr;
    SpotifyResultsView* m_resultsView = nullptr;
    Mode m_mode = Idle{};
    QString m_lastQuery;
    QTimer m_debounce;
    // Bumped by every edit and every new search: an answer of an older one is dropped.
    quint64 m_generation = 0;
};
