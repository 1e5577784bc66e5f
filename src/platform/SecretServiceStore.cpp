#include "platform/Keychain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <qt6keychain/keychain.h>

// The desktop keyring behind the keychain's calls: QtKeychain, with what the session bus says
// about the keyring around it. On the keychain thread only.
namespace Keychain {
namespace {

using Outcome = Store::Outcome;

// The bus names of the keyrings QtKeychain talks to on Linux: the Secret Service (GNOME Keyring,
// KeePassXC, KWallet's own) and KWallet's daemon.
const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString walletNames[] = {QStringLiteral("org.kde.kwalletd6"),
                               QStringLiteral("org.kde.kwalletd5"),
                               QStringLiteral("org.kde.kwalletd")};
// The bus daemon answers at once; one that does not within this is taken as unknown.
constexpr int busCallMs = 2000;

// A call to the bus daemon or a service, waiting briefly; nothing when no answer came. On the
// keychain thread only, which has nothing else to do meanwhile.
std::optional<QVariant> askBus(const QString& service, const QString& path,
                               const QString& interface, const QString& method,
                               const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, busCallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

std::optional<bool> hasOwner(const QString& name)
{
    const std::optional<QVariant> owned =
        askBus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
    return owned ? std::optional(owned->toBool()) : std::nullopt;
}

enum class Presence { Running, Startable, Absent, Unknown };

// Whether a keyring is on the session bus, or the bus would start one when asked.
Presence keyringPresence()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return Presence::Absent;
    bool unknown = false;
    QStringList names{secretsName};
    for (const QString& wallet : walletNames)
        names.push_back(wallet);
    for (const QString& name : names) {
        const std::optional<bool> owned = hasOwner(name);
        if (owned == true)
            return Presence::Running;
        unknown = unknown || !owned;
    }
    const std::optional<QVariant> startable =
        askBus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    if (!startable)
        return Presence::Unknown;
    const QStringList activatable = startable->toStringList();
    for (const QString& name : names) {
        if (activatable.contains(name))
            return Presence::Startable;
    }
    return unknown ? Presence::Unknown : Presence::Absent;
}

// What a job that ended with an error came to: a keyring that is not there (the bus knows no
// such name, or could not start it) is told apart from one that refused.
Outcome failureOf(const QKeychain::Job* job)
{
    if (job->error() == QKeychain::NoBackendAvailable)
        return Outcome::NoKeyring;
    const QString text = job->errorString();
    // The Secret Service's library hands on the bus's message, with or without the error's name.
    for (const char* absent :
         {"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
          "org.freedesktop.DBus.Error.Spawn", "was not provided by any .service files"}) {
        if (text.contains(QLatin1String(absent)))
            return Outcome::NoKeyring;
    }
    return Outcome::Failed;
}

// Whether the Secret Service holds an item of this service and account in a keyring that is
// locked. QtKeychain reports an item whose keyring stayed locked (its unlock prompt dismissed, or
// none could be shown) as missing; such an item is not missing, it could not be read. Searched by
// the attributes QtKeychain gives its items.
bool lockedItemExists(const QString& service, const QString& account)
{
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(registered);
    QDBusMessage call = QDBusMessage::createMethodCall(
        secretsName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("user"), account},
                                            {QStringLiteral("server"), service}};
    call.setArguments({QVariant::fromValue(attributes)});
    // Only a keyring that runs holds locked items: asking must not start one (KWallet's users).
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, busCallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    return !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
}

// The desktop keyring through QtKeychain. QtKeychain runs its jobs one at a time, process-wide,
// and a job of the Secret Service's library may never end (it does not when the bus knows no
// Secret Service). So the bus is asked first whether there is a keyring at all; and while a job
// that was given up is still unfinished, every later call would wait behind it inside
// QtKeychain for ever, so it is refused at once instead. On the keychain thread only.
class SecretServiceStore final : public Store {
public:
    void read(const QString& service, const QString& account, Done done) override
    {
        if (const std::optional<Outcome> refused = refusal())
            return done(*refused, {});
        auto* job = new QKeychain::ReadPasswordJob(service);
        start(job, account, [done, service, account](QKeychain::Job* finished) {
            switch (finished->error()) {
            case QKeychain::NoError:
                done(Outcome::Done,
                     static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData());
                break;
            case QKeychain::EntryNotFound:
                done(lockedItemExists(service, account) ? Outcome::Failed : Outcome::NotFound, {});
                break;
            default:
                done(failureOf(finished), {});
            }
        });
    }

