/*
 * Shows a popover with what is known about a public IP address and looks up its registration data
 * in the background. IPDetailsPopover::show() closes the popover that is open, then builds, places
 * and shows a new view; the view fills what it can from the snapshot and starts its lookup when
 * first shown. The fetch runs on a worker pool and its outcome comes back to the view's own
 * thread, where apply() or showError() ends the lookup. A shared flag, held by the view and by the
 * waiting continuation, marks a lookup whose outcome must be dropped. Changes of text end in the
 * view's own resize(), which fits the height to the wrapped labels.
 */
#include "IPDetailsPopover.h"

#include "GeoIPViews.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/UrlOpener.h"
#include "services/WorkerPools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <variant>

namespace {

const QString dash = QStringLiteral("—");
constexpr int inset = 18;
constexpr int contentWidth = IPDetailsView::popoverWidth - 2 * inset;

// The QPointer turns null by itself when the view is destroyed, so a popover that closes on its
// own leaves no dangling pointer behind.
QPointer<IPDetailsView>& activeView()
{
    static QPointer<IPDetailsView> view;
    return view;
}

QFont fixedFont(qreal size, QFont::Weight weight, FontDesign design = FontDesign::plain)
{
    return Fonts::font(design, size, weight);
}

QLabel* makeLabel(const QString& text, const QFont& f, PaletteToken color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(color));
    label->setPalette(palette);
    return label;
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedSize(contentWidth, 1);
    // The line is nothing but its background, so without the automatic fill the hairline colour
    // would not be painted.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Palette::hairline());
    line->setPalette(palette);
    return line;
}

