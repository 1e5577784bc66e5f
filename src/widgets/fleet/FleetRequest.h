#pragma once

#include "platform/Keychain.h"
#include "services/Net.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

// What the two fleet clients share: the address rules of a self-hosted server, the limits of
// their requests, the rule for sending a bearer key, the record of where each stored key may
// go, and the number readers of their answers. Safe on any thread.
namespace FleetRequest {

// A host as typed, trimmed of white space, with one trailing "/" removed ("https://x//" keeps
// one).
QString normalizedHost(const QString& host);

// The host text followed directly by the path; nothing when the whole does not parse as an
// address.
std::optional<QUrl> joinedUrl(const QString& host, const QString& pathAndQuery);

// The process-wide session with at most 15 seconds per request and a smaller body cap.
Net::Session session();

// A bearer key may go over https anywhere, and over plain http only to this computer and the
// private network, where self-hosted servers usually live.
bool mayCarryKey(const QUrl& url);

// Whether a request failed before its answer could be looked at (no connection, time-out,
// refusal, an oversized body), as opposed to answering with a status.
bool threw(const Net::Result& result);
// The answer's status code: the success code, or the code of a status failure; 0 when the
// request threw.
long statusOf(const Net::Result& result);

// Sends the requests at once and takes their outcomes in the order given. The first one in
// that order that threw ends the wait: requests still running after it are cancelled and
// their outcomes stay empty. `firstThrown` is its position, when one threw.
struct Outcomes {
    std::vector<Net::Result> results;
    std::optional<std::size_t> firstThrown;
};
Outcomes fetchInOrder(const std::vector<Net::Request>& requests, const Net::Session& session);

// Where a stored key may be sent ("scheme://host:port"), recorded when it was saved; empty
// for a key saved before such records were kept. The record is no secret: it lives in the
// user defaults.
QString keyOrigin(const QString& service, const QString& account);
void setKeyOrigin(const QString& service, const QString& account, const QString& origin);
// Whether a key was saved in the item (its origin is recorded) and `reading` of it found no
// keyring running to read it from: the widget needs a keyring, rather than having no key.
bool keyNeedsKeyring(const Keychain::Reading& reading, const QString& service,
                     const QString& account);

// A present, non-empty key stored in the keychain item, bound to `origin`; an absent or empty
// one deletes the item and its record. False when the keychain refused: the earlier key and
// its origin are then kept.
[[nodiscard]] bool storeKey(const QString& service, const QString& account,
                            const std::optional<QString>& key, const QString& origin);

// The address's origin, or empty when it has none.
QString originOf(const QString& address);

// The widget identifier as the keychain account of its key: upper-case UUID text.
QString account(const QUuid& widgetID);

// A whole text read the way the C library reads a double in the C locale: an optional sign,
// decimal digits with point and exponent, a hexadecimal form, "inf", "infinity" or "nan";
// nothing when the text is empty, starts with white space or is not consumed entirely.
std::optional<double> cNumber(const QString& text);

} // namespace FleetRequest
