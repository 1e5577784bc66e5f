#pragma once

#include "look/EditorKit.h"
#include "look/FormKit.h"
#include "look/Palette.h"
#include "look/SettingsEditor.h"
#include "model/BrenitTypes.h"
#include "model/TamsholtTypes.h"
#include "platform/Keychain.h"
#include "widgets/fleet/BrenitSettings.h"

#include <QUuid>

#include <optional>

class QComboBox;
class QLineEdit;

// The host, refresh and bearer key of the fleet servers' widgets. Keys go to the keychain on
// Save only, each bound to the origin of the host it is saved with: a key shown for one
// server is asked for again when the host moves to another. The keyring is never waited for:
// stored keys fill in when it answers, and a save ends when it has stored them. A keychain
// write that fails is reported here and nothing is saved.
class FleetCredentialEditor : public SettingsEditor {
    Q_OBJECT
public:
    static const std::vector<qint64>& refreshChoices(); // 60, 120, 300, 600 seconds
    // The item a stored interval opens on: its exact match after clamping to 60...3600, else
    // "5 minutes". Save keeps the stored interval until the user chooses an item.
    static int refreshIndex(qint64 seconds);

    QLineEdit* hostField() const { return m_host; }
    QComboBox* refreshPopup() const { return m_refresh; }
    QLineEdit* keyField() const { return m_key; }
    QString keyStatus() const { return m_status->text(); }

protected:
    struct Texts {
        QString example, hint, keyCaption, keyPlaceholder;
    };
    FleetCredentialEditor(const Texts& texts, const QString& host, qint64 refreshSeconds);

    // The interval it opened on while no item was chosen, else the chosen preset.
    qint64 selectedSeconds() const;
    void setStatus(const QString& text, PaletteToken color);
    // Why the typed key cannot be saved for the host as typed; nothing when it can. `shown` is
    // the key the editor opened with, `openedOrigin` the origin it belonged to.
    std::optional<QString> keyProblem(const QString& shown, const QString& openedOrigin) const;
    static QString storeFailure();

    QLineEdit* m_host;
    QComboBox* m_refresh;
    EditorKit::StoredPreset m_storedRefresh;
    QLineEdit* m_key;
    FormKit::Label* m_status;
};

// Serves the four fleet-security kinds: one shared host and key for all of them, beside each
// widget's own key. Emptying the key removes both the shared key and this widget's own, and
// the widget sends no key from then on until a key is saved for it again; the status line
// says which key the widget uses.
class BrenitEditor final : public FleetCredentialEditor {
    Q_OBJECT
public:
    BrenitEditor(const BrenitConfig& config, const QUuid& widgetID);

    void prepareSave(SaveDone done) override;
    void apply(WidgetConfig& config) override;
    // Whether the stored keys have been read (the keyring answers later).
    bool hasOpened() const { return m_opened.has_value(); }

private:
    void opened(const BrenitSettings::KeyChoice& choice);
    void keyEdited();

    QUuid m_widgetID;
    std::optional<QString> m_timelineRange;
    QString m_openedOrigin;
    std::optional<BrenitSettings::KeyChoice> m_opened;
    bool m_keyRemoved; // it opened on a key the user had removed
    bool m_prepared = false;
};

// The fleet-posture hub: its address, refresh and optional bearer token.
class TamsholtEditor final : public FleetCredentialEditor {
    Q_OBJECT
public:
    TamsholtEditor(const TamsholtConfig& config, const QUuid& widgetID);

    void prepareSave(SaveDone done) override;
    void apply(WidgetConfig& config) override;
    bool hasOpened() const { return m_opened; }

private:
    void opened(const Keychain::Reading& reading);

    QUuid m_widgetID;
    QString m_openedOrigin;
    QString m_shownToken;
    bool m_opened = false;
    bool m_prepared = false;
};
