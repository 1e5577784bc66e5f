#pragma once

#include "Waiting.h"
#include "look/SettingsEditor.h"
#include "platform/Keychain.h"

#include <memory>
#include <optional>

// Waits until the keychain has made every call queued so far: one more is answered in turn.
inline bool keychainSettled(int timeoutMs = 5000)
{
    QObject context;
    auto answered = std::make_shared<bool>(false);
    Keychain::read(QStringLiteral("settled"), QStringLiteral("com.korrim.vantobel.test"), &context,
                   [answered](const Keychain::Reading&) { *answered = true; });
    return Waiting::until([&] { return *answered; }, timeoutMs);
}

// Runs an editor's prepareSave() as the settings window does and waits, through the event
// loop, for its answer: true when its secrets are stored, false when it refused; nothing when
// it has not answered by the deadline (a keyring that holds the call). The calls the save
// queued after its answer (old items it forgets, values it puts back) are made by then too.
inline std::optional<bool> preparedSave(SettingsEditor& editor, int timeoutMs = 5000)
{
    auto answer = std::make_shared<std::optional<bool>>();
    editor.prepareSave([answer](bool saved) { *answer = saved; });
    Waiting::until([&] { return answer->has_value(); }, timeoutMs);
    if (answer->has_value())
        keychainSettled(timeoutMs);
    return *answer;
}

// The same for a plain yes: stored, within the deadline.
inline bool prepareSaveAndWait(SettingsEditor& editor, int timeoutMs = 5000)
{
    return preparedSave(editor, timeoutMs).value_or(false);
}
