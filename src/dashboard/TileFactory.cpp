#include "TileFactory.h"

#include "app/ChromeButton.h"
#include "app/Palette.h"
#include "app/TileMetrics.h"
#include "app/TileView.h"
#include "app/Typography.h"
#include "app/core/AppPreferences.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Puts the text offset back however the build ends.
class OffsetOverrideScope {
public:
    explicit OffsetOverrideScope(bool focusCopy) : m_saved(Typography::offsetOverride())
    {
        if (focusCopy)
            Typography::setOffsetOverride(TileFactory::focusOffset());
    }
    ~OffsetOverrideScope() { Typography::setOffsetOverride(m_saved); }
    OffsetOverrideScope(const OffsetOverrideScope&) = delete;
    OffsetOverrideScope& operator=(const OffsetOverrideScope&) = delete;

private:
    std::optional<int> m_saved;
};

// The overrides of a data widget's placeholder; absent values fall back on the kind's own.
struct Presentation {
    std::optional<QString> title;
    std::optional<QString> symbol;
    std::optional<TintColor> accent;
    std::optional<qreal> height;
};

QColor hexColor(const std::optional<QString>& text, const QColor& fallback)
{
    if (!text)
        return fallback;
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch())
        return fallback;
    return QColor(QStringLiteral("#") + match.captured(1));
}

// The loading skeleton: the kind's chrome with "Loading" and an empty body.
class LoadingTile : public TileView {
public:
    LoadingTile(WidgetKind kind, const Presentation& p)
        : TileView(kind, p.title.value_or(kind.title()), p.symbol.value_or(kind.symbol()),
                   QString::fromLatin1(TileFactory::loadingTrailing),
                   p.accent.value_or(TintColor(Palette::accentToken(kind))),
                   p.height.value_or(TileMetrics::height(kind)))
    {
    }
};

// After a failed first load: what went wrong and a button that tries again at once.
class FailedTile : public TileView {
public:
    FailedTile(WidgetKind kind, const QString& message, const Presentation& p,
               std::function<void()> retry)
        : TileView(kind, p.title.value_or(kind.title()),
                   QStringLiteral("exclamationmark.triangle.fill"),
                   QString::fromLatin1(TileFactory::offlineTrailing),
                   p.accent.value_or(TintColor(Palette::accentToken(kind))),
                   p.height.value_or(TileMetrics::height(kind))),
          m_retry(std::move(retry))
    {
        m_message = new QLabel(TileFactory::errorText(title(), message), this);
        QFont font = QApplication::font();
        font.setPointSizeF(std::max(Typography::offset() + 10.5, 7.0));
        font.setWeight(QFont::Normal);
        m_message->setFont(font);
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_message->setTextInteractionFlags(Qt::NoTextInteraction);
        QPalette palette = m_message->palette();
        palette.setColor(QPalette::WindowText, Palette::color(PaletteToken::textSecondary));
        m_message->setPalette(palette);

        m_button = new ChromeButton(QString::fromLatin1(TileFactory::retryTitle),
                                    QStringLiteral("arrow.clockwise"), this);
        QObject::connect(m_button, &QAbstractButton::clicked, this, [this] {
            if (m_retry)
                m_retry();
        });
    }

protected:
    void layoutContent(QRect rect) override
    {
        const QFontMetricsF metrics(m_message->font());
        // Two lines at most; the label cuts the rest.
        const int textHeight = int(std::ceil(metrics.lineSpacing() * 2));
        m_message->setGeometry(rect.x(), rect.y(), rect.width(),
                               std::min(textHeight, std::max(0, rect.height() - 36)));
        const QSize button = m_button->sizeHint();
        m_button->setGeometry(rect.x(), m_message->geometry().bottom() + 9, button.width(),
                              button.height());
    }

private:
    QLabel* m_message = nullptr;
    ChromeButton* m_button = nullptr;
    std::function<void()> m_retry;
};

struct BuildInput {
    const WidgetSpec& spec;
    const WidgetConfig& config;
    TileHost& host;
    const WidgetPayload* payload; // of the kind's case, or null
};

// A kind's own tile, or null where it needs a payload it does not have (or its tile is not
// part of this build yet): the placeholder stands in.
using Builder = TileView* (*)(const BuildInput&);

// In the kinds' declaration order. A kind whose tile is not built yet has no builder and
// shows its placeholder, so that every kind can already sit on a board.
constexpr std::array<Builder, WidgetKind::count> builders{};

bool isOneOf(WidgetKind kind, std::initializer_list<WidgetKind::Case> kinds)
{
    return std::find(kinds.begin(), kinds.end(), WidgetKind::Case(kind)) != kinds.end();
}

