/*
 * Checks that ShortText::cut limits a text to a number of user-perceived characters and adds an
 * ellipsis only when something was cut off.
 */
#include "services/ShortText.h"

#include <gtest/gtest.h>

TEST(ShortTextTest, CutsCountUserPerceivedCharacters)
{
    const QString accented = QString("e\u0301").repeated(5); // five characters, ten code units
    EXPECT_EQ(ShortText::cut(accented, 5), accented);
    EXPECT_EQ(ShortText::cut(accented, 4), QString("e\u0301").repeated(4) + "\u2026");
    EXPECT_EQ(ShortText::cut(QString("x").repeated(220), 220), QString("x").repeated(220));
    EXPECT_EQ(ShortText::cut(QString("ab ").repeated(80), 240), QString("ab ").repeated(80));
    EXPECT_EQ(ShortText::cut(QString("y").repeated(300), 240),
              QString("y").repeated(240) + "\u2026");
    // Four characters would be "abc " with a blank; that blank is dropped before the ellipsis.
    EXPECT_EQ(ShortText::cut("abc   def", 4), "abc\u2026");
}
