/*
 * Turns a preview subject into widgets for the gallery panel: the real tile through the builder
 * registered for its kind, a skeleton tile, or a tile with one sentence. For a data widget both
 * placeholders take title, symbol, accent and height from the same helper, so swapping one for the
 * other keeps the header. Builders and the rule for previews without fetched data come from the
 * KindLooks table. WidgetPreviewChrome can then take a finished tile, size it, move it into a card
 * and add the footer.
 */
#include "WidgetPreviewFactory.h"

#include "datawidgets/TemplateService.h"
#include "header/PopoverBackgroundView.h"
#include "look/FormKit.h"
#include "look/KindLooks.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/SkeletonTile.h"

#include <QLabel>
#include <QPainter>

#include <memory>

namespace {

// A preview belongs to no window: its actions go nowhere.
class PreviewHost final : public TileHost {
public:
    QObject* guard() override { return nullptr; }
};

struct Header {
    WidgetKind kind;
    QString title;
    QString symbol;
    TintColor accent;
    qreal height = 0;
};

// A definition without an icon gets the grid symbol. Its height grows by 8 for each unit of
// Typography::offset(): an effective height of 150 at offset 2 gives 166.
Header headerFor(const WidgetPreviewSubject& subject)
{
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        return {WidgetKind::template_, definition->title,
                definition->icon.value_or(QStringLiteral("square.grid.2x2")),
                TemplateColor::hex(definition->accent, Palette::weather()),
                definition->effectiveHeight() + 8.0 * Typography::offset()};
    }
    const WidgetKind kind = subject.widgetKind();
    return {kind, kind.title(), kind.symbol(),
            TintColor(Palette::token(Palette::accentToken(kind))), TileMetrics::height(kind)};
}

} // namespace

PreviewUnavailableTile::PreviewUnavailableTile(WidgetKind kind, const QString& title,
                                               const QString& symbol, TintColor accent,
                                               qreal height, QWidget* parent)
    : TileView(kind, title, symbol, QStringLiteral("Preview"), accent, height, parent)
{
    m_message = PaintedText(messageText(), Typography::body(11, QFont::Medium),
                            PaletteToken::textSecondary, Qt::AlignHCenter);
    m_message.maxLines = 2;
}

void PreviewUnavailableTile::layoutContent(QRect rect)
{
    // The width loses 12 at each side but never goes negative: 200 gives 176, and anything under
    // 24 gives 0. QRect's centre is a whole number, hence the half: top 0 and height 101 give a
    // centre of 50 and a frame from 32.5 to 68.5.
    m_message.frame =
        QRectF(rect.left() + 12, rect.center().y() + 0.5 - 18, std::max(rect.width() - 24, 0), 36);
    update();
}

void PreviewUnavailableTile::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the message lies on top of it.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_message.paint(painter);
}

TileView* WidgetPreviewFactory::makeTile(const WidgetPreviewSubject& subject,
                                         const WidgetConfig& config, const WidgetPayload* payload,
                                         const QUuid& widgetID)
{
    WidgetSpec spec;
    spec.id = widgetID;
    spec.kind = subject.widgetKind();
    TileRecord record;
    // A payload of another kind is dropped, so the builder sees no data instead of data meant for
    // a different tile.
    record.payload = payload && payload->kind() == spec.kind ? payload : nullptr;
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        TemplatePresentation presentation;
        presentation.title = definition->title;
        // A copy, so what the tile is given does not depend on how long the subject lives.
        presentation.definition = std::make_shared<const TemplateDefinition>(*definition);
        record.definition = std::move(presentation);
    }
    const KindLook::Builder build = KindLooks::of(spec.kind).build;
    if (!build)
        return nullptr;
    // Lives only until the build call returns, like the spec and the record, so a builder must not
    // leave the tile holding a reference to them.
    PreviewHost host;
    return build(TileInput{spec, config, record, host, true});
}

TileView* WidgetPreviewFactory::loadingTile(const WidgetPreviewSubject& subject)
{
    if (!subject.isTemplate())
        return new SkeletonTile(subject.widgetKind());
    const Header h = headerFor(subject);
    return new SkeletonTile(h.kind, h.title, h.symbol, h.accent, h.height);
}

TileView* WidgetPreviewFactory::unavailableTile(const WidgetPreviewSubject& subject)
{
    const Header h = headerFor(subject);
    return new PreviewUnavailableTile(h.kind, h.title, h.symbol, h.accent, h.height);
}

// The same test as in makeTile(): when this is false, that method returns null for the kind
// whatever the data.
bool WidgetPreviewFactory::hasPreview(WidgetKind kind)
{
    return KindLooks::of(kind).build != nullptr;
}

bool WidgetPreviewFactory::previewsWithoutFetching(WidgetKind kind)
{
    return KindLooks::of(kind).previewsWithoutFetching;
}

int WidgetPreviewFactory::previewWidth(const WidgetPreviewSubject& subject)
{
    if (subject.isTemplate())
        return 440;
    return int(TileMetrics::previewWidth(subject.widgetKind()));
}

// The tile must not be null, which makeTile() can return, so callers have to check first. The card
// is created without a parent: whoever takes view() has to own it.
WidgetPreviewChrome::WidgetPreviewChrome(TileView* tile, int width, bool defaultSettings)
    : m_tile(tile)
{
    // Rounded up so that a fractional height is not cut off. A height of 150.2 becomes 151, and at
    // width 440 the card is 464 by 201, with the footer from 168 to 182.
    const int h = int(std::ceil(tile->fixedHeight()));
    tile->enablePreviewMode();
    m_view = new PopoverBackgroundView;
    m_view->setShowsArrow(false);
    m_view->resize(width + 2 * padding, h + 2 * padding + footerHeight);
    tile->setParent(m_view);
    tile->setGeometry(padding, padding, width, h);
    auto* footer = new FormKit::Label(footerText(defaultSettings), false, m_view);
    m_footer = footer;
    m_footer->setFont(Typography::body(9.5, QFont::Medium));
    m_footer->setAlignment(Qt::AlignCenter);
    QPalette colours = m_footer->palette();
    colours.setColor(QPalette::WindowText, Palette::textTertiary());
    m_footer->setPalette(colours);
    m_footer->setGeometry(padding, padding + h + 5, width, 14);
}
