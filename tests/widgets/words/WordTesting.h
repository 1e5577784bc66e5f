/*
 * Lets a test build a tile from a fixed snapshot and read back what was asked of the speaker.
 * SpeakerScope puts its fake in the slot that Speaker shares, so it has to be created before the
 * code under test runs and kept until that code is done.
 */
#pragma once

#include "widgets/words/Speaker.h"
#include "widgets/words/WordOfDayTile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>
#include <vector>

// Shared ground for the word tile's tests: a speaker that records instead of speaking, and a
// small word to show.
namespace WordTesting {

class FakeSpeaker : public Speaker {
public:
    bool canSpeak() override { return available; }
    void speak(const QObject* owner, const QString& text, const QString& languageCode) override
    {
        spoken.emplace_back(owner, text, languageCode);
    }
    void stop(const QObject* owner) override { stops.push_back(owner); }

    bool available = true;
    // Owners here and in stops are bare pointers that keep nothing alive; they serve to tell which
    // object made the call.
    std::vector<std::tuple<const QObject*, QString, QString>> spoken;
    std::vector<const QObject*> stops;
};

// Installs a fake speaker for the life of the object.
class SpeakerScope {
public:
    SpeakerScope() : speaker(std::make_shared<FakeSpeaker>())
    {
        Speaker::setSharedForTesting(speaker);
    }
    // Clears the slot instead of restoring what was there, so scopes must not overlap: the end of
    // an inner one would remove the outer one's fake too.
    ~SpeakerScope() { Speaker::setSharedForTesting(nullptr); }
    // A copy would clear the slot when it died, while the first scope was still in use.
    SpeakerScope(const SpeakerScope&) = delete;
    SpeakerScope& operator=(const SpeakerScope&) = delete;

    std::shared_ptr<FakeSpeaker> speaker;
};

inline WordOfDaySnapshot apple(WordLanguage language = WordLanguage::german)
{
    WordOfDaySnapshot s;
    s.word = QStringLiteral("apple");
    s.phonetic = QStringLiteral("/\u02C8\u00E6p.\u0259l/");
    s.partOfSpeech = QStringLiteral("noun");
    s.definition = QStringLiteral("A round fruit with red or green skin.");
    s.example = QStringLiteral("She ate an apple.");
    s.synonyms = {QStringLiteral("fruit"), QStringLiteral("pome")};
    s.language = language;
    // Any language other than German or French takes the Spanish text, so a new language needs its
    // own branch here.
    s.translation = language == WordLanguage::german   ? QStringLiteral("der Apfel")
                    : language == WordLanguage::french ? QStringLiteral("la pomme")
                                                       : QStringLiteral("la manzana");
    s.dayNumber = 12;
    s.totalWords = 320;
    s.level = WordLevel::level101;
    return s;
}

// A tile laid out at a width and its own height, shown offscreen.
inline std::unique_ptr<WordOfDayTile> tile(const WordOfDaySnapshot& snapshot,
                                           const WordOfDayConfig& config = {},
                                           std::function<void(WordLanguage)> onLanguage = {},
                                           std::function<void()> onNext = {}, int width = 412)
{
    auto made =
        std::make_unique<WordOfDayTile>(snapshot, config, std::move(onLanguage), std::move(onNext));
    // The height is asked of the finished tile, so it fits the snapshot and config given; the cast
    // drops any fraction.
    made->resize(width, int(made->fixedHeight()));
    made->show();
    return made;
}

} // namespace WordTesting
