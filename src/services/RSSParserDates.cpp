#include "services/RSSParser.h"

#include <QRegularExpression>
#include <QTime>

// The dates feeds write, in the forms of RFC 822, ISO 8601, JavaScript and asctime.

namespace {

std::optional<int> zoneOffsetSeconds(const QString& zone)
{
    // The zones of RFC 822 and the abbreviations feeds commonly use. Where an abbreviation
    // names several zones, the one feeds mostly mean wins (IST: India).
    static const std::pair<QLatin1StringView, int> named[] = {
        {QLatin1StringView("GMT"), 0},
        {QLatin1StringView("UTC"), 0},
        {QLatin1StringView("UT"), 0},
        {QLatin1StringView("Z"), 0},
        {QLatin1StringView("EST"), -5 * 60},
        {QLatin1StringView("EDT"), -4 * 60},
        {QLatin1StringView("CST"), -6 * 60},
        {QLatin1StringView("CDT"), -5 * 60},
        {QLatin1StringView("MST"), -7 * 60},
        {QLatin1StringView("MDT"), -6 * 60},
        {QLatin1StringView("PST"), -8 * 60},
        {QLatin1StringView("PDT"), -7 * 60},
        {QLatin1StringView("AKST"), -9 * 60},
        {QLatin1StringView("AKDT"), -8 * 60},
        {QLatin1StringView("HST"), -10 * 60},
        {QLatin1StringView("HDT"), -9 * 60},
        {QLatin1StringView("AST"), -4 * 60},
        {QLatin1StringView("ADT"), -3 * 60},
        {QLatin1StringView("NST"), -(3 * 60 + 30)},
        {QLatin1StringView("NDT"), -(2 * 60 + 30)},
        {QLatin1StringView("WET"), 0},
        {QLatin1StringView("WEST"), 60},
        {QLatin1StringView("BST"), 60},
        {QLatin1StringView("IST"), 5 * 60 + 30},
        {QLatin1StringView("CET"), 60},
        {QLatin1StringView("CEST"), 2 * 60},
        {QLatin1StringView("MET"), 60},
        {QLatin1StringView("MEST"), 2 * 60},
        {QLatin1StringView("MEZ"), 60},
        {QLatin1StringView("MESZ"), 2 * 60},
        {QLatin1StringView("EET"), 2 * 60},
        {QLatin1StringView("EEST"), 3 * 60},
        {QLatin1StringView("MSK"), 3 * 60},
        {QLatin1StringView("SAST"), 2 * 60},
        {QLatin1StringView("WAT"), 60},
        {QLatin1StringView("CAT"), 2 * 60},
        {QLatin1StringView("EAT"), 3 * 60},
        {QLatin1StringView("PKT"), 5 * 60},
        {QLatin1StringView("ICT"), 7 * 60},
        {QLatin1StringView("WIB"), 7 * 60},
        {QLatin1StringView("HKT"), 8 * 60},
        {QLatin1StringView("SGT"), 8 * 60},
        {QLatin1StringView("AWST"), 8 * 60},
        {QLatin1StringView("JST"), 9 * 60},
        {QLatin1StringView("KST"), 9 * 60},
        {QLatin1StringView("ACST"), 9 * 60 + 30},
        {QLatin1StringView("ACDT"), 10 * 60 + 30},
        {QLatin1StringView("AEST"), 10 * 60},
        {QLatin1StringView("AEDT"), 11 * 60},
        {QLatin1StringView("NZST"), 12 * 60},
        {QLatin1StringView("NZDT"), 13 * 60},
        // US zones written without the season: the standard offset, as readers take them.
        {QLatin1StringView("ET"), -5 * 60},
        {QLatin1StringView("CT"), -6 * 60},
        {QLatin1StringView("MT"), -7 * 60},
        {QLatin1StringView("PT"), -8 * 60},
        {QLatin1StringView("AT"), -4 * 60},
        {QLatin1StringView("AKT"), -9 * 60},
        {QLatin1StringView("Etc/GMT"), 0},
        {QLatin1StringView("Etc/UTC"), 0},
    };
    for (const auto& [name, minutes] : named) {
        if (zone.compare(name, Qt::CaseInsensitive) == 0)
            return minutes * 60;
    }
    // RFC 822's one-letter military zones have their signs reversed in the standard itself;
    // RFC 2822 reads them as an unknown offset, which is UTC.
    if (zone.size() == 1 && zone.front().isLetter() &&
        zone.compare(QLatin1String("J"), Qt::CaseInsensitive) != 0)
        return 0;
    // "+hhmm", "+hh:mm", "+hh", and after "GMT", "UTC" or "UT" also "+h" ("GMT+1").
    thread_local const QRegularExpression numeric(
        QStringLiteral("^(GMT|UTC|UT)?([+-])(\\d{1,2})(?::?(\\d{2}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = numeric.match(zone);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).size() != 2))
        return std::nullopt;
    const int hours = m.captured(3).toInt();
    const int minutes = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return m.captured(2) == QLatin1String("-") ? -seconds : seconds;
}

std::optional<QDateTime> makeDate(int year, int month, int day, int hour, int minute, int second,
                                  int millisecond, const QString& zone)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    const auto offset = zoneOffsetSeconds(zone);
    if (!date.isValid() || !time.isValid() || !offset)
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, *offset).toUTC();
}

// The zone a date text names in the capture, UTC when it names none.
QString zoneOrUTC(const QRegularExpressionMatch& match, int group)
{
    return match.hasCaptured(group) ? match.captured(group) : QStringLiteral("Z");
}

// The fraction of a second written after the point, in whole milliseconds (cut, not rounded,
// so that a time never moves into the next second).
int milliseconds(const QString& digits)
{
    return digits.isEmpty() ? 0 : (digits + QStringLiteral("00")).left(3).toInt();
}

// English month names, abbreviated ("Mar", "Sept") or in full, in any letter case.
int monthFromName(const QString& name)
{
    static const std::array months{"january",   "february", "march",    "april",
                                   "may",       "june",     "july",     "august",
                                   "september", "october",  "november", "december"};
    const QString lowered = name.toLower();
    for (std::size_t i = 0; i < months.size(); ++i) {
        const QLatin1StringView full(months[i]);
        if (lowered == full || lowered == full.left(3) || (i == 8 && lowered == u"sept"))
            return int(i) + 1;
    }
    return 0;
}

// English weekday names, abbreviated or in full, in any letter case.
bool isWeekdayName(const QString& name)
{
    static const std::array days{"monday", "tuesday",  "wednesday", "thursday",
                                 "friday", "saturday", "sunday"};
    const QString lowered = name.toLower();
    for (const char* day : days) {
        const QLatin1StringView full(day);
        if (lowered == full || lowered == full.left(3))
            return true;
    }
    return false;
}

// Where the parts of a date stand among a match's groups: the weekday's name first, the
// month's second, the minutes and seconds after the hour.
struct DateGroups {
    int year, day, hour, zone;
};

// The date a match of a form with an English weekday and month gives.
std::optional<QDateTime> namedDate(const QRegularExpressionMatch& m, DateGroups groups)
{
    const int month = monthFromName(m.captured(2));
    if (!isWeekdayName(m.captured(1)) || month == 0)
        return std::nullopt;
    return makeDate(m.captured(groups.year).toInt(), month, m.captured(groups.day).toInt(),
                    m.captured(groups.hour).toInt(), m.captured(groups.hour + 1).toInt(),
                    m.captured(groups.hour + 2).toInt(), 0, zoneOrUTC(m, groups.zone));
}

} // namespace

