#include "SpotifySearchSettings.h"

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QLocale>

#include <mutex>

namespace {

struct SecretCopy {
    std::mutex mutex;
    std::optional<QString> secret; // trimmed; empty when none is stored
};

SecretCopy& copy()
{
    static SecretCopy value;
    return value;
}

QString service()
{
    return QString(SpotifySearchSettings::keychainService);
}

QString account()
{
    return QString(SpotifySearchSettings::keychainAccount);
}

void raiseRevision()
{
    const UserDefaults defaults = UserDefaults::standard();
    const qint64 current =
        defaults.integerValue(QString(SpotifySearchSettings::revisionKey)).value_or(0);
    defaults.setInteger(QString(SpotifySearchSettings::revisionKey), current + 1);
}

void setKnown(const QString& secret)
{
    std::lock_guard lock(copy().mutex);
    copy().secret = secret;
}

// What a save keeps once the keyring holds the secret (or none was given).
void keepSaved(const QString& clientID, const std::optional<QString>& secret)
{
    if (secret)
        setKnown(secret->trimmed());
    const UserDefaults defaults = UserDefaults::standard();
    const QString id = clientID.trimmed();
    if (id.isEmpty())
        defaults.remove(QString(SpotifySearchSettings::clientIDKey));
    else
        defaults.setString(QString(SpotifySearchSettings::clientIDKey), id);
    if (secret)
        raiseRevision();
}

// What a removal forgets once the keyring has let the secret go.
void keepRemoved()
{
    setKnown(QString());
    UserDefaults::standard().remove(QString(SpotifySearchSettings::clientIDKey));
    raiseRevision();
}

} // namespace

QString SpotifySearchSettings::clientID()
{
    return UserDefaults::standard().stringValue(QString(clientIDKey)).value_or(QString()).trimmed();
}

QString SpotifySearchSettings::clientSecret()
{
    if (const std::optional<QString> known = knownSecret())
        return *known;
    const Keychain::Reading stored = Keychain::read(account(), service());
    const QString secret = stored.found().value_or(QString()).trimmed();
    // A missing item is kept as well, so the tiles do not ask again and again; a save or a
    // removal through this class replaces it. A keyring that failed or did not answer says
    // nothing of the item: the next look asks again, so a locked keyring does not leave the
    // widget unconfigured for the rest of the run.
    if (stored.result == Keychain::Result::Done || stored.result == Keychain::Result::NotFound)
        setKnown(secret);
    return secret;
}

std::optional<QString> SpotifySearchSettings::knownSecret()
{
    std::lock_guard lock(copy().mutex);
    return copy().secret;
}

bool SpotifySearchSettings::isConfigured()
{
    return !clientID().isEmpty() && !clientSecret().isEmpty();
}

std::optional<bool> SpotifySearchSettings::knownConfigured()
{
    if (clientID().isEmpty())
        return false;
    const std::optional<QString> secret = knownSecret();
    if (!secret)
        return std::nullopt;
    return !secret->isEmpty();
}

bool SpotifySearchSettings::save(const QString& clientID, const std::optional<QString>& secret)
{
    if (secret) {
        const QString trimmed = secret->trimmed();
        const bool stored = trimmed.isEmpty() ? Keychain::deleteItem(account(), service())
                                              : Keychain::set(trimmed, account(), service());
        if (!stored)
            return false;
    }
    keepSaved(clientID, secret);
    return true;
}

bool SpotifySearchSettings::remove()
{
    if (!Keychain::deleteItem(account(), service()))
        return false;
    keepRemoved();
    return true;
}

Keychain::Batch::Handle SpotifySearchSettings::save(const QString& clientID,
                                                    const std::optional<QString>& secret,
                                                    QObject* context,
                                                    std::function<void(Keychain::Result)> done)
{
    const auto rest = [clientID, secret] { keepSaved(clientID, secret); };
    if (!secret) {
        rest();
        done(Keychain::Result::Done);
        return {};
    }
    const QString trimmed = secret->trimmed();
    Keychain::Batch batch;
    batch.writes = {
        {account(), service(), trimmed.isEmpty() ? std::nullopt : std::optional(trimmed)}};
    return batch.start(context, [rest, done](const Keychain::Batch::Outcome& outcome) {
        if (outcome.result == Keychain::Result::Done)
            rest();
        done(outcome.result);
    });
}

Keychain::Batch::Handle SpotifySearchSettings::remove(QObject* context,
                                                      std::function<void(Keychain::Result)> done)
{
    Keychain::Batch batch;
    batch.writes = {{account(), service(), std::nullopt}};
    return batch.start(context, [done](const Keychain::Batch::Outcome& outcome) {
        if (outcome.result == Keychain::Result::Done)
            keepRemoved();
        done(outcome.result);
    });
}

qint64 SpotifySearchSettings::revision()
{
    return UserDefaults::standard().integerValue(QString(revisionKey)).value_or(0);
}

QString SpotifySearchSettings::market()
{
    return market(QLocale().name());
}

QString SpotifySearchSettings::market(const QString& localeName)
{
    // "en_GB" and "de_DE.UTF-8" carry their region after the underscore; "C" and "en" none.
    const qsizetype underscore = localeName.indexOf(u'_');
    if (underscore < 0)
        return QStringLiteral("US");
    QString region = localeName.mid(underscore + 1);
    for (const QChar stop : {u'.', u'@'}) {
        const qsizetype at = region.indexOf(stop);
        if (at >= 0)
            region.truncate(at);
    }
    region = region.toUpper();
    if (region.size() == 2 && region[0].isLetter() && region[1].isLetter())
        return region;
    return QStringLiteral("US");
}

void SpotifySearchSettings::forgetForTesting()
{
    std::lock_guard lock(copy().mutex);
    copy().secret.reset();
}
