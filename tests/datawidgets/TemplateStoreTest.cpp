/*
 * Exercises TemplateStore against a temporary folder and a fake keychain: loading and reloading
 * definition files, refusing unusable ones, moving header values into the keychain, and copying
 * the bundled samples and guide. The tests write files by hand or through save(), then ask a store
 * for definitions, paths or header values and look at what is on disk. Bundled copies are written
 * on a background thread that the store's destructor waits for, so tests that inspect those files
 * let the store go first. A second store on the same folder stands for the next start of the
 * program.
 */
#include "FakeKeychain.h"

#include "datawidgets/TemplateError.h"
#include "datawidgets/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <filesystem>

#include <sys/stat.h>

namespace {

// Extra is spliced in straight after the url, inside the request object, so it has to start with a
// comma. The three-argument arg() replaces the markers in one pass, so a "%1" inside a title would
// not be replaced again.
QByteArray document(const char* id, const char* title, const char* extra = "")
{
    return QStringLiteral(R"({"id":"%1","title":"%2","request":{"url":"https://api.test/v1"%3},)"
                          R"("render":{"type":"list"}})")
        .arg(QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(extra))
        .toUtf8();
}

// Gives each test its own empty folder and keychain. Stores are locals of the test bodies, so they
// are destroyed, and their background writes finished, before the fixture removes the folder.
class TemplateStoreTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path() + QStringLiteral("/Widgets"); }
    // A larger secondsAgo makes the file older. The default is 100 seconds in the past, and a
    // negative value gives a newer time than that without reaching the future: -50 means 50
    // seconds ago. ASSERT_TRUE returns from this function alone; the calling test goes on.
    void write(const QString& name, const QByteArray& bytes, int secondsAgo = 0)
    {
        // The folder may not exist yet, because tests often write before they create a store;
        // mkpath also succeeds when it does.
        QDir().mkpath(folder());
        const QString path = folder() + QLatin1Char('/') + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Distinct times, as the file browser's edits have.
        std::filesystem::last_write_time(path.toStdString(),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::seconds(secondsAgo + 100));
    }
    // With no resources path nothing is seeded, so a test sees just the files it wrote itself.
    std::unique_ptr<TemplateStore> store(const QString& resources = QString())
    {
        return std::make_unique<TemplateStore>(folder(), resources);
    }
    QStringList titles(TemplateStore& s)
    {
        QStringList out;
        for (const auto& d : s.definitions())
            out << d.title;
        return out;
    }

    QTemporaryDir m_dir;
    FakeKeychain keychain;
};

TEST_F(TemplateStoreTest, LoadsInTitleOrderAndTheFirstFileByNameWins)
{
    // b.json and B.json are separate files only where the file system tells case apart.
    write("b.json", document("beta", "beta"));
    write("c.json", document("alpha-2", "alpha"));
    write("B.json", document("alpha-1", "Alpha"));
    write("D.json", document("beta", "Beta again")); // upper case sorts first: it wins
    write("e.JSON", document("upper", "Upper"));     // suffix case counts
    write("f.json", "{not json");
    write("g.json", document("", "No id"));
    auto s = store();
    // Titles sort without regard to case, so "Alpha" and "alpha" stand together ahead of "Beta
    // again". The files with the wrong suffix, broken JSON and an empty id are missing from the
    // list.
    EXPECT_EQ(titles(*s), (QStringList{"Alpha", "alpha", "Beta again"}));
    // The path is that of the file which declares the id, whatever its name; it isn't built from
    // the id.
    EXPECT_EQ(s->filePath("beta"), folder() + "/D.json");
    EXPECT_FALSE(s->idIsAvailable("beta"));
    EXPECT_FALSE(s->idIsAvailable("f")); // a file of that name blocks it, readable or not
    EXPECT_TRUE(s->idIsAvailable("fresh"));
    EXPECT_FALSE(s->definition(""));
}

TEST_F(TemplateStoreTest, ReloadsWhenTheFolderChanges)
{
    // The two writes are dated 110 and 105 seconds ago, so the second has a different, later time
    // even if both happen within one clock tick.
    write("rates.json", document("rates", "Rates"), 10);
    auto s = store();
    EXPECT_EQ(s->definition("rates")->title, "Rates");
    write("rates.json", document("rates", "New Rates"), 5);
    // The same store object answers here: it notices the change when asked, with no explicit
    // reload.
    EXPECT_EQ(s->definition("rates")->title, "New Rates");
    QFile::remove(folder() + "/rates.json");
    EXPECT_FALSE(s->definition("rates"));
}

