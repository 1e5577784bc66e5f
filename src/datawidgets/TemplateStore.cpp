/*
 * Mirrors a folder of JSON widget definitions in memory and keeps their header values in the
 * keychain. Construction creates the folder, hands missing bundled copies to a writer thread and
 * loads at once, taking copies not yet on disk from memory. Lookups first compare the folder's
 * signature with that of the last load and reload when they differ. The loaded state and pending
 * copies are shared under m_lock, which is not recursive, so a method holding it must not call
 * another that takes it. A save stores header values first, then writes the file with them
 * emptied, then reloads.
 */
#include "TemplateStore.h"

#include "datawidgets/KeyringText.h"
#include "datawidgets/TemplateError.h"
#include "model/JsonShownText.h"
#include "model/TemplateDefinitionLookup.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Keychain.h"
#include "services/RequestChecks.h"
#include "services/ServiceError.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <set>

// The sample definitions live in the core library; a static library links them only when
// something refers to them.
static void initTemplateResources()
{
    // The macro declares a function at global scope, so this helper has to stay outside the
    // unnamed namespace below.
    Q_INIT_RESOURCE(templates);
}

namespace {

// A keyring held behind its prompt, or none running: the tile says so rather than send the
// request without the value, and loads again once the keyring answers.
void throwIfKeyringUnavailable(Keychain::Result result)
{
    // Results other than these two pass through, a refused read or store among them, so a caller
    // still has to check for those itself.
    if (result == Keychain::Result::NoAnswer)
        throw ServiceError::message(Keychain::waitingText());
    if (result == Keychain::Result::NoKeyring)
        throw ServiceError::message(Keychain::keyringNeededText());
}

QStringList sortedNames(const QString& directory)
{
    // Files whose names start with a dot are listed too, and a folder that does not exist gives an
    // empty list.
    QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(names.begin(), names.end()); // code-point order, upper case before lower
    return names;
}

// Cuts the texts a render setting shows as they are written (not its paths into the answer)
// to what a view shows, in its blocks too.
void boundShownTexts(TemplateDefinition::Render& render)
{
    for (std::optional<QString>* text :
         {&render.valuePrefix, &render.valueSuffix, &render.labelText, &render.detailText,
          &render.detailSuffix, &render.emptyText})
        json::boundShownText(*text);
    if (render.columns)
        for (auto& column : *render.columns)
            for (std::optional<QString>* text : {&column.header, &column.prefix, &column.suffix})
                json::boundShownText(*text);
    // Blocks are render settings themselves, so the same cut runs again at each level of nesting.
    if (render.blocks)
        for (auto& block : *render.blocks)
            boundShownTexts(block);
}

// A definition as the views get it: a title or label of any length in the user's file would
// hold up every view that measures it. The file itself keeps what it holds.
void boundShownTexts(TemplateDefinition& definition)
{
    json::boundShownText(definition.title);
    json::boundShownText(definition.blurb);
    json::boundShownText(definition.trailing);
    boundShownTexts(definition.render);
}

// Lets json::DecodeError through, which loadLocked() catches for each file. A caller that means to
// write the definition back must use TemplateDefinition::fromBytes() instead, or the cut texts
// would replace the full ones in the file.
TemplateDefinition readDefinition(const QByteArray& bytes)
{
    TemplateDefinition definition = TemplateDefinition::fromBytes(bytes);
    boundShownTexts(definition);
    return definition;
}

// A static inside a function is built at its first call, so the mutex is ready however early
// another source file asks for the store.
std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<TemplateStore>& testingStore()
{
    static std::shared_ptr<TemplateStore> store;
    return store;
}

void installLookup()
{
    // The store is looked up at each call and not captured, so a store swapped in later answers at
    // once. It also matters that shared() is not called while installing: shared() runs this
    // function inside the initialiser of its own static, which must not be entered again.
    TemplateDefinitionLookup::install([](const QString& id) {
        std::optional<TemplateDefinitionLookup::Definition> found;
        if (const auto definition = TemplateStore::shared().definition(id))
            found = TemplateDefinitionLookup::Definition{definition->refresh};
        return found;
    });
}

} // namespace

// The text is kept twice: as UTF-8 for what(), and as a QString so that message() can hand it out
// without converting back.
TemplateStore::SaveError::SaveError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

