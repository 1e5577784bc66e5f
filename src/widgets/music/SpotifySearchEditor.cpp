/*
 * Builds the settings form for the shared search credentials and saves them through
 * SpotifySearchSettings. The constructor lays out the fields, then finds out whether a secret is
 * stored: at once from the copy in memory, or by a keyring read on a worker. The remove button
 * only sets a flag and empties the fields; prepareSave() later does the removal or the save and
 * reports through its callback.
 */
#include "SpotifySearchEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/UrlOpener.h"
#include "services/WorkerPools.h"
#include "widgets/music/SpotifySearchSettings.h"

#include <QFuture>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

SpotifySearchEditor::SpotifySearchEditor()
    : m_clientID(FormKit::input(SpotifySearchSettings::clientID(), QStringLiteral("Client ID"))),
      m_secret(FormKit::secureInput(QString(), QStringLiteral("Client Secret"))),
      m_status(FormKit::hint(QString()))
{
    m_clientID->setFixedWidth(360);
    m_secret->setFixedWidth(360);
    m_status->setFixedWidth(540);

    QVBoxLayout* stack = EditorKit::formStack(this, 12);
    FormKit::Label* intro = EditorKit::addHint(
        stack, QStringLiteral("Create a free app at developer.spotify.com/dashboard, then paste "
                              "its Client ID and Client Secret here. No redirect URI is needed. "
                              "Vantobel uses the Web API only to search; play, pause, and volume "
                              "stay on the Spotify desktop app."));
    intro->setFixedWidth(540);
    auto* fields = new QWidget;
    auto* fieldStack = new QVBoxLayout(fields);
    fieldStack->setContentsMargins(0, 0, 0, 0);
    fieldStack->setSpacing(8);
    fieldStack->addWidget(FormKit::caption(QStringLiteral("Client ID")));
    fieldStack->addWidget(m_clientID, 0, Qt::AlignLeft);
    fieldStack->addWidget(FormKit::caption(QStringLiteral("Client Secret")));
    fieldStack->addWidget(m_secret, 0, Qt::AlignLeft);
    EditorKit::addFull(stack, fields);
    FormKit::Label* where = EditorKit::addHint(
        stack, QStringLiteral("The Client Secret is stored in the desktop keyring."));
    where->setFixedWidth(540);
    EditorKit::add(stack, m_status);
    EditorKit::add(stack, new ClosureButton(QStringLiteral("Open Spotify Developer Dashboard"), [] {
                       UrlOpener::open(QUrl(QString::fromLatin1(dashboardAddress)));
                   }));
    // The click handler holds a QPointer, so a click that comes after the editor is gone returns
    // without touching its members.
    QPointer<SpotifySearchEditor> self = this;
    m_remove = new ClosureButton(QStringLiteral("Remove stored credentials"), [self] {
        if (!self)
            return;
        // Nothing leaves the keyring yet: the flag makes prepareSave() remove instead of save, and
        // it stops a late keyring answer from replacing the status text set here.
        self->m_removeRequested = true;
        self->m_clientID->clear();
        self->m_secret->clear();
        self->m_status->setText(QStringLiteral("Credentials will be removed when you save."));
    });
    EditorKit::add(stack, m_remove);

    // The keychain answers on a worker; until then the status says only what the ID tells.
    if (const std::optional<QString> known = SpotifySearchSettings::knownSecret()) {
        showSecretState(!known->isEmpty());
    } else {
        m_status->setText(SpotifySearchSettings::clientID().isEmpty()
                              ? notConfiguredText()
                              : QStringLiteral("Checking the desktop keyring\u2026"));
        // clientSecret() may wait on the keyring, so it runs in the blocking pool. The
        // continuation has the editor as its context: it runs on the editor's thread and is
        // dropped when the editor is destroyed first.
        QtConcurrent::run(&WorkerPools::blocking(), [] {
            return !SpotifySearchSettings::clientSecret().isEmpty();
        }).then(this, [this](bool stored) {
            if (!m_removeRequested)
                showSecretState(stored);
        });
    }
}

QString SpotifySearchEditor::configuredText()
{
    return QStringLiteral(
        "Configured. Searches use the Spotify Web API; playback uses the desktop app.");
}

QString SpotifySearchEditor::notConfiguredText()
{
    return QStringLiteral("Not configured yet. Search needs a free Spotify developer app.");
}

// The stored secret is not put in the field; a placeholder says that one exists. A secret without
// a client ID still shows as not configured, since a search needs both.
void SpotifySearchEditor::showSecretState(bool stored)
{
    m_secret->setPlaceholderText(
        stored ? QStringLiteral("Secret stored in the desktop keyring \u2014 leave "
                                "blank to keep")
               : QStringLiteral("Client Secret"));
    m_status->setText(stored && !SpotifySearchSettings::clientID().isEmpty() ? configuredText()
                                                                             : notConfiguredText());
    emit secretStateKnown();
}

void SpotifySearchEditor::prepareSave(SaveDone done)
{
    if (m_removeRequested) {
        // The handle stays in m_saving until the keyring answers. The client ID is removed only
        // after the keyring has let the secret go, so a refusal leaves both in place.
        m_saving = SpotifySearchSettings::remove(this, [this, done](Keychain::Result result) {
            m_saving.reset();
            const bool removed = result == Keychain::Result::Done;
            if (!removed)
                m_status->setText(Keychain::refusedText(
                    result, QStringLiteral("Couldn\u2019t remove the Client Secret from the "
                                           "desktop keyring. Nothing was removed.")));
            m_prepared = removed;
            done(removed);
        });
        return;
    }
    const QString id = m_clientID->text().trimmed();
    const QString secret = m_secret->text().trimmed();
    // Two blank fields write nothing and count as a successful save, so stored credentials stay.
    if (id.isEmpty() && secret.isEmpty()) {
        m_prepared = true;
        return done(true);
    }
    // A blank secret becomes nullopt, which leaves the keyring alone: an ID typed without a secret
    // stores just the ID. In that case save() runs the callback before it returns, so m_saving is
    // reset first and then given an empty handle.
    const std::optional<QString> typed = secret.isEmpty() ? std::nullopt : std::optional(secret);
    m_saving = SpotifySearchSettings::save(id, typed, this, [this, done](Keychain::Result result) {
        m_saving.reset();
        const bool stored = result == Keychain::Result::Done;
        if (!stored)
            m_status->setText(Keychain::refusedText(
                result, QStringLiteral("Couldn\u2019t store the Client Secret in the desktop "
                                       "keyring. Nothing was saved.")));
        m_prepared = stored;
        done(stored);
    });
}

void SpotifySearchEditor::apply(WidgetConfig& config)
{
    Q_UNUSED(config);
    // Everything was stored by prepareSave(); nothing is written from here.
    m_prepared = false;
}
