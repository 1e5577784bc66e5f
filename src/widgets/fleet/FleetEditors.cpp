/*
 * Builds two settings forms on one shared base that holds the host, refresh and key fields. Each
 * form reads the keyring asynchronously when it opens, and `opened` then fills the key field and
 * explains what is stored. Saving takes two steps: prepareSave checks the input, writes the
 * keyring and reports through its callback, and apply copies the fields into the widget's config
 * only after that succeeded. The origin a form opened with is kept throughout, because a key
 * belongs to the server it was saved for.
 */
#include "FleetEditors.h"

#include "look/EditorKit.h"
#include "look/HairlineView.h"
#include "look/TokenColours.h"
#include "services/RequestChecks.h"
#include "widgets/fleet/FleetRequest.h"
#include "widgets/fleet/TamsholtService.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

const std::vector<qint64>& FleetCredentialEditor::refreshChoices()
{
    // Parallel to the popup's labels in the constructor: an index into one is an index into the
    // other, so both change together.
    static const std::vector<qint64> seconds{60, 120, 300, 600};
    return seconds;
}

int FleetCredentialEditor::refreshIndex(qint64 seconds)
{
    // A value that isn't offered falls back to index 2, five minutes. 30 is raised to 60 and gives
    // index 0; 450 matches nothing and gives 2; 5000 is lowered to 3600 and also gives 2.
    const qint64 clamped = std::clamp<qint64>(seconds, 60, 3600);
    const auto& choices = refreshChoices();
    const auto it = std::find(choices.begin(), choices.end(), clamped);
    return it == choices.end() ? 2 : int(it - choices.begin());
}

FleetCredentialEditor::FleetCredentialEditor(const Texts& texts, const QString& host,
                                             qint64 refreshSeconds)
    : m_host(FormKit::input(host, texts.example)),
      m_refresh(EditorKit::popup({QStringLiteral("1 minute"), QStringLiteral("2 minutes"),
                                  QStringLiteral("5 minutes"), QStringLiteral("10 minutes")})),
      m_key(FormKit::secureInput(QString(), texts.keyPlaceholder)),
      m_status(FormKit::hint(QString()))
{
    m_host->setFixedWidth(340);
    m_key->setFixedWidth(340);
    m_storedRefresh =
        EditorKit::StoredPreset(m_refresh, refreshIndex(refreshSeconds), refreshSeconds);

    QVBoxLayout* stack = EditorKit::formStack(this, 9);
    EditorKit::addCaption(stack, QStringLiteral("Server host"));
    EditorKit::add(stack, m_host);
    EditorKit::addHint(stack, texts.hint + texts.example);
    EditorKit::gap(stack, 17);
    EditorKit::addCaption(stack, QStringLiteral("Refresh"));
    EditorKit::add(stack, m_refresh);
    EditorKit::gap(stack, 17);
    auto* rule = new HairlineView;
    rule->setFixedHeight(1);
    EditorKit::addFull(stack, rule);
    EditorKit::gap(stack, 14);
    EditorKit::addCaption(stack, texts.keyCaption);
    EditorKit::add(stack, m_key);
    EditorKit::addFull(stack, m_status);
}

qint64 FleetCredentialEditor::selectedSeconds() const
{
    return m_storedRefresh.saved(EditorKit::selected(m_refresh, refreshChoices()));
}

void FleetCredentialEditor::setStatus(const QString& text, PaletteToken color)
{
    m_status->setText(text);
    TokenColours::set(m_status, {QPalette::WindowText}, color);
}

std::optional<QString> FleetCredentialEditor::keyProblem(const QString& shown,
                                                         const QString& openedOrigin) const
{
    const QString key = m_key->text().trimmed();
    // An empty field passes before the host is looked at, so a key can be removed even when the
    // address is blank or malformed.
    if (key.isEmpty())
        return std::nullopt;
    if (!RequestChecks::isSafeHeaderValue(key))
        return QStringLiteral("The key can't hold line breaks.");
    const QString origin = FleetRequest::originOf(FleetRequest::normalizedHost(m_host->text()));
    if (origin.isEmpty())
        return QStringLiteral("Enter the server's http or https address before saving a key: "
                              "a key is kept for the address it is saved with.");
    // Stops a key that was filled in for one server from following an edited host to another.
    // Origins are compared rather than host texts.
    if (key == shown && origin != openedOrigin)
        return QStringLiteral("Type the key again: it was saved for another server and is not "
                              "sent to this one.");
    return std::nullopt;
}