TemplateStore::TemplateStore(QString directory, QString resources)
    : m_directory(std::move(directory))
{
    // The order counts: the resources must be registered before seed() can list them, the folder
    // must exist before copies are written to it, and the load comes after seed() so that it finds
    // the pending copies in m_seeds.
    initTemplateResources();
    QDir().mkpath(m_directory);
    seed(resources);
    forceReload();
}

TemplateStore::~TemplateStore()
{
    // The writer thread uses this object until its last reload, and destroying a std::thread that
    // is still joinable ends the process. When there was nothing to copy no thread was started,
    // and joinable() is false.
    if (m_seeder.joinable())
        m_seeder.join();
}

TemplateStore& TemplateStore::shared()
{
    {
        std::lock_guard lock(sharedMutex());
        if (testingStore())
            return *testingStore();
    }
    // Built once, even when several threads arrive together, and never deleted, so no destructor
    // runs at exit. The mutex is released by then, which lets a lookup on another thread go on
    // while the folder is being loaded.
    static TemplateStore* store = [] {
        auto* created =
            new TemplateStore(AppPaths::applicationSupportDirectory() + QStringLiteral("/Widgets"));
        installLookup();
        return created;
    }();
    return *store;
}

void TemplateStore::setSharedForTesting(std::shared_ptr<TemplateStore> store)
{
    {
        std::lock_guard lock(sharedMutex());
        testingStore() = std::move(store);
    }
    // With no test store the lookup is emptied rather than pointed at the data folder's store.
    if (testingStore())
        installLookup();
    else
        TemplateDefinitionLookup::install({});
}

namespace {

TemplateStore::SeedWriter& seedWriter()
{
    static TemplateStore::SeedWriter writer;
    return writer;
}

} // namespace

void TemplateStore::setSeedWriterForTesting(SeedWriter writer)
{
    seedWriter() = std::move(writer);
}

void TemplateStore::seed(const QString& resources)
{
    // Without a resource folder nothing is seeded, and the store holds just what its own folder
    // has.
    if (resources.isEmpty() || !QFileInfo(resources).isDir())
        return;
    std::vector<Seed> seeds;
    for (const QString& name : sortedNames(resources)) {
        const bool readme = name == QLatin1String("README.md");
        if (!readme && !name.endsWith(QLatin1String(".json")))
            continue;
        const QString destination = m_directory + QLatin1Char('/') + name;
        // Existence alone decides, not content, and it is the file name that counts: a sample the
        // user deleted comes back at the next start, while one edited under its old name is left
        // alone.
        if (!readme && QFileInfo::exists(destination))
            continue; // a sample the user kept or edited stays as it is
        QFile source(resources + QLatin1Char('/') + name);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = source.readAll();
        // The guide goes back to the bundled text at every start; one that still holds it is
        // not written again, so a start does not wait for the disk.
        if (readme) {
            QFile current(destination);
            // Sizes are compared first, so a guide of another length is replaced without being
            // read.
            if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() &&
                current.readAll() == bytes)
                continue;
        }
        seeds.push_back({name, std::move(bytes)});
    }
    if (seeds.empty())
        return;
    // Each copy is flushed to the disk, which a slow or network home makes take seconds: the
    // copies are written on a thread of their own, and until each lands the store reads it
    // from memory.
    m_seeds = seeds;
    // The writer is copied here, on the constructing thread, so a later setSeedWriterForTesting()
    // does not touch a run in progress. m_seeds could be filled without m_lock because the thread
    // that shares it has not started yet.
    SeedWriter write = seedWriter();
    if (!write)
        write = [](const QString& path, const QByteArray& bytes) {
            return AtomicFile::write(path, bytes);
        };
    // The thread works from its own list, since m_seeds is shared with loads and is emptied at the
    // end. The result of a write is not looked at: one failed copy does not keep the others from
    // being written.
    m_seeder = std::thread([this, seeds = std::move(seeds), write = std::move(write)] {
        for (const Seed& seed : seeds)
            write(m_directory + QLatin1Char('/') + seed.name, seed.bytes);
        {
            // The copies are dropped together, after the last write. Until then a load prefers the
            // file for each copy that has landed. The lock has its own block because forceReload()
            // takes m_lock again and would otherwise wait for itself.
            std::lock_guard lock(m_lock);
            m_seeds.clear();
        }
        // A copy that could not be written is not there any more.
        forceReload();
    });
}

// The suffix test is case-sensitive: "clock.json" counts, "clock.JSON" does not. Loading and the
// signature both use this list, so a change to the guide causes no reload.
QStringList TemplateStore::jsonNames() const
{
    QStringList names = sortedNames(m_directory);
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const QString& n) { return !n.endsWith(QLatin1String(".json")); }),
        names.end());
    return names;
}

