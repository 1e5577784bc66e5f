#pragma once

#include "look/FormKit.h"
#include "look/SettingsEditor.h"

class ClosureButton;
class QLineEdit;

// The music search's client ID and secret, which every music-search widget shares. The
// widget's own configuration is left as it is. On Save the secret goes to the keychain first;
// when the keychain refuses, the editor says so and nothing is saved.
class SpotifySearchEditor : public SettingsEditor {
    Q_OBJECT
public:
    SpotifySearchEditor();

    static constexpr const char* dashboardAddress = "https://developer.spotify.com/dashboard";

    void prepareSave(SaveDone done) override;
    void apply(WidgetConfig& config) override;

    QLineEdit* clientIDField() const { return m_clientID; }
    QLineEdit* secretField() const { return m_secret; }
    QString statusText() const { return m_status->text(); }
    ClosureButton* removeButton() const { return m_remove; }
    bool isRemoveRequested() const { return m_removeRequested; }

    static QString configuredText();
    static QString notConfiguredText();

signals:
    // The keychain's answer about the stored secret has been shown.
    void secretStateKnown();

private:
    void showSecretState(bool stored);

    QLineEdit* m_clientID;
    QLineEdit* m_secret;
    FormKit::Label* m_status;
    ClosureButton* m_remove = nullptr;
    bool m_removeRequested = false;
    bool m_prepared = false;
};
