#include "platform/SystemTimeZone.h"

#include <gtest/gtest.h>

namespace {

// Sets the TZ variable (which Qt reads first) for the life of the object.
class ZoneVariable {
public:
    explicit ZoneVariable(const QByteArray& zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~ZoneVariable()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        SystemTimeZone::refresh();
    }
    ZoneVariable(const ZoneVariable&) = delete;
    ZoneVariable& operator=(const ZoneVariable&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The zone is looked up once; a change is seen after a refresh (which the watch of the zone
// files triggers), not on every call.
TEST(SystemTimeZoneTest, KeepsTheZoneUntilRefreshed)
{
    const ZoneVariable tokyo("Asia/Tokyo");
    SystemTimeZone::refresh();
    EXPECT_EQ(SystemTimeZone::zone().id(), QByteArray("Asia/Tokyo"));

    qputenv("TZ", "America/Lima");
    EXPECT_EQ(SystemTimeZone::zone().id(), QByteArray("Asia/Tokyo"));
    SystemTimeZone::refresh();
    EXPECT_EQ(SystemTimeZone::zone().id(), QByteArray("America/Lima"));

    // The current moment carries the zone's wall clock.
    const QDateTime now = SystemTimeZone::now();
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    EXPECT_LE(std::abs(now.secsTo(utc)), 2);
    EXPECT_EQ(now.offsetFromUtc(), -5 * 3600);
}