// Joins one "name:time:size" entry per file with "|". Two files with time stamps 50 and 70 and
// sizes 120 and 300 give "a.json:50:120|b.json:70:300". The names come sorted, so an unchanged
// folder gives the same text each time.
QString TemplateStore::directorySignature() const
{
    QStringList entries;
    for (const QString& name : jsonNames()) {
        const std::filesystem::path path = (m_directory + QLatin1Char('/') + name).toStdString();
        std::error_code error;
        const auto time = std::filesystem::last_write_time(path, error);
        // A time or size that cannot be read counts as 0, so a file that vanishes between the
        // listing and this call does not stop the lookup. The second call sets `error` anew, so
        // each value is judged by its own outcome.
        const qint64 stamp = error ? 0 : qint64(time.time_since_epoch().count());
        const auto size = std::filesystem::file_size(path, error);
        entries << name + QLatin1Char(':') + QString::number(stamp) + QLatin1Char(':') +
                       QString::number(error ? 0 : qint64(size));
    }
    return entries.join(QLatin1Char('|'));
}

// The caller must hold m_lock. Everything is gathered in local containers and moved into the
// members at the end, so an exception on the way leaves the previous load whole.
void TemplateStore::loadLocked(const QString& signature)
{
    std::vector<TemplateDefinition> definitions;
    std::map<QString, QString> files;
    std::map<QString, QString> unreadable;
    const QStringList names = jsonNames();
    for (const QString& name : names) {
        const QString path = m_directory + QLatin1Char('/') + name;
        // Drops the five characters of ".json", which jsonNames() guarantees are there:
        // "clock.json" gives "clock".
        const QString base = name.chopped(5);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable.emplace(base, file.errorString());
            continue;
        }
        // The folder is the user's: a file of any size may turn up there.
        if (file.size() > maxFileBytes) {
            unreadable.emplace(base, QStringLiteral("the file is larger than 1 MB"));
            continue;
        }
        TemplateDefinition definition;
        try {
            // The read has its own bound because the file may have grown since its size was
            // checked.
            definition = readDefinition(file.read(maxFileBytes + 1));
        } catch (const json::DecodeError& error) {
            unreadable.emplace(base, QString::fromUtf8(error.what()));
            continue;
        }
        // The identifier names the keychain items and the file a save writes: one that is no
        // slug could reach outside the folder, so such a file is not loaded at all.
        if (!definition.id.isEmpty() && !TemplateDefinition::isSlug(definition.id)) {
            const QString reason = QStringLiteral("its ID \u201C") + definition.id +
                                   QStringLiteral("\u201D may hold only lower-case letters, "
                                                  "digits and hyphens");
            // Filed under both names, so a widget that asks for either gets the reason. emplace()
            // keeps an entry already present, so the first reason noted for a name stands.
            unreadable.emplace(base, reason);
            unreadable.emplace(definition.id, reason);
            continue;
        }
        // The first file with an identifier wins, in the order of sortedNames(): if "B.json" and
        // "a.json" both give "clock", the one from "B.json" is kept. The loser is skipped without
        // a note in `unreadable`, as is a file with no identifier.
        if (definition.id.isEmpty() || files.count(definition.id))
            continue;
        files.emplace(definition.id, path);
        definitions.push_back(std::move(definition));
    }
    // A copy that landed after the folder was listed is still taken from memory.
    for (const Seed& seed : m_seeds) {
        if (!seed.name.endsWith(QLatin1String(".json")) || names.contains(seed.name))
            continue;
        TemplateDefinition definition;
        try {
            definition = readDefinition(seed.bytes);
        } catch (const json::DecodeError&) {
            continue;
        }
        // Files of the folder were taken first, so a user's file that already uses a sample's
        // identifier under another name hides the pending copy.
        if (definition.id.isEmpty() || files.count(definition.id))
            continue;
        // The path is where the copy is going to be, so filePath() gives the same answer before
        // and after it lands.
        files.emplace(definition.id, m_directory + QLatin1Char('/') + seed.name);
        definitions.push_back(std::move(definition));
    }
    // Ignoring case puts "apple" before "Banana", which plain code-point order would turn round.
    // The sort is stable, so definitions with equal titles stay in the order they were loaded.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(definitions.begin(), definitions.end(),
                     [&](const TemplateDefinition& a, const TemplateDefinition& b) {
                         return collator.compare(a.title, b.title) < 0;
                     });
    m_loadedDefinitions = std::move(definitions);
    m_loadedFiles = std::move(files);
    m_unreadable = std::move(unreadable);
    m_loadedSignature = signature;
}