TEST_F(TemplateStoreTest, IdentifiersThatAreNoSlugsNeverBecomePaths)
{
    auto s = store();
    for (const char* id : {"../escape", "a/b", "Upper", ""}) {
        EXPECT_FALSE(s->filePath(QString::fromUtf8(id))) << id;
        EXPECT_FALSE(s->idIsAvailable(QString::fromUtf8(id))) << id;
        // The definition is parsed with a valid id and changed afterwards, so that save() itself
        // has to refuse the bad one.
        TemplateDefinition d = TemplateDefinition::fromBytes(document("x", "X"));
        d.id = QString::fromUtf8(id);
        EXPECT_THROW(s->save(d), TemplateStore::SaveError) << id;
    }
    // "../escape" joined to the folder would have landed here, right beside Widgets.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/escape.json"));
}

// What a widget that names a definition is told when the folder's file for it is no
// definition it can use; the other files load as before.
TEST_F(TemplateStoreTest, FilesThatCannotBeUsedAreSkippedAndSayWhy)
{
    const QByteArray whole = document("trunc", "Trunc");
    // Half of a valid document ends in the middle of the JSON, as an interrupted write would leave
    // it.
    write("trunc.json", whole.left(whole.size() / 2));
    write("evil.json", document("../evil", "Evil"));
    write("odd.json", document("Odd ID", "Odd"));
    QByteArray big = document("big", "Big");
    // The padding goes in before the closing brace, so the file is still valid JSON and its size
    // is the one reason to refuse it. The pad alone is maxFileBytes long, which puts the whole
    // file over the limit.
    big.insert(big.size() - 1, ",\"pad\":\"" + QByteArray(TemplateStore::maxFileBytes, 'x') + "\"");
    write("big.json", big);
    write("good.json", document("good", "Good"));
    auto s = store();
    EXPECT_EQ(titles(*s), QStringList{"Good"});

    const QString refusedID =
        QStringLiteral(" may hold only lower-case letters, digits and hyphens.");
    struct Case {
        const char* id;
        QString message;
    };
    // evil.json is asked for both by the id it declares and by its file name. Both lead to the
    // same reason; the message opens with the name that was asked for and then quotes the declared
    // id.
    const Case cases[] = {
        {"trunc", "Widget definition \u201Ctrunc\u201D can't be read: The data isn't valid JSON."},
        {"../evil",
         "Widget definition \u201C../evil\u201D can't be read: its ID \u201C../evil\u201D" +
             refusedID},
        {"evil", "Widget definition \u201Cevil\u201D can't be read: its ID \u201C../evil\u201D" +
                     refusedID},
        {"Odd ID", "Widget definition \u201COdd ID\u201D can't be read: its ID \u201COdd ID\u201D" +
                       refusedID},
        {"big", "Widget definition \u201Cbig\u201D can't be read: the file is larger than 1 MB."},
        {"gone", "Widget definition \u201Cgone\u201D was not found in the Widgets folder."},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        // definition() just returns nothing for an unusable file, while requireDefinition() throws
        // with the reason. The message is needed here, so a try block stands in for EXPECT_THROW,
        // and ADD_FAILURE catches the case where nothing is thrown.
        EXPECT_FALSE(s->definition(id)) << c.id;
        try {
            s->requireDefinition(id);
            ADD_FAILURE() << c.id;
        } catch (const TemplateError& error) {
            EXPECT_EQ(error.errorDescription(), c.message) << c.id;
        }
    }
    EXPECT_EQ(s->requireDefinition("good").title, "Good");
    // Mended, the file loads.
    write("trunc.json", whole, -50);
    // The mended file is dated 50 seconds ago against 100 for the broken one, so the store sees a
    // new time and forgets the earlier refusal.
    EXPECT_EQ(s->requireDefinition("trunc").title, "Trunc");
}

