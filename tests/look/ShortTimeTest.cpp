/*
 * Runs one morning and one evening time through the separate views that show a time of day, and
 * expects the same text from each under a 12-hour, a 24-hour and the C locale. The locale is
 * switched through the process-wide default, so each case must restore it before the next begins.
 */
#include "look/ShortTime.h"
#include "tiles/TileClock.h"
#include "tiles/WeatherSkyView.h"
#include "widgets/network/GeoIPViews.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Puts the default locale back however the test ends.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~DefaultLocale() { QLocale::setDefault(m_before); }

private:
    // Default-constructed before the constructor's body runs, so it holds the default locale from
    // before the switch.
    QLocale m_before;
};

} // namespace

// Every time of day follows the locale's own 12- or 24-hour rule, never seconds; the C and
// POSIX locales count 24 hours.
TEST(ShortTimeTest, EveryTimeOfDayFollowsTheLocalesClock)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime morning(QDate(2024, 3, 14), QTime(8, 17, 42), utc);
    const QDateTime evening(QDate(2024, 3, 14), QTime(19, 5, 9), utc);
    const struct {
        const char* locale;
        QString morning, evening;
    } cases[] = {
        {"en_US", QStringLiteral("8:17\u202fAM"), QStringLiteral("7:05\u202fPM")},
        {"de_DE", QStringLiteral("08:17"), QStringLiteral("19:05")},
        {"C", QStringLiteral("08:17"), QStringLiteral("19:05")},
    };
    for (const auto& c : cases) {
        const DefaultLocale locale(c.locale);
        // Makes the narrow no-break space before AM and PM a plain one on both sides, so that
        // either spelling passes.
        const auto same = [](QString text) { return text.replace(u'\u202f', u' '); };
        EXPECT_EQ(same(ShortTime::text(morning.time())), same(c.morning)) << c.locale;
        EXPECT_EQ(same(ShortTime::text(evening.time())), same(c.evening)) << c.locale;
        EXPECT_EQ(same(DateTexts::sunTime(morning, utc)), same(c.morning)) << c.locale;
        // With false the text is about the evening edge: "Sunset 7:05 PM" in en_US, "Sunset 19:05"
        // in de_DE.
        EXPECT_EQ(same(WeatherSkyView::edgeTimeText(false, morning, evening, utc)),
                  same(QStringLiteral("Sunset ") + c.evening))
            << c.locale;
        EXPECT_EQ(same(GeoIPStatsView::localTime(QStringLiteral("UTC"), evening)), same(c.evening))
            << c.locale;
    }
}