QString FleetCredentialEditor::storeFailure()
{
    return QStringLiteral("Couldn't store the key in the keyring, so nothing was saved. Check "
                          "that the keyring is unlocked and try again.");
}

// ============================================================== fleet-security server

namespace {

const QString brenitExample = QStringLiteral("https://brenit.example.lan");

// Shows the host that fetches use: a shared host hides the widget's own one.
QString brenitHostShown(const BrenitConfig& config)
{
    const QString shared = BrenitSettings::sharedHost();
    return shared.isEmpty() ? FleetRequest::normalizedHost(config.host) : shared;
}

} // namespace

BrenitEditor::BrenitEditor(const BrenitConfig& config, const QUuid& widgetID)
    : FleetCredentialEditor({brenitExample, QStringLiteral("Brenit server URL, e.g. "),
                             QStringLiteral("Bearer API key"), QStringLiteral("Bearer API key")},
                            brenitHostShown(config), config.refreshSeconds),
      m_widgetID(widgetID), m_timelineRange(config.timelineRange),
      m_keyRemoved(BrenitSettings::keyRemoved(widgetID))
{
    // Taken from the field the base class has just filled, and needed before the reads below,
    // since keyFrom picks a key for this origin.
    m_openedOrigin = FleetRequest::originOf(FleetRequest::normalizedHost(m_host->text()));
    // Until the keyring has answered there is no choice for keyEdited to compare with, and the
    // waiting text should stay while the user types.
    connect(m_key, &QLineEdit::textChanged, this, [this] {
        if (m_opened)
            keyEdited();
    });
    // A widget whose key was removed uses none, whatever the keyring holds.
    if (m_keyRemoved) {
        // An empty choice has source none and no key, so the form is ready at once without
        // touching the keyring.
        opened({});
        return;
    }
    // The keyring may ask first (an unlock): the key fills in when it answers, and until then
    // the window answers and says that it waits.
    setStatus(Keychain::waitingText(), PaletteToken::textTertiary);
    const QString ownAccount = FleetRequest::account(widgetID);
    // The reads are chained, so `opened` runs once, with both results. keyFor would block, which
    // is for worker threads only; here the answers arrive by callback. The config is captured by
    // copy because the constructor's reference may be gone by then.
    Keychain::read(BrenitSettings::sharedAccount, BrenitSettings::keychainService, this,
                   [this, config, ownAccount](const Keychain::Reading& shared) {
                       Keychain::read(ownAccount, BrenitSettings::keychainService, this,
                                      [this, config, shared](const Keychain::Reading& own) {
                                          opened(BrenitSettings::keyFrom(
                                              shared, own, config, m_widgetID, m_openedOrigin));
                                      });
                   });
}

void BrenitEditor::opened(const BrenitSettings::KeyChoice& choice)
{
    // Set before the field is filled: setText fires textChanged, and its handler needs the choice.
    m_opened = choice;
    // A key typed meanwhile stays.
    if (m_key->text().isEmpty())
        m_key->setText(choice.key);
    // Called directly as well, because no signal comes when the key is empty or typed text was
    // left in place.
    keyEdited();
}

// Describes what saving the field as it stands would do, or where the untouched key comes from.
// The order matters: a new key comes first, then a cleared field, then the earlier removal, and
// the stored state last.
void BrenitEditor::keyEdited()
{
    using Source = BrenitSettings::KeyChoice::Source;
    const QString typed = m_key->text().trimmed();
    if (!typed.isEmpty() && typed != m_opened->key) {
        setStatus(BrenitSettings::keyRemovedElsewhere(m_widgetID)
                      ? QStringLiteral("Saving stores this key for all Brenit widgets but those "
                                       "whose key was removed (desktop keyring)")
                      : QStringLiteral("Saving stores this key for all Brenit widgets (desktop "
                                       "keyring)"),
                  PaletteToken::textTertiary);
        return;
    }
    // Applies only if a key was found for this server; with source none, an empty field is simply
    // the state the form opened in.
    if (typed.isEmpty() && m_opened->source != Source::none) {
        setStatus(QStringLiteral("Saving removes the shared key and this widget's own key: this "
                                 "widget then sends no key"),
                  PaletteToken::textTertiary);
        return;
    }
    if (m_keyRemoved) {
        setStatus(QStringLiteral("This widget's key was removed — it sends none, so blocked IPs "
                                 "and sources will be empty"),
                  PaletteToken::textTertiary);
        return;
    }
    // Here the field matches what the keyring gave, so the source alone picks the text.
    switch (m_opened->source) {
    case Source::shared:
        setStatus(QStringLiteral("Shared with all Brenit widgets (desktop keyring)"),
                  PaletteToken::up);
        return;
    case Source::own:
        setStatus(QStringLiteral("This widget's own key (desktop keyring)"), PaletteToken::up);
        return;
    case Source::none:
        break;
    }
    if (m_opened->elsewhere)
        setStatus(QStringLiteral("The stored key belongs to another server — enter the key for "
                                 "this one"),
                  PaletteToken::textTertiary);
    else
        setStatus(QStringLiteral("No API key stored — blocked IPs and sources will be empty"),
                  PaletteToken::textTertiary);
}

