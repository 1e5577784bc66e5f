#pragma once

#include <QString>
#include <QUuid>

#include <chrono>
#include <vector>

// Moving custom-header values into the keychain items named by their header and origin:
// values that older files hold in the clear, and values that earlier versions stored under
// the header's id alone. Blocks on the keychain: the store's pool only. The whole batch has
// one time limit, so a keyring that refuses or never answers costs one wait, not one per
// header.
namespace HeaderSecretMoves {

// A value a file holds in the clear, with the origin it is bound to.
struct Plaintext {
    QUuid id;
    QString origin;
    QString value;
};

// A header whose value may still be under its id alone, with the origin its file records
// for it (checked against the widget's address by the caller).
struct Legacy {
    QUuid id;
    QString origin;
};

struct Result {
    std::vector<Plaintext> stored; // now in the keychain
    std::vector<QUuid> migrated;   // now under the account of their origin
};

// Each legacy value is written to its new item first (unless that already holds one) and
// its old item is deleted only once the new one is there.
Result run(const std::vector<Plaintext>& plaintext, const std::vector<Legacy>& legacy,
           std::chrono::milliseconds budget);

} // namespace HeaderSecretMoves
