/*
 * Fetches a JSON document over HTTP and reduces it to a snapshot for one of three renderers.
 * fetch() checks the address, settles the value of each header, sends the request and parses the
 * reply; snapshot() then passes the root to stat(), list() or sparkline(). These find their data
 * through one path reader, where normalized() strips the prefix, tokens() splits the path and
 * value() walks the document. Failures leave as exceptions whose text is meant for the user, and
 * no state is kept between calls.
 */
#include "CustomService.h"

#include "model/JsonCoder.h"
#include "platform/Keychain.h"
#include "services/Net.h"
#include "services/RequestChecks.h"
#include "services/ServiceError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <deque>
#include <variant>
#include <vector>

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// One step of a path: a member name or an array position.
using Token = std::variant<QString, qint64>;

// Accepts the "$" notation for the root: "$.data.temp" becomes "data.temp", and "$" alone becomes
// an empty path, for which value() finds nothing. A path without such a prefix is only trimmed, so
// list() can normalise its paths once and text() may do it again.
QString normalized(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed == QLatin1String("$"))
        return {};
    if (trimmed.startsWith(QLatin1String("$.")))
        return trimmed.mid(2);
    return trimmed;
}

// Allows one optional sign followed by ASCII digits and nothing else, so "[ 1 ]" with spaces or
// "[1a]" makes the path invalid. A number too large for 64 bits gives nothing as well. "-1" does
// parse here; value() then turns it down as out of range.
std::optional<qint64> integer(QStringView text)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Splits at dots first, then at brackets within each segment: "items[0].name" gives "items", 0,
// "name". Empty segments are skipped, so "a..b" reads like "a.b". An unclosed bracket or an index
// that isn't an integer voids the whole path, as does a path without any step. Since dots always
// separate, a member whose name contains one can't be reached.
std::optional<std::vector<Token>> tokens(const QString& path)
{
    std::vector<Token> out;
    for (const QString& segment : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        qsizetype at = 0;
        // Each round takes the text before the next bracket and the index inside it. For
        // "items[0]" the bracket is at 5, so "items" and 0 are added and at becomes 8, the end of
        // the segment; the next round finds no bracket and no text left. "m[0][1]" adds no text
        // between its two indexes.
        while (true) {
            const qsizetype open = segment.indexOf(QLatin1Char('['), at);
            if (open < 0) {
                if (at < segment.size())
                    out.emplace_back(segment.mid(at));
                break;
            }
            if (open > at)
                out.emplace_back(segment.mid(at, open - at));
            const qsizetype close = segment.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0)
                return std::nullopt;
            const std::optional<qint64> index =
                integer(QStringView(segment).mid(open + 1, close - open - 1));
            if (!index)
                return std::nullopt;
            out.emplace_back(*index);
            at = close + 1;
        }
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// The value at an already normalised path; nothing for an empty or invalid path.
std::optional<QJsonValue> value(const QString& path, const QJsonValue& in)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<std::vector<Token>> steps = tokens(path);
    if (!steps)
        return std::nullopt;
    QJsonValue current = in;
    for (const Token& step : *steps) {
        if (const QString* key = std::get_if<QString>(&step)) {
            // The kind of step has to match the data. "items.0" doesn't reach into an array,
            // because the 0 there is a member name; it takes "items[0]".
            if (!current.isObject())
                return std::nullopt;
            // Kept in a named variable because the iterator below points into it; a temporary from
            // toObject() would be gone before the iterator is used.
            const QJsonObject object = current.toObject();
            const auto found = object.constFind(*key);
            if (found == object.constEnd())
                return std::nullopt;
            current = *found;
        } else {
            const qint64 index = std::get<qint64>(step);
            if (!current.isArray())
                return std::nullopt;
            const QJsonArray array = current.toArray();
            if (index < 0 || index >= array.size())
                return std::nullopt;
            current = array.at(index);
        }
    }
    return current;
}

// Turns a JSON value into display text. Arrays and objects come out as compact JSON; null and
// undefined give nothing, so a member set to null is treated like a missing one by the callers.
std::optional<QString> string(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QJsonValue::Double:
        return CustomService::format(value.toDouble());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return std::nullopt;
    }
}