QPushButton* makeButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(fixedFont(10, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Builds the header, the rows and the footer, then fills in what the snapshot already holds. No
// lookup starts here; that waits for showEvent().
IPDetailsView::IPDetailsView(const NetworkSnapshot& snapshot, QWidget* parent)
    : QFrame(parent), m_snapshot(snapshot)
{
    setFixedWidth(popoverWidth);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(inset, inset, inset, inset);
    m_stack->setSpacing(14);
    m_stack->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // The header: the state and latency, the address with its copy button, the connection.
    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(makeLabel(QStringLiteral("IP DETAILS"), fixedFont(8, QFont::DemiBold),
                                   PaletteToken::textTertiary, this));
    titleLine->addStretch(1);
    m_statusLabel = makeLabel(statusText(), fixedFont(8, QFont::DemiBold),
                              snapshot.online ? PaletteToken::up : PaletteToken::down, this);
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLine->addWidget(m_statusLabel);
    header->addLayout(titleLine);
    auto* addressLine = new QHBoxLayout;
    addressLine->setSpacing(8);
    auto* address =
        makeLabel(snapshot.publicIP, fixedFont(18, QFont::DemiBold, FontDesign::monospaced),
                  PaletteToken::textPrimary, this);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the width ignored, a long address takes the space left beside the button instead of
    // pushing the line wider than the fixed popover.
    address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addressLine->addWidget(address, 1);
    // The copy symbol, borderless; without the symbol font the button keeps its name and tip.
    m_copyButton = new QPushButton(this);
    m_copyButton->setFlat(true);
    m_copyButton->setCursor(Qt::PointingHandCursor);
    m_copyButton->setIcon(QPixmap::fromImage(
        Symbols::image(QStringLiteral("doc.on.doc"), copySymbolSize, QFont::Medium,
                       Palette::textSecondary(), devicePixelRatioF())));
    m_copyButton->setIconSize(Symbols::imageSize(copySymbolSize));
    m_copyButton->setToolTip(QStringLiteral("Copy IP address"));
    m_copyButton->setAccessibleName(QStringLiteral("Copy IP address"));
    connect(m_copyButton, &QPushButton::clicked, this, [this] { copyIP(); });
    addressLine->addWidget(m_copyButton);
    header->addLayout(addressLine);
    auto* connection = makeLabel(connectionText(), fixedFont(10, QFont::Medium),
                                 PaletteToken::textSecondary, this);
    header->addWidget(connection);
    m_stack->addLayout(header);
    m_stack->addWidget(separator(this));

    // The rows.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    // The order matters: the constructor and apply() reach rows by index, such as 0 for the
    // location and 9 for the timezone. A caption put in between shifts the ones after it, and
    // those indexes must follow.
    static const char* captions[] = {"Location",   "ISP",     "ASN",      "Owner",
                                     "Network",    "Range",   "Registry", "Abuse contact",
                                     "Registered", "Timezone"};
    for (const char* caption : captions) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* name = makeLabel(QString::fromLatin1(caption).toUpper(),
                               fixedFont(8, QFont::DemiBold), PaletteToken::textTertiary, this);
        name->setFixedWidth(78);
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        name->setContentsMargins(0, 3, 0, 0);
        auto* value =
            makeLabel(dash, fixedFont(11.5, QFont::Medium), PaletteToken::textPrimary, this);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Caption 78, gap 12, and the value gets the rest. A fixed width also settles where long
        // values wrap, and so the height that resize() has to allow for.
        value->setFixedWidth(contentWidth - 78 - 12);
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(value, 1);
        rows->addLayout(row);
        // Keeps the caption as written in the list, not in capitals; rowValue() searches for that
        // form.
        m_rows.emplace_back(QString::fromLatin1(caption), value);
    }
    m_stack->addLayout(rows);
    m_stack->addWidget(separator(this));

    // The footer: the lookup's state, then the buttons.
    auto* footer = new QVBoxLayout;
    footer->setSpacing(10);
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(6);
    m_spinner = new GeoIPSpinnerView(this);
    m_spinner->setFixedSize(14, 14);
    m_spinner->hide();
    statusLine->addWidget(m_spinner);
    m_footerLabel = makeLabel(QStringLiteral("Looking up registration data…"),
                              fixedFont(9, QFont::Medium), PaletteToken::textTertiary, this);
    m_footerLabel->setWordWrap(true);
    statusLine->addWidget(m_footerLabel, 1);
    footer->addLayout(statusLine);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* copy = makeButton(QStringLiteral("Copy IP"), this);
    connect(copy, &QPushButton::clicked, this, [this] { copyIP(); });
    auto* open = makeButton(QStringLiteral("Open RDAP"), this);
    connect(open, &QPushButton::clicked, this, [this] { openRDAP(); });
    m_retryButton = makeButton(QStringLiteral("Retry"), this);
    connect(m_retryButton, &QPushButton::clicked, this, [this] { retry(); });
    m_retryButton->hide();
    buttons->addWidget(copy);
    buttons->addWidget(open);
    buttons->addWidget(m_retryButton);
    buttons->addStretch(1);
    footer->addLayout(buttons);
    m_stack->addLayout(footer);

    // The rows the reading fills itself.
    QStringList place;
    // Missing and empty parts are skipped so no stray comma appears: "Paris" and "France" give
    // "Paris, France", "France" alone stays as it is, and neither gives "Unknown".
    for (const auto& part : {std::optional<QString>(snapshot.location), snapshot.country})
        if (part && !part->isEmpty())
            place << *part;
    m_rows[0].second->setText(place.isEmpty() ? QStringLiteral("Unknown")
                                              : place.join(QStringLiteral(", ")));
    m_rows[1].second->setText(snapshot.isp.isEmpty() ? dash : snapshot.isp);
    // The dash is also a mark: apply() fills in an ASN from the lookup only where it still finds
    // one here.
    m_rows[2].second->setText(snapshot.asn.value_or(dash));
    m_rows[9].second->setText(snapshot.timezone.value_or(dash));
    // The first sizing, done once every row has its text. IPDetailsPopover::show() relies on it to
    // place the view before it is shown.
    resize();
}

// A fetch still running is not stopped; raising the flag makes its outcome count as given up. The
// worker holds only the address, so it does not need the view.
IPDetailsView::~IPDetailsView()
{
    if (m_task)
        *m_task = true;
}

// A latency of zero, below zero or not a number shows the dash. Others are capped at 1e9 before
// the conversion, so that even infinity fits the integer; 23.6 reads "24 ms".
QString IPDetailsView::statusText() const
{
    const double latency = m_snapshot.latency;
    const QString figure =
        latency > 0
            ? QString::number(qint64(std::round(std::min(latency, 1e9)))) + QStringLiteral(" ms")
            : dash;
    return (m_snapshot.online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE")) +
           QStringLiteral(" · ") + figure;
}

QString IPDetailsView::connectionText() const
{
    QStringList parts{m_snapshot.connection};
    if (!m_snapshot.isp.isEmpty())
        parts << m_snapshot.isp;
    if (m_snapshot.vpnConnected)
        parts << QStringLiteral("VPN on");
    return parts.join(QStringLiteral(" · "));
}

// The caption must match exactly, as in "Abuse contact"; an unknown one gives an empty string.
QString IPDetailsView::rowValue(const QString& caption) const
{
    for (const auto& [name, label] : m_rows)
        if (name == caption)
            return label->text();
    return {};
}

QString IPDetailsView::footerText() const
{
    return m_footerLabel->text();
}

bool IPDetailsView::isRetryShown() const
{
    // isHidden() tells whether the button itself was hidden, so the answer is right even while the
    // popover is not on screen, when isVisible() would be false either way.
    return !m_retryButton->isHidden();
}

bool IPDetailsView::isLookingUp() const
{
    return m_task != nullptr;
}

QString IPDetailsView::copyToolTip() const
{
    return m_copyButton->toolTip();
}

void IPDetailsView::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // A widget can be shown more than once; the flag keeps later shows from starting another
    // lookup.
    if (!m_started) {
        m_started = true;
        startLookup();
    }
}

// Does nothing while a lookup is under way. Otherwise it either applies cached details at once,
// without ever setting m_task, or marks itself busy and sends the fetch to the pool.
void IPDetailsView::startLookup()
{
    if (m_task)
        return;
    if (const auto cached = IPDetailsService::cachedDetails(m_snapshot.publicIP)) {
        apply(*cached);
        return;
    }
    m_spinner->start();
    m_footerLabel->setText(QStringLiteral("Looking up registration data…"));
    m_retryButton->hide();
    // Each lookup gets a flag of its own. The continuation holds a share of it, so the flag can
    // still be read after the view has let go of m_task.
    auto token = std::make_shared<bool>(false);
    m_task = token;
    using Outcome = std::variant<IPDetails, bool>;
    // The worker gets its own copy of the address and never touches the view, which may be closed
    // while the fetch runs.
    const QString ip = m_snapshot.publicIP;
    // One outcome per lookup; a lookup given up (retry, closed popover) drops it.
    QtConcurrent::run(&WorkerPools::blocking(), [ip] {
        // A failure has to come back as a value: an exception left in the future would skip the
        // continuation, and the spinner would go on with no error shown. The bool only marks the
        // failure; its value is not read.
        try {
            return Outcome(IPDetailsService::fetch(ip));
        } catch (...) {
            return Outcome(false);
        }
    }).then(this, [this, token](const Outcome& outcome) {
        // Drops the outcome of a lookup that was given up or replaced by a newer one; otherwise a
        // late answer could overwrite the rows and end the newer lookup. As the continuation is
        // bound to the view, this runs in the view's thread and may change widgets.
        if (*token || token != m_task)
            return;
        if (const auto* details = std::get_if<IPDetails>(&outcome))
            apply(*details);
        else
            showError();
    });
}

// The snapshot has precedence for the ISP and ASN, where the lookup only fills gaps. The other
// registration rows come from the lookup alone.
void IPDetailsView::apply(const IPDetails& d)
{
    m_details = d;
    const auto present = [](const std::optional<QString>& text) {
        return text && !text->isEmpty();
    };
    if (m_snapshot.isp.isEmpty() && present(d.organization))
        m_rows[1].second->setText(*d.organization);
    if (m_rows[2].second->text() == dash && !d.originASNs.empty())
        m_rows[2].second->setText(d.originASNs.front());
    if (present(d.organization))
        m_rows[3].second->setText(*d.organization);
    // Name and handle are joined when both are there; one alone stands without the separator, and
    // neither gives the dash.
    QStringList network;
    for (const auto& part : {d.networkName, d.networkHandle})
        if (present(part))
            network << *part;
    m_rows[4].second->setText(network.isEmpty() ? dash : network.join(QStringLiteral(" · ")));
    m_rows[5].second->setText(d.range.value_or(dash));
    // Without a registry the name falls back to "RDAP", so a record that gives only the country
    // "NL" reads "RDAP · NL".
    QString registry = d.registry.value_or(QStringLiteral("RDAP"));
    if (present(d.country))
        registry += QStringLiteral(" · ") + *d.country;
    m_rows[6].second->setText(registry);
    m_rows[7].second->setText(d.abuseEmail.value_or(QStringLiteral("Not listed")));
    m_rows[8].second->setText(d.registered ? GeoIPResultView::dateText(*d.registered) : dash);
    m_spinner->stop();
    m_footerLabel->setText(QStringLiteral("Registration data via ") +
                           d.registry.value_or(QStringLiteral("RDAP")));
    m_retryButton->hide();
    // A null m_task means no lookup is under way, so this ends the busy state that isLookingUp()
    // reports and lets startLookup() run again.
    m_task.reset();
    resize();
}

// The rows keep what the snapshot gave them; only the footer changes and offers another try.
void IPDetailsView::showError()
{
    m_spinner->stop();
    m_footerLabel->setText(
        QStringLiteral("Registration data unavailable. You can still open the RDAP record."));
    m_retryButton->show();
    m_task.reset();
    resize();
}

// Raises the old flag before letting go of it, so a late outcome is dropped. The reset is needed
// as well, since startLookup() returns at once while m_task is set.
void IPDetailsView::retry()
{
    if (m_task)
        *m_task = true;
    m_task.reset();
    startLookup();
}

void IPDetailsView::copyIP()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_snapshot.publicIP);
    }
    m_copyButton->setToolTip(QStringLiteral("Copied"));
    // Takes the place of the lookup's message. If a lookup is still running, its outcome replaces
    // this text in turn.
    m_footerLabel->setText(QStringLiteral("IP address copied."));
    resize();
}