TEST_F(TemplateStoreTest, HeaderValuesGoToTheKeychainBoundToTheOrigin)
{
    auto s = store();
    TemplateDefinition d = TemplateDefinition::fromBytes(
        document("rates", "Rates", R"(,"headers":{"Authorization":"Bearer abc","X-Empty":""})"));
    const QString path = s->save(d);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("Bearer abc"));
    // The header's name stays in the file with an empty value, which tells a later load to look in
    // the keychain.
    EXPECT_TRUE(written.contains("\"Authorization\": \"\""));

    const TemplateDefinition loaded = *s->definition("rates");
    // The loaded definition itself holds the empty value; headerValues() fills it in from the
    // keychain.
    EXPECT_EQ(s->headerValues(loaded).at("Authorization"), "Bearer abc");
    EXPECT_EQ(s->headerValues(loaded).at("X-Empty"), "");

    // The same id with another host, or another port, never receives the value.
    for (const char* url :
         {"https://evil.test/v1", "https://api.test:8443/v1", "http://api.test/v1"}) {
        // Each address changes one part of the origin: the host, the port, then the scheme. The
        // path is the same in all three, so it can't be what makes the difference.
        TemplateDefinition other = loaded;
        other.request.url = QString::fromUtf8(url);
        EXPECT_EQ(s->headerValues(other).at("Authorization"), "") << url;
    }
    // A file's own value is used as written.
    TemplateDefinition handWritten = loaded;
    (*handWritten.request.headers)[QStringLiteral("Authorization")] = QStringLiteral("Bearer file");
    EXPECT_EQ(s->headerValues(handWritten).at("Authorization"), "Bearer file");

    // A keyring that refuses the read (one left locked): the stored value is not taken for an
    // empty one, which the request would then send.
    keychain.store->setFailing(true);
    try {
        s->headerValues(loaded);
        ADD_FAILURE() << "a refused read gave values";
    } catch (const TemplateError& error) {
        // The error names the header that couldn't be read, so a message can point to it.
        EXPECT_EQ(error.errorCase(), TemplateError::Case::unreadHeader);
        EXPECT_EQ(error.payload(), "Authorization");
    }
    // The keyring has to work again, or the deletion below couldn't succeed.
    keychain.store->setFailing(false);

    // Dropping the header deletes its item.
    TemplateDefinition without = loaded;
    // The account is looked up through loaded, because the definition being saved no longer
    // mentions the header.
    without.request.headers.reset();
    s->save(without);
    EXPECT_FALSE(keychain.store->item(TemplateStore::keychainService,
                                      *TemplateStore::keychainAccount(loaded, "Authorization")));
}

// A value the keyring does not take is never written anywhere instead: the save is refused
// with the reason, for a new definition and for one saved before.
TEST_F(TemplateStoreTest, AFailedKeychainWriteSavesNothing)
{
    auto s = store();
    // Returns the refusal's message, or the word "saved" when save() throws nothing, so that one
    // comparison covers both outcomes.
    const auto refusal = [&](const TemplateDefinition& d) {
        try {
            s->save(d);
        } catch (const TemplateStore::SaveError& error) {
            return error.message();
        }
        return QStringLiteral("saved");
    };
    const QString reason = QStringLiteral(
        "Couldn't store the value of the header \u201CAuthorization\u201D in the keyring, so "
        "nothing was saved. Check that the keyring is unlocked and try again.");
    const QString path = folder() + "/rates.json";
    // A file that can't be opened reads as empty, which is why the definition saved before is
    // compared with bytes captured after a successful save.
    const auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // First case, a new definition: the keyring refuses, so no file may appear, not even one with
    // the value left blank.
    keychain.store->setFailing(true);
    TemplateDefinition d = TemplateDefinition::fromBytes(
        document("rates", "Rates", R"(,"headers":{"Authorization":"Bearer abc"})"));
    EXPECT_EQ(refusal(d), reason);
    EXPECT_FALSE(QFileInfo::exists(path));

    keychain.store->setFailing(false);
    TemplateDefinition saved = d;
    (*saved.request.headers)[QStringLiteral("Authorization")] = QStringLiteral("Bearer first");
    ASSERT_EQ(refusal(saved), "saved");
    const QByteArray before = fileBytes();
    keychain.store->setFailing(true);
    // The title changes along with the header. The title needs no keyring, yet it mustn't be
    // written alone, so the file has to stay the same byte for byte.
    TemplateDefinition changed = *s->definition("rates");
    changed.title = QStringLiteral("Rates today");
    (*changed.request.headers)[QStringLiteral("Authorization")] = QStringLiteral("Bearer second");
    EXPECT_EQ(refusal(changed), reason);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(fileBytes().contains("Bearer"));
}