void finish(TileView* tile, const WidgetSpec& spec, bool focusCopy, TileHost& host)
{
    tile->setStale(host.staleSince(spec.id));
    tile->setLastUpdated(host.lastUpdated(spec.id));
    if (TileFactory::showsUpdatedAge(spec.kind))
        tile->showUpdatedAge(host.lastUpdated(spec.id));

    if (focusCopy) {
        tile->enablePreviewMode();
        return;
    }
    QPointer<QObject> guard = host.guard();
    TileHost* target = &host;
    const WidgetSpec widget = spec;
    tile->onRemove = [guard, target, widget] {
        if (guard)
            target->removeWidget(widget);
    };
    QPointer<TileView> weakTile = tile;
    tile->onEnlarge = [guard, target, widget, weakTile] {
        if (guard && weakTile)
            target->enlargeWidget(widget, weakTile->width());
    };
    if (TileFactory::hasSettings(spec.kind)) {
        tile->onConfigure = [guard, target, id = spec.id] {
            if (guard)
                target->configureWidget(id);
        };
    }
}

} // namespace

bool TileFactory::isLocalKind(WidgetKind kind)
{
    return isOneOf(kind, {WidgetKind::clock, WidgetKind::links, WidgetKind::web,
                          WidgetKind::spotifySearch, WidgetKind::timer, WidgetKind::tasks,
                          WidgetKind::geoIP, WidgetKind::radar, WidgetKind::magicEightBall,
                          WidgetKind::calculator});
}

bool TileFactory::showsUpdatedAge(WidgetKind kind)
{
    return isOneOf(
        kind, {WidgetKind::news, WidgetKind::stocks, WidgetKind::pulse, WidgetKind::newsTicker});
}

bool TileFactory::hasSettings(WidgetKind kind)
{
    return !isOneOf(kind, {WidgetKind::calendar, WidgetKind::nowPlaying, WidgetKind::nextLaunch,
                           WidgetKind::art, WidgetKind::earth, WidgetKind::onThisDay,
                           WidgetKind::timer, WidgetKind::tasks, WidgetKind::magicEightBall});
}

bool TileFactory::payloadMatches(WidgetKind kind, const WidgetPayload& payload)
{
    return !isLocalKind(kind) && payload.kind() == kind;
}

bool TileFactory::hasOwnTile(WidgetKind kind)
{
    return builders[std::size_t(WidgetKind::Case(kind))] != nullptr;
}

int TileFactory::focusOffset()
{
    return AppPreferences::widgetTextOffset() + 4;
}

QString TileFactory::placeName(const WidgetConfig& config)
{
    return config.place ? config.place->name : QStringLiteral("San Francisco");
}

QString TileFactory::errorText(const QString& title, const QString& message)
{
    return QStringLiteral("Couldn't update ") + title.toLower() + QStringLiteral(". ") + message +
           QStringLiteral(" Vantobel will keep trying in the background.");
}

TileView* TileFactory::makeTile(const WidgetSpec& spec, bool focusCopy, TileHost& host)
{
    const OffsetOverrideScope offsetScope(focusCopy);
    const WidgetConfig config = spec.config.value_or(WidgetConfig{});

    TileView* tile = nullptr;
    if (const Builder build = builders[std::size_t(WidgetKind::Case(spec.kind))]) {
        const WidgetPayload* payload = nullptr;
        bool usable = isLocalKind(spec.kind);
        if (!usable) {
            payload = host.payload(spec.id);
            usable = payload && payloadMatches(spec.kind, *payload);
        }
        // A data widget whose definition is gone shows its placeholder, cached data or not.
        if (usable && spec.kind == WidgetKind::template_) {
            const QString id = config.template_ ? config.template_->definitionID : QString();
            usable = host.templateDefinition(id).has_value();
        }
        if (usable)
            tile = build(BuildInput{spec, config, host, payload});
    }
    if (!tile)
        tile = makePlaceholder(spec, host);
    finish(tile, spec, focusCopy, host);
    return tile;
}

TileView* TileFactory::makePlaceholder(const WidgetSpec& spec, TileHost& host)
{
    Presentation presentation;
    if (spec.kind == WidgetKind::template_) {
        const WidgetConfig config = spec.config.value_or(WidgetConfig{});
        const QString id = config.template_ ? config.template_->definitionID : QString();
        presentation.symbol = QStringLiteral("square.grid.2x2");
        if (const std::optional<TemplatePresentation> definition = host.templateDefinition(id)) {
            presentation.title = definition->title;
            if (definition->icon)
                presentation.symbol = *definition->icon;
            presentation.accent =
                TintColor(hexColor(definition->accent, Palette::color(PaletteToken::weather)));
            presentation.height = definition->effectiveHeight + 8.0 * Typography::offset();
        }
    }

    const LoadState state = host.state(spec.id);
    if (const LoadState::Failed* failed = state.failedState()) {
        QPointer<QObject> guard = host.guard();
        TileHost* target = &host;
        return new FailedTile(spec.kind, failed->message, presentation,
                              [guard, target, id = spec.id] {
                                  if (guard)
                                      target->retry(id);
                              });
    }
    return new LoadingTile(spec.kind, presentation);
}
