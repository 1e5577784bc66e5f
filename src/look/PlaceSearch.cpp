/*
 * A form block for choosing a place: a name field with a Find button, a list of matches and a
 * status line. A search runs on a worker pool and its answer is queued back to the application's
 * thread, where finish() fills the list and selects the first match. The generation counter and
 * the guarded pointer discard answers that are outdated or whose widget is gone. The chosen place
 * lives in m_current, which appliedPlace() combines with the typed name.
 */
#include "PlaceSearch.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/FormKit.h"
#include "services/WorkerPools.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Two decimals are for display only: 48.8566 and 2.3522 show as "48.86, 2.35".
QString coordinates(const Place& place)
{
    return QString::number(place.latitude, 'f', 2) + QStringLiteral(", ") +
           QString::number(place.longitude, 'f', 2);
}

} // namespace

PlaceSearch::PlaceSearch(const QString& caption, const Place& current, QWidget* parent)
    : QWidget(parent), m_current(current)
{
    m_field = FormKit::input(current.name, QStringLiteral("City name"));
    m_field->setFixedWidth(260);
    QPointer<PlaceSearch> self = this;
    m_find = new ClosureButton(QStringLiteral("Find"), [self] {
        if (self)
            self->search();
    });
    m_results = EditorKit::popup({}, 360);
    m_results->hide();
    connect(m_results, &QComboBox::activated, this, [self] {
        if (self)
            self->pickResult();
    });
    m_status = FormKit::hint(usingText(current));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(FormKit::caption(caption));
    stack->addWidget(EditorKit::row({m_field, m_find}, 8));
    stack->addWidget(m_results, 0, Qt::AlignLeft);
    stack->addWidget(m_status);
}

QString PlaceSearch::usingText(const Place& place)
{
    return QStringLiteral("Using ") + place.name + QStringLiteral(" · ") + coordinates(place);
}

// Typed text replaces only the name; the coordinates remain those of the last selected place. A
// blank field keeps the selected name.
Place PlaceSearch::appliedPlace() const
{
    Place place = m_current;
    const QString typed = m_field->text().trimmed();
    if (!typed.isEmpty())
        place.name = typed;
    return place;
}

void PlaceSearch::search()
{
    const QString query = m_field->text().trimmed();
    if (query.isEmpty())
        return;
    // A newer search supersedes the running one: its answer is dropped when it comes.
    const quint64 generation = ++m_generation;
    m_status->setText(QStringLiteral("Searching for \u201C") + query + QStringLiteral("\u201D…"));
    QPointer<PlaceSearch> self = this;
    QtConcurrent::run(&WorkerPools::blocking(),
                      [query]() -> std::optional<std::vector<GeocodingService::Match>> {
                          // Nothing thrown may leave the worker; every failure reads as no match.
                          try {
                              return GeocodingService::search(query);
                          } catch (...) {
                              return std::nullopt;
                          }
                      })
        .then(QtFuture::Launch::Sync,
              [self, generation, query](std::optional<std::vector<GeocodingService::Match>> found) {
                  // The continuation may run on the worker, where widgets must not be touched, so
                  // the answer is queued to the application's thread and the pointer is tested
                  // there.
                  QMetaObject::invokeMethod(
                      QCoreApplication::instance(),
                      [self, generation, query, found] {
                          if (self)
                              self->finish(generation, query, found);
                      },
                      Qt::QueuedConnection);
              });
}

void PlaceSearch::finish(quint64 generation, const QString& query,
                         const std::optional<std::vector<GeocodingService::Match>>& found)
{
    // If search 2 starts while search 1 is running, the counter is 2 and the answer carrying 1 is
    // ignored.
    if (generation != m_generation)
        return;
    if (!found || found->empty()) {
        // m_current is left alone, so a failed search does not lose the place selected before.
        m_matches.clear();
        m_results->hide();
        m_status->setText(QStringLiteral("No matches for \u201C") + query +
                          QStringLiteral("\u201D. Check the spelling and try again."));
        return;
    }
    // List rows and m_matches share their order, which lets pickResult() use the row as an index.
    m_matches = *found;
    m_results->clear();
    for (const GeocodingService::Match& match : m_matches) {
        m_results->addItem(match.detail.isEmpty()
                               ? match.name
                               : match.name + QStringLiteral(" — ") + match.detail);
    }
    m_results->show();
    m_results->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the first match is selected
    // explicitly.
    select(m_matches.front());
}

void PlaceSearch::pickResult()
{
    const int index = m_results->currentIndex();
    // The index is -1 when the list has no current row.
    if (index >= 0 && index < int(m_matches.size()))
        select(m_matches[std::size_t(index)]);
}

void PlaceSearch::select(const GeocodingService::Match& match)
{
    m_current = match.place;
    m_field->setText(match.name);
    m_status->setText(usingText(match.place));
}
