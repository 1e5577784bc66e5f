/*
 * Shows a widget's links as buttons in two columns and opens a link's address when its button is
 * clicked or pressed through accessibility. The tile builds its buttons once from the configured
 * links, and buttonFrames() places them whenever the content rectangle changes. Each button paints
 * itself; the tile only adds a message when there are no links. Both ways of pressing end in
 * openLink(), which parses the typed address and leaves the decision to open it to UrlOpener.
 */
#include "LinksTile.h"

#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// A link button ----------------------------------------------------------------------------

namespace {

// A link button reads as a link, and its press opens the address like a click.
class LinkButtonAccessible : public QAccessibleWidget {
public:
    // The factory creates this for LinkButtonView objects only, which is what makes the static
    // casts of widget() valid.
    explicit LinkButtonAccessible(LinkButtonView* button)
        : QAccessibleWidget(button, QAccessible::Link)
    {
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        // The result of press() is dropped, since an accessible action has no way to return one.
        if (name == pressAction())
            static_cast<LinkButtonView*>(widget())->press();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* linkButtonFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Null for any other widget lets Qt go on to its other factories.
    auto* button = qobject_cast<LinkButtonView*>(object);
    return button ? new LinkButtonAccessible(button) : nullptr;
}

} // namespace

LinkButtonView::LinkButtonView(const QString& title, const QString& symbol, const QString& url,
                               QWidget* parent)
    : HoverButton(parent), m_urlString(url),
      m_symbol(Symbols::isKnown(symbol) ? symbol : QStringLiteral("link"))
{
    // Before anything below asks for the button's accessible interface, which is kept.
    static const bool installed = [] {
        QAccessible::installFactory(&linkButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The label is what gets painted. The button's own text and accessible name are set beside it
    // for code that asks the widget for them, as paintEvent() doesn't call the base class.
    m_titleLabel = {title, Typography::body(10.5, QFont::Medium), PaletteToken::textPrimary};
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    onClick = [this] { openLink(); };
}

bool LinkButtonView::press() const
{
    // The answer tells only whether the address parses. One that parses but that UrlOpener turns
    // down still gives true here, while openLink() gives false.
    openLink();
    return hasValidAddress();
}

bool LinkButtonView::hasValidAddress() const
{
    // Strict parsing refuses an address with a space in it instead of quietly repairing it. A text
    // without a scheme does parse, as a relative reference, so a valid address isn't necessarily
    // one that opens.
    return !m_urlString.isEmpty() && QUrl(m_urlString, QUrl::StrictMode).isValid();
}

bool LinkButtonView::openLink() const
{
    const QUrl url(m_urlString, QUrl::StrictMode);
    if (m_urlString.isEmpty() || !url.isValid())
        return false;
    // Links the user typed may also be mail addresses.
    return UrlOpener::open(url, true);
}

LinkButtonView::Layout LinkButtonView::layoutFor(const QSizeF& size) const
{
    // The icon is 13 high and centred; the title starts at 32 and ends 8 short of the right edge.
    // In a button of 150 by 36 the icon's top is at 11.5 and the title is 110 wide. Below a width
    // of 40 the title's width stays at zero.
    const qreal W = size.width(), H = size.height();
    const qreal h = m_titleLabel.naturalHeight();
    return {QRectF(10, (H - 13) / 2, 16, 13),
            QRectF(32, (H - h) / 2, std::max(W - 40, qreal(0)), h)};
}

void LinkButtonView::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // The title's frame is kept up to date here, whereas the icon's is worked out on each paint.
    m_titleLabel.frame = layoutFor(size()).title;
}

void LinkButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a point so that the stroke, 1 wide and centred on the path, stays inside
    // the widget and isn't cut at its edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(path, isHovering() ? Palette::linkFillHover() : Palette::linkFill());
    painter.setPen(QPen(Palette::linkStroke(), 1));
    painter.drawPath(path);
    const Layout parts = layoutFor(size());
    Symbols::paint(painter, parts.icon, m_symbol, 10, QFont::Medium, Palette::textSecondary());
    m_titleLabel.paint(painter);
}

// The tile ---------------------------------------------------------------------------------

LinksTile::LinksTile(const std::vector<WidgetConfig::Link>& links, QWidget* parent)
    : TileView(WidgetKind::links, QStringLiteral("Quick Links"), QStringLiteral("link"),
               QString::number(links.size()) + QStringLiteral(" links"), PaletteToken::system,
               TileMetrics::linksHeight(int(links.size())), parent)
{
    m_emptyLabel = {QStringLiteral("No links yet — open widget settings to add some."),
                    Typography::body(10.5), PaletteToken::textTertiary};
    // Decided once, as the tile's links don't change after it is built.
    m_emptyLabel.visible = links.empty();
    for (const WidgetConfig::Link& link : links)
        m_buttons.push_back(new LinkButtonView(link.label, link.symbol, link.url, this));
}

std::vector<QRectF> LinksTile::buttonFrames(int count, const QRectF& c)
{
    std::vector<QRectF> frames;
    if (count <= 0)
        return frames;
    // Rounds up, so an odd last link gets a row of its own.
    const int rows = (count + 1) / 2;
    // Three links need 2 rows, 36 * 2 + 8 = 80 high, so in a content height of 120 the grid starts
    // 20 down. A grid taller than the content starts at its top and runs past the bottom instead
    // of being cut at both ends.
    const qreal grid = 36.0 * rows + 8.0 * (rows - 1);
    const qreal top = c.top() + std::max((c.height() - grid) / 2, qreal(0));
    const qreal column = (c.width() - 8) / 2;
    // Links run left to right, then down, with 44 (36 plus the gap of 8) from row to row. At a
    // width of 308 the columns are 150 wide and the second starts at 158; a single last button
    // stays in the left one.
    for (int i = 0; i < count; ++i)
        frames.emplace_back(c.left() + (i % 2) * (column + 8), top + (i / 2) * 44.0, column, 36);
    return frames;
}

void LinksTile::layoutContent(QRect rect)
{
    // Asks for exactly as many frames as there are buttons, so both can be walked with one index.
    const std::vector<QRectF> frames = buttonFrames(int(m_buttons.size()), rect);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(frames[i].toRect());
    m_emptyLabel.frame =
        QRectF(rect.left(), rect.top() + 10, rect.width(), m_emptyLabel.naturalHeight());
}

void LinksTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    // With links present the buttons, as child widgets, paint themselves and nothing is left to
    // draw here.
    if (!m_emptyLabel.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_emptyLabel.paint(painter);
}
