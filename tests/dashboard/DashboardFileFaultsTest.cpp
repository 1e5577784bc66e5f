/*
 * Runs the dashboard window over a store that works on a real file in a temporary home, and checks
 * what the user is told when that file is blocked, comes from a later format or holds oversized or
 * malformed content. Each test turns a collection into bytes with DashboardDocument::fileBytes,
 * writes them and then calls open(), because the file has to be in place before the store is
 * created. The fixture owns the controller, and the tests reach the footer, the banner and the
 * tiles through it. Windows are also painted into an image, so that drawing the unusual content is
 * exercised too.
 */
#include "dashboard/DashboardStoreAdapter.h"

#include "FileSizeLimit.h"
#include "TempHome.h"
#include "Waiting.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/FileNoticeBanner.h"
#include "dashboard/HeaderView.h"
#include "kinds/CoreKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

// The window over the real store when "dashboard.json" cannot be written or holds what no
// one here wrote.

namespace {

// Members are destroyed in reverse order, so with home declared first the window and its store go
// while their folder still exists.
class DashboardFileFaults : public ::testing::Test {
protected:
    TempHome home;
    std::unique_ptr<DashboardViewController> controller;

    QString dataPath(const QString& name) const { return QDir(home.dataDir()).filePath(name); }
    // Returns void because ASSERT_TRUE contains a plain return. The local QFile closes at the end
    // of the function, so the bytes have left its buffer before open() reads the file.
    void writeDashboard(const QByteArray& bytes) const
    {
        QFile file(dataPath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static DashboardCollection oneBoard(std::vector<WidgetSpec> widgets)
    {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), std::move(widgets)};
        DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"),
                             DashboardLayout{{std::move(section)}}, BoardKind::grid, std::nullopt};
        // The id is copied out first: braced initialisers are evaluated left to right, so board
        // has already been moved from when the second one is reached.
        const QUuid id = board.id;
        return DashboardCollection{{std::move(board)}, id, DashboardCollection::currentVersion};
    }

    // Builds a fresh window over whatever the data folder holds at that moment. The retry delay
    // defaults to an hour, which keeps a failed save from being repeated during a test unless the
    // test asks for it.
    DashboardViewController& open(std::chrono::milliseconds retryDelay = std::chrono::hours(1))
    {
        DashboardStore::Dependencies deps;
        deps.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()); };
        deps.random = [](double low, double) { return low; };
        deps.context = [] { return FetchContext{}; };
        // A load that does get started ends in an error, so no test here depends on a network.
        deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
            throw std::runtime_error("offline");
        };
        deps.tickInterval = std::chrono::hours(1);
        deps.saveDelay = std::chrono::milliseconds(0);
        deps.saveRetryDelay = retryDelay;
        // The old controller is destroyed before the new one is made. With the assignment alone,
        // the new store would be built first and two stores would share one file for a moment.
        controller.reset();
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(deps)));
        controller->windowState = [] { return std::optional(Visibility::WindowState{}); };
        controller->view()->resize(1320, 900);
        controller->view()->show();
        controller->rebuild();
        return *controller;
    }
    // Looked up afresh on each call, so that a test holds no stale pointer if a rebuild replaces
    // the footer.
    FooterView* footer() const { return controller->view()->findChild<FooterView*>(); }
    // Paints the whole window once, as the screen would.
    void paintWindow() const
    {
        QImage image(controller->view()->size(), QImage::Format_ARGB32_Premultiplied);
        controller->view()->render(&image);
    }
};

WidgetSpec taskList(const QString& title)
{
    WidgetConfig config;
    config.taskList = TaskListConfig{};
    config.taskList->tasks.push_back({QUuid::createUuid(), title, false});
    return WidgetSpec{QUuid::createUuid(), WidgetKind::tasks, 6, config};
}

} // namespace

TEST_F(DashboardFileFaults, TheFooterSaysWhenTheLayoutCouldNotBeSavedAndWhenItIsAgain)
{
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a folder in the file's place");
        const QString path = dataPath(QStringLiteral("dashboard.json"));
        const WidgetSpec tasks = taskList(QStringLiteral("Milk"));
        const QByteArray before = DashboardDocument::fileBytes(oneBoard({tasks}));
        writeDashboard(before);
        auto& c = open(std::chrono::milliseconds(20));
        ASSERT_NE(footer(), nullptr);
        EXPECT_EQ(footer()->shownRightText(), QStringLiteral("Layout saved locally"));

        // The block goes up after open() has read the good file, so it is the save that fails and
        // not the load.
        BlockedFile block(path, fullDisk);
        ASSERT_TRUE(block.blocked());
        // A copy of the stored list: Milk from the file plus Bread makes the two tasks expected
        // further down.
        std::vector<TodoItem> list = c.store().widget(tasks.id)->config->taskList->tasks;
        list.push_back({QUuid::createUuid(), QStringLiteral("Bread"), false});
        c.store().persistTasks(tasks.id, list);

        ASSERT_TRUE(Waiting::until(
            [&] {
                return footer()->shownRightText().startsWith(
                    QStringLiteral("Layout couldn't be saved: "));
            },
            2000));
        if (fullDisk) {
            EXPECT_EQ(footer()->shownRightText(),
                      QStringLiteral("Layout couldn't be saved: File too large"));
        }
        EXPECT_EQ(footer()->toolTip(), footer()->shownRightText());
        // A failed save must not cost the user the edit: it stays in memory, and flushEdits
        // reports false as long as it cannot be written.
        EXPECT_EQ(c.store().widget(tasks.id)->config->taskList->tasks.size(), 2u);
        EXPECT_FALSE(c.store().flushEdits());
        // A rebuilt board keeps saying so.
        c.rebuild();
        EXPECT_TRUE(footer()->shownRightText().startsWith(QStringLiteral("Layout couldn't")));
        paintWindow();
        // Here the old file can still be opened and must hold its former bytes, so a failed save
        // may not leave it cut short. In the other round a folder has taken the file's place and
        // there is nothing to compare.
        if (fullDisk) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
        }
        ASSERT_TRUE(block.lift());

        // Nothing is edited or flushed after the block is lifted, so the footer changes back
        // through the store's own retry, set to 20 ms for this test.
        ASSERT_TRUE(Waiting::until(
            [&] { return footer()->shownRightText() == QStringLiteral("Layout saved locally"); },
            2000));
        EXPECT_TRUE(c.store().flushEdits());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Bread"));
        // The next round writes a new file before it calls open(), so the store has to be gone by
        // now or the file would change underneath it.
        controller.reset();
    }
}