void TemplateStore::reloadIfChanged()
{
    // Taken before the files are read, so a change made during the load leaves an outdated
    // signature behind and the next lookup loads again. Taken afterwards, it could describe
    // content that was never read.
    const QString signature = directorySignature();
    std::lock_guard lock(m_lock);
    if (signature != m_loadedSignature)
        loadLocked(signature);
}

// Loads even when the signature matches. The seeding thread depends on that: emptying m_seeds
// changes what a load yields without changing the folder.
void TemplateStore::forceReload()
{
    const QString signature = directorySignature();
    std::lock_guard lock(m_lock);
    loadLocked(signature);
}

std::optional<TemplateDefinition> TemplateStore::definition(const QString& id)
{
    if (id.isEmpty())
        return std::nullopt;
    // Must come before the lock below, as it takes and releases m_lock itself.
    reloadIfChanged();
    std::lock_guard lock(m_lock);
    for (const auto& definition : m_loadedDefinitions)
        if (definition.id == id)
            return definition;
    return std::nullopt;
}

TemplateDefinition TemplateStore::requireDefinition(const QString& id)
{
    if (std::optional<TemplateDefinition> found = definition(id))
        return std::move(*found);
    std::lock_guard lock(m_lock);
    // The empty identifier is kept out of the search because a file named just ".json" is filed
    // under the empty name when it can't be read, and its reason would be given to a widget that
    // names no definition.
    const auto unreadable = id.isEmpty() ? m_unreadable.end() : m_unreadable.find(id);
    if (unreadable != m_unreadable.end())
        throw TemplateError::unreadableDefinition(id, unreadable->second);
    throw TemplateError::missingDefinition(id);
}

std::vector<TemplateDefinition> TemplateStore::definitions()
{
    reloadIfChanged();
    std::lock_guard lock(m_lock);
    return m_loadedDefinitions;
}

bool TemplateStore::idIsAvailable(const QString& id)
{
    if (!TemplateDefinition::isSlug(id))
        return false;
    reloadIfChanged();
    std::lock_guard lock(m_lock);
    if (m_loadedFiles.count(id))
        return false;
    // Catches files that the load skipped, such as one with broken JSON. Its identifier is
    // unknown, but a new definition saved under that name would overwrite it.
    return !QFileInfo::exists(m_directory + QLatin1Char('/') + id + QStringLiteral(".json"));
}

// Answers from the last load without looking at the folder again. A definition "clock" loaded from
// "my-clock.json" is therefore saved back to that file, not to a second one named "clock.json".
std::optional<QString> TemplateStore::filePath(const QString& id)
{
    {
        std::lock_guard lock(m_lock);
        const auto it = m_loadedFiles.find(id);
        if (it != m_loadedFiles.end())
            return it->second;
    }
    // A slug has no separators or dots, so the path built from it stays inside the folder.
    if (!TemplateDefinition::isSlug(id))
        return std::nullopt;
    return m_directory + QLatin1Char('/') + id + QStringLiteral(".json");
}

std::optional<QString> TemplateStore::keychainAccount(const TemplateDefinition& definition,
                                                      const QString& headerName)
{
    // Strict parsing rejects a malformed address, where the tolerant mode would try to repair it
    // into one the user did not write.
    const std::optional<QString> at =
        RequestChecks::origin(QUrl(definition.request.url, QUrl::StrictMode));
    if (!at)
        return std::nullopt;
    // A JSON array keeps the three parts apart whatever characters they hold.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{definition.id, *at, headerName}).toJson(QJsonDocument::Compact));
}

bool TemplateStore::readsKeychain(const TemplateDefinition& definition)
{
    if (!definition.request.headers)
        return false;
    const auto& headers = *definition.request.headers;
    // The values do not matter here: an empty one is read from the keychain and a filled one is
    // moved there. Whether there is an account depends on the request's address alone, so this is
    // true when there is at least one header and a usable origin.
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
        return keychainAccount(definition, header.first).has_value();
    });
}

