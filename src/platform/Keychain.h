#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Secrets in the desktop keyring (the Secret Service, through QtKeychain, never a plaintext
// fallback). An item is named by a service and an account; its value is UTF-8 text. Nothing
// is cached and no value is ever logged.
//
// The keyring's jobs run one at a time on a dedicated thread with its own event loop. The
// keyring may hold a job for minutes while it shows its own prompt (a new keyring, an
// unlock), so the main thread never waits for it: it starts a call and hears the answer
// later, through a context object. Worker threads may also wait, up to a time limit.
namespace Keychain {

constexpr std::chrono::milliseconds timeout{15'000};

// What one call came to. `NoKeyring`: no keyring service is on the session bus, nor can the bus
// start one; nothing was asked. `NoAnswer`: the keyring had not answered within the time limit
// (only a waiting call says so); a write may then still land later.
enum class Result { Done, NotFound, Failed, NoKeyring, NoAnswer };

struct Reading {
    Result result = Result::Failed;
    QString value; // when Done
    std::optional<QString> found() const
    {
        return result == Result::Done ? std::optional(value) : std::nullopt;
    }
};

// What a tile says while the keyring has left a call unanswered past the time limit.
QString waitingText();
// Why nothing could be stored or read: no keyring runs. Editors end their refusal with it;
// tiles that need a secret say keyringNeededText().
QString noKeyringText();
QString keyringNeededText();
// What an editor says when the keyring refused a save: noKeyringText() when none runs, else
// `otherwise`.
QString refusedText(Result result, const QString& otherwise);

// ---------------------------------------------------------------- waiting (worker threads)
// These block until the keyring answers or the time limit passes. In the application they are
// refused on the main thread (a failure at once): the window never waits. While the keyring has a
// call unanswered past the limit, they answer NoAnswer at once instead of queueing behind it; a
// call that is still queued when its caller gives up is never made.

// The stored text, or why there is none; bytes that are not valid UTF-8 read as Failed.
Reading read(const QString& account, const QString& service);
// The stored text; nothing when the item is missing or the keyring fails or does not answer.
std::optional<QString> value(const QString& account, const QString& service);
// Stores `value` (an empty text as empty data), replacing an existing item of the same
// service and account. False when the keyring did not store it: callers keep any other copy
// of the secret until this succeeded.
[[nodiscard]] bool set(const QString& value, const QString& account, const QString& service);
// The same, saying why it was not stored: NoAnswer while the keyring holds a call unanswered
// (its prompt open), NoKeyring when none runs, Failed otherwise.
Result store(const QString& value, const QString& account, const QString& service);
// Removes the item. Removing a missing item is harmless and counts as success; false only
// when the keyring failed, and the item may then still be there.
bool deleteItem(const QString& account, const QString& service);

// ------------------------------------------------------------- asynchronous (any thread)
// Each starts one call and returns at once. `done` runs exactly once, on the thread of
// `context` (which must be the calling thread, with an event loop), when the keyring answers
// or the call is given up; never when `context` is gone by then. A call the keyring holds
// behind its own prompt is waited for however long it takes; one that nobody answers within
// the time limit is given up (Failed, or NoKeyring once none is on the bus). Results are never
// NoAnswer.
void read(const QString& account, const QString& service, QObject* context,
          std::function<void(Reading)> done);
void write(const QString& value, const QString& account, const QString& service, QObject* context,
           std::function<void(Result)> done);
// A missing item counts as Done.
void remove(const QString& account, const QString& service, QObject* context,
            std::function<void(Result)> done);

// Whether the keyring holds a call (behind its prompt) for longer than the time limit.
bool isWaiting();

// Tells when a call that was left unanswered past the time limit has ended, answered late or
// given up: whoever showed the wait may try again.
class Events : public QObject {
    Q_OBJECT
public:
    static Events& instance();
signals:
    // The keyring holds a call past the time limit: it is asking the user.
    void waiting();
    void answeredAgain();

private:
    Events() = default;
};

struct BatchRun;

// A save of several items as one: each write (or removal) remembers the item's earlier
// value first, and when one is refused the ones before it get their earlier values back, so
// the keyring holds all of the new values or none. Items to forget go only once every write
// succeeded. A batch that is withdrawn before its writes are answered, or whose context goes
// first, puts back what they stored, as soon as the keyring answers. It keeps itself alive
// until it is done: the editor that started it may go meanwhile.
class Batch {
public:
    struct Item {
        QString account;
        QString service;
        std::optional<QString> value; // none: remove the item
    };
    std::vector<Item> writes;
    std::vector<Item> forget; // removed after the writes succeeded

    // The writes' outcome, on the main thread: Done when all are stored, else the position
    // of the write that was refused with its result. `context` gone or withdraw() called:
    // nobody hears it, and the batch is undone.
    struct Outcome {
        Result result = Result::Done;
        std::size_t refused = 0;
    };
    using Handle = std::shared_ptr<BatchRun>;
    Handle start(QObject* context, std::function<void(Outcome)> done) const;
    // Forgets the outcome, and undoes the writes once the keyring has answered them.
    static void withdraw(const Handle& handle);
    // The whole batch on a worker thread, waiting with the time limit; NoAnswer when the
    // keyring did not answer in time (the writes made by then are put back when it does).
    Outcome runWaiting() const;
};

// The store that the calls above go to: the desktop keyring, or a stand-in in tests.
// Its operations are started on the keychain thread, one call at a time, and call `done`
// once when the store has answered (from any thread), or never when it hangs.
class Store {
public:
    enum class Outcome { Done, NotFound, Failed, NoKeyring };
    using Done = std::function<void(Outcome, QByteArray)>;

    virtual ~Store() = default;
    virtual void read(const QString& service, const QString& account, Done done) = 0;
    virtual void write(const QString& service, const QString& account, const QByteArray& utf8,
                       Done done) = 0;
    virtual void remove(const QString& service, const QString& account, Done done) = 0;
    // Asked on the keychain thread, again after each time limit, while the current call is
    // unanswered: nothing while the store knows that someone will answer it (a prompt is open
    // before the user), else the outcome the call is given up with. A call given up is over:
    // its late answer is dropped and the next call starts.
    virtual std::optional<Outcome> unanswered() { return Outcome::Failed; }
};

// The Secret Service through QtKeychain.
std::shared_ptr<Store> secretService();

// For tests: sends every call to `store` with the given wait; nullptr restores the desktop
// keyring and the standard wait.
void replaceStoreForTesting(std::shared_ptr<Store> store, std::chrono::milliseconds wait = timeout);

// From now on a waiting call made on the main thread fails at once instead of waiting (the
// application turns this on; tests call the waiting forms from their main thread).
void refuseWaitingOnMainThread();

} // namespace Keychain
