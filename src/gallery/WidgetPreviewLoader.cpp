/*
 * Gets preview data through a backend and hands it to callers by callback, on the loader's own
 * thread. A request is looked up by a key made of subject and settings, first among kept payloads,
 * then failures, then running fetches; only when all three miss does a new fetch start. The
 * backend's future leads back to finish(), which moves the key out of the running set, records the
 * outcome and answers the waiting callers. Because the maps are touched only on that one thread,
 * they need no lock.
 */
#include "WidgetPreviewLoader.h"

#include "datawidgets/TemplateService.h"
#include "model/JsonCoder.h"
#include "services/WorkerPools.h"
#include "store/DashboardEdits.h"
#include "store/FetchDispatcher.h"

#include <QCryptographicHash>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

WidgetKind WidgetPreviewSubject::widgetKind() const
{
    if (const auto* kind = std::get_if<WidgetKind>(&m_value))
        return *kind;
    return WidgetKind::template_;
}

// The prefixes keep the two sorts of subject apart even if a definition's id equals a kind's raw
// value.
QString WidgetPreviewSubject::key() const
{
    if (const TemplateDefinition* definition = templateDefinition())
        return QStringLiteral("template:") + definition->id;
    return QStringLiteral("kind:") + widgetKind().rawValue();
}

// For a definition the config argument plays no part, so editing the definition is what leads to a
// new key. Settings are hashed to keep the key short whatever their size.
QString WidgetPreviewSubject::cacheKey(const WidgetConfig& config) const
{
    QByteArray settings;
    try {
        if (const TemplateDefinition* definition = templateDefinition())
            settings = definition->toBytes();
        else
            settings = json::encodeBytes(config);
    } catch (const std::exception&) {
        // Settings that cannot be written out are never shared with another preview.
        settings = QUuid::createUuid().toByteArray();
    }
    return key() + QLatin1Char('#') +
           QString::fromLatin1(
               QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex());
}

// Both functions capture copies, since the referenced arguments may be gone when the worker runs.
// Every exception becomes an empty result: one that escaped would be stored in the future, the
// continuation in payload() would not run, and its callers would wait for good.
WidgetPreviewLoader::Backend WidgetPreviewLoader::Backend::live()
{
    Backend backend;
    backend.fetchKind = [](const WidgetSpec& spec) {
        // The settings the dispatch reads are taken here, on the main thread.
        const FetchContext context = FetchContext::current();
        return QtConcurrent::run(&WorkerPools::blocking(),
                                 [spec, context]() -> std::optional<WidgetPayload> {
                                     try {
                                         return FetchDispatcher::fetch(spec, context);
                                     } catch (...) {
                                         return std::nullopt;
                                     }
                                 });
    };
    backend.fetchTemplate = [](const TemplateDefinition& definition) {
        return QtConcurrent::run(&WorkerPools::blocking(),
                                 [definition]() -> std::optional<WidgetPayload> {
                                     try {
                                         return WidgetPayload{TemplateService::fetch(definition)};
                                     } catch (...) {
                                         return std::nullopt;
                                     }
                                 });
    };
    return backend;
}

WidgetPreviewLoader::WidgetPreviewLoader(Backend backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend))
{
}

WidgetPreviewLoader::~WidgetPreviewLoader() = default;

std::optional<WidgetPayload> WidgetPreviewLoader::cachedPayload(const WidgetPreviewSubject& subject,
                                                                const WidgetConfig& config) const
{
    const auto it = m_payloadCache.constFind(subject.cacheKey(config));
    if (it == m_payloadCache.constEnd())
        return std::nullopt;
    return *it;
}

// When the answer is known, done runs before this method returns, so the caller does not hold the
// ticket yet and cannot cancel in time.
std::shared_ptr<WidgetPreviewLoader::Ticket>
WidgetPreviewLoader::payload(const WidgetPreviewSubject& subject, const WidgetConfig& config,
                             Done done)
{
    auto ticket = std::make_shared<Ticket>();
    // Worked out once and used to the end of the fetch. Settings that cannot be written out give a
    // new key at each call, so a second computation would not match the first.
    const QString key = subject.cacheKey(config);
    if (const auto it = m_payloadCache.constFind(key); it != m_payloadCache.constEnd()) {
        done(*it);
        return ticket;
    }
    if (m_failedKeys.contains(key)) {
        done(std::nullopt);
        return ticket;
    }
    // Joins the running fetch with a ticket of its own, so cancelling one caller leaves the others
    // waiting.
    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.constEnd()) {
        (*it)->waiters.push_back({ticket, std::move(done)});
        return ticket;
    }
    auto flight = std::make_shared<Flight>();
    flight->starter = ticket;
    flight->waiters.push_back({ticket, std::move(done)});
    // Entered before the backend is called, so finish() finds the flight however soon the future
    // ends.
    m_inFlight.insert(key, flight);
    ++m_fetches;
    QFuture<std::optional<WidgetPayload>> future;
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        future = m_backend.fetchTemplate(*definition);
    } else {
        // A widget that belongs to no board, so nothing looked up by identifier finds it.
        WidgetSpec spec;
        spec.id = QUuid::createUuid();
        spec.kind = subject.widgetKind();
        spec.span = DashboardEdits::defaultSpan(spec.kind);
        spec.config = config;
        future = m_backend.fetchKind(spec);
    }
    // Passing this as context brings the result back to the loader's thread and drops it if the
    // loader is gone. A cancelled future skips then(), so onCanceled() has to end the flight too;
    // otherwise the key would stay in flight and later callers would join a fetch that never
    // answers.
    future
        .then(this,
              [this, key](const std::optional<WidgetPayload>& result) { finish(key, result); })
        .onCanceled(this, [this, key] { finish(key, std::nullopt); });
    return ticket;
}

void WidgetPreviewLoader::finish(const QString& key, const std::optional<WidgetPayload>& result)
{
    // Taken out before any callback runs. A callback that asks for the same key again then meets
    // the recorded outcome, or starts a new fetch, and cannot add to the waiter list while it is
    // being walked. An unknown key yields null and is ignored.
    const std::shared_ptr<Flight> flight = m_inFlight.take(key);
    if (!flight)
        return;
    // A success is kept even if everyone has cancelled. A failure counts only while the starter
    // still waits: if A starts, B joins, A cancels and the fetch fails, B gets none, but the next
    // request fetches again.
    if (result)
        m_payloadCache.insert(key, *result);
    else if (!flight->starter->isCancelled())
        m_failedKeys.insert(key);
    // The ticket is checked as each waiter's turn comes, so a callback can still cancel one
    // further down the list.
    for (const Waiter& waiter : flight->waiters) {
        if (!waiter.ticket->isCancelled() && waiter.done)
            waiter.done(result);
    }
}