// The value path is required and its failure ends the fetch, with the path as configured in the
// message. Label and detail may be missing. An empty string in the response counts as found.
CustomSnapshot stat(const CustomConfig& config, const QJsonValue& root)
{
    const std::optional<QJsonValue> found = value(normalized(config.valuePath), root);
    const std::optional<QString> shown = found ? string(*found) : std::nullopt;
    if (!shown)
        throw CustomServiceError::badPath(config.valuePath);
    CustomSnapshot snapshot;
    snapshot.renderer = CustomRenderer::stat;
    snapshot.value = shown;
    snapshot.label = CustomService::text(config.labelPath, root);
    snapshot.detail = CustomService::text(config.detailPath, root);
    return snapshot;
}

// The items path must lead to an array; the title, subtitle and link paths are then resolved from
// each element, not from the root.
CustomSnapshot list(const CustomConfig& config, const QJsonValue& root)
{
    const std::optional<QJsonValue> found = value(normalized(config.itemsPath), root);
    if (!found || !found->isArray())
        throw CustomServiceError::badPath(config.itemsPath);
    const QString titlePath =
        normalized(config.itemTitlePath.isEmpty() ? QStringLiteral("title") : config.itemTitlePath);
    const QString subtitlePath = normalized(config.itemSubtitlePath);
    const QString linkPath = normalized(config.itemLinkPath);

    CustomSnapshot snapshot;
    snapshot.renderer = CustomRenderer::list;
    const QJsonArray array = found->toArray();
    // Limits the elements read, not the items produced: when an early element is skipped for lack
    // of a title, no later one takes its place.
    const qsizetype read = std::min<qsizetype>(array.size(), CustomService::maxListItems);
    for (qsizetype p = 0; p < read; ++p) {
        const QJsonValue element = array.at(p);
        std::optional<QString> title = CustomService::text(titlePath, element);
        // Lets a plain array of strings such as ["one", "two"] work, where a title path finds
        // nothing in an element.
        if (!title && element.isString())
            title = element.toString();
        if (!title || title->isEmpty())
            continue;
        CustomSnapshot::Item item;
        // The position keeps ids distinct when titles repeat: two entries called "Disk" become
        // "0-Disk" and "1-Disk".
        item.id = QString::number(p) + QLatin1Char('-') + *title;
        item.title = *title;
        if (!subtitlePath.isEmpty())
            item.subtitle = CustomService::text(subtitlePath, element);
        if (!linkPath.isEmpty()) {
            if (const std::optional<QString> link = CustomService::text(linkPath, element)) {
                const QUrl url(*link, QUrl::StrictMode);
                // A link that doesn't parse leaves the item without one; the item itself stays in
                // the list.
                if (url.isValid() && !link->isEmpty())
                    item.link = url;
            }
        }
        snapshot.items.push_back(std::move(item));
    }
    // Reached for an empty array as well as for one in which no element had a title.
    if (snapshot.items.empty())
        throw CustomServiceError::empty();
    snapshot.label = CustomService::text(config.labelPath, root);
    return snapshot;
}

// Builds the series from numbers and booleans, with true as 1 and false as 0, and passes over the
// rest, including numbers written as strings. [3, null, true, "4"] gives the points 3 and 1, and
// the value shown is "1".
CustomSnapshot sparkline(const CustomConfig& config, const QJsonValue& root)
{
    const std::optional<QJsonValue> found = value(normalized(config.valuesPath), root);
    if (!found || !found->isArray())
        throw CustomServiceError::badPath(config.valuesPath);
    std::deque<double> series;
    for (const QJsonValue element : found->toArray()) {
        if (element.isDouble())
            series.push_back(element.toDouble());
        else if (element.isBool())
            series.push_back(element.toBool() ? 1 : 0);
        else
            continue;
        // At most one point is added per round, so dropping one from the front is enough to stay
        // within the limit. A long array therefore keeps its last points, not its first.
        if (series.size() > CustomService::maxSparkPoints)
            series.pop_front();
    }
    if (series.empty())
        throw CustomServiceError::empty();
    CustomSnapshot snapshot;
    snapshot.renderer = CustomRenderer::sparkline;
    // The last usable point of the series is the one shown as the current value.
    snapshot.value = CustomService::format(series.back());
    snapshot.label = CustomService::text(config.labelPath, root);
    snapshot.detail = CustomService::text(config.detailPath, root);
    snapshot.spark.assign(series.begin(), series.end());
    return snapshot;
}

} // namespace