TEST_F(TemplateStoreTest, SeedsSamplesOnceAndTheGuideAlways)
{
    {
        // The inner scope ends the store, and with it the background writes, before the guide is
        // opened below.
        auto s = store(QStringLiteral(":/Templates"));
        EXPECT_TRUE(s->definition("earthquakes-today"));
        EXPECT_EQ(s->definitions().size(), 6u);
    }
    QFile readme(folder() + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readme.readAll().startsWith("# Data Widgets\n"));
    readme.close();

    // Three changes between starts: the guide is edited, one sample is replaced by the user's own,
    // and another is deleted.
    write("README.md", "edited");
    write("met-artwork.json", document("met-artwork", "My Art"));
    QFile::remove(folder() + "/berlin-hourly.json");
    {
        auto again = store(QStringLiteral(":/Templates"));
        // The user's version of a sample wins over the bundled one, while the deleted sample is
        // back after the restart.
        EXPECT_EQ(again->definition("met-artwork")->title, "My Art");
        EXPECT_TRUE(again->definition("berlin-hourly"));
    }
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readme.readAll().startsWith("# Data Widgets\n"));
    // The copies are the user's to edit.
    EXPECT_TRUE(QFileInfo(folder() + "/berlin-hourly.json").isWritable());
}

// A slow disk holds up no start: the copies are written on another thread, the samples are
// there from memory meanwhile, and the store waits for them when it goes.
TEST_F(TemplateStoreTest, TheBundledCopiesAreWrittenOffTheStartingThread)
{
    // The writer below captures these by reference and runs on another thread, so they are
    // declared outside the scope of the store that uses them.
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::set<std::thread::id> writers;
    // Each write blocks until released is set. If the constructor wrote the files itself, or
    // waited for them, store() below would never return. wait() gives up the mutex while it
    // sleeps, so the test can take it to set the flag.
    TemplateStore::setSeedWriterForTesting([&](const QString& path, const QByteArray& bytes) {
        std::unique_lock held(lock);
        writers.insert(std::this_thread::get_id());
        changed.wait(held, [&] { return released; });
        if (path.endsWith(QLatin1String("/met-artwork.json")))
            return false; // the disk refuses this one
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    });
    {
        auto s = store(QStringLiteral(":/Templates"));
        // No file has been written yet, so all six samples come from memory; filePath() already
        // names the place where the copy will go.
        EXPECT_EQ(s->definitions().size(), 6u);
        EXPECT_EQ(s->filePath("earthquakes-today"), folder() + "/earthquakes-today.json");
        EXPECT_FALSE(QFileInfo::exists(folder() + "/earthquakes-today.json"));
        {
            // The flag is set under the mutex so that the writer can't check it, miss the change
            // and then sleep through the notification.
            std::lock_guard held(lock);
            released = true;
        }
        changed.notify_all();
    }
    // The hook is shared by all stores and refers to locals of this test, so it is cleared before
    // they go, but only after the store's thread has finished with it.
    TemplateStore::setSeedWriterForTesting({});
    // One thread did all the writing, and it wasn't this one.
    EXPECT_EQ(writers.size(), 1u);
    EXPECT_FALSE(writers.count(std::this_thread::get_id()));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/earthquakes-today.json"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/README.md"));
    // One refused write doesn't stop the others: the guide and the earthquake sample are there
    // without this file.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/met-artwork.json"));
}

TEST_F(TemplateStoreTest, AGuideThatStillHoldsTheBundledTextIsNotWrittenAgain)
{
    // A write puts a new file in the old one's place: one left alone keeps its inode.
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(folder() + "/README.md").constData(), &info), 0);
        return info.st_ino;
    };
    // The temporary store is destroyed at the end of the statement, which waits for its writes, so
    // inode() sees the settled file.
    store(QStringLiteral(":/Templates"));
    const auto first = inode();
    store(QStringLiteral(":/Templates"));
    EXPECT_EQ(inode(), first);
    // A guide cut short, even to its first lines only, is the bundled one again after a start.
    QFile readme(folder() + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QByteArray bundled = readme.readAll();
    // Closed here because a QFile that is still open can't be opened again further down.
    readme.close();
    // The first half still begins like the bundled guide, so a check of the opening lines alone
    // would leave it cut; the whole text has to be compared.
    write("README.md", bundled.left(bundled.size() / 2));
    store(QStringLiteral(":/Templates"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), bundled);
}

} // namespace

