#include "DashboardStore.h"
#include "DashboardStoreRelay.h"
#include "HeaderSecretMoves.h"

#include "model/JsonShownText.h"
#include "model/KindRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/Keychain.h"
#include "services/RequestChecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

// Reading, repairing and migrating "dashboard.json", restoring "cache.json" and writing both.

namespace {

const TemperatureMapBounds& builtInBounds(TemperatureRegion region)
{
    static const TemperatureMapBounds usa{16, 56, -127, -65};
    static const TemperatureMapBounds europe{34, 64, -12, 36};
    static const TemperatureMapBounds africa{-38, 38, -35, 80};
    switch (region) {
    case TemperatureRegion::europe:
        return europe;
    case TemperatureRegion::africa:
        return africa;
    case TemperatureRegion::usa:
        break;
    }
    return usa;
}

// Leaves out of the "sections" of `holder` every widget whose own JSON does not decode; the
// number left out.
int dropUnreadableWidgets(QJsonObject& holder)
{
    const QJsonValue sectionsValue = holder.value(QStringLiteral("sections"));
    if (!sectionsValue.isArray())
        return 0;
    int dropped = 0;
    QJsonArray sections = sectionsValue.toArray();
    for (qsizetype s = 0; s < sections.size(); ++s) {
        QJsonObject section = sections.at(s).toObject();
        const QJsonValue widgets = section.value(QStringLiteral("widgets"));
        if (!widgets.isArray())
            continue;
        QJsonArray kept;
        for (const QJsonValue& widget : widgets.toArray()) {
            try {
                (void)json::decode<WidgetSpec>(widget);
                kept.append(widget);
            } catch (const json::DecodeError&) {
                ++dropped;
            }
        }
        section.insert(QStringLiteral("widgets"), kept);
        sections.replace(s, section);
    }
    holder.insert(QStringLiteral("sections"), sections);
    return dropped;
}

// The document with every widget that cannot be read left out, in both forms of the file:
// one bad widget then costs only itself. The number left out.
int dropUnreadableWidgets(QJsonValue& root)
{
    if (!root.isObject())
        return 0;
    QJsonObject document = root.toObject();
    int dropped = dropUnreadableWidgets(document);
    const QJsonValue boardsValue = document.value(QStringLiteral("boards"));
    if (boardsValue.isArray()) {
        QJsonArray boards = boardsValue.toArray();
        for (qsizetype b = 0; b < boards.size(); ++b) {
            QJsonObject board = boards.at(b).toObject();
            QJsonObject layout = board.value(QStringLiteral("layout")).toObject();
            const int fromBoard = dropUnreadableWidgets(layout);
            if (fromBoard == 0)
                continue;
            dropped += fromBoard;
            board.insert(QStringLiteral("layout"), layout);
            boards.replace(b, board);
        }
        document.insert(QStringLiteral("boards"), boards);
    }
    root = document;
    return dropped;
}

// The keys under which the file holds names, titles and labels that views show.
constexpr std::array<QStringView, 5> shownTextKeys{u"name", u"title", u"label", u"caption",
                                                   u"heading"};

// Gives every board, section and widget whose id an earlier one already has a fresh id, so
// that each is shown and kept apart; whether any was renewed.
bool renewRepeatedIDs(DashboardCollection& collection)
{
    QSet<QUuid> boards;
    QSet<QUuid> sections;
    QSet<QUuid> widgets;
    bool renewed = false;
    const auto keepApart = [&renewed](QSet<QUuid>& seen, QUuid& id) {
        while (seen.contains(id)) {
            id = QUuid::createUuid();
            renewed = true;
        }
        seen.insert(id);
    };
    for (auto& board : collection.boards) {
        keepApart(boards, board.id);
        for (auto& section : board.layout.sections) {
            keepApart(sections, section.id);
            for (auto& spec : section.widgets)
                keepApart(widgets, spec.id);
        }
    }
    return renewed;
}

// Whether writing the collection back gives what was read, so that a save loses nothing.
bool writesBackAsRead(const DashboardCollection& collection, const QJsonValue& read)
{
    try {
        return json::encode(collection) == read;
    } catch (const json::EncodeError&) {
        return false;
    }
}

} // namespace

