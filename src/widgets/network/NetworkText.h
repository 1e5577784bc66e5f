#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// Small pieces the network services share: address recognition, the runner of command-line
// tools, and readers of untyped JSON members that count a member of another type as absent.
namespace NetworkText {

// A dotted-decimal IPv4 address or an IPv6 address in one of its standard text forms, as the
// C library reads them: "12345", "127.1" and "0x7f.1" are not addresses.
bool isIPv4(const QString& text);
bool isIPv6(const QString& text);
bool isIPAddress(const QString& text);

// Runs a program with an argument list (never through a shell), standard error discarded, and
// returns its standard output, or nothing when it cannot be started. A run that outlives the
// limit is killed and counts as what it printed so far. Output beyond maxBytes is dropped.
using CommandRunner = std::function<std::optional<QByteArray>(
    const QString& program, const QStringList& arguments, std::chrono::milliseconds limit)>;
std::optional<QByteArray> runCommand(const QString& program, const QStringList& arguments,
                                     std::chrono::milliseconds limit);
// runCommand, except that in loopback-only mode (VANTOBEL_LOOPBACK_ONLY=1, as in every test)
// a tool that would reach another machine is not run: ping only a loopback address, and dig
// (which asks the system's resolver) never. Such a run counts as one that could not start.
std::optional<QByteArray> runLocalCommand(const QString& program, const QStringList& arguments,
                                          std::chrono::milliseconds limit);
bool isLoopbackAddress(const QString& text);
// Where a tool is found on PATH; the bare name when it is not (the run then fails to start).
QString toolPath(const QString& name);

// The first captures of every match of a pattern in a text, in order.
QStringList matches(const QString& pattern, const QString& text);

// Population standard deviation; 0 for fewer than two values.
double standardDeviation(const std::vector<double>& values);

// Member readers: absent when the member is missing, null or of another type.
std::optional<QString> string(const QJsonObject& object, const QString& key);
std::optional<bool> boolean(const QJsonObject& object, const QString& key);

// Strict member readers for answers with a fixed form: absent when the member is missing or
// null; a member of another type makes the whole answer unreadable (ServiceError::parse).
QJsonObject requireObject(const QByteArray& body);
std::optional<QString> requireString(const QJsonObject& object, const char* key);
std::optional<double> requireNumber(const QJsonObject& object, const char* key);
std::optional<bool> requireBool(const QJsonObject& object, const char* key);
std::optional<QJsonObject> requireChild(const QJsonObject& object, const char* key);
bool isAbsent(const QJsonValue& value);

// The clock of a service's cache: the system's UTC time unless a test sets one. Thread-safe.
class ServiceClock {
public:
    QDateTime now() const;
    void set(std::function<QDateTime()> clock);

private:
    mutable QMutex m_lock;
    std::function<QDateTime()> m_clock;
};

// An RFC 3339 date-time, with or without fractional seconds; a text without a zone is none.
std::optional<QDateTime> internetDate(const QString& text);

// The parts that are present and not empty, joined by " · ".
QString joined(const QStringList& parts);

// The text trimmed of white space and line breaks at both ends.
inline QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace NetworkText