std::map<QString, QString> TemplateStore::headerValues(const TemplateDefinition& definition)
{
    std::map<QString, QString> values;
    if (!definition.request.headers)
        return values;
    const QString service = QString::fromLatin1(keychainService);
    for (const auto& [name, fileValue] : *definition.request.headers) {
        QString value = fileValue;
        // A value in the file wins, and the keychain is not asked for it. Without a usable origin
        // there is no account, and the header keeps its empty text.
        if (value.isEmpty()) {
            if (const auto account = keychainAccount(definition, name)) {
                const Keychain::Reading reading = Keychain::read(*account, service);
                throwIfKeyringUnavailable(reading.result);
                // Refused (its keyring left locked, say): sent without it, the request would
                // go out as if no value had been saved.
                if (reading.result == Keychain::Result::Failed)
                    throw TemplateError::unreadHeader(name);
                value = reading.found().value_or(QString());
            }
        }
        values.emplace(name, value);
    }
    return values;
}

void TemplateStore::headerValues(
    const TemplateDefinition& definition, QObject* context,
    std::function<void(std::map<QString, QString>, bool complete)> done)
{
    struct Gathering {
        std::map<QString, QString> values;
        std::size_t left = 0;
        bool complete = true;
        std::function<void(std::map<QString, QString>, bool)> done;
    };
    // Shared by the callbacks, so it lives until the last of them is gone, long after this call
    // has returned.
    auto gathering = std::make_shared<Gathering>();
    gathering->done = std::move(done);
    std::vector<std::pair<QString, QString>> reads; // header name, account
    if (definition.request.headers) {
        for (const auto& [name, fileValue] : *definition.request.headers) {
            gathering->values.emplace(name, fileValue);
            if (!fileValue.isEmpty())
                continue;
            if (const auto account = keychainAccount(definition, name))
                reads.emplace_back(name, *account);
        }
    }
    // Set before the first read starts, so an early answer cannot bring the count to zero while
    // others are still to be asked for. With two reads it goes 2, 1, 0, and `done` runs once, at
    // 0.
    gathering->left = reads.size();
    if (reads.empty()) {
        // Still later, as the caller expects of every answer.
        QMetaObject::invokeMethod(
            context, [gathering] { gathering->done(gathering->values, true); },
            Qt::QueuedConnection);
        return;
    }
    const QString service = QString::fromLatin1(keychainService);
    for (const auto& item : reads) {
        // Named apart: clang 14 cannot capture a structured binding.
        const QString& name = item.first;
        Keychain::read(item.second, service, context,
                       [gathering, name](const Keychain::Reading& reading) {
                           // A value that was never saved leaves the header empty and still counts
                           // as complete. Any other failure clears `complete` but does not end the
                           // gathering, so `done` still gets the values that were read.
                           if (reading.result == Keychain::Result::Done)
                               gathering->values[name] = reading.value;
                           else if (reading.result != Keychain::Result::NotFound)
                               gathering->complete = false;
                           if (--gathering->left == 0)
                               gathering->done(gathering->values, gathering->complete);
                       });
    }
}

TemplateStore::SecretWrites TemplateStore::secretWrites(const TemplateDefinition& definition)
{
    // Compares with the version now loaded, so this has to run before the new file is written:
    // afterwards the lookup would find the new version, and accounts it gave up could no longer be
    // told. `this->` is needed because the parameter hides the method.
    const std::optional<TemplateDefinition> previous =
        definition.id.isEmpty() ? std::nullopt : this->definition(definition.id);
    const QString service = QString::fromLatin1(keychainService);
    SecretWrites writes;
    std::set<QString> keptAccounts;
    if (definition.request.headers) {
        for (const auto& [name, value] : *definition.request.headers) {
            const std::optional<QString> account = keychainAccount(definition, name);
            if (!value.isEmpty()) {
                if (!account)
                    throw SaveError(QStringLiteral("Enter a valid http or https request URL "
                                                   "before giving header values."));
                writes.batch.writes.push_back({*account, service, value});
                // Kept in step with batch.writes, entry for entry, because save() uses the
                // position of a refused write to find the header's name.
                writes.names.push_back(name);
                keptAccounts.insert(*account);
            } else if (account) {
                // A header left empty means that its stored value is to be removed, not kept.
                writes.batch.forget.push_back({*account, service, std::nullopt});
            }
        }
    }
    // Values the previous version held and this one no longer sends (a header removed, or
    // another address) go.
    if (previous && previous->request.headers) {
        for (const auto& entry : *previous->request.headers) {
            const auto account = keychainAccount(*previous, entry.first);
            // Leaves out accounts the loop above has dealt with, whether written or already listed
            // to forget. If the old version had headers A and B and the new one has only A, with a
            // value and another origin, the batch writes A for the new origin and forgets both A
            // and B for the old one.
            if (account && !keptAccounts.count(*account) &&
                !(definition.request.headers && definition.request.headers->count(entry.first) &&
                  keychainAccount(definition, entry.first) == account))
                writes.batch.forget.push_back({*account, service, std::nullopt});
        }
    }
    return writes;
}

