#include "FileSizeLimit.h"
#include "StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <unistd.h>

using namespace storetest;

namespace {

// A file of the store that cannot be written: the failure is said for as long as it lasts,
// the edit stays in memory, and it reaches the disk once the file can be written again.
class UnwritableFiles : public StoreFixture {
protected:
    WidgetSpec tasks = widget(WidgetKind::tasks, [] {
        WidgetConfig config;
        config.taskList = TaskListConfig{};
        config.taskList->tasks.push_back({QUuid::createUuid(), QStringLiteral("Milk"), false});
        return config;
    }());
    WidgetSpec weather = widget(WidgetKind::weather);
    int problemChanges = 0;

    QString dataPath(const QString& name) const { return QDir(home.dataDir()).filePath(name); }
    // Read without waiting for the store's writes.
    QByteArray rawFile(const QString& name) const
    {
        QFile file(dataPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    DashboardStore& start(std::chrono::milliseconds retryDelay)
    {
        writeCollection(collection({board("Home", {tasks, weather})}));
        auto deps = dependencies();
        deps.saveDelay = std::chrono::milliseconds(0);
        deps.saveRetryDelay = retryDelay;
        store = std::make_unique<DashboardStore>(deps);
        store->onSaveProblemChange = [this] { ++problemChanges; };
        return *store;
    }

    // Ways a file can refuse to be written. A folder in the file's place stops everyone, root
    // included; a read-only folder stops everyone else; a full disk takes no more than the
    // file holds now.
    enum class Block { folderInPlace, readOnlyFolder, fullDisk };
    std::optional<FileSizeLimit> full;
    // False when the block does not hold for this user.
    bool block(Block how, const QString& name)
    {
        if (how == Block::fullDisk) {
            full.emplace(rlim_t(QFileInfo(dataPath(name)).size()));
            return full->active();
        }
        if (how == Block::folderInPlace) {
            QFile::remove(dataPath(name));
            return QDir().mkdir(dataPath(name));
        }
        QFile(home.dataDir()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(dataPath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            unblock(how, name);
            return false;
        }
        return true;
    }
    void unblock(Block how, const QString& name)
    {
        if (how == Block::fullDisk)
            full.reset();
        else if (how == Block::folderInPlace)
            QDir().rmdir(dataPath(name));
        else
            QFile(home.dataDir())
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner);
    }

    std::vector<TodoItem> withTask(const QString& title) const
    {
        std::vector<TodoItem> list = store->widget(tasks.id)->config->taskList->tasks;
        list.push_back({QUuid::createUuid(), title, false});
        return list;
    }
    std::vector<QString> tasksOnDisk() const
    {
        std::vector<QString> titles;
        try {
            const auto saved = json::decodeBytes<DashboardCollection>(rawFile("dashboard.json"));
            for (const auto& section : saved.boards.at(0).layout.sections)
                for (const auto& spec : section.widgets)
                    if (spec.id == tasks.id)
                        for (const auto& task : spec.config->taskList->tasks)
                            titles.push_back(task.title);
        } catch (const json::DecodeError&) {
        }
        return titles;
    }
};

} // namespace

TEST_F(UnwritableFiles, AFailedLayoutWriteIsSaidKeptAndWrittenAtTheNextChance)
{
    const struct {
        const char* label;
        Block block;
        // The retry comes by itself, or with the next edit long before its time.
        std::chrono::milliseconds retryDelay;
        bool editAgain;
        // The system's reason, when the case knows it.
        const char* reason;
    } cases[] = {
        {"a folder in its place, retried after a while", Block::folderInPlace,
         std::chrono::milliseconds(20), false, nullptr},
        {"a folder in its place, retried at the next edit", Block::folderInPlace,
         std::chrono::hours(1), true, nullptr},
        {"a read-only folder", Block::readOnlyFolder, std::chrono::milliseconds(20), false,
         nullptr},
        {"a full disk, retried after a while", Block::fullDisk, std::chrono::milliseconds(20),
         false, "File too large"},
        {"a full disk, retried at the next edit", Block::fullDisk, std::chrono::hours(1), true,
         "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        problemChanges = 0;
        auto& s = start(c.retryDelay);
        EXPECT_FALSE(s.saveProblem());
        if (!block(c.block, QStringLiteral("dashboard.json"))) {
            std::printf("  (%s does not stop this user's writes)\n", c.label);
            continue;
        }
        const quint64 writes = s.layoutWrites();

        s.persistTasks(tasks.id, withTask(QStringLiteral("Bread")));
        ASSERT_TRUE(waitFor([&] { return s.saveProblem().has_value(); }));
        EXPECT_TRUE(s.saveProblem()->startsWith(QStringLiteral("Layout couldn't be saved: ")));
        EXPECT_GT(s.saveProblem()->size(), QStringLiteral("Layout couldn't be saved: ").size());
        if (c.reason) {
            EXPECT_EQ(*s.saveProblem(),
                      QStringLiteral("Layout couldn't be saved: ") + QLatin1String(c.reason));
        }
        EXPECT_EQ(problemChanges, 1);
        EXPECT_TRUE(s.hasUnsavedLayout());
        EXPECT_EQ(s.layoutWrites(), writes);
        // Waiting for the writes, as quitting does, does not pass the failure off as saved.
        s.flushWrites();
        EXPECT_TRUE(s.hasUnsavedLayout());
        EXPECT_TRUE(s.saveProblem());
        EXPECT_EQ(s.widget(tasks.id)->config->taskList->tasks.back().title,
                  QStringLiteral("Bread"));
        // The file written before is still whole.
        if (c.block == Block::fullDisk) {
            EXPECT_EQ(tasksOnDisk(), std::vector<QString>{QStringLiteral("Milk")});
        }

        unblock(c.block, QStringLiteral("dashboard.json"));
        if (c.editAgain)
            s.persistTasks(tasks.id, withTask(QStringLiteral("Eggs")));
        ASSERT_TRUE(waitFor([&] { return !s.hasUnsavedLayout(); }));
        EXPECT_FALSE(s.saveProblem());
        EXPECT_EQ(problemChanges, 2);
        std::vector<QString> expected{QStringLiteral("Milk"), QStringLiteral("Bread")};
        if (c.editAgain)
            expected.push_back(QStringLiteral("Eggs"));
        EXPECT_EQ(tasksOnDisk(), expected);
        store.reset();
    }
}

TEST_F(UnwritableFiles, AnEditThatCouldNotBeWrittenIsTriedAgainWhenTheStoreGoes)
{
    auto& s = start(std::chrono::hours(1));
    ASSERT_TRUE(block(Block::folderInPlace, QStringLiteral("dashboard.json")));
    s.persistTasks(tasks.id, withTask(QStringLiteral("Bread")));
    ASSERT_TRUE(waitFor([&] { return s.saveProblem().has_value(); }));
    unblock(Block::folderInPlace, QStringLiteral("dashboard.json"));
    store.reset();
    EXPECT_EQ(tasksOnDisk(),
              (std::vector<QString>{QStringLiteral("Milk"), QStringLiteral("Bread")}));
}

TEST_F(UnwritableFiles, AFailedCacheWriteIsSaidAndTriedAgain)
{
    dispatcher->respond = [](const WidgetSpec&) -> WidgetPayload {
        return {weatherAt(12, epoch())};
    };
    auto& s = start(std::chrono::milliseconds(20));
    ASSERT_TRUE(block(Block::folderInPlace, QStringLiteral("cache.json")));
    s.startLoad(weather);
    ASSERT_TRUE(waitFor([&] { return s.saveProblem().has_value(); }));
    EXPECT_TRUE(s.saveProblem()->startsWith(QStringLiteral("Cached data couldn't be saved: ")))
        << s.saveProblem()->toStdString();

    unblock(Block::folderInPlace, QStringLiteral("cache.json"));
    ASSERT_TRUE(waitFor([&] { return !s.saveProblem(); }));
    const auto entries = PayloadCacheFile::decode(rawFile(QStringLiteral("cache.json")));
    EXPECT_EQ(entries.count(json::uuidText(weather.id)), 1u);
}

// However long the disk stays full, the next try is never more than a few seconds away, so
// that the edit reaches the disk soon after space comes back; nothing waits while all is
// written.
TEST_F(UnwritableFiles, AWriteThatKeepsFailingIsTriedAgainWithinSeconds)
{
    auto& s = start(std::chrono::seconds(2));
    EXPECT_EQ(s.layoutRetryDelay(), std::chrono::milliseconds(0));
    ASSERT_TRUE(block(Block::fullDisk, QStringLiteral("dashboard.json")));
    s.persistTasks(tasks.id, withTask(QStringLiteral("Bread")));
    // Each flush is one more failed try.
    for (int tries = 0; tries < 10; ++tries)
        s.flushWrites();
    EXPECT_TRUE(s.hasUnsavedLayout());
    EXPECT_GE(s.layoutRetryDelay(), std::chrono::seconds(2));
    EXPECT_LE(s.layoutRetryDelay(), DashboardStore::longestSaveRetry);
    EXPECT_LE(DashboardStore::longestSaveRetry, std::chrono::seconds(5));

    unblock(Block::fullDisk, QStringLiteral("dashboard.json"));
    s.flushWrites();
    EXPECT_FALSE(s.hasUnsavedLayout());
    EXPECT_EQ(s.layoutRetryDelay(), std::chrono::milliseconds(0));
    EXPECT_EQ(tasksOnDisk(),
              (std::vector<QString>{QStringLiteral("Milk"), QStringLiteral("Bread")}));
}
