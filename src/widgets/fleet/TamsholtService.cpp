/*
 * Fetches a hub's metrics page and turns it into a snapshot of counts. fetch checks the host, then
 * the stored token and where it may go, and only then sends the request; the body is decoded,
 * parsed into a MetricMap and reduced to figures by snapshot. Each step that fails returns at once
 * with an error text, so a later step can rely on the earlier ones. The parsing functions keep no
 * state and depend only on their arguments.
 */
#include "TamsholtService.h"

#include "model/SaturatingInt.h"
#include "platform/Keychain.h"
#include "widgets/fleet/FleetRequest.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace TamsholtService {

namespace {

bool isSpaceSeparator(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // Line breaks are in neither group.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Trims spaces, tabs and the other space separators, but no line breaks.
QString trimmedSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceSeparator(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceSeparator(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

TamsholtSnapshot failed(const QString& text, const QDateTime& now)
{
    // Failures are stamped with a time too, so the tile can show when the attempt was made.
    TamsholtSnapshot snapshot;
    snapshot.updated = now;
    snapshot.error = text;
    return snapshot;
}

} // namespace

std::optional<QString> storedAPIKey(const QUuid& widgetID)
{
    return Keychain::value(FleetRequest::account(widgetID), keychainService);
}

bool setAPIKey(const std::optional<QString>& key, const QUuid& widgetID, const QString& origin)
{
    return FleetRequest::storeKey(keychainService, FleetRequest::account(widgetID), key, origin);
}

std::optional<double> parseValue(const QString& text)
{
    QString value = trimmedSpaces(text);
    // For " 3 1700000000" the trim gives "3 1700000000" and the cut at the first space leaves "3".
    // An empty rest yields nothing, because cNumber refuses empty text.
    if (const qsizetype space = value.indexOf(QLatin1Char(' ')); space >= 0)
        value = trimmedSpaces(value.left(space));
    return FleetRequest::cNumber(value);
}

std::optional<Sample> parseSample(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('{'));
    if (open >= 0) {
        // The labels end at the first "}" after the "{" (text where a "}" comes first, such
        // as a script, is no sample either way).
        const qsizetype close = line.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            return std::nullopt;
        // For tamsholt_hosts_by_status{status="online"} 12 the name is the text before the brace,
        // the labels are status="online" and the rest, " 12", is read as 12. parseValue takes care
        // of the leading space.
        const std::optional<double> value = parseValue(line.mid(close + 1));
        if (!value)
            return std::nullopt;
        return Sample{line.left(open), line.mid(open + 1, close - open - 1), *value};
    }
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return std::nullopt;
    // Without braces the line splits at its first space, and all that follows has to read as one
    // number: "tamsholt_hosts 12" gives 12.
    const std::optional<double> value = FleetRequest::cNumber(line.mid(space + 1));
    if (!value)
        return std::nullopt;
    return Sample{line.left(space), QString(), *value};
}

MetricMap parsePrometheus(const QString& text)
{
    MetricMap metrics;
    int lines = 0;
    qsizetype start = 0;
    // Blank lines and comments count towards maxLines as well, so the limit bounds the work done
    // on a page, not just the samples kept.
    while (start < text.size() && lines < maxLines) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        // The last line may lack a line break.
        if (end < 0)
            end = text.size();
        // A line ending in CR LF ends like any other; the CR is no part of it.
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        const QString line = trimmedSpaces(text.mid(start, stop - start));
        // Moves on before any of the skips below; a "continue" ahead of this step would read the
        // same line forever.
        start = end + 1;
        ++lines;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::optional<Sample> sample = parseSample(line);
        if (!sample)
            continue;
        // Reached only with a valid sample, so a name that appears in the map has at least one
        // series. fetch relies on this when it looks for known names.
        auto& metric = metrics[sample->name];
        const auto existing = metric.find(sample->labels);
        // A repeated series takes its latest value even when the metric is full. Only a new series
        // is dropped once 1,000 are kept.
        if (existing != metric.end()) {
            existing->second = sample->value;
        } else if (metric.size() < maxSeries) {
            metric.emplace(sample->labels, sample->value);
        }
    }
    return metrics;
}

qint64 figure(const MetricMap& metrics, const QString& name,
              const std::map<QString, QString>& filter)
{
    const auto metric = metrics.find(name);
    if (metric == metrics.end() || metric->second.empty())
        return 0;
    if (!filter.empty()) {
        // std::map keeps the label names in ascending order already.
        QStringList parts;
        // Two filters a=1 and b=2 render as a="1",b="2", so they match only labels that stand side
        // by side in that order.
        for (const auto& [label, value] : filter)
            parts << label + QStringLiteral("=\"") + value + QLatin1Char('"');
        const QString wanted = parts.join(QLatin1Char(','));
        for (const auto& [labels, value] : metric->second) {
            // The first match in the order of the label texts wins; series are not added up. A
            // region="x",status="online" series matches the filter status="online".
            if (labels.contains(wanted))
                return saturating::fromDouble(value);
        }
        // A filter without a match does not fall back to another series, whose number would mean
        // something else.
        return 0;
    }
    const auto unlabelled = metric->second.find(QString());
    // begin() is valid because an empty metric returned above. It is the series with the lowest
    // label text, so the choice does not depend on the order of the page.
    const double value =
        unlabelled != metric->second.end() ? unlabelled->second : metric->second.begin()->second;
    // cNumber accepts "inf", "nan" and values beyond 64 bits, for which a plain cast to an integer
    // would be undefined.
    return saturating::fromDouble(value);
}

TamsholtSnapshot snapshot(const MetricMap& m, const QDateTime& now)
{
    // A metric missing from the map becomes 0 here, indistinguishable from a real 0. That is why
    // fetch checks for known names before calling this.
    TamsholtSnapshot s;
    s.hosts = figure(m, QStringLiteral("tamsholt_hosts"));
    s.hostsOnline = figure(m, QStringLiteral("tamsholt_hosts_by_status"),
                           {{QStringLiteral("status"), QStringLiteral("online")}});
    s.pendingChanges = figure(m, QStringLiteral("tamsholt_pending_changes"));
    s.securityHostsWithUpdates = figure(m, QStringLiteral("tamsholt_security_hosts_with_updates"));
    s.securityPackages = figure(m, QStringLiteral("tamsholt_security_packages_with_updates"));
    s.exposureHostsWithFindings =
        figure(m, QStringLiteral("tamsholt_exposure_hosts_with_findings"));
    s.exposureFindings = figure(m, QStringLiteral("tamsholt_exposure_findings"));
    s.complianceFailing = figure(m, QStringLiteral("tamsholt_compliance_hosts_failing"));
    s.alertsPending = figure(m, QStringLiteral("tamsholt_alerts_pending"));
    s.updated = now;
    return s;
}

TamsholtSnapshot fetch(const TamsholtConfig& config, const QUuid& widgetID, const Clock& clock)
{
    // Called when a result is built, so the stamp is the time after the wait for the answer, not
    // the time of the call.
    const auto now = [&] { return clock ? clock() : QDateTime::currentDateTimeUtc(); };
    // This lambda hides the function of the same name, so the call inside it needs the namespace.
    const auto failed = [&](const QString& text) { return TamsholtService::failed(text, now()); };
    const QString host = FleetRequest::normalizedHost(config.host);
    if (host.isEmpty())
        return failed(QStringLiteral("Tamsholt host not configured"));
    const std::optional<QUrl> url = FleetRequest::joinedUrl(host, QStringLiteral("/metrics"));
    if (!url)
        return failed(QStringLiteral("Invalid Tamsholt host URL"));

    Net::Request request(*url);
    request.setHeader("Accept", "text/plain");
    const QString account = FleetRequest::account(widgetID);
    const Keychain::Reading stored = Keychain::read(account, keychainService);
    // Without knowing whether a token is stored, nothing is sent: not even unauthenticated.
    if (stored.result == Keychain::Result::NoAnswer)
        return failed(Keychain::waitingText());
    // No keyring runs, and a token was saved for this widget: it cannot be sent.
    if (FleetRequest::keyNeedsKeyring(stored, keychainService, account))
        return failed(Keychain::keyringNeededText());
    // An empty stored token counts as none: the request then goes out without an Authorization
    // header.
    const QString key = stored.found().value_or(QString());
    if (!key.isEmpty()) {
        // A token goes only to the origin it was saved for. One stored before origins were
        // recorded is bound to this host the first time it is found, and then stays with it.
        const QString here = FleetRequest::originOf(url->toString());
        QString saved = FleetRequest::keyOrigin(keychainService, account);
        if (saved.isEmpty() && !here.isEmpty()) {
            saved = here;
            FleetRequest::setKeyOrigin(keychainService, account, saved);
        }
        // Two empty origins would compare equal, so an address without an origin has to be refused
        // by the first test.
        if (saved.isEmpty() || saved != here)
            return failed(QStringLiteral(
                "The stored Tamsholt bearer token was saved for another address, so it is not "
                "sent to this one. Enter the token again in the widget's settings."));
        if (!FleetRequest::mayCarryKey(*url))
            return failed(QStringLiteral("Tamsholt bearer tokens are sent only over https, except "
                                         "to this computer or a private network. Use an https "
                                         "address for \u201c") +
                          url->host() + QStringLiteral("\u201d."));
        request.setHeader("Authorization", "Bearer " + key.toUtf8());
    }

    const Net::Session session = FleetRequest::session();
    const std::vector<Net::Result> results = Net::dataAll({request}, session);
    const Net::Result& result = results.front();
    // Has to come before the status check: a request that threw has status 0 and would otherwise
    // be reported as "HTTP 0" instead of with its own message.
    if (FleetRequest::threw(result))
        return failed(result.errorMessage());
    const long status = FleetRequest::statusOf(result);
    // Other success codes, such as 204, are reported as failures too.
    if (status != 200)
        return failed(QStringLiteral("Tamsholt returned HTTP ") + QString::number(status) +
                      QStringLiteral(" \u2014 check the API key and host"));

    // Stateless makes a character cut off at the end of the body an error; otherwise the decoder
    // would hold it back, waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError is meaningful only after this line.
    const QString text = decoder.decode(result.body);
    if (decoder.hasError())
        return failed(QStringLiteral("Unable to decode Tamsholt metrics"));
    const MetricMap metrics = parsePrometheus(text);
    // A page without any of the server's figures (a login page, an empty answer) is no
    // reading: it must not replace the last figures with zeros.
    static const char* const shown[] = {"tamsholt_hosts",
                                        "tamsholt_hosts_by_status",
                                        "tamsholt_pending_changes",
                                        "tamsholt_security_hosts_with_updates",
                                        "tamsholt_security_packages_with_updates",
                                        "tamsholt_exposure_hosts_with_findings",
                                        "tamsholt_exposure_findings",
                                        "tamsholt_compliance_hosts_failing",
                                        "tamsholt_alerts_pending"};
    // One known name is enough; the other figures then read 0. The list repeats the names used in
    // snapshot, and a metric added only there would not count as a sign of a valid page.
    if (std::none_of(std::begin(shown), std::end(shown),
                     [&](const char* name) { return metrics.count(QLatin1String(name)) > 0; }))
        return failed(QStringLiteral("Unable to decode Tamsholt metrics"));
    return snapshot(metrics, now());
}

} // namespace TamsholtService