// m_what is built by errorDescription(), which reads m_case and m_payload, so both must be
// declared before it in the class. It holds UTF-8, the encoding the editor assumes when it decodes
// what().
CustomServiceError::CustomServiceError(Case errorCase, QString payload)
    : m_case(errorCase), m_payload(std::move(payload)), m_what(errorDescription().toUtf8())
{
}

// The payload depends on the case: a path for badPath, the host for insecureHeaders and a header
// name for the other cases that quote it.
QString CustomServiceError::errorDescription() const
{
    switch (m_case) {
    case Case::badPath:
        return QStringLiteral("Couldn't find ") + quoted(m_payload) +
               QStringLiteral(" in the response.");
    case Case::notConfigured:
        return QStringLiteral("Add a URL in the widget settings.");
    case Case::badURL:
        return QStringLiteral("That URL isn't valid. Use an http or https address.");
    case Case::badJSON:
        return QStringLiteral("The response wasn't JSON.");
    case Case::tooDeep:
        return QStringLiteral("The response is JSON nested too deeply to read.");
    case Case::empty:
        return QStringLiteral("The response had no usable values.");
    case Case::invalidHeader:
        return QStringLiteral("The header ") + quoted(m_payload) +
               QStringLiteral(" can't be sent: names are single words without spaces, and "
                              "values have no line breaks.");
    case Case::insecureHeaders:
        return QStringLiteral("Header values are sent only over https, except to this computer "
                              "or a private network. Use an https address for ") +
               quoted(m_payload) + QStringLiteral(".");
    case Case::secretForOtherOrigin:
        return QStringLiteral("The value of the header ") + quoted(m_payload) +
               QStringLiteral(" was saved for another address. Type it again in the widget "
                              "settings to send it to this one.");
    case Case::missingSecret:
        return QStringLiteral("The value of the header ") + quoted(m_payload) +
               QStringLiteral(" isn't in the keyring for this address. Unlock the keyring, or "
                              "type the value again in the widget settings.");
    }
    return {};
}

