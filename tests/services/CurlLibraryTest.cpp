#include "services/CurlLibrary.h"
#include "services/Net.h"

#include "FixtureServer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

namespace {

bool curlIsMapped()
{
    return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
}

} // namespace

// Run in a process of its own, which no earlier transfer has opened the library in.
TEST(CurlLibraryDeathTest, IsOpenedByTheFirstTransferAndNotWithTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = curlIsMapped();
            FixtureServer server;
            FixtureServer::Response answer;
            answer.status = 200;
            answer.body = "fetched";
            answer.contentType = "text/plain";
            server.route("/first", answer);
            const QByteArray body = Net::data(QUrl(server.url(QStringLiteral("/first"))));
            std::exit(!before && curlIsMapped() && body == "fetched" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CurlLibrary, ALibraryThatCannotServeIsNamedInTheError)
{
    struct Case {
        const char* soname;
        const char* says;
    };
    const Case cases[] = {
        {"libvantobel-no-such-library.so.9", "The network library could not be loaded: "},
        // A library that opens but has none of the functions.
        {"libz.so.1", "The network library libz.so.1 is not one this program can use: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        const QString error = CurlLibrary::openNamed(c.soname);
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.soname))) << error.toStdString();
    }
    // A failed opening leaves the real library to open.
    EXPECT_EQ(CurlLibrary::open(), QString());
}
