/*
 * Builds the dialog that lists the found and the subscribed calendars, and carries out what the
 * user does in it. The two answer buttons go through answer(), which reports once and closes the
 * window. An address goes through addSubscription(), which fetches on a worker pool and comes back
 * to subscriptionFetched() on the main thread, where the list and the authorization status change.
 * m_adding spans that round trip and keeps a second fetch from starting.
 */
#include "CalendarAccessWindow.h"

#include "look/Appearance.h"
#include "look/ControlStyle.h"
#include "look/FormKit.h"
#include "look/Palette.h"
#include "look/TokenColours.h"
#include "look/TransientScrollBarStyle.h"
#include "look/Typography.h"
#include "services/CalendarService.h"
#include "services/CalendarSubscriptions.h"
#include "services/WorkerPools.h"

#include <QDir>
#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// "~/.calendars/work" rather than the whole home path.
QString shortPath(const QString& path)
{
    const QString home = QDir::homePath();
    // The slash keeps a neighbour such as /home/user2 from matching the home /home/user. mid()
    // leaves that slash in place, so /home/user/.calendars/work becomes ~/.calendars/work.
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

// The list of calendars drawn as a field of the app: a rounded fill and stroke from the
// palette, read at paint time so that the theme in force is the one drawn.
class CalendarListField final : public QWidget {
public:
    explicit CalendarListField(QListWidget* list)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(list);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::controlStroke(), 1));
        painter.setBrush(Palette::inputFill());
        // Half a pixel inwards puts the 1-pixel pen on pixel centres, so the stroke stays sharp
        // and inside the widget: a width of 100 is outlined from 0.5 to 99.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                ControlStyle::fieldRadius, ControlStyle::fieldRadius);
    }
};

// The window's colours from the palette tokens, as every other window of the app has them;
// the list lies on its field without a ground of its own.
void applyColours(QWidget* window, QListWidget* list)
{
    window->setAutoFillBackground(true);
    TokenColours::set(window, {QPalette::Window}, PaletteToken::window);
    TokenColours::set(window, {QPalette::WindowText}, PaletteToken::textPrimary);

    QPalette listColours = list->palette();
    // An item view fills its viewport with Base; transparent, it lets the field's fill show
    // through.
    listColours.setColor(QPalette::Base, Qt::transparent);
    list->setPalette(listColours);
    TokenColours::set(list, {QPalette::Text, QPalette::WindowText}, PaletteToken::textPrimary);
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(Typography::body(11));
    list->setSpacing(3);
    // Nothing in it is chosen or acted on: it takes no focus and so draws no focus ring.
    list->setFocusPolicy(Qt::NoFocus);
    list->verticalScrollBar()->setStyle(TransientScrollBarStyle::shared());
}

} // namespace

// A dialog of the main window, so that the X11 window manager learns its owner (Qt writes
// WM_TRANSIENT_FOR for dialog-like types only), with the minimise and maximise buttons of a
// window of its own.
CalendarAccessWindow::CalendarAccessWindow(Sources sources, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_sources(std::move(sources))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calendar Access"));
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(FormKit::stackSpacing - 3);
    layout->addWidget(FormKit::heading(QStringLiteral("Show your calendars")));
    layout->addWidget(FormKit::hint(
        QStringLiteral("Vantobel can show your next events from the calendars below. It "
                       "only reads them; your calendars are never changed or sent anywhere.")));

    m_calendars = new QListWidget(this);
    m_calendars->setSelectionMode(QAbstractItemView::NoSelection);
    m_calendars->setAccessibleName(QStringLiteral("Calendars"));
    // The list starts as a child of the window, but the field's layout makes it a child of the
    // field. The stretch of 1 gives it the spare height.
    layout->addWidget(new CalendarListField(m_calendars), 1);
    fillList();

    layout->addWidget(FormKit::caption(QStringLiteral("Subscribe to a calendar by its address")));
    auto* addRow = new QHBoxLayout;
    m_address = FormKit::input(QString(), QStringLiteral("https://example.com/calendar.ics"));
    m_address->setAccessibleName(QStringLiteral("Calendar address"));
    m_add = new QPushButton(QStringLiteral("Add"), this);
    addRow->addWidget(m_address, 1);
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    m_status = FormKit::hint(QString());
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_deny = new QPushButton(QStringLiteral("Don't Allow"), this);
    m_allow = new QPushButton(QStringLiteral("Allow"), this);
    m_allow->setDefault(true);
    buttons->addWidget(m_deny);
    buttons->addWidget(m_allow);
    layout->addLayout(buttons);

    connect(m_address, &QLineEdit::textChanged, this, [this] { updateAddButton(); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        // Return reaches the field whatever state the button is in, so the button's state is asked
        // here.
        if (m_add->isEnabled())
            addSubscription();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { addSubscription(); });
    connect(m_allow, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_deny, &QPushButton::clicked, this, [this] { answer(false); });
    // Sets the button for the text the field starts with, as textChanged reports later changes
    // only.
    updateAddButton();
    applyColours(this, m_calendars);
    // An open window follows a change of appearance at once.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        TokenColours::refresh(this);
        update();
    });
}

