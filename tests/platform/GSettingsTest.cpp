#include "platform/GSettings.h"
#include "Waiting.h"
#include "platform/MotionPreference.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A stand-in "gsettings" first on the PATH for the life of the object: a shell script with
// the given body, or no program at all.
class FakeGSettings {
public:
    explicit FakeGSettings(const std::optional<QByteArray>& body) : m_oldPath(qgetenv("PATH"))
    {
        if (body) {
            QFile script(QDir(m_folder.path()).filePath(QStringLiteral("gsettings")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\n" + *body + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only the stand-in is found as gsettings (or none at all); the shell still finds
        // its tools.
        qputenv("PATH",
                body ? m_folder.path().toUtf8() + ":/usr/bin:/bin" : m_folder.path().toUtf8());
    }
    ~FakeGSettings() { qputenv("PATH", m_oldPath); }
    FakeGSettings(const FakeGSettings&) = delete;
    FakeGSettings& operator=(const FakeGSettings&) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};

// Runs the event loop until the condition holds or a second has passed.
bool waitFor(const std::function<bool()>& done)
{
    return Waiting::until(done, 1000);
}

} // namespace

// The answer comes later, once, whatever way the program ends.
TEST(GSettingsTest, AnswersOnceWithoutBlocking)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> script;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"prints the value", QByteArray("echo \"'$1 $2 $3'\""),
         QStringLiteral("'get org.gnome.desktop.interface enable-animations'\n")},
        {"fails", QByteArray("echo 'No such schema' >&2; exit 1"), std::nullopt},
        {"hangs", QByteArray("exec cat"), std::nullopt}, // waits for input that never comes
        {"is missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const FakeGSettings fake(c.script);
        int calls = 0;
        bool answered = false;
        std::optional<QString> answer;
        QObject context;
        QElapsedTimer clock;
        clock.start();
        GSettings::get(
            QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
            &context,
            [&](std::optional<QString> value) {
                ++calls;
                answered = true;
                answer = value;
            },
            150);
        EXPECT_FALSE(answered) << c.name << ": answered before the loop ran";
        EXPECT_LT(clock.elapsed(), 100) << c.name << ": the start waited for the program";
        ASSERT_TRUE(waitFor([&] { return answered; })) << c.name;
        // The program is gone (killed when it hung) and nothing more is called.
        EXPECT_TRUE(waitFor([&] { return !context.findChild<QProcess*>(); })) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

// Views animate until the desktop says otherwise, and are told when it does.
TEST(GSettingsTest, MotionPreferenceFollowsTheLateAnswer)
{
    const FakeGSettings fake(QByteArray("echo false"));
    MotionPreference::setProvider({});
    int announced = 0;
    QObject context;
    QObject::connect(&MotionPreference::announcer(), &MotionPreferenceSignals::changed, &context,
                     [&] { ++announced; });
    EXPECT_FALSE(MotionPreference::reduceMotion());
    waitFor([&] { return announced > 0; });
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(MotionPreference::reduceMotion());
    MotionPreference::setProvider({});
}