// `done` is called with false after each refusal, with the reason in the status line. It may run
// before this method returns or later, when the keyring answers.
void BrenitEditor::prepareSave(SaveDone done)
{
    // Until the stored keys are known, an empty field could remove them unseen.
    if (!m_opened) {
        setStatus(Keychain::waitingText(), PaletteToken::textTertiary);
        return done(false);
    }
    if (const std::optional<QString> problem = keyProblem(m_opened->key, m_openedOrigin)) {
        setStatus(*problem, PaletteToken::down);
        return done(false);
    }
    const QString host = m_host->text().trimmed();
    // A key is stored as the shared one and as this widget's own; no key removes both, and
    // both or neither are changed.
    const QString typed = m_key->text().trimmed();
    const std::optional<QString> key = typed.isEmpty() ? std::nullopt : std::optional(typed);
    // Removing a key leaves this empty, and the empty origin is then recorded for both accounts.
    const QString origin =
        key ? FleetRequest::originOf(FleetRequest::normalizedHost(host)) : QString();
    const QString failure =
        key ? storeFailure()
            : QStringLiteral("Couldn't remove the key from the keyring, so nothing was saved. "
                             "Check that the keyring is unlocked and try again.");
    const QString service = BrenitSettings::keychainService;
    const QString own = FleetRequest::account(m_widgetID);
    // A widget whose key was removed and stays without one leaves the keys of the others be:
    // removing the shared key again would only take it from the widgets that use it.
    if (!key && m_keyRemoved) {
        // Only the host is stored, without a keyring call, so `done` runs immediately.
        BrenitSettings::setSharedHost(host);
        m_prepared = true;
        return done(true);
    }
    // The key shown is removed: it stays so for this widget, also once the window adopts a
    // shared key again from another widget's own copy.
    const bool removes = !key && m_opened->source != BrenitSettings::KeyChoice::Source::none;
    Keychain::Batch batch;
    batch.writes = {{BrenitSettings::sharedAccount, service, key}, {own, service, key}};
    // m_saving holds what start returned until the outcome arrives. The callback captures the
    // locals by value, since this method has returned by then.
    m_saving =
        batch.start(this, [this, done, host, origin, failure, service, own, removes,
                           stores = key.has_value()](const Keychain::Batch::Outcome& outcome) {
            m_saving.reset();
            if (outcome.result != Keychain::Result::Done) {
                setStatus(Keychain::refusedText(outcome.result, failure), PaletteToken::down);
                return done(false);
            }
            // The user defaults change only after the keyring accepted the batch, so a refusal
            // leaves the recorded origins, the removal record and the shared host matching the old
            // keys.
            FleetRequest::setKeyOrigin(service, BrenitSettings::sharedAccount, origin);
            FleetRequest::setKeyOrigin(service, own, origin);
            // A stored key clears the removal record and a removed one sets it. If the field is
            // empty and no key was found for this server, neither flag holds and the record stays
            // as it is.
            if (stores || removes)
                BrenitSettings::setKeyRemoved(m_widgetID, removes);
            BrenitSettings::setSharedHost(host);
            m_prepared = true;
            done(true);
        });
}

void BrenitEditor::apply(WidgetConfig& config)
{
    // One successful prepareSave allows one apply; without it the config is left untouched.
    if (!m_prepared)
        return;
    m_prepared = false;
    // The form has no range field, so the range in the config being saved is kept, as it may have
    // changed while the form was open. The one seen at opening is used only if that config has no
    // such section.
    const std::optional<QString> range =
        config.brenit ? config.brenit->timelineRange : m_timelineRange;
    config.brenit = BrenitConfig{m_host->text().trimmed(), selectedSeconds(), range};
}

