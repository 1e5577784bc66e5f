#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "platform/Keychain.h"

#include <QString>

#include <functional>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// The data-widget definitions of the "Widgets" folder in the data folder: one JSON file per
// definition, plus the guide "README.md". The folder is the truth: every lookup compares a
// cheap signature of the folder (names, times and sizes of the ".json" files) with the last
// load and reloads when it differs, so edits made in the file browser show up by themselves.
// Header values live in the keychain, bound to the definition's identifier, its request's
// origin (scheme, host and port) and the header name; the files hold the names with empty
// values. Every operation may be called from any thread.
class TemplateStore {
public:
    // A save that did not happen; the message is fit for the builder's status line.
    class SaveError : public std::runtime_error {
    public:
        explicit SaveError(const QString& message);
        const QString& message() const { return m_message; }

    private:
        QString m_message;
    };

    // Creates the folder, seeds it from `resources` (the sample ".json" files when missing,
    // "README.md" always) and loads it.
    // The copies are written on a thread of their own; until one lands it is read from memory.
    explicit TemplateStore(QString directory, QString resources = QStringLiteral(":/Templates"));
    // Waits for the copies still being written.
    ~TemplateStore();
    TemplateStore(const TemplateStore&) = delete;
    TemplateStore& operator=(const TemplateStore&) = delete;

    // The process's store, over the data folder's "Widgets", created on first use; creating it
    // also makes it the widget specification's definition lookup.
    static TemplateStore& shared();
    // For tests: the store shared() answers with; nullptr goes back to the data folder's.
    static void setSharedForTesting(std::shared_ptr<TemplateStore> store);
    // For tests: what writes the bundled copies (AtomicFile::write unless set); empty restores it.
    using SeedWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;
    static void setSeedWriterForTesting(SeedWriter writer);

    static constexpr const char* keychainService = "com.korrim.vantobel.template-headers";

    const QString& directory() const { return m_directory; }

    // Definition files larger than this are not read.
    static constexpr qint64 maxFileBytes = 1024 * 1024;

    // The loaded definition with exactly this identifier; none at once for the empty one.
    std::optional<TemplateDefinition> definition(const QString& id);
    // The loaded definition for a widget that names it. Throws TemplateError: the definition
    // is not there, or the folder holds a file for it that can't be read (with the reason).
    TemplateDefinition requireDefinition(const QString& id);
    // Every loaded definition, in title order.
    std::vector<TemplateDefinition> definitions();
    // Whether a new definition may take this identifier: a slug that no loaded definition and
    // no file of the folder holds.
    bool idIsAvailable(const QString& id);
    // Where the definition lives or would be written: the file it was loaded from, else the
    // identifier and ".json" when the identifier is a slug; none otherwise.
    std::optional<QString> filePath(const QString& id);
    // Writes the definition (its header values to the keychain, empty ones in the file) and
    // reloads; returns the file written. Throws SaveError and leaves everything as it was.
    // Waits for the keyring unless `secretsStored` says that secretWrites() went first.
    QString save(const TemplateDefinition& definition, bool secretsStored = false);
    // What a save of the definition stores in the keychain, as one batch, with the name of
    // the header of each write. Throws SaveError when a value has no address to be bound to.
    struct SecretWrites {
        Keychain::Batch batch;
        std::vector<QString> names;
    };
    SecretWrites secretWrites(const TemplateDefinition& definition);
    // The header values to send or to edit: the file's own value when not empty, else the
    // keychain's for this identifier, origin and name, else the empty text. Waits for the
    // keyring: worker threads only. Throws ServiceError with Keychain::waitingText() when the
    // keyring does not answer in time, and TemplateError when it refuses a read.
    std::map<QString, QString> headerValues(const TemplateDefinition& definition);
    // The same without waiting: `done` runs on the thread of `context` once the keyring has
    // answered every read; `complete` is false when one of them failed.
    void headerValues(const TemplateDefinition& definition, QObject* context,
                      std::function<void(std::map<QString, QString>, bool complete)> done);
    // Moves header values that a definition file holds in the clear (written by hand) into
    // the keychain, bound to the origin of the file's request, and rewrites the file with
    // empty values. A value the keychain does not take stays in the file as it was; so does a
    // file that changed meanwhile. The name of a header whose value is not in the keychain
    // for the file's origin now (the keychain refused it, or the definition is no file of
    // this store); nothing when every value is. Throws a ServiceError with the keychain's own
    // text while it holds the call or when none runs. Blocks on the keychain: worker threads
    // only.
    std::optional<QString> moveFileHeaderValues(const TemplateDefinition& definition);

    void reloadIfChanged();
    void forceReload();
    QString directorySignature() const;

    // Whether a fetch of the definition asks the keychain: a header value is kept there, or
    // one the file holds in the clear moves there first.
    static bool readsKeychain(const TemplateDefinition& definition);
    // The keychain account of one header value; none when the request has no usable origin.
    static std::optional<QString> keychainAccount(const TemplateDefinition& definition,
                                                  const QString& headerName);

private:
    void seed(const QString& resources);
    void loadLocked(const QString& signature);
    QStringList jsonNames() const;

    struct Seed {
        QString name;
        QByteArray bytes;
    };

    const QString m_directory;
    std::mutex m_lock;
    // The bundled copies not yet written to the folder; the seeding thread writes them.
    std::vector<Seed> m_seeds;
    std::thread m_seeder;
    std::vector<TemplateDefinition> m_loadedDefinitions;
    std::map<QString, QString> m_loadedFiles;
    // Why the files that were skipped at the last load can't be read, by the name of the file
    // without ".json" and by the identifier the file gives when it gives one.
    std::map<QString, QString> m_unreadable;
    QString m_loadedSignature;
};