std::optional<QDateTime> RSSParser::parseDate(const QString& written)
{
    // Runs of white space count as one space ("Thu,  5 Apr"); a trailing comment naming the
    // zone ("+0100 (CET)") says nothing the offset does not.
    QString text = written.simplified();
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            text = text.left(open).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;

    // RFC 822 and its relatives: "[EEE[,]] d MMM[,] yy[yy] [HH:mm[:ss[.fff]] [zone]]", the
    // day, month and year also joined by dashes ("06-Nov-94"), the weekday's comma also
    // without a space after it ("Fri,24 Nov").
    thread_local const QRegularExpression rfc822(QStringLiteral(
        R"re(^(?:([A-Za-z]+)\.?(?:, ?| ))?(\d{1,2})[ -]([A-Za-z]+)\.?,?[ -](\d{4}|\d{2}))re"
        R"re((?:,? (\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)? ?([A-Za-z+-]\S*)?)?$)re"));
    if (const auto m = rfc822.match(text); m.hasMatch()) {
        const int month = monthFromName(m.captured(3));
        if ((m.hasCaptured(1) && !isWeekdayName(m.captured(1))) || month == 0)
            return std::nullopt;
        int year = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            year += year < 70 ? 2000 : 1900;
        return makeDate(year, month, m.captured(2).toInt(), m.captured(5).toInt(),
                        m.captured(6).toInt(), m.captured(7).toInt(), milliseconds(m.captured(8)),
                        zoneOrUTC(m, 9));
    }

    // ISO 8601 as feeds write it: "yyyy-MM[-dd[Thh:mm[:ss[.fff]]zone]]", a space for the "T".
    thread_local const QRegularExpression iso8601(
        QStringLiteral(R"re(^(\d{4})-(\d{1,2})(?:-(\d{1,2})(?:[Tt ](\d{1,2}):(\d{2}))re"
                       R"re((?::(\d{2})(?:[.,](\d+))?)? ?([A-Za-z+-]\S*)?)?)?$)re"));
    // The same without separators: "yyyyMMdd[Thhmm[ss[.fff]]zone]".
    thread_local const QRegularExpression basic(
        QStringLiteral(R"re(^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(?:(\d{2})(?:[.,](\d+))?)?)re"
                       R"re((Z|[+-]\d{2}(?::?\d{2})?)?)?$)re"));
    // A W3C date of a year alone: "yyyy".
    thread_local const QRegularExpression yearOnly(QStringLiteral(R"re(^(\d{4})$)re"));
    if (const auto m = yearOnly.match(text); m.hasMatch())
        return makeDate(m.captured(1).toInt(), 1, 1, 0, 0, 0, 0, QStringLiteral("Z"));
    for (const auto* pattern : {&iso8601, &basic}) {
        const auto m = pattern->match(text);
        if (!m.hasMatch())
            continue;
        const int year = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        if (!m.hasCaptured(3))
            return makeDate(year, month, 1, 0, 0, 0, 0, QStringLiteral("Z"));
        const int day = m.captured(3).toInt();
        return makeDate(year, month, day, m.captured(4).toInt(), m.captured(5).toInt(),
                        m.captured(6).toInt(), milliseconds(m.captured(7)), zoneOrUTC(m, 8));
    }

    // JavaScript's date text: "EEE MMM d yyyy HH:mm[:ss] [zone]" ("GMT+0200" and the like).
    thread_local const QRegularExpression script(
        QStringLiteral(R"re(^([A-Za-z]+),? ([A-Za-z]+) (\d{1,2}),? (\d{4}),? (\d{1,2}):(\d{2}))re"
                       R"re((?::(\d{2}))?(?: ([A-Za-z+-]\S*))?$)re"));
    if (const auto m = script.match(text); m.hasMatch())
        return namedDate(m, {.year = 4, .day = 3, .hour = 5, .zone = 8});

    // asctime, which HTTP reads in UTC: "EEE MMM d HH:mm:ss [zone] yyyy".
    thread_local const QRegularExpression asctime(
        QStringLiteral(R"re(^([A-Za-z]+) ([A-Za-z]+) (\d{1,2}) (\d{1,2}):(\d{2}):(\d{2}))re"
                       R"re((?: ([A-Za-z+-]\S*))? (\d{4})$)re"));
    if (const auto m = asctime.match(text); m.hasMatch())
        return namedDate(m, {.year = 8, .day = 3, .hour = 4, .zone = 7});
    return std::nullopt;
}