void CalendarAccessWindow::changeEvent(QEvent* event)
{
    // Setting a widget's palette sends it PaletteChange, so only the application-wide event is
    // answered; refreshing on the other could set itself off again.
    if (event->type() == QEvent::ApplicationPaletteChange)
        TokenColours::refresh(this);
    QWidget::changeEvent(event);
}

CalendarAccessWindow::~CalendarAccessWindow() = default;

QString CalendarAccessWindow::statusText() const
{
    return m_status->text();
}

// Builds the rows afresh from m_sources, so it can run again after each added subscription.
void CalendarAccessWindow::fillList()
{
    m_calendars->clear();
    for (const FoundCalendar& calendar : m_sources.local)
        m_calendars->addItem(calendar.name + QStringLiteral(" — ") + shortPath(calendar.path));
    for (const QString& address : m_sources.subscriptions) {
        // The name is read from the cached copy, not from the network. Where none is found, the
        // row reads "Subscription — " and the address.
        const QString copy =
            CalendarSubscriptions::cacheFile(m_sources.subscriptionFolder, QUrl(address));
        const auto name = ICalendarSource::nameInFile(copy);
        m_calendars->addItem(name.value_or(QStringLiteral("Subscription")) + QStringLiteral(" — ") +
                             address);
    }
    // Each calendar adds a row, so a count of 0 means that both sources are empty. The notice is a
    // row itself and goes with the next clear().
    if (m_calendars->count() == 0)
        m_calendars->addItem(QStringLiteral(
            "No calendars found in Evolution, ~/.calendars or Vantobel's Calendars folder."));
}

void CalendarAccessWindow::updateAddButton()
{
    // Depends on m_adding and on the text, so it has to run after a change of either.
    m_add->setEnabled(!m_adding && CalendarSubscriptions::address(m_address->text()).has_value());
}

void CalendarAccessWindow::answer(bool allowed)
{
    if (m_answered)
        return;
    // Set before the callback, so that a click handled while onAnswer runs cannot report a second
    // answer.
    m_answered = true;
    if (onAnswer)
        onAnswer(allowed);
    // Comes last because closing also schedules the window's deletion.
    close();
}

void CalendarAccessWindow::addSubscription()
{
    // The address is fixed here: typing on during the fetch changes neither what is loaded nor
    // what is added.
    const auto url = CalendarSubscriptions::address(m_address->text());
    if (!url || m_adding)
        return;
    m_adding = true;
    updateAddButton();
    m_status->setText(QStringLiteral("Loading the calendar…"));
    // A copy for the worker, which touches no member of the window, since the window may be closed
    // while the fetch runs.
    const QString folder = m_sources.subscriptionFolder;
    // A child of the window: when the window goes, the watcher goes too and the result is not
    // delivered. The fetch itself is not cancelled by that.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [this, watcher, address = url->toString()] {
                watcher->deleteLater();
                subscriptionFetched(address, watcher->result());
            });
    // The future is set after the connection, so that a fetch that ends at once is still reported.
    watcher->setFuture(
        QtConcurrent::run(&WorkerPools::blocking(), [url = *url, folder]() -> QString {
            // The result is the error text, and an empty one means success. An exception without a
            // message therefore needs a text of its own, or it would pass for a loaded calendar.
            try {
                CalendarSubscriptions::fetch(url, folder);
                return {};
            } catch (const std::exception& error) {
                const QString message = QString::fromUtf8(error.what());
                return message.isEmpty() ? QStringLiteral("The calendar could not be loaded.")
                                         : message;
            }
        }));
}

void CalendarAccessWindow::subscriptionFetched(const QString& address, const QString& error)
{
    m_adding = false;
    // After a failure the address stays in the field, so the user can correct it or try again.
    if (!error.isEmpty()) {
        m_status->setText(QStringLiteral("Couldn't add the calendar. ") + error);
        updateAddButton();
        return;
    }
    CalendarSubscriptions::add(QUrl(address));
    // An address that is already listed gets no second row.
    if (!m_sources.subscriptions.contains(address))
        m_sources.subscriptions.append(address);
    // Runs after the fetch, so the name can come from the copy just cached.
    fillList();
    m_address->clear();
    m_status->setText(QStringLiteral("Added. Its events appear on the calendar tile."));
    updateAddButton();
    // Adding a calendar is the user's way of granting access to it.
    CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::authorized);
    // Called once the status is set, so the receiver already finds access granted. The window
    // stays open and unanswered: more addresses can be added, and the two buttons still report.
    if (onSubscribed)
        onSubscribed();
}