    void write(const QString& service, const QString& account, const QByteArray& utf8,
               Done done) override
    {
        // The Secret Service's text form ends at a NUL: rather than store a cut value, refuse.
        if (utf8.contains('\0'))
            return done(Outcome::Failed, {});
        if (const std::optional<Outcome> refused = refusal())
            return done(*refused, {});
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setTextData(QString::fromUtf8(utf8));
        start(job, account, written(std::move(done)));
    }

    void remove(const QString& service, const QString& account, Done done) override
    {
        if (const std::optional<Outcome> refused = refusal())
            return done(*refused, {});
        start(new QKeychain::DeletePasswordJob(service), account,
              [done = std::move(done), service, account](QKeychain::Job* finished) {
                  // QtKeychain reports an item left in a locked keyring as removed, or as
                  // missing: it is still there.
                  const bool ended = finished->error() == QKeychain::NoError ||
                                     finished->error() == QKeychain::EntryNotFound;
                  if (ended && lockedItemExists(service, account))
                      return done(Outcome::Failed, {});
                  done(ended ? Outcome::Done : failureOf(finished), {});
              });
    }

    // A Secret Service holds a call for long only behind a prompt, which it exports as an object
    // under its prompt path until the prompt ends: while one is there, the user is being asked,
    // and the answer comes when they have answered. KWallet's daemon asks inside the call itself,
    // which the bus ends with its own reply timeout. Anything else will never be answered.
    std::optional<Outcome> unanswered() override
    {
        if (hasOwner(secretsName) == true) {
            const std::optional<QVariant> nodes =
                askBus(secretsName, QStringLiteral("/org/freedesktop/secrets/prompt"),
                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                       QStringLiteral("Introspect"));
            if (nodes && nodes->toString().contains(QLatin1String("<node name=")))
                return std::nullopt;
            return Outcome::Failed;
        }
        for (const QString& wallet : walletNames) {
            if (hasOwner(wallet) == true)
                return std::nullopt;
        }
        return keyringPresence() == Presence::Absent ? Outcome::NoKeyring : Outcome::Failed;
    }

private:
    using Finished = std::function<void(QKeychain::Job*)>;

    std::optional<Outcome> refusal() const
    {
        const Presence presence = keyringPresence();
        if (presence == Presence::Absent)
            return Outcome::NoKeyring;
        if (*m_unfinished)
            return Outcome::Failed;
        return std::nullopt;
    }

    void start(QKeychain::Job* job, const QString& account, Finished finished)
    {
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(account);
        *m_unfinished = job;
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [unfinished = m_unfinished, finished](QKeychain::Job* ended) {
                             if (*unfinished == ended)
                                 *unfinished = nullptr;
                             finished(ended);
                         });
        job->start();
    }

    // The end of a write.
    static Finished written(Done done)
    {
        return [done](QKeychain::Job* finished) {
            done(finished->error() == QKeychain::NoError ? Outcome::Done : failureOf(finished), {});
        };
    }

    // The job QtKeychain has not finished yet, if any: only one that was given up, once the
    // keychain thread has gone on to the next call.
    std::shared_ptr<QKeychain::Job*> m_unfinished = std::make_shared<QKeychain::Job*>(nullptr);
};

} // namespace

std::shared_ptr<Store> secretService()
{
    return std::make_shared<SecretServiceStore>();
}

} // namespace Keychain
