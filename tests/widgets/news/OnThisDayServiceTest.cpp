/*
 * Tests the On This Day service against a local HTTP server: the two lists it asks for, the
 * snapshot it builds from them and the error when neither has events. The fixture points the
 * feed's host at that server, and a test sets its routes before it calls fetch(). The rules for
 * choosing events, for repeats and for the date are tested without a server, by calling the
 * service's functions on hand-made input.
 */
#include "widgets/news/OnThisDayService.h"

#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Candidate = OnThisDayService::Candidate;

const QString base = "/feed/v1/wikipedia/en/onthisday";

// `thumbnail` and `page` have an effect only with a title, because both live inside the page
// object; an entry without a title has no "pages" key at all.
QJsonObject entry(qint64 year, const QString& text, const QString& title = {},
                  const QString& thumbnail = {}, const QString& page = {})
{
    QJsonObject e{{"year", year}, {"text", text}};
    if (!title.isEmpty()) {
        QJsonObject p{{"title", title}, {"extract", title + " extract"}};
        if (!thumbnail.isEmpty())
            p.insert("thumbnail", QJsonObject{{"source", thumbnail}});
        if (!page.isEmpty())
            p.insert("content_urls", QJsonObject{{"desktop", QJsonObject{{"page", page}}}});
        e.insert("pages", QJsonArray{p});
    }
    return e;
}

// The service looks for entries under the list's own name, so a body with another key, as in the
// test for no data, counts as a list without events.
FixtureServer::Response list(const QString& key, const QJsonArray& entries)
{
    FixtureServer::Response r;
    r.body = QJsonDocument(QJsonObject{{key, entries}}).toJson().toStdString();
    return r;
}

Candidate candidate(qint64 year, bool picture)
{
    Candidate c;
    c.year = year;
    c.id = QString::number(year);
    if (picture)
        c.thumbnail = QUrl("https://img.example/" + c.id);
    return c;
}

std::vector<qint64> years(const std::vector<Candidate>& list)
{
    std::vector<qint64> out;
    for (const auto& c : list)
        out.push_back(c.year);
    return out;
}

class OnThisDayServiceTest : public ::testing::Test {
protected:
    FixtureServer server;
    TempHome home;
    // 9 March, shortly after local midnight.
    const QTimeZone zone{QByteArray("Europe/Berlin")};
    // 00:10 in Berlin on 9 March is 23:10 UTC on the 8th, so a request for 03/09 proves that the
    // day is taken in the given zone and not in UTC.
    const QDateTime now{QDate(2026, 3, 9), QTime(0, 10), QTimeZone(QByteArray("Europe/Berlin"))};
    OnThisDayServiceTest() { home.setHosts(QJsonObject{{"wikimediaFeed", server.baseUrl()}}); }
};

} // namespace

TEST_F(OnThisDayServiceTest, AsksForTodayAndBuildsTheSnapshotWithSmallPictures)
{
    // 2000 by 1000 has to come back as 700 by 350, with its shape unchanged, and as JPEG although
    // it is sent as PNG.
    QImage big(2000, 1000, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(big);
    FixtureServer::Response picture;
    picture.body = png.toStdString();
    picture.contentType = "image/png";
    server.route("/pic.png", picture);

    const QString pic = server.url("/pic.png");
    server.route((base + "/selected/03/09").toStdString(),
                 list("selected", {entry(1969, "Landing (pictured)  on\nthe Moon.", "Apollo_11",
                                         pic, "https://en.wikipedia.org/wiki/Apollo_11"),
                                   entry(1800, "Wrong page link", "Odd", {}, "javascript:x()"),
                                   QJsonObject{{"year", 1.5}, {"text", "fractional"}}}));
    server.route((base + "/events/03/09").toStdString(),
                 list("events", {entry(1969, "Landing (pictured)  on\nthe Moon.", "Apollo_11", pic),
                                 entry(1066, "No pages at all")}));

    const OnThisDaySnapshot snapshot = OnThisDayService::fetch(now, zone);
    EXPECT_EQ(server.requests((base + "/selected/03/09").toStdString()).size(), 1u);
    EXPECT_EQ(server.requests((base + "/events/03/09").toStdString()).size(), 1u);
    EXPECT_EQ(snapshot.date, QDateTime(QDate(2026, 3, 9), QTime(0, 0), zone));
    EXPECT_EQ(snapshot.credit, "Wikipedia · On This Day");

    // The repeated event counts once; the entry of the wrong type is left out alone.
    ASSERT_EQ(snapshot.items.size(), 3u);
    // The page title's underscore becomes a space, "(pictured)" goes, and the double space and the
    // line break shrink to single spaces. The extract stays as sent, underscore included.
    const auto& moon = snapshot.items[0];
    EXPECT_EQ(moon.year, 1969);
    EXPECT_EQ(moon.title, "Apollo 11");
    EXPECT_EQ(moon.eventText, "Landing on the Moon.");
    EXPECT_EQ(moon.summary, "Apollo_11 extract");
    EXPECT_EQ(moon.link, QUrl("https://en.wikipedia.org/wiki/Apollo_11"));
    ASSERT_TRUE(moon.image);
    // QBuffer asks for a non-const array; opened read-only, it leaves the bytes as they are.
    QBuffer read(const_cast<QByteArray*>(&*moon.image));
    read.open(QIODevice::ReadOnly);
    QImageReader reader(&read);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(700, 350));

    EXPECT_EQ(snapshot.items[1].year, 1800);
    EXPECT_FALSE(snapshot.items[1].link) << "only web links are kept";
    // An entry without a page is titled by its own sentence, shown once.
    EXPECT_EQ(snapshot.items[2].title, "No pages at all");
    EXPECT_FALSE(snapshot.items[2].eventText);
    EXPECT_EQ(snapshot.items[2].summary, "");
    EXPECT_FALSE(snapshot.items[2].link);
    EXPECT_FALSE(snapshot.items[2].image);
}