// ==================================================================== fleet-posture hub

TamsholtEditor::TamsholtEditor(const TamsholtConfig& config, const QUuid& widgetID)
    : FleetCredentialEditor({QStringLiteral("https://tamsholt.example.lan"),
                             QStringLiteral("Tamsholt hub URL, e.g. "),
                             QStringLiteral("Bearer token"),
                             QStringLiteral("Bearer token (optional)")},
                            FleetRequest::normalizedHost(config.host), config.refreshSeconds),
      m_widgetID(widgetID)
{
    // The base class was given a normalized host, so the field's text can be used directly.
    m_openedOrigin = FleetRequest::originOf(m_host->text());
    setStatus(Keychain::waitingText(), PaletteToken::textTertiary);
    Keychain::read(FleetRequest::account(widgetID), TamsholtService::keychainService, this,
                   [this](const Keychain::Reading& reading) { opened(reading); });
}

void TamsholtEditor::opened(const Keychain::Reading& reading)
{
    m_opened = true;
    const QString stored = reading.found().value_or(QString());
    const QString saved = FleetRequest::keyOrigin(TamsholtService::keychainService,
                                                  FleetRequest::account(m_widgetID));
    // A token saved for another address is not shown for this one.
    const bool elsewhere = !stored.isEmpty() && !saved.isEmpty() && saved != m_openedOrigin;
    // A token with no recorded origin counts as belonging to this address and is shown.
    if (!stored.isEmpty() && !elsewhere) {
        // Set only for a token that is shown. For one that belongs elsewhere it stays empty, so
        // keyProblem accepts the same token when it is typed in for this address.
        m_shownToken = stored;
        // A token typed meanwhile stays.
        if (m_key->text().isEmpty())
            m_key->setText(stored);
        setStatus(QStringLiteral("Bearer token stored in the desktop keyring"), PaletteToken::up);
    } else if (elsewhere) {
        setStatus(QStringLiteral("The stored token belongs to another address — enter it again "
                                 "for this one"),
                  PaletteToken::textTertiary);
    } else {
        setStatus(QStringLiteral("No bearer token stored — /metrics will be fetched "
                                 "unauthenticated"),
                  PaletteToken::textTertiary);
    }
}

void TamsholtEditor::prepareSave(SaveDone done)
{
    // Before the answer an empty field says nothing about the keyring, and saving it would delete
    // a token the user never saw.
    if (!m_opened) {
        setStatus(Keychain::waitingText(), PaletteToken::textTertiary);
        return done(false);
    }
    if (const std::optional<QString> problem = keyProblem(m_shownToken, m_openedOrigin)) {
        setStatus(*problem, PaletteToken::down);
        return done(false);
    }
    const QString token = m_key->text().trimmed();
    const QString origin = FleetRequest::originOf(FleetRequest::normalizedHost(m_host->text()));
    const QString service = TamsholtService::keychainService;
    const QString account = FleetRequest::account(m_widgetID);
    Keychain::Batch batch;
    // One account is written, as this token is not shared between widgets; an empty field sends no
    // value, which removes the item.
    batch.writes = {{account, service, token.isEmpty() ? std::nullopt : std::optional(token)}};
    m_saving = batch.start(this, [this, done, token, origin, service,
                                  account](const Keychain::Batch::Outcome& outcome) {
        m_saving.reset();
        if (outcome.result != Keychain::Result::Done) {
            setStatus(Keychain::refusedText(
                          outcome.result,
                          token.isEmpty()
                              ? QStringLiteral("Couldn't remove the token from the keyring, so "
                                               "nothing was saved. Check that the keyring is "
                                               "unlocked and try again.")
                              : storeFailure()),
                      PaletteToken::down);
            return done(false);
        }
        // Recorded after the write succeeded, so a refused save keeps the old token paired with
        // its old origin.
        FleetRequest::setKeyOrigin(service, account, token.isEmpty() ? QString() : origin);
        m_prepared = true;
        done(true);
    });
}

void TamsholtEditor::apply(WidgetConfig& config)
{
    // As in the other form, each successful prepareSave is used up by one apply.
    if (!m_prepared)
        return;
    m_prepared = false;
    config.tamsholt = TamsholtConfig{m_host->text().trimmed(), selectedSeconds()};
}
