/*
 * Checks the stored forms and defaults of the timer, task list and calculator settings. The table
 * test covers reading and writing, the second test ties the defaults used in reading to those
 * offered in code, and the last pins the names, titles and order of the calculator styles. The
 * three types differ in strictness: a timer or task list can be read from an empty object, a
 * calculator cannot.
 */
#include "model/CalculatorTypes.h"
#include "model/TaskListTypes.h"
#include "model/TimerTypes.h"

#include "TypeCaseTable.h"

namespace {

using namespace typecases;

TEST(DeskToolTypes, StoredForms)
{
    const QJsonValue item = parse(
        R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Water plants","done":true})");
    // Two tasks that differ in id and done, the second derived from the first. With two of them an
    // error path has to name the right index, as in tasks[1].done.
    const QJsonValue tasks = QJsonObject{
        {"tasks", QJsonArray{item, with(with(item, "id", "00000000-0000-0000-0000-00000000002A"),
                                        "done", false)}}};

    // Timer keys may be missing or null. The length and the alarm switch then take their defaults,
    // while endDate and pausedRemaining stay absent and are not written. A length of -5 is kept as
    // stored, so code that uses it cannot count on a positive number. Types are strict: 1 is not
    // accepted for a switch, nor 1.5 for whole seconds. A task has no defaults, and one incomplete
    // task fails the whole list.
    run({
        gives<TimerConfig>("timer, empty object", QJsonObject(),
                           parse(R"({"durationSeconds":300,"alarmActive":false})")),
        gives<TimerConfig>("timer, null keys",
                           parse(R"({"durationSeconds":null,"alarmActive":null,"endDate":null})"),
                           parse(R"({"durationSeconds":300,"alarmActive":false})")),
        same<TimerConfig>("timer, idle", parse(R"({"durationSeconds":1500,"alarmActive":false})")),
        same<TimerConfig>("timer, running", parse(R"({"durationSeconds":600,"endDate":760000000.5,
                              "alarmActive":false})")),
        same<TimerConfig>("timer, paused", parse(R"({"durationSeconds":600,"pausedRemaining":412,
                              "alarmActive":false})")),
        same<TimerConfig>("timer, ringing", parse(R"({"durationSeconds":60,"alarmActive":true})")),
        same<TimerConfig>("timer, length kept unclamped",
                          parse(R"({"durationSeconds":-5,"alarmActive":false})")),
        fails<TimerConfig>("timer, length as text", parse(R"({"durationSeconds":"300"})"),
                           "durationSeconds"),
        fails<TimerConfig>("timer, fractional remaining", parse(R"({"pausedRemaining":1.5})"),
                           "pausedRemaining"),
        fails<TimerConfig>("timer, end date as text", parse(R"({"endDate":"tomorrow"})"),
                           "endDate"),
        fails<TimerConfig>("timer, alarm as number", parse(R"({"alarmActive":1})"), "alarmActive"),

        same<TodoItem>("task", item),
        missing<TodoItem>("task without done", without(item, "done"), "done"),
        missing<TodoItem>("task without title", without(item, "title"), "title"),
        fails<TodoItem>("task, id not a UUID", with(item, "id", "42"), "id"),
        same<TaskListConfig>("task list", tasks),
        gives<TaskListConfig>("task list, empty object", QJsonObject(), parse(R"({"tasks":[]})")),
        missing<TaskListConfig>("task list, one item without done", without(tasks, "tasks[1].done"),
                                "tasks[1].done"),
        fails<TaskListConfig>("task list, tasks as object", parse(R"({"tasks":{}})"), "tasks"),

        same<CalculatorConfig>("calculator", parse(R"({"style":"neon"})")),
        missing<CalculatorConfig>("calculator without style", QJsonObject(), "style"),
        fails<CalculatorConfig>("calculator, unknown style", parse(R"({"style":"retro"})"),
                                "style"),
        fails<CalculatorConfig>("calculator, style in capitals", parse(R"({"style":"Glass"})"),
                                "style"),
    });
}

TEST(DeskToolTypes, DefaultsAndEquality)
{
    // An empty object must give the same settings as defaultConfig, so the two sources of defaults
    // cannot drift apart.
    EXPECT_EQ(json::decode<TimerConfig>(QJsonObject()), TimerConfig::defaultConfig());
    EXPECT_EQ(TimerConfig::defaultConfig().durationSeconds, 300);
    TimerConfig running = TimerConfig::defaultConfig();
    // Setting the end date alone must make the timers unequal, which shows that the comparison
    // includes this field.
    running.endDate = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    EXPECT_NE(running, TimerConfig::defaultConfig());
    EXPECT_EQ(json::decode<TaskListConfig>(QJsonObject()), TaskListConfig::defaultConfig());
    // This default holds only for settings made in code. Stored settings without a style are an
    // error, as the table above shows.
    EXPECT_EQ(CalculatorConfig().style, CalculatorStyle::tapeDesk);
}

TEST(DeskToolTypes, CalculatorStyles)
{
    // The key is what gets stored, so changing one would make existing settings unreadable. The
    // title is a separate text and is never read back.
    const struct {
        CalculatorStyle style;
        const char* key;
        const char* title;
    } cases[] = {
        {CalculatorStyle::tapeDesk, "tapeDesk", "Tape Desk"},
        {CalculatorStyle::glass, "glass", "Glass Keypad"},
        {CalculatorStyle::neon, "neon", "Neon Arcade"},
    };
    // Collects the styles in table order for the comparison after the loop.
    std::vector<CalculatorStyle> order;
    for (const auto& c : cases) {
        EXPECT_EQ(json::enumName(c.style), QString::fromLatin1(c.key));
        // The name has to lead back to the same style, so both directions of the mapping are
        // covered.
        EXPECT_EQ(json::enumFromName<CalculatorStyle>(QString::fromLatin1(c.key)), c.style);
        EXPECT_EQ(calculatorStyleTitle(c.style), QString::fromLatin1(c.title));
        order.push_back(c.style);
    }
    // Fails when a style is added without a row above, or when the order changes.
    EXPECT_EQ(json::allCases<CalculatorStyle>(), order);
}

} // namespace