// Before the details arrive, or after a failed lookup, the link is built from the address alone,
// so the button does not depend on the lookup.
QUrl IPDetailsView::rdapURL() const
{
    if (m_details)
        return m_details->rdapURL;
    return IPDetailsService::bootstrapURL(m_snapshot.publicIP);
}

void IPDetailsView::openRDAP()
{
    const QUrl url = rdapURL();
    if (url.isValid())
        UrlOpener::open(url);
}

void IPDetailsView::resize()
{
    // Changed texts only mark the layout as out of date. Activating it first makes the size hint
    // count the new line breaks rather than the old ones.
    m_stack->activate();
    const int height = std::max(minimumHeight, m_stack->sizeHint().height());
    QFrame::resize(popoverWidth, height);
}

void IPDetailsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The popover window has a translucent background, so the view must paint its own fill, and
    // the corners outside this shape stay clear.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, Palette::window());
    painter.strokePath(shape, QPen(Palette::tileStroke(), 1));
}

// With no address nothing happens, and a popover already open stays. Otherwise the order matters:
// the old view is closed before the new one is recorded, because close() clears the record.
void IPDetailsPopover::show(const NetworkSnapshot& snapshot, QWidget* anchor, const QRect& rect)
{
    if (snapshot.publicIP.isEmpty())
        return;
    close();
    QPointer<IPDetailsView>& current = activeView();
    auto* view = new IPDetailsView(snapshot, anchor ? anchor->window() : nullptr);
    view->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Nothing else deletes the view when it closes, whether through close() or by a click outside
    // the popup; the destructor then gives up a lookup still running.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setAttribute(Qt::WA_TranslucentBackground);
    current = view;
    QPoint place;
    if (anchor) {
        const QPoint top = anchor->mapToGlobal(QPoint(rect.center().x(), rect.top()));
        const QPoint bottom = anchor->mapToGlobal(QPoint(rect.center().x(), rect.bottom()));
        // Centred over the rectangle with a gap of 6 above it: a view 300 high over a rectangle
        // whose top is at 400 goes to 94.
        place = QPoint(top.x() - view->width() / 2, top.y() - view->height() - 6);
        const QScreen* screen = anchor->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // If that would start above the usable part of the screen, the view goes 6 below the
        // rectangle instead.
        if (area.isValid() && place.y() < area.top())
            place.setY(bottom.y() + 6);
        // Keeps the view between the screen's left and right edges. The inner maximum matters on a
        // screen narrower than the view: std::clamp must not get an upper bound below the lower
        // one, and the view then sits at the left edge.
        if (area.isValid())
            place.setX(std::clamp(place.x(), area.left(),
                                  std::max(area.left(), area.right() - view->width())));
    }
    view->move(place);
    // Showing the view triggers its showEvent(), and with it the lookup.
    view->show();
}

IPDetailsView* IPDetailsPopover::active()
{
    return activeView();
}

// Places the popover by the whole anchor; without an anchor the rectangle is empty and is not
// used.
void IPDetailsPopover::show(const NetworkSnapshot& snapshot, QWidget* anchor)
{
    show(snapshot, anchor, anchor ? anchor->rect() : QRect());
}

// Closing schedules the view's deletion for later, so the pointer is cleared by hand to make
// active() return null at once.
void IPDetailsPopover::close()
{
    QPointer<IPDetailsView>& current = activeView();
    if (current)
        current->close();
    current = nullptr;
}