namespace CustomService {

// Drops the decimals when a number lies within 0.0001 of a whole one: 21.00004 becomes "21", while
// 21.5 becomes "21.50".
QString format(double number)
{
    const double whole = std::round(number);
    // 2^63: the first double past the 64-bit range.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range to qint64 is undefined, so the range is tested
    // first. The lower bound is included because -2^63 fits, the upper one is not because 2^63
    // doesn't. Larger numbers such as 1e19 take the two-decimal form below.
    if (std::abs(whole - number) < 0.0001 && whole >= -limit && whole < limit)
        return QString::number(qint64(whole));
    return QString::number(number, 'f', 2);
}

std::optional<QString> text(const QString& path, const QJsonValue& in)
{
    const std::optional<QJsonValue> found = value(normalized(path), in);
    return found ? string(*found) : std::nullopt;
}

// Builds the snapshot without any network access. The time is stamped last, so it is set only when
// the renderer's data was found.
CustomSnapshot snapshot(const CustomConfig& config, const QJsonValue& root)
{
    CustomSnapshot built;
    switch (config.renderer) {
    case CustomRenderer::list:
        built = list(config, root);
        break;
    case CustomRenderer::sparkline:
        built = sparkline(config, root);
        break;
    case CustomRenderer::stat:
        built = stat(config, root);
        break;
    }
    built.updated = QDateTime::currentDateTimeUtc();
    return built;
}

// headerValues maps header ids to values typed but not yet saved; they take the place of stored
// ones. The call waits for both the keychain and the network, so it belongs on a worker thread,
// which is how the editor runs it.
CustomSnapshot fetch(const CustomConfig& config, const std::map<QUuid, QString>& headerValues)
{
    const QString address = config.url.trimmed();
    if (address.isEmpty())
        throw CustomServiceError::notConfigured();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const std::optional<QString> requestOrigin = RequestChecks::origin(url);
    if (!url.isValid() || !requestOrigin)
        throw CustomServiceError::badURL();

    Net::Request request(url);
    request.timeout = std::chrono::seconds(12);
    const bool post = config.method == CustomMethod::post;
    request.method = post ? "POST" : "GET";

    bool carriesValues = false;
    bool sentContentType = false;
    const QString service = QString::fromLatin1(CustomConfig::keychainService);
    for (const CustomConfig::Header& header : config.effectiveHeaders()) {
        std::optional<QString> headerValue;
        if (!headerValues.empty()) {
            // A typed value skips both the origin comparison and the keychain below, as it is
            // meant for the address in this very configuration.
            if (const auto typed = headerValues.find(header.id); typed != headerValues.end())
                headerValue = typed->second;
        }
        if (!headerValue) {
            // A value goes only to the server it was saved for; one whose server is unknown
            // goes nowhere. The origin in the file only picks the keychain item: the item of
            // the address as it stands holds a value only when one was saved for it.
            if (header.origin != *requestOrigin)
                throw CustomServiceError::secretForOtherOrigin(header.name);
            const Keychain::Reading reading =
                Keychain::read(CustomConfig::keychainAccount(header.id, *requestOrigin), service);
            // Held behind a prompt of the keyring's: the tile says so, and tries again when the
            // keyring answers.
            if (reading.result == Keychain::Result::NoAnswer)
                throw ServiceError::message(Keychain::waitingText());
            if (reading.result == Keychain::Result::NoKeyring)
                throw ServiceError::message(Keychain::keyringNeededText());
            // The fallback order is the keychain item first, then the value in the configuration;
            // with neither, the fetch stops instead of sending the request without the header.
            QString stored = reading.found().value_or(QString());
            // A value an older file held in the clear, until the keychain has taken it.
            if (stored.isEmpty())
                stored = header.value;
            if (stored.isEmpty())
                throw CustomServiceError::missingSecret(header.name);
            headerValue = stored;
        }
        // An empty value means the header is left out, and it doesn't count towards the https
        // requirement below.
        if (headerValue->isEmpty())
            continue;
        // Must come before setHeader(): a line break would end the header early in the request,
        // and toLatin1() replaces characters that Latin-1 lacks.
        if (!RequestChecks::isToken(header.name) || !RequestChecks::isSafeHeaderValue(*headerValue))
            throw CustomServiceError::invalidHeader(header.name);
        request.setHeader(header.name.toLatin1(), headerValue->toUtf8());
        carriesValues = true;
        // Header names ignore case, so "content-type" also counts and keeps the default for POST
        // from overriding the user's choice.
        sentContentType = sentContentType || header.name.compare(QLatin1String("Content-Type"),
                                                                 Qt::CaseInsensitive) == 0;
    }
    // Checked after the loop, once it is known whether any value would travel, and before
    // Net::data(), so nothing has been sent when it throws. Plain http without header values is
    // allowed for any host.
    if (carriesValues && scheme == QLatin1String("http") &&
        !RequestChecks::isLocalNetworkHost(url.host()))
        throw CustomServiceError::insecureHeaders(url.host());

    if (post) {
        if (!sentContentType)
            request.setHeader("Content-Type", "application/json");
        // A body of only whitespace is left out, though the POST still carries its content type.
        const QString body = config.body.trimmed();
        if (!body.isEmpty())
            request.body = body.toUtf8();
    }

    const QByteArray bytes = Net::data(request);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Separated from the general parse error below, since the reply may well be JSON and the
    // message should say so.
    if (error.error == QJsonParseError::DeepNesting)
        throw CustomServiceError::tooDeep();
    if (error.error != QJsonParseError::NoError || (!document.isObject() && !document.isArray()))
        throw CustomServiceError::badJSON();
    // Both kinds of root end up as one QJsonValue, so a path may start with an index: "[0].name"
    // works on a reply that is an array.
    const QJsonValue root =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return snapshot(config, root);
}

} // namespace CustomService
