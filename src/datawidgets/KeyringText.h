#pragma once

#include "platform/Keychain.h"

#include <QString>

// Why a save was refused when the keyring did not take a header's value: the editors of both
// kinds of data widget say it in the same words, and nothing is kept in the clear instead.
// Without any keyring running, they say that instead of asking to unlock one.
inline QString keyringRefusedText(const QString& headerName,
                                  Keychain::Result result = Keychain::Result::Failed)
{
    if (result == Keychain::Result::NoKeyring)
        return QStringLiteral("Couldn't store the value of the header \u201C") + headerName +
               QStringLiteral("\u201D: ") + Keychain::noKeyringText();
    return QStringLiteral("Couldn't store the value of the header \u201C") + headerName +
           QStringLiteral("\u201D in the keyring, so nothing was saved. Check that the keyring "
                          "is unlocked and try again.");
}