// A definition file with a title near the largest file read: views get the texts cut to what
// they show, the file keeps them whole, and paths into the answer, the address and header
// values are read as written.
TEST_F(TemplateStoreTest, LongTextsOfAFileAreCutToWhatAViewShowsAndTheFileKeepsThem)
{
    // One million characters in one title, with room left under the size limit for the other
    // fields. The other long texts just have to pass the cut at 500.
    const QString huge(1000 * 1000, QLatin1Char('W'));
    const QString longText(3000, QLatin1Char('t'));
    // An emoji across the cut is not split in half.
    const QString emojiAtCut = QString(499, QLatin1Char('e')) + QStringLiteral("\U0001F600") +
                               QString(600, QLatin1Char('e'));
    // Longer than 500 as well, to show that paths and the address are left whole: a shortened path
    // would point somewhere else.
    const QString longPath = QStringLiteral("data.") + QString(600, QLatin1Char('p'));
    const QString url = QStringLiteral("https://api.test/") + QString(600, QLatin1Char('u'));
    const QJsonObject stat{{"type", "stat"},          {"value", longPath},
                           {"label", longPath},       {"labelText", longText},
                           {"detailText", longText},  {"valuePrefix", longText},
                           {"valueSuffix", longText}, {"detailSuffix", longText}};
    const QJsonObject column{{"key", longPath},
                             {"header", emojiAtCut},
                             {"prefix", longText},
                             {"suffix", longText},
                             {"format", longText}};
    const QJsonObject table{{"type", "table"},
                            {"items", longPath},
                            {"emptyText", longText},
                            {"columns", QJsonArray{column}}};
    const QJsonObject root{
        {"id", "long"},
        {"title", huge},
        {"blurb", longText},
        {"trailing", longText},
        {"request", QJsonObject{{"url", url}, {"headers", QJsonObject{{"X-Key", longText}}}}},
        {"render", QJsonObject{{"type", "panel"},
                               {"emptyText", longText},
                               {"blocks", QJsonArray{stat, table}}}}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // Over the limit the file would be refused for its size, and the checks below would fail for
    // an unrelated reason.
    ASSERT_LE(bytes.size(), TemplateStore::maxFileBytes);
    write("long.json", bytes);

    auto s = store();
    const TemplateDefinition d = s->requireDefinition("long");
    ASSERT_EQ(d.render.blocks.value().size(), 2u);
    const auto& readStat = d.render.blocks->at(0);
    const auto& readTable = d.render.blocks->at(1);
    const auto& readColumn = readTable.columns.value().at(0);
    // These are texts a view displays. The key is there to name the failing field, since the
    // expected value is the same for all of them.
    const std::vector<std::pair<const char*, std::optional<QString>>> cut{
        {"blurb", d.blurb},
        {"trailing", d.trailing},
        {"emptyText", d.render.emptyText},
        {"labelText", readStat.labelText},
        {"detailText", readStat.detailText},
        {"valuePrefix", readStat.valuePrefix},
        {"valueSuffix", readStat.valueSuffix},
        {"detailSuffix", readStat.detailSuffix},
        {"block emptyText", readTable.emptyText},
        {"prefix", readColumn.prefix},
        {"suffix", readColumn.suffix},
    };
    for (const auto& [key, text] : cut) {
        ASSERT_TRUE(text) << key;
        EXPECT_EQ(*text, longText.left(500)) << key;
    }
    EXPECT_EQ(d.title, huge.left(500));
    // The emoji takes two UTF-16 units, at positions 499 and 500. A cut at 500 would keep half of
    // it, so the text ends one unit earlier, at 499.
    EXPECT_EQ(readColumn.header, QString(499, QLatin1Char('e')));
    EXPECT_EQ(titles(*s), QStringList{huge.left(500)});

    EXPECT_EQ(d.request.url, url);
    EXPECT_EQ(d.request.headers->at("X-Key"), longText);
    // A column's key is a plain string, so it is wrapped to give the list a single element type.
    for (const std::optional<QString>& path :
         {readStat.value, readStat.label, readTable.items, std::optional(readColumn.key)})
        EXPECT_EQ(path, longPath);
    // The format is a name the formatting code matches, not text on screen, so it isn't cut.
    EXPECT_EQ(readColumn.format, longText);

    const auto onDisk = [&] {
        QFile file(folder() + QStringLiteral("/long.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Loading cuts the texts in memory and doesn't touch the file.
    EXPECT_EQ(onDisk(), bytes);
    // Moving the file's header value to the keychain rewrites the file with its texts whole.
    EXPECT_FALSE(s->moveFileHeaderValues(d));
    // fromBytes() doesn't shorten anything, so it shows what the file really holds; the cut
    // belongs to loading through the store.
    const TemplateDefinition rewritten = TemplateDefinition::fromBytes(onDisk());
    EXPECT_EQ(rewritten.title, huge);
    EXPECT_EQ(rewritten.render.blocks.value().at(1).columns.value().at(0).header, emojiAtCut);
    EXPECT_EQ(rewritten.request.headers->at("X-Key"), QString());
    // The value now comes from the keychain, at its full 3000 characters.
    EXPECT_EQ(s->headerValues(s->requireDefinition("long")).at("X-Key"), longText);
}
