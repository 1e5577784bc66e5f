/*
 * Checks which launch the service picks from an upcoming schedule and how the recorded answer maps
 * onto a snapshot. The small builders make schedules with just the keys a rule depends on, and
 * chosen() reduces the result to a name, so each expectation reads as a contest between named
 * launches. All of it runs against one fixed moment, because the rules hang on seconds before or
 * after now.
 */
#include "widgets/sky/LaunchService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using SkyTesting::utc;

namespace {

const QDateTime now = utc(2026, 12, 20, 12, 0, 0);

// Leaves a key out altogether when its value is nullopt, which lets a test tell a missing time
// from an unreadable one and a missing status from a given one.
QJsonObject launch(const QString& name, const std::optional<QString>& net,
                   const std::optional<QString>& status = std::nullopt)
{
    QJsonObject o{{"name", name}};
    if (net)
        o.insert("net", *net);
    if (status)
        o.insert("status", QJsonObject{{"name", *status}});
    return o;
}

QByteArray schedule(const QJsonArray& results)
{
    return QJsonDocument(QJsonObject{{"results", results}}).toJson(QJsonDocument::Compact);
}

// Errors from choose() pass through, so the same helper serves the cases that expect an exception.
QString chosen(const QJsonArray& results)
{
    return LaunchService::choose(schedule(results), now).launch.name;
}

QString iso(const QDateTime& date)
{
    return SkyFeed::isoText(date);
}

} // namespace

TEST(LaunchService, RecordedScheduleGivesTheEarliestUnfinishedLaunchWithItsPicture)
{
    SkyTesting::Services s;
    s.routeWithImage("/2.2.0/launch/upcoming/", "sky/launches-upcoming.json", "/patch.jpg");
    s.routePicture("/patch.jpg", SkyTesting::jpeg(1600, 900));
    const LaunchSnapshot snapshot = LaunchService::fetch([] { return now; });

    const auto requests = s.server.requests("/2.2.0/launch/upcoming/");
    ASSERT_EQ(requests.size(), 1u);
    // The lower bound sent to the server is 30 seconds before now: 12:00:00 becomes 11:59:30. It
    // matches the grace that the choice rules give a launch that has just gone.
    EXPECT_EQ(requests[0].target, "/2.2.0/launch/upcoming/?limit=10&mode=detailed&net__gte="
                                  "2026-12-20T11:59:30Z");
    EXPECT_EQ(snapshot.name, QStringLiteral("Falcon 9 Block 5 | Starlink Group 6-62"));
    // The fraction of a second in the recorded time survives as 120 ms.
    EXPECT_EQ(snapshot.net, utc(2026, 12, 21, 12, 34, 56).addMSecs(120));
    EXPECT_EQ(snapshot.provider, QStringLiteral("SpaceX"));
    EXPECT_EQ(snapshot.rocket, QStringLiteral("Falcon 9 Block 5"));
    EXPECT_EQ(snapshot.pad, QStringLiteral("Space Launch Complex 40"));
    EXPECT_EQ(snapshot.location, QStringLiteral("Cape Canaveral SFS, FL, USA"));
    EXPECT_EQ(snapshot.status, QStringLiteral("Go for Launch"));
    EXPECT_EQ(snapshot.mission,
              QStringLiteral("A batch of satellites for the Starlink mega-constellation."));
    // The first video without a link is skipped.
    EXPECT_EQ(snapshot.webcast,
              QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk")));
    ASSERT_TRUE(snapshot.patch);
    // The patch was served at 1600 x 900, so its longer side has been brought down to 900.
    EXPECT_EQ(QImage::fromData(*snapshot.patch, "JPEG").width(), 900);

    s.routePicture("/patch.jpg", "missing", 404);
    EXPECT_FALSE(LaunchService::fetch([] { return now; }).patch);
}

TEST(LaunchService, TheChoiceRules)
{
    const QString soon = iso(now.addSecs(3600));
    const QString later = iso(now.addSecs(7200));
    // The grace is inclusive: 30 seconds past still counts as upcoming and wins by being earlier,
    // while 31 seconds past loses to the launch an hour ahead.
    EXPECT_EQ(chosen({launch("edge", iso(now.addSecs(-30))), launch("later", soon)}), "edge");
    EXPECT_EQ(chosen({launch("past", iso(now.addSecs(-31))), launch("later", soon)}), "later");
    EXPECT_EQ(chosen({launch("first", soon), launch("second", soon)}), "first");
    // Every upcoming launch is over: the earliest of them all the same.
    EXPECT_EQ(chosen({launch("done", iso(now.addSecs(-10)), "Launch Successful"),
                      launch("failed", soon, "Launch Failure")}),
              "done");
    // Nothing upcoming: first one without a time, then the first unfinished one.
    EXPECT_EQ(
        chosen({launch("old", iso(now.addDays(-3)), "Go"), launch("undated", std::nullopt, "Go")}),
        "undated");
    // A time that is present but unreadable does not count as missing, so the undated rule passes
    // this launch over and the first unfinished one in the list is taken.
    EXPECT_EQ(
        chosen({launch("old", iso(now.addDays(-3)), "Go"), launch("unreadable", "soon", "Go")}),
        "old");
    // A time without a zone is no time, so it never counts as upcoming.
    EXPECT_EQ(chosen({launch("local", "2026-12-21T10:00:00", "Go"), launch("dated", later)}),
              "dated");
    // Statuses compare exactly.
    EXPECT_EQ(chosen({launch("lower", soon, "launch successful"), launch("next", later)}), "lower");
    EXPECT_EQ(LaunchService::choose(schedule({launch("bare", soon)}), now).launch.status,
              QStringLiteral("Scheduled"));
    EXPECT_EQ(LaunchService::choose(schedule({launch("bare", soon)}), now).launch.provider,
              QStringLiteral("Unknown provider"));

    // An empty schedule, and one whose launches are both past and finished. The second differs
    // from the case above, where a finished launch still wins because it is within the grace.
    const QJsonArray nothing[] = {
        {},
        {launch("over", iso(now.addDays(-1)), "Launch Successful"),
         launch("over too", iso(now.addDays(-2)), "Prelaunch Failure")},
    };
    for (const QJsonArray& results : nothing) {
        try {
            chosen(results);
            ADD_FAILURE();
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::empty);
        }
    }
    // The pad has a location but no name. The throw comes although a good launch stands first, so
    // the whole list is decoded before a choice is made.
    QJsonObject badPad = launch("pad", soon);
    badPad.insert("pad", QJsonObject{{"location", QJsonObject{{"name", "x"}}}});
    EXPECT_THROW(chosen({launch("fine", soon), badPad}), json::DecodeError);
}