TEST_F(OnThisDayServiceTest, OneListAloneServesAndNoListMeansNoData)
{
    FixtureServer::Response down;
    down.status = 500;
    server.route((base + "/selected/03/09").toStdString(), down);
    server.route((base + "/events/03/09").toStdString(),
                 list("events", {entry(1200, "Only event")}));
    const auto snapshot = OnThisDayService::fetch(now, zone);
    ASSERT_EQ(snapshot.items.size(), 1u);
    // A page-less entry: its sentence is the title.
    EXPECT_EQ(snapshot.items[0].title, "Only event");

    // Takes the place of the earlier answer. Now one list fails with 500 and the other has no
    // entries under its key, so fetch() has to throw; FAIL() is reached only if it returns.
    server.route((base + "/events/03/09").toStdString(), list("other", {}));
    try {
        OnThisDayService::fetch(now, zone);
        FAIL() << "no events";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "No data available right now.");
    }
}

TEST(OnThisDayChoiceTest, TheLeadAndFourPicksSpreadOverTheYears)
{
    // The first candidate with a picture leads; the picks are the oldest, the newest and the
    // ones at a third and two thirds of the pool.
    EXPECT_EQ(years(OnThisDayService::choose({candidate(1500, false), candidate(1969, true),
                                              candidate(1815, true), candidate(2001, true),
                                              candidate(1066, true), candidate(1776, true)})),
              (std::vector<qint64>{2001, 1969, 1815, 1776, 1066}));

    // The list holds eight: 3000 leads and the other seven are the pool. Of its indexes 0 to 6 the
    // picks are 0, 2, 4 and 6, which are 1000, 1002, 1004 and 1006.
    std::vector<Candidate> seven{candidate(3000, true)};
    for (int i = 0; i < 7; ++i)
        seven.push_back(candidate(1000 + i, true));
    EXPECT_EQ(years(OnThisDayService::choose(seven)),
              (std::vector<qint64>{3000, 1006, 1004, 1002, 1000}));

    // A pool of three, then the oldest without a picture fills the last place.
    EXPECT_EQ(years(OnThisDayService::choose({candidate(3000, true), candidate(10, false),
                                              candidate(20, true), candidate(30, true),
                                              candidate(40, true), candidate(5, false)})),
              (std::vector<qint64>{3000, 40, 30, 20, 5}));
    // A sole event is chosen even without a picture.
    EXPECT_EQ(years(OnThisDayService::choose({candidate(7, false)})), (std::vector<qint64>{7}));
}

TEST(OnThisDayChoiceTest, RepeatsGoByYearTitleAndTheFirstSixtyCharacters)
{
    // The texts of the first two differ only in their 61st character. The last entry has no text
    // and is no candidate, so three are found; the one of 1901 differs by its year and stays,
    // which leaves two.
    const QString head = QString("s").repeated(60);
    const QByteArray body =
        QJsonDocument(QJsonObject{{"events", QJsonArray{entry(1900, head + "A", "Same"),
                                                        entry(1900, head + "B", "Same"),
                                                        entry(1901, head + "A", "Same"),
                                                        QJsonObject{{"year", 1902}}}}})
            .toJson();
    auto found = OnThisDayService::candidates(body, "events");
    ASSERT_EQ(found.size(), 3u);
    // The summary is the page extract, so the first two are one event.
    EXPECT_EQ(OnThisDayService::unique(found).size(), 2u);
    // 23:30 UTC on 4 July is 08:30 on 5 July in Tokyo, and the zone's day is the one written,
    // month first.
    EXPECT_EQ(
        OnThisDayService::dateText(QDateTime(QDate(2026, 7, 4), QTime(23, 30), QTimeZone::utc()),
                                   QTimeZone(QByteArray("Asia/Tokyo"))),
        "07/05");
}
