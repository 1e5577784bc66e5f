/*
 * Runs the fetch dispatcher for widget kinds whose payload is computed from the date, and decodes
 * a stored widget config that has unusable parts. The helpers build the two inputs of a fetch: a
 * spec with an optional config, and a context whose clock stands still at 10:00 UTC on 1 January
 * 2024. With the time pinned, exact cards and numbers can be expected.
 */
#include "store/FetchDispatcher.h"

#include "model/JsonCoder.h"
#include "model/WidgetConfig.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

FetchContext newYear()
{
    FetchContext context;
    context.timeZone = QTimeZone::utc();
    const QDateTime at(QDate(2024, 1, 1), QTime(10, 0), QTimeZone::utc());
    // The time is captured by value, because the clock is called after this function has returned.
    context.clock = [at] { return at; };
    return context;
}

WidgetSpec spec(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

} // namespace

TEST(FunDispatch, LocalKindsBuildTheirPayloadWithoutTheNetwork)
{
    const WidgetPayload fortune =
        FetchDispatcher::fetch(spec(WidgetKind::fortuneCookie), newYear());
    ASSERT_TRUE(std::holds_alternative<FortuneSnapshot>(fortune.value));
    EXPECT_EQ(std::get<FortuneSnapshot>(fortune.value).number, 45);

    WidgetConfig moved;
    moved.fortune = FortuneCookieConfig{true, -1};
    // Same clock, other config: -1 takes the number from 45 to 44.
    EXPECT_EQ(std::get<FortuneSnapshot>(
                  FetchDispatcher::fetch(spec(WidgetKind::fortuneCookie, moved), newYear()).value)
                  .number,
              44);

    const WidgetPayload tarot = FetchDispatcher::fetch(spec(WidgetKind::tarot), newYear());
    ASSERT_TRUE(std::holds_alternative<TarotSnapshot>(tarot.value));
    EXPECT_EQ(std::get<TarotSnapshot>(tarot.value).card.name, "The Devil");
    EXPECT_TRUE(std::get<TarotSnapshot>(tarot.value).reversed);

    const WidgetPayload word = FetchDispatcher::fetch(spec(WidgetKind::wordOfDay), newYear());
    ASSERT_TRUE(std::holds_alternative<WordOfDaySnapshot>(word.value));
    const auto& snapshot = std::get<WordOfDaySnapshot>(word.value);
    EXPECT_EQ(snapshot.totalWords, 320);
    // The day number wraps at the size of the word list and counts from one: 2024 % 320 is 104, so
    // 105 is expected.
    EXPECT_EQ(snapshot.dayNumber, (2024 % 320) + 1);
    EXPECT_EQ(snapshot.level, WordLevel::beginner);
    EXPECT_EQ(snapshot.language, WordLanguage::german);
}

TEST(FunDispatch, AnUnreadableSlotDropsOnlyItself)
{
    const QByteArray json = R"({"horoscope":{"sign":"Aries"},"tarot":{"allowReversed":false},
        "wordOfDay":{"level":"level104"},"animalOfDay":{"choice":"cat"}})";
    const WidgetConfig config = json::decodeBytes<WidgetConfig>(json);
    // The capitalised sign and the unknown level each leave their own optional empty, and the
    // decoding as a whole does not throw.
    EXPECT_FALSE(config.horoscope);
    EXPECT_FALSE(config.wordOfDay);
    ASSERT_TRUE(config.tarot);
    EXPECT_FALSE(config.tarot->allowReversed);
    ASSERT_TRUE(config.animalOfDay);
    EXPECT_EQ(config.animalOfDay->choice, AnimalChoice::cat);
}