DashboardStore::LoadedCollection DashboardStore::loadCollection(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {DashboardCollection::sample(), FileState::missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {DashboardCollection::sample(), FileState::unreadable, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {DashboardCollection::sample(), FileState::unreadable, {}};

    QJsonValue parsed;
    try {
        parsed = json::parseBytes(bytes);
    } catch (const json::DecodeError&) {
        return {DashboardCollection::sample(), FileState::undecodable, bytes};
    }
    // Before anything reads the texts; the file as it was goes to the backup.
    const int shortened = json::boundShownTexts(parsed, shownTextKeys);
    const auto readBack = [&](LoadedCollection loaded) {
        if (shortened > 0) {
            loaded.bytes = bytes;
            loaded.shortenedTexts = shortened;
        }
        return loaded;
    };
    try {
        auto collection = json::decode<DashboardCollection>(parsed);
        if (!collection.boards.empty()) {
            LoadedCollection loaded{std::move(collection), FileState::read, {}};
            // A newer version may have written what this one does not know: compared with
            // what this one would write back for it.
            if (loaded.collection.version > DashboardCollection::currentVersion &&
                !writesBackAsRead(loaded.collection, parsed)) {
                loaded.bytes = bytes;
                loaded.fromNewerVersion = true;
            }
            return readBack(std::move(loaded));
        }
    } catch (const json::DecodeError&) {
    }
    // A widget whose settings cannot be read is left out alone; the file as it was goes to
    // the backup, so its settings are not lost.
    QJsonValue pruned = parsed;
    const int dropped = dropUnreadableWidgets(pruned);
    if (dropped > 0) {
        try {
            auto collection = json::decode<DashboardCollection>(pruned);
            if (!collection.boards.empty())
                return readBack({std::move(collection), FileState::read, bytes, dropped});
        } catch (const json::DecodeError&) {
        }
    }
    LoadedCollection legacy;
    try {
        legacy = legacyCollection(parsed);
    } catch (const json::DecodeError&) {
        if (dropped == 0)
            return {DashboardCollection::sample(), FileState::undecodable, bytes};
        try {
            legacy = legacyCollection(pruned);
        } catch (const json::DecodeError&) {
            return {DashboardCollection::sample(), FileState::undecodable, bytes};
        }
        legacy.bytes = bytes;
        legacy.droppedWidgets = dropped;
    }
    return readBack(std::move(legacy));
}

void DashboardStore::takeInFile(LoadedCollection loaded)
{
    m_collection = std::move(loaded.collection);
    const bool unusable =
        loaded.state == FileState::unreadable || loaded.state == FileState::undecodable;
    if (unusable || loaded.droppedWidgets > 0 || loaded.shortenedTexts > 0 ||
        loaded.fromNewerVersion) {
        // Set the user's file aside before anything can be written over it.
        m_pendingBackup = PendingBackup{loaded.state == FileState::unreadable, loaded.bytes,
                                        loaded.fromNewerVersion};
        backUpBrokenFile();
    }
    const QString where = m_backupPath.isEmpty()
                              ? QString()
                              : QStringLiteral(" \u201C") + QDir::toNativeSeparators(m_backupPath) +
                                    QStringLiteral("\u201D.");
    if (unusable) {
        m_fileNotice =
            QStringLiteral("The dashboard file couldn't be read, so the starter "
                           "board is shown.") +
            (where.isEmpty() ? QString() : QStringLiteral(" The file is kept in") + where);
    } else if (loaded.droppedWidgets > 0) {
        m_fileNotice =
            (loaded.droppedWidgets == 1
                 ? QStringLiteral("One widget couldn't be read and was left out.")
                 : QString::number(loaded.droppedWidgets) +
                       QStringLiteral(" widgets couldn't be read and were left out.")) +
            (where.isEmpty() ? QString()
                             : (loaded.droppedWidgets == 1 ? QStringLiteral(" Its settings")
                                                           : QStringLiteral(" Their settings")) +
                                   QStringLiteral(" are kept in") + where);
    } else if (loaded.fromNewerVersion) {
        m_fileNotice =
            QStringLiteral("The dashboard file was written by a newer version of Vantobel. "
                           "Settings this version doesn't know are lost when it saves.") +
            (where.isEmpty() ? QStringLiteral(" It is not saved over until a copy can be kept.")
                             : QStringLiteral(" The file as it was is kept in") + where);
    }
    // What was cut or renewed is written back, so that the file reads sound next time.
    if (renewRepeatedIDs(m_collection) || loaded.shortenedTexts > 0)
        saveLayout();
}

DashboardStore::LoadedCollection DashboardStore::legacyCollection(const QJsonValue& parsed)
{
    auto layout = json::decode<DashboardLayout>(parsed);
    DashboardBoard today{QUuid::createUuid(), QStringLiteral("Today"), std::move(layout),
                         BoardKind::grid, std::nullopt};
    DashboardBoard markets{QUuid::createUuid(), QStringLiteral("Markets"),
                           DashboardLayout::marketsSample(), BoardKind::grid, std::nullopt};
    const QUuid active = today.id;
    return {DashboardCollection{{std::move(today), std::move(markets)},
                                active,
                                DashboardCollection::currentVersion},
            FileState::legacy,
            {}};
}

bool DashboardStore::backUpBrokenFile(QString* error)
{
    if (!m_pendingBackup)
        return true;
    // An empty file holds nothing to keep, and an empty copy would only pass for one.
    if (!m_pendingBackup->byRename && m_pendingBackup->bytes.trimmed().isEmpty()) {
        m_pendingBackup.reset();
        return true;
    }
    const QFileInfo info(m_fileURL);
    QDir folder = info.dir();

    if (!m_pendingBackup->byRename) {
        // Started again before anything was saved: the copy is already there.
        const QStringList earlier =
            folder.entryList({QStringLiteral("dashboard-backup-*.json")}, QDir::Files, QDir::Name);
        for (const QString& name : earlier) {
            QFile existing(folder.filePath(name));
            if (existing.open(QIODevice::ReadOnly) &&
                existing.readAll() == m_pendingBackup->bytes) {
                m_pendingBackup.reset();
                m_backupPath = existing.fileName();
                return true;
            }
        }
    }

    const QString stamp = now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString target = folder.filePath(QStringLiteral("dashboard-backup-%1.json").arg(stamp));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(QStringLiteral("dashboard-backup-%1-%2.json").arg(stamp).arg(n));

    // A new name each time: no earlier copy is ever written over.
    bool kept = false;
    if (m_pendingBackup->byRename) {
        QFile file(m_fileURL);
        kept = file.rename(target);
        if (!kept && error)
            *error = file.errorString();
    } else {
        kept = AtomicFile::write(target, m_pendingBackup->bytes, error);
    }
    if (kept) {
        m_pendingBackup.reset();
        m_backupPath = target;
    }
    return kept;
}

void DashboardStore::holdPlaintextSecrets()
{
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            for (const auto& spec : section.widgets)
                if (spec.config && spec.config->custom)
                    for (const auto& header : spec.config->custom->headers)
                        if (!header.value.isEmpty())
                            m_unmovedHeaders.insert(header.id);
}

// A value an older file holds in the clear, without the origin it was saved for, is bound
// now to the origin of the address its widget names, so that it never follows a later change
// of that address. A value in the keychain is bound by its item's name alone: a header that
// names no origin for it is not bound here, so it is sent nowhere until it is typed again.
// Whether anything was bound.
bool DashboardStore::bindSecretsToOrigins()
{
    bool bound = false;
    for (auto& board : m_collection.boards) {
        for (auto& section : board.layout.sections) {
            for (auto& spec : section.widgets) {
                if (!spec.config || !spec.config->custom)
                    continue;
                CustomConfig& custom = *spec.config->custom;
                const std::optional<QString> origin = RequestChecks::origin(custom.url);
                for (auto& header : custom.headers) {
                    if (!origin || !header.origin.isEmpty() || header.value.isEmpty())
                        continue;
                    header.origin = *origin;
                    bound = true;
                }
            }
        }
    }
    return bound;
}

void DashboardStore::moveSecretsToKeychain()
{
    if (m_movingSecrets)
        return;
    std::vector<HeaderSecretMoves::Plaintext> plaintext;
    std::vector<HeaderSecretMoves::Legacy> legacy;
    for (const auto& board : m_collection.boards) {
        for (const auto& section : board.layout.sections) {
            for (const auto& spec : section.widgets) {
                if (!spec.config || !spec.config->custom)
                    continue;
                const CustomConfig& custom = *spec.config->custom;
                const std::optional<QString> origin = RequestChecks::origin(custom.url);
                for (const auto& header : custom.headers) {
                    if (header.origin.isEmpty())
                        continue;
                    if (!header.value.isEmpty() && m_unmovedHeaders.contains(header.id))
                        plaintext.push_back({header.id, header.origin, header.value});
                    // A value kept under the header's id alone moves to the origin the file
                    // records for it, and only when that is the widget's own.
                    else if (header.hasSecret && header.value.isEmpty() && header.origin == origin)
                        legacy.push_back({header.id, header.origin});
                }
            }
        }
    }
    if (plaintext.empty() && legacy.empty())
        return;
    m_movingSecrets = true;
    QtConcurrent::run(m_pool,
                      [plaintext, legacy] {
                          return HeaderSecretMoves::run(plaintext, legacy, Keychain::timeout);
                      })
        .then(QtFuture::Launch::Sync,
              [relay = m_relay, this](const HeaderSecretMoves::Result& moved) {
                  relay->post([this, moved] { finishMovingSecrets(moved); });
              });
}

void DashboardStore::finishMovingSecrets(const HeaderSecretMoves::Result& moved)
{
    m_movingSecrets = false;
    bool changed = false;
    for (auto& board : m_collection.boards) {
        for (auto& section : board.layout.sections) {
            for (auto& spec : section.widgets) {
                if (!spec.config || !spec.config->custom)
                    continue;
                bool found = false;
                for (auto& header : spec.config->custom->headers) {
                    found = found || std::find(moved.migrated.begin(), moved.migrated.end(),
                                               header.id) != moved.migrated.end();
                    // A value or origin edited meanwhile is not the one the keychain holds.
                    const bool stored =
                        std::any_of(moved.stored.begin(), moved.stored.end(), [&](const auto& m) {
                            return m.id == header.id && m.value == header.value &&
                                   m.origin == header.origin;
                        });
                    if (!stored)
                        continue;
                    header.hasSecret = true;
                    header.value.clear();
                    m_unmovedHeaders.remove(header.id);
                    changed = true;
                    found = true;
                }
                // A load that ran before its value had moved found none.
                if (found && state(spec.id).failedState())
                    QTimer::singleShot(0, this, [this, id = spec.id] { retry(id); });
            }
        }
    }
    if (changed)
        saveLayout();
}

// ==================================================================== files

QByteArray DashboardStore::dashboardFileBytes(const DashboardCollection& collection,
                                              const QSet<QUuid>& unmovedHeaders)
{
    if (unmovedHeaders.isEmpty())
        return DashboardDocument::fileBytes(collection);

    // Header values the keychain did not take are written back as they were read.
    QJsonObject root = json::encode(collection).toObject();
    QJsonArray boards = root.value(QStringLiteral("boards")).toArray();
    for (qsizetype b = 0; b < boards.size(); ++b) {
        const auto& board = collection.boards[size_t(b)];
        QJsonObject boardJson = boards.at(b).toObject();
        QJsonObject layoutJson = boardJson.value(QStringLiteral("layout")).toObject();
        QJsonArray sections = layoutJson.value(QStringLiteral("sections")).toArray();
        for (qsizetype s = 0; s < sections.size(); ++s) {
            const auto& section = board.layout.sections[size_t(s)];
            QJsonObject sectionJson = sections.at(s).toObject();
            QJsonArray widgets = sectionJson.value(QStringLiteral("widgets")).toArray();
            for (qsizetype w = 0; w < widgets.size(); ++w) {
                const auto& spec = section.widgets[size_t(w)];
                if (!spec.config || !spec.config->custom)
                    continue;
                QJsonObject widgetJson = widgets.at(w).toObject();
                QJsonObject configJson = widgetJson.value(QStringLiteral("config")).toObject();
                QJsonObject customJson = configJson.value(QStringLiteral("custom")).toObject();
                QJsonArray headers = customJson.value(QStringLiteral("headers")).toArray();
                bool changed = false;
                for (qsizetype h = 0; h < headers.size(); ++h) {
                    const auto& header = spec.config->custom->headers[size_t(h)];
                    if (header.value.isEmpty() || !unmovedHeaders.contains(header.id))
                        continue;
                    QJsonObject headerJson = headers.at(h).toObject();
                    headerJson.insert(QStringLiteral("value"), header.value);
                    headers.replace(h, headerJson);
                    changed = true;
                }
                if (!changed)
                    continue;
                customJson.insert(QStringLiteral("headers"), headers);
                configJson.insert(QStringLiteral("custom"), customJson);
                widgetJson.insert(QStringLiteral("config"), configJson);
                widgets.replace(w, widgetJson);
            }
            sectionJson.insert(QStringLiteral("widgets"), widgets);
            sections.replace(s, sectionJson);
        }
        layoutJson.insert(QStringLiteral("sections"), sections);
        boardJson.insert(QStringLiteral("layout"), layoutJson);
        boards.replace(b, boardJson);
    }
    root.insert(QStringLiteral("boards"), boards);
    QByteArray bytes = json::toBytes(root, true);
    bytes.replace("/", "\\/");
    return bytes;
}

namespace {

// One write of "dashboard.json": the boards as they were when it was asked for.
struct LayoutWrite {
    DashboardCollection collection;
    QSet<QUuid> unmovedHeaders;
    QString path;
    std::shared_ptr<std::atomic<quint64>> writes;

    // The file is replaced only once the whole text is on disk: a write that fails or is cut
    // short by a kill leaves the last file whole. Empty once the file is on disk,
    // else why it is not.
    QString run(QByteArray (*bytesOf)(const DashboardCollection&, const QSet<QUuid>&)) const
    {
        QByteArray bytes;
        try {
            bytes = bytesOf(collection, unmovedHeaders);
        } catch (const json::EncodeError&) {
            return QStringLiteral("a value could not be written as text");
        }
        QString error;
        if (!AtomicFile::write(path, bytes, &error))
            return error;
        ++*writes;
        return {};
    }
};

QString backupFailure(bool newerVersion, const QString& reason)
{
    return (newerVersion ? QStringLiteral("the file of a newer version could not be copied")
                         : QStringLiteral("the unreadable file could not be set aside")) +
           (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
}

} // namespace

void DashboardStore::saveLayout()
{
    // Every change of the boards ends here: the scheduler looks at them afresh.
    m_quietUntilMs = distantPast;
    m_layoutWriteWanted = true;
    // Not restarted by later edits, so that a steady stream of them is still written; a
    // retry that waits after a failure is brought forward to the edit's own time.
    if (!m_layoutSaveTimer.isActive() ||
        m_layoutSaveTimer.remainingTime() > m_deps.saveDelay.count())
        m_layoutSaveTimer.start(int(m_deps.saveDelay.count()));
}

void DashboardStore::writeLayout()
{
    if (!m_layoutWriteWanted || m_runningLayoutWrite)
        return;
    m_layoutWriteWanted = false;
    if (const auto failure = setAsideReadFile()) {
        finishLayoutWrite(*failure);
        return;
    }
    auto outcome = std::make_shared<WriteOutcome>();
    m_runningLayoutWrite = outcome;
    // A copy shares its texts with the boards: cheap beside encoding them, which is what
    // leaves the main thread.
    auto job = std::make_shared<const LayoutWrite>(
        LayoutWrite{m_collection, m_unmovedHeaders, m_fileURL, m_layoutWrites});
    QtConcurrent::run(m_writer, [job, outcome] {
        outcome->error = job->run(&DashboardStore::dashboardFileBytes);
    }).then(QtFuture::Launch::Sync, [relay = m_relay, this, outcome] {
        relay->post([this, outcome] {
            // Taken in already by a write on this thread.
            if (m_runningLayoutWrite != outcome)
                return;
            takeLayoutWrite();
            if (m_layoutWriteWanted && !m_layoutSaveTimer.isActive())
                writeLayout();
        });
    });
}

void DashboardStore::writeLayoutHere()
{
    m_layoutSaveTimer.stop();
    takeLayoutWrite();
    if (!m_layoutWriteWanted)
        return;
    m_layoutWriteWanted = false;
    const auto failure = setAsideReadFile();
    finishLayoutWrite(
        failure ? *failure
                : LayoutWrite{m_collection, m_unmovedHeaders, m_fileURL, m_layoutWrites}.run(
                      &DashboardStore::dashboardFileBytes));
}

std::optional<QString> DashboardStore::setAsideReadFile()
{
    const bool newerVersion = m_pendingBackup && m_pendingBackup->newerVersion;
    QString reason;
    if (backUpBrokenFile(&reason))
        return std::nullopt;
    return backupFailure(newerVersion, reason);
}

void DashboardStore::takeLayoutWrite()
{
    if (const auto outcome = std::exchange(m_runningLayoutWrite, nullptr))
        finishLayoutWrite(outcome->error);
}

void DashboardStore::finishLayoutWrite(const QString& error)
{
    // On a failure the boards in memory are what is still to be written.
    finishWrite(m_layoutWriteWanted, m_layoutRetryDelay, m_layoutSaveTimer, m_layoutError, error);
}

void DashboardStore::finishWrite(bool& wanted, std::chrono::milliseconds& retryDelay, QTimer& retry,
                                 QString& errorSlot, const QString& error)
{
    if (error.isEmpty()) {
        retryDelay = std::chrono::milliseconds(0);
    } else {
        wanted = true;
        retryDelay = nextRetryDelay(retryDelay);
        if (!retry.isActive())
            retry.start(int(retryDelay.count()));
    }
    setSaveError(errorSlot, error);
}

std::chrono::milliseconds DashboardStore::nextRetryDelay(std::chrono::milliseconds last) const
{
    const auto first = std::max(m_deps.saveRetryDelay, std::chrono::milliseconds(1));
    if (last.count() <= 0)
        return first;
    return std::min(last * 2, std::max(first, longestSaveRetry));
}

void DashboardStore::setSaveError(QString& slot, const QString& error)
{
    if (slot == error)
        return;
    slot = error;
    if (onSaveProblemChange)
        onSaveProblemChange();
}

std::optional<QString> DashboardStore::saveProblem() const
{
    if (!m_layoutError.isEmpty())
        return QStringLiteral("Layout couldn't be saved: ") + m_layoutError;
    if (!m_cacheError.isEmpty())
        return QStringLiteral("Cached data couldn't be saved: ") + m_cacheError;
    return std::nullopt;
}

void DashboardStore::flushWrites()
{
    m_writer->waitForDone();
    writeLayoutHere();
    flushCacheWrites();
}

void DashboardStore::saveCache()
{
    if (m_runningCacheWrite) {
        m_cacheWriteWanted = true;
        return;
    }
    m_cacheRetryTimer.stop();
    m_cacheWriteWanted = false;
    auto write = std::make_shared<CacheWrite>(CacheWrite{m_cache.writeJob(), {}});
    m_runningCacheWrite = write;
    QtConcurrent::run(m_writer, [write, path = m_cacheURL] {
        // The old file stays whole when this fails.
        write->job.run(path, &write->error);
    }).then(QtFuture::Launch::Sync, [relay = m_relay, this, write] {
        relay->post([this, write] {
            if (m_runningCacheWrite != write)
                return;
            takeCacheWrite();
            if (m_cacheWriteWanted && !m_cacheRetryTimer.isActive())
                saveCache();
        });
    });
}

void DashboardStore::takeCacheWrite()
{
    if (const auto write = std::exchange(m_runningCacheWrite, nullptr)) {
        m_cache.adopt(write->job);
        finishCacheWrite(write->error);
    }
}

void DashboardStore::finishCacheWrite(const QString& error)
{
    finishWrite(m_cacheWriteWanted, m_cacheRetryDelay, m_cacheRetryTimer, m_cacheError, error);
}

void DashboardStore::flushCacheWrites()
{
    m_writer->waitForDone();
    takeCacheWrite();
    if (!m_cacheWriteWanted)
        return;
    m_cacheWriteWanted = false;
    m_cacheRetryTimer.stop();
    QString error;
    m_cache.write(m_cacheURL, &error);
    finishCacheWrite(error);
}

bool DashboardStore::isCachedKind(WidgetKind kind)
{
    return KindRegistry::descriptor(kind).cached;
}

void DashboardStore::restoreState()
{
    for (const auto& board : m_collection.boards) {
        for (const auto& section : board.layout.sections) {
            for (const auto& spec : section.widgets) {
                const PayloadCacheEntry* found = m_cache.find(json::uuidText(spec.id));
                if (!found || found->payload.kind() != spec.kind) {
                    m_states[spec.id] = LoadState::idle();
                    continue;
                }
                WidgetPayload payload = found->payload;
                const QDateTime savedAt = found->savedAt;

                if (const auto* stories = std::get_if<HackerNewsStories>(&payload.value)) {
                    const WidgetConfig config = spec.config.value_or(WidgetConfig{});
                    // Front-page stories saved without points came from the plain feed.
                    if (spec.kind == WidgetKind::pulse && m_deps.isDefaultFrontPage &&
                        m_deps.isDefaultFrontPage(config.effectivePulseFeed()) &&
                        (stories->items.empty() || !stories->items.front().points)) {
                        m_payloads.remove(spec.id);
                        m_states[spec.id] = LoadState::idle();
                        continue;
                    }
                }
                if (auto* map = std::get_if<TemperatureMapSnapshot>(&payload.value);
                    map && !map->imageData) {
                    // Without its image only the region's own cities can be placed.
                    TemperatureMapSnapshot reduced;
                    reduced.region = map->region;
                    reduced.metric = map->metric;
                    reduced.celsius = map->celsius;
                    reduced.updated = map->updated;
                    const auto& cities = TemperatureMapConfig::builtInCities(map->region);
                    for (const auto& point : map->points) {
                        if (std::any_of(cities.begin(), cities.end(),
                                        [&](const auto& c) { return c.name == point.name; }))
                            reduced.points.push_back(point);
                    }
                    reduced.bounds = builtInBounds(map->region);
                    *map = std::move(reduced);
                }
                m_payloads[spec.id] = std::move(payload);
                m_lastSuccess[spec.id] = savedAt;
                m_states[spec.id] = LoadState::loaded(savedAt);
            }
        }
    }
    patchTemperatureMaps(false);
}

void DashboardStore::pruneCache()
{
    QSet<QString> keys;
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            for (const auto& spec : section.widgets)
                keys.insert(json::uuidText(spec.id));
    if (m_cache.retain([&](const QString& key) { return keys.contains(key); }) > 0)
        saveCache();
}