std::optional<QString> TemplateStore::moveFileHeaderValues(const TemplateDefinition& definition)
{
    if (!definition.request.headers)
        return std::nullopt;
    const auto& headers = *definition.request.headers;
    const auto written = std::find_if(headers.begin(), headers.end(),
                                      [](const auto& header) { return !header.second.isEmpty(); });
    if (written == headers.end())
        return std::nullopt;
    QString path;
    {
        std::lock_guard lock(m_lock);
        const auto file = m_loadedFiles.find(definition.id);
        if (file == m_loadedFiles.end())
            return written->first;
        // The path is copied so that the lock is free during the keychain calls, which may wait on
        // a prompt, and during forceReload(), which takes it again.
        path = file->second;
    }
    const QString service = QString::fromLatin1(keychainService);
    for (const auto& [name, value] : headers) {
        if (value.isEmpty())
            continue;
        const std::optional<QString> account = keychainAccount(definition, name);
        if (!account)
            return name;
        // All values are stored before the file is touched. If the second of two is refused, the
        // file still holds both, and a later call can store the first again.
        const Keychain::Result stored = Keychain::store(value, *account, service);
        throwIfKeyringUnavailable(stored);
        if (stored != Keychain::Result::Done)
            return name;
    }
    // Only the file the values were read from is rewritten: an edit made meanwhile wins. What
    // is written is the file's own content, texts uncut, with the moved values emptied.
    QFile current(path);
    // From here on every value is in the keychain, so the remaining exits return nothing even when
    // the file is left as it is.
    if (!current.open(QIODevice::ReadOnly) || current.size() > maxFileBytes)
        return std::nullopt;
    const QByteArray bytes = current.readAll();
    current.close();
    TemplateDefinition cleared;
    try {
        cleared = TemplateDefinition::fromBytes(bytes);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
    // The definition passed in has its shown texts cut, so the file's content is cut the same way
    // for the comparison. A file with an overlong title would otherwise look changed each time and
    // never be rewritten.
    TemplateDefinition shown = cleared;
    boundShownTexts(shown);
    if (!(shown == definition))
        return std::nullopt;
    for (auto& [name, value] : *cleared.request.headers)
        value.clear();
    if (AtomicFile::write(path, cleared.toBytes()))
        forceReload();
    return std::nullopt;
}

QString TemplateStore::save(const TemplateDefinition& definition, bool secretsStored)
{
    const std::optional<QString> target = filePath(definition.id);
    if (!target)
        throw SaveError(QStringLiteral("The widget ID \u201C") + definition.id +
                        QStringLiteral("\u201D may hold only lower-case letters, digits and "
                                       "hyphens."));
    if (!secretsStored) {
        // The keychain goes first: if it refuses, the exception leaves the file unwritten. A
        // caller that passes `secretsStored` must have run the batch already, since the values are
        // dropped from the written copy below either way.
        const SecretWrites secrets = secretWrites(definition);
        const Keychain::Batch::Outcome outcome = secrets.batch.runWaiting();
        if (outcome.result != Keychain::Result::Done)
            throw SaveError(keyringRefusedText(secrets.names.at(outcome.refused), outcome.result));
    }
    TemplateDefinition written = definition;
    if (written.request.headers) {
        for (auto& entry : *written.request.headers)
            entry.second.clear();
    }

    QByteArray bytes;
    try {
        bytes = written.toBytes();
    } catch (const json::EncodeError& error) {
        throw SaveError(QString::fromUtf8(error.what()));
    }
    // The path comes from filePath(), so the name in this message is that of the actual file,
    // which may differ from the identifier.
    if (!AtomicFile::write(*target, bytes))
        throw SaveError(QStringLiteral("Couldn't write ") + QFileInfo(*target).fileName() +
                        QStringLiteral(" in the Widgets folder."));
    // Forced, so the saved definition is in memory on return even if the folder's signature
    // happens to look the same.
    forceReload();
    return *target;
}
