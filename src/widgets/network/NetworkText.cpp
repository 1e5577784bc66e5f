/*
 * Recognises IP addresses, runs command-line tools under a time limit and reads typed values out
 * of text and JSON. A tool run goes through runLocalCommand, which refuses some runs in
 * loopback-only mode, and on to runCommand, whose output can then be picked apart with matches. A
 * JSON answer goes through requireObject to the member readers; for a member of the wrong type the
 * strict ones throw, while string and boolean return an empty optional.
 */
#include "NetworkText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include "services/Net.h"
#include "services/ServiceError.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

#include <arpa/inet.h>

#include <cmath>

namespace NetworkText {

namespace {

// inet_pton does the actual reading. The length limit turns long texts away before they are
// converted; the 16 bytes of the buffer are what AF_INET6 fills, while AF_INET fills four.
bool parses(int family, const QString& text)
{
    if (text.isEmpty() || text.size() > 64)
        return false;
    const QByteArray bytes = text.toLatin1();
    if (QString::fromLatin1(bytes) != text) // a character outside Latin-1 is never an address
        return false;
    unsigned char buffer[16];
    return inet_pton(family, bytes.constData(), buffer) == 1;
}

} // namespace

bool isIPv4(const QString& text)
{
    return parses(AF_INET, text);
}

bool isIPv6(const QString& text)
{
    return parses(AF_INET6, text);
}

bool isIPAddress(const QString& text)
{
    return isIPv4(text) || isIPv6(text);
}

// Blocks the calling thread until the tool ends or is killed. The exit code is not looked at, so a
// tool that fails still returns what it printed, possibly an empty array.
std::optional<QByteArray> runCommand(const QString& program, const QStringList& arguments,
                                     std::chrono::milliseconds limit)
{
    constexpr qint64 maxBytes = 1024 * 1024;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(2000))
        return std::nullopt;
    QByteArray output;
    QElapsedTimer clock;
    // The limit counts from here: the wait for the start comes before it, and the wait after a
    // kill comes on top.
    clock.start();
    // Read while it runs, so that a large output can never stall the tool on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = limit.count() - clock.elapsed();
        if (left <= 0) {
            process.kill();
            process.waitForFinished(1000);
            break;
        }
        // Slices of at most 200 ms bring the loop back to the time check while the tool is silent.
        // The wait also lets QProcess notice the exit without an event loop.
        process.waitForReadyRead(int(std::min<qint64>(left, 200)));
        // Past the cap the output is still read and thrown away, so that it does not pile up in
        // the buffer of QProcess.
        if (output.size() < maxBytes)
            output += process.readAllStandardOutput().left(maxBytes - output.size());
        else
            process.readAllStandardOutput();
    }
    // Fetches what arrived between the last read in the loop and the end of the process.
    if (output.size() < maxBytes)
        output += process.readAllStandardOutput().left(maxBytes - output.size());
    return output;
}

bool isLoopbackAddress(const QString& text)
{
    return text == QLatin1String("localhost") || text == QLatin1String("::1") ||
           (isIPv4(text) && text.startsWith(QLatin1String("127.")));
}

std::optional<QByteArray> runLocalCommand(const QString& program, const QStringList& arguments,
                                          std::chrono::milliseconds limit)
{
    if (Net::loopbackOnly()) {
        // Comparing the file name recognises a full path, as toolPath returns it, as well as the
        // bare name.
        const QString tool = QFileInfo(program).fileName();
        if (tool == QLatin1String("dig"))
            return std::nullopt;
        // The last argument is taken as the host; without arguments there is none to check, so the
        // run is refused.
        if (tool == QLatin1String("ping") &&
            (arguments.isEmpty() || !isLoopbackAddress(arguments.last())))
            return std::nullopt;
    }
    return runCommand(program, arguments, limit);
}

QString toolPath(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    for (const QString& dir : {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                               QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}) {
        const QString path = dir + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return name;
}

QStringList matches(const QString& pattern, const QString& text)
{
    QStringList out;
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return out;
    auto it = expression.globalMatch(text);
    // A tool prints a few lines; the cap only guards against a runaway output.
    for (int count = 0; it.hasNext() && count < 10'000; ++count) {
        const QRegularExpressionMatch match = it.next();
        // A group that took no part in the match is left out, while one that matched an empty text
        // is kept. The pattern a(b)? on "ab a" gives one entry, "b".
        if (match.lastCapturedIndex() >= 1 && match.capturedStart(1) >= 0)
            out << match.captured(1);
    }
    return out;
}

double standardDeviation(const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / double(values.size());
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // Divided by n, not n - 1: for 10 and 14 the mean is 12, the squares add up to 8, and the root
    // of 8 / 2 is 2.
    return std::sqrt(squares / double(values.size()));
}

std::optional<QString> string(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolean(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

QJsonObject requireObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ServiceError::parse();
    return document.object();
}

namespace {

// Shared body of the strict readers. The type test has to come before get, because the conversions
// of QJsonValue turn a wrong type into a default such as 0 or an empty string instead of failing.
template <class T>
std::optional<T> require(const QJsonObject& object, const char* key, bool (QJsonValue::*is)() const,
                         T (*get)(const QJsonValue&))
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!(value.*is)())
        throw ServiceError::parse();
    return get(value);
}

} // namespace

std::optional<QString> requireString(const QJsonObject& object, const char* key)
{
    return require<QString>(object, key, &QJsonValue::isString,
                            [](const QJsonValue& v) { return v.toString(); });
}

std::optional<double> requireNumber(const QJsonObject& object, const char* key)
{
    return require<double>(object, key, &QJsonValue::isDouble,
                           [](const QJsonValue& v) { return v.toDouble(); });
}

std::optional<bool> requireBool(const QJsonObject& object, const char* key)
{
    return require<bool>(object, key, &QJsonValue::isBool,
                         [](const QJsonValue& v) { return v.toBool(); });
}

std::optional<QJsonObject> requireChild(const QJsonObject& object, const char* key)
{
    return require<QJsonObject>(object, key, &QJsonValue::isObject,
                                [](const QJsonValue& v) { return v.toObject(); });
}

QDateTime ServiceClock::now() const
{
    QMutexLocker locker(&m_lock);
    // The function runs while the mutex is held, so it must not call now or set on the same clock:
    // QMutex is not recursive, and the thread would wait for itself.
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void ServiceClock::set(std::function<QDateTime()> clock)
{
    QMutexLocker locker(&m_lock);
    m_clock = std::move(clock);
}

std::optional<QDateTime> internetDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2})$)"));
    // The pattern comes first because Qt's ISO parser also takes a text without a zone, as local
    // time. The parse then rejects what the pattern lets through, such as month 13.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString joined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(QStringLiteral(" · "));
}

} // namespace NetworkText