// A file a newer version wrote is shown as far as this version knows it, and the banner says
// so and where the copy of the file as it was is kept.
TEST_F(DashboardFileFaults, AFileOfANewerVersionIsShownWithANotice)
{
    DashboardCollection newer = oneBoard({taskList(QStringLiteral("Milk"))});
    // Must stay above DashboardCollection::currentVersion for the file to count as newer. The
    // extra key inserted below gives the file something that fileBytes did not write.
    newer.version = 3;
    QJsonObject root = QJsonDocument::fromJson(DashboardDocument::fileBytes(newer)).object();
    root.insert(QStringLiteral("wallpaper"), QStringLiteral("dunes"));
    writeDashboard(QJsonDocument(root).toJson());

    auto& window = open();
    const auto* banner = qobject_cast<FileNoticeBanner*>(window.fileNoticeBanner());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->text().startsWith(
        QStringLiteral("The dashboard file was written by a newer version of Vantobel.")))
        << banner->text().toStdString();
    const QStringList copies =
        QDir(home.dataDir()).entryList({QStringLiteral("dashboard-backup-*.json")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(banner->text().contains(copies[0])) << banner->text().toStdString();
    EXPECT_NE(window.tileView(newer.boards[0].layout.sections[0].widgets[0].id), nullptr);
    paintWindow();
}

TEST_F(DashboardFileFaults, HostileFilesShowEveryWidgetOrSayWhyNot)
{
    // 1,048,576 characters, far above the 500 that the checks below allow a name or title to have
    // once it is loaded.
    const QString huge(1024 * 1024, QLatin1Char('T'));
    const WidgetSpec first = taskList(huge);
    const WidgetSpec second = taskList(huge);
    const WidgetSpec third = taskList(huge);
    DashboardCollection longTitles = oneBoard({first, second, third});
    DashboardCollection longNames = oneBoard({taskList(QStringLiteral("Milk"))});
    longNames.boards[0].name = huge;
    longNames.boards[0].layout.sections[0].title = huge;
    WidgetSpec copy = taskList(QStringLiteral("Eggs"));
    copy.id = first.id;
    WidgetSpec another = taskList(QStringLiteral("Flour"));
    another.id = first.id;
    // Milk keeps its own id while the other two both carry first.id, so the file holds three
    // widgets but two distinct ids. The test expects three ids after loading, so a repeated one
    // has to be replaced and its widget kept.
    const DashboardCollection repeated =
        oneBoard({taskList(QStringLiteral("Milk")), copy, another});

    struct Case {
        const char* label;
        QByteArray bytes;
        int tiles;   // shown on the active board
        bool notice; // the window says the file could not be read
    };
    // Brackets around a valid document still give valid JSON, but with an array where an object
    // belongs. The bytes hold three widgets, so the six tiles expected for that case belong to the
    // board shown in the file's place.
    const Case cases[] = {
        {"three widgets with 1 MB titles", DashboardDocument::fileBytes(longTitles), 3, false},
        {"a 1 MB board and section name", DashboardDocument::fileBytes(longNames), 1, false},
        {"an array at the top", "[" + DashboardDocument::fileBytes(longTitles) + "]", 6, true},
        {"three widgets sharing one id", DashboardDocument::fileBytes(repeated), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Files left by the previous case, backups included, would otherwise be there when the
        // next store starts.
        for (const QString& name : QDir(home.dataDir()).entryList(QDir::Files))
            QFile::remove(dataPath(name));
        writeDashboard(c.bytes);
        auto& window = open();
        ASSERT_EQ(window.fileNoticeBanner() != nullptr, c.notice);
        if (c.notice) {
            const QString text = qobject_cast<FileNoticeBanner*>(window.fileNoticeBanner())->text();
            EXPECT_TRUE(text.startsWith(QStringLiteral("The dashboard file couldn't be read")))
                << text.toStdString();
        }

        const DashboardBoard* board = window.store().activeBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_LE(board->name.size(), 500);
        // The two counts catch different failures: ids shrinks when two widgets share an id, and
        // tiles falls short when a widget has no view. Both must equal the number expected for the
        // case.
        int tiles = 0;
        QSet<QUuid> ids;
        for (const auto& section : board->layout.sections) {
            EXPECT_LE(section.title.size(), 500);
            for (const auto& spec : section.widgets) {
                ids.insert(spec.id);
                tiles += window.tileView(spec.id) != nullptr;
                if (!spec.config || !spec.config->taskList)
                    continue;
                for (const auto& task : spec.config->taskList->tasks)
                    EXPECT_LE(task.title.size(), 500);
            }
        }
        EXPECT_EQ(ids.size(), c.tiles);
        EXPECT_EQ(tiles, c.tiles);
        paintWindow();
        controller.reset();
    }
}
