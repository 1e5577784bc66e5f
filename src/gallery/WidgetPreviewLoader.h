#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What a gallery preview shows: a built-in kind or a data-widget definition.
class WidgetPreviewSubject {
public:
    static WidgetPreviewSubject kind(WidgetKind kind) { return WidgetPreviewSubject(kind); }
    static WidgetPreviewSubject definition(TemplateDefinition definition)
    {
        return WidgetPreviewSubject(std::move(definition));
    }

    bool isTemplate() const { return std::holds_alternative<TemplateDefinition>(m_value); }
    // The kind; `template` for a definition.
    WidgetKind widgetKind() const;
    const TemplateDefinition* templateDefinition() const
    {
        return std::get_if<TemplateDefinition>(&m_value);
    }

    // "kind:<key>" or "template:<id>": which card the subject belongs to.
    QString key() const;
    // The key of data fetched for it with these settings: a kind's configuration, or the
    // whole definition, is part of it, so that a preview never shows data fetched for other
    // settings.
    QString cacheKey(const WidgetConfig& config) const;

private:
    explicit WidgetPreviewSubject(WidgetKind kind) : m_value(kind) {}
    explicit WidgetPreviewSubject(TemplateDefinition definition) : m_value(std::move(definition)) {}

    std::variant<WidgetKind, TemplateDefinition> m_value;
};

// Fetches the data a preview needs when no widget on a board can lend it: a kind through the
// store's dispatcher with a throw-away widget, a definition through the data-widget service.
// Each subject and configuration is fetched at most once while the loader lives: a success is
// kept, a failure remembered, and callers that ask while a fetch runs share it. Kept in
// memory only. Main thread only.
class WidgetPreviewLoader : public QObject {
    Q_OBJECT
public:
    // Where the data comes from; each future ends with the payload, or none on any failure.
    struct Backend {
        std::function<QFuture<std::optional<WidgetPayload>>(const WidgetSpec&)> fetchKind;
        std::function<QFuture<std::optional<WidgetPayload>>(const TemplateDefinition&)>
            fetchTemplate;
        // The dispatcher and the data-widget service on the thread pool.
        static Backend live();
    };

    // A caller's interest in one answer; once cancelled, its answer is never delivered.
    class Ticket {
    public:
        void cancel() { m_cancelled = true; }
        bool isCancelled() const { return m_cancelled; }

    private:
        bool m_cancelled = false;
    };
    using Done = std::function<void(std::optional<WidgetPayload>)>;

    explicit WidgetPreviewLoader(Backend backend = Backend::live(), QObject* parent = nullptr);
    ~WidgetPreviewLoader() override;

    // The data kept for the subject and settings; none while it is fetched or after it failed.
    std::optional<WidgetPayload> cachedPayload(const WidgetPreviewSubject& subject,
                                               const WidgetConfig& config) const;

    // Calls done exactly once with the payload or none, unless the ticket is cancelled first:
    // at once when the answer is known (kept or failed), else when the shared fetch ends. A
    // failure is remembered only while the caller that started the fetch still waits.
    std::shared_ptr<Ticket> payload(const WidgetPreviewSubject& subject, const WidgetConfig& config,
                                    Done done);

    // How many fetches were started, for tests.
    int fetchCount() const { return m_fetches; }

private:
    struct Waiter {
        std::shared_ptr<Ticket> ticket;
        Done done;
    };
    struct Flight {
        std::shared_ptr<Ticket> starter;
        std::vector<Waiter> waiters;
    };
    void finish(const QString& key, const std::optional<WidgetPayload>& result);

    Backend m_backend;
    QHash<QString, WidgetPayload> m_payloadCache;
    QSet<QString> m_failedKeys;
    QHash<QString, std::shared_ptr<Flight>> m_inFlight;
    int m_fetches = 0;
};
