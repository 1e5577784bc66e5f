#pragma once

#include "model/WidgetConfig.h"
#include "platform/Keychain.h"

#include <QWidget>

#include <functional>

// One widget kind's editor in the widget settings window. It reads nothing back until Save,
// when it writes its own slots into the configuration being saved; other slots stay.
class SettingsEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The view placed in the window's scrolling body: the editor itself.
    virtual QWidget* body() { return this; }
    // Runs on Save before apply(): an editor that keeps secrets writes them to the keychain
    // here, without waiting for the keyring, which may hold the call for minutes behind its own
    // prompt. `done` runs once, at once or later on this thread: true when everything is
    // stored and apply() may follow, false to keep the window open with nothing saved (the
    // editor shows why). It is not run once the editor is gone.
    using SaveDone = std::function<void(bool saved)>;
    virtual void prepareSave(SaveDone done) { done(true); }
    // The window closes while a save waits for the keyring: nothing is saved, and whatever the
    // keyring stores for it meanwhile is put back once it answers.
    void withdrawSave()
    {
        Keychain::Batch::withdraw(m_saving);
        m_saving.reset();
    }
    virtual void apply(WidgetConfig& config) = 0;

protected:
    // The keychain batch of a save waiting for the keyring, which withdrawSave() undoes.
    Keychain::Batch::Handle m_saving;
};
