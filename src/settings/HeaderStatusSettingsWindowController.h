#pragma once

#include "look/EditorKit.h"
#include "look/SettingsWindow.h"
#include "platform/HeaderStatusSettings.h"

#include <functional>
#include <vector>

class ClosureButton;
class PaddedSecureTextField;
class PaddedTextField;
class QCheckBox;
class QComboBox;

// The "Header Status" window: whether the capsule shows, its segments, what the network
// segment shows, the header's weather interval and the pollen settings. It stores nothing:
// Save hands the values to onSave.
class HeaderStatusSettingsWindowController : public SettingsWindow {
    Q_OBJECT
public:
    struct Values {
        bool enabled = true;
        HeaderStatusDisplay display;
        int refreshSeconds = HeaderStatusSettings::defaultRefreshSeconds;
        QString pollenZIP;
        // The stored key: never shown; an empty field keeps it.
        QString ambeeKey;
        // Saved after Remove: the stored key is to be deleted.
        bool removeKey = false;
    };
    static constexpr const char* storedSecretPlaceholder =
        "Stored in the desktop keyring \u2014 type to replace";

    HeaderStatusSettingsWindowController(const Values& values, std::function<void(Values)> onSave,
                                         QWidget* parent = nullptr);

    QCheckBox* masterCheck() const { return m_master; }
    // City, time, temperature, moon, air, network.
    const std::vector<QCheckBox*>& segmentChecks() const { return m_segments; }
    QComboBox* networkMetricPopup() const { return m_metric; }
    QComboBox* refreshPopup() const { return m_refresh; }
    PaddedTextField* zipField() const { return m_zip; }
    PaddedSecureTextField* ambeeField() const { return m_ambee; }
    // Shown while a key is stored: Save then deletes it.
    ClosureButton* removeKeyButton() const { return m_removeKey; }
    ClosureButton* saveButton() const { return m_save; }
    ClosureButton* cancelButton() const { return m_cancel; }
    QString placeHint() const { return m_placeHint; }

    void save();
    // Whether a key is stored, once the keychain has answered: the field's placeholder says
    // so.
    void setKeyStored(bool stored);

private:
    void applyEnableRule();
    void applyKeyRow();

    QCheckBox* m_master = nullptr;
    std::vector<QCheckBox*> m_segments;
    QComboBox* m_metric = nullptr;
    QComboBox* m_refresh = nullptr;
    // The interval passed in.
    EditorKit::StoredPreset m_storedRefresh;
    PaddedTextField* m_zip = nullptr;
    PaddedSecureTextField* m_ambee = nullptr;
    ClosureButton* m_removeKey = nullptr;
    QWidget* m_removeRow = nullptr;
    bool m_keyRemoved = false;
    bool m_keyStored = false;
    ClosureButton* m_save = nullptr;
    ClosureButton* m_cancel = nullptr;
    QString m_storedKey;
    QString m_placeHint;
    std::function<void(Values)> m_onSave;
};
