/*
 * Checks colours by theme, token and appearance against text tables kept next to the tests. The
 * tables pass through rows and parseCell into maps keyed by PaletteToken, and the theme tests
 * compute an expected colour from the slate or paper values and compare it with what Palette
 * returns. The desktop picture, the wallpaper tint and the dark appearance are global state
 * reached through providers, so a test installs its provider first, then resets the tint, and only
 * then reads colours. The last tests cover weather tints, the hairline view and the parsing of
 * desktop settings, using literal values instead of the tables.
 */
#include "look/Palette.h"
#include "look/HairlineView.h"
#include "look/KindLooks.h"
#include "look/WallpaperTint.h"
#include "platform/AppTheme.h"
#include "platform/DesktopPicture.h"

#include "TempHome.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The colour tables, row for row as the design lists them.
const char* const liquidTable = R"(
| bgTop | sRGB 0.82, 0.88, 1.0 | sRGB 0.045, 0.06, 0.13 |
| bgBottom | sRGB 0.99, 0.88, 0.94 | sRGB 0.1, 0.05, 0.14 |
| window | sRGB 0.965, 0.975, 0.995, alpha 0.94 | sRGB 0.035, 0.04, 0.075, alpha 0.92 |
| tileFill | white, alpha 0.38 | white, alpha 0.075 |
| tileStroke | white, alpha 0.6 | white, alpha 0.2 |
| hairline | black, alpha 0.07 | white, alpha 0.1 |
| controlFill | white, alpha 0.32 | white, alpha 0.1 |
| controlFillHover | white, alpha 0.48 | white, alpha 0.16 |
| controlStroke | white, alpha 0.54 | white, alpha 0.2 |
| inputFill | white, alpha 0.42 | white, alpha 0.08 |
| rowHover | white, alpha 0.3 | white, alpha 0.07 |
| track | black, alpha 0.09 | white, alpha 0.12 |
| skeleton | black, alpha 0.06 | white, alpha 0.09 |
| linkFill | white, alpha 0.32 | white, alpha 0.08 |
| linkFillHover | white, alpha 0.46 | white, alpha 0.14 |
| linkStroke | white, alpha 0.46 | white, alpha 0.16 |
)";

// Four values a row, in the order light slate, light paper, dark slate, dark paper. The number
// after black or white is an alpha, not a grey level: "black 0.88" is pure black at 88 percent
// opacity.
const char* const neutralTable = R"(
| textPrimary | black 0.88 | black 0.87 | white 0.93 | white 0.93 |
| textSecondary | black 0.58 | black 0.58 | white 0.62 | white 0.62 |
| textTertiary | black 0.44 | black 0.44 | white 0.45 | white 0.45 |
| hairline | black 0.09 | black 0.10 | white 0.07 | white 0.075 |
| tileFill | white 0.78 | white 0.85 | white 0.055 | white 0.065 |
| tileStroke | black 0.07 | black 0.09 | white 0.10 | white 0.11 |
| shadow | black 1.0 | black 1.0 | black 1.0 | black 1.0 |
| controlFill | black 0.05 | black 0.055 | white 0.06 | white 0.07 |
| inputFill | black 0.05 | black 0.055 | white 0.06 | white 0.07 |
| controlFillHover | black 0.09 | black 0.10 | white 0.11 | white 0.12 |
| controlStroke | black 0.08 | black 0.09 | white 0.08 | white 0.09 |
| overlayButtonFill | white 0.88 | white 0.90 | black 0.45 | black 0.45 |
| overlayButtonFillHover | white 0.98 | white 0.98 | black 0.62 | black 0.62 |
| overlayButtonStroke | black 0.12 | black 0.13 | white 0.14 | white 0.15 |
| rowHover | black 0.035 | black 0.04 | white 0.04 | white 0.05 |
| track | black 0.08 | black 0.09 | white 0.07 | white 0.08 |
| skeleton | black 0.06 | black 0.07 | white 0.06 | white 0.07 |
| linkFill | black 0.04 | black 0.045 | white 0.05 | white 0.06 |
| linkFillHover | black 0.08 | black 0.075 | white 0.10 | white 0.11 |
| linkStroke | black 0.07 | black 0.08 | white 0.06 | white 0.07 |
)";

// Same column order as the neutral table, but with opaque RGB triples. These rows have a hue of
// their own, so they are the ones the glacier and ember themes shift.
const char* const backgroundTable = R"(
| bgTop | 0.968, 0.975, 0.988 | 0.98, 0.965, 0.94 | 0.055, 0.07, 0.12 | 0.075, 0.062, 0.052 |
| bgBottom | 0.902, 0.918, 0.945 | 0.94, 0.918, 0.884 | 0.017, 0.024, 0.045 | 0.028, 0.022, 0.018 |
| window | 0.945, 0.957, 0.976 | 0.965, 0.95, 0.925 | 0.03, 0.04, 0.075 | 0.05, 0.04, 0.033 |
)";

// Two values a row, light then dark. Slate and paper share them, so baseTable writes each value
// twice to fit its four slots.
const char* const accentTable = R"(
| weather | 0.1, 0.38, 0.82 | 0.43, 0.68, 1.0 |
| markets | 0.02, 0.52, 0.34 | 0.36, 0.87, 0.62 |
| news | 0.74, 0.32, 0.05 | 1.0, 0.63, 0.35 |
| system | 0.33, 0.26, 0.72 | 0.7, 0.6, 1.0 |
| pulse | 0.76, 0.27, 0.1 | 1.0, 0.48, 0.28 |
| up | 0.03, 0.52, 0.3 | 0.38, 0.89, 0.62 |
| down | 0.74, 0.15, 0.22 | 1.0, 0.44, 0.46 |
| warning | 0.66, 0.4, 0.0 | 1.0, 0.72, 0.34 |
| moon | 0.62, 0.45, 0.08 | 0.93, 0.8, 0.52 |
| moonLit | 0.99, 0.96, 0.86 | 0.95, 0.93, 0.84 |
| moonShadow | 0.66, 0.67, 0.72 | 0.09, 0.1, 0.14 |
| air | 0.0, 0.5, 0.5 | 0.34, 0.83, 0.8 |
| crypto | 0.8, 0.46, 0.0 | 1.0, 0.72, 0.25 |
| currency | 0.0, 0.48, 0.39 | 0.38, 0.86, 0.7 |
| eightBall | 0.35, 0.27, 0.78 | 0.62, 0.56, 1.0 |
| calculator | 0.74, 0.3, 0.15 | 0.95, 0.58, 0.42 |
| kiosk | 0.4, 0.28, 0.86 | 0.67, 0.55, 1.0 |
| seismic | 0.8, 0.3, 0.1 | 1.0, 0.5, 0.32 |
| horoscope | 0.68, 0.42, 0.0 | 1.0, 0.8, 0.44 |
| tarot | 0.42, 0.27, 0.72 | 0.78, 0.65, 1.0 |
| music | 0.68, 0.08, 0.42 | 1.0, 0.48, 0.78 |
| spotify | 0.02, 0.55, 0.28 | 0.18, 0.84, 0.44 |
| plaxa | 0.78, 0.3, 0.1 | 1.0, 0.62, 0.42 |
| launch | 0.16, 0.36, 0.78 | 0.6, 0.78, 1.0 |
| brenit | 0.6, 0.1, 0.6 | 0.9, 0.45, 0.9 |
| tamsholt | 0.15, 0.35, 0.7 | 0.5, 0.7, 1.0 |
| art | 0.72, 0.34, 0.08 | 1.0, 0.76, 0.58 |
| wordOfDay | 0.58, 0.36, 0.04 | 0.95, 0.74, 0.4 |
| fortune | 0.66, 0.25, 0.08 | 0.98, 0.72, 0.42 |
| timer | 0.8, 0.24, 0.08 | 1.0, 0.58, 0.34 |
| tasks | 0.02, 0.5, 0.38 | 0.42, 0.9, 0.72 |
)";

// Turns a table into one list of trimmed cells per row, with the token name at index 0. For
// example "| up | 0.03, 0.52, 0.3 | 0.38, 0.89, 0.62 |" gives three cells: "up" and the two
// triples.
std::vector<QStringList> rows(const char* table)
{
    std::vector<QStringList> result;
    for (const QString& line : QString::fromUtf8(table).split(QLatin1Char('\n'))) {
        // The raw strings begin and end with a line break, so splitting yields empty lines at both
        // ends; these are skipped here.
        if (!line.startsWith(QLatin1Char('|')))
            continue;
        QStringList cells = line.split(QLatin1Char('|'));
        // The bars at both ends of a row make split return an empty first and last cell. Without
        // dropping them the name would sit at index 1 and every column index used by the callers
        // would be off by one.
        cells.removeFirst();
        cells.removeLast();
        for (QString& cell : cells)
            cell = cell.trimmed();
        result.push_back(cells);
    }
    return result;
}

// "black 0.88", "white, alpha 0.38", "sRGB 0.965, 0.975, 0.995, alpha 0.94", "0.1, 0.38, 0.82".
QColor parseCell(QString cell)
{
    // Opaque unless the cell says otherwise, which is what the plain triples rely on.
    float alpha = 1;
    static const QRegularExpression alphaPart(QStringLiteral(",? *alpha ([0-9.]+)$"));
    // The alpha suffix is cut off before the colour is read. "white, alpha 0.38" becomes "white"
    // with alpha 0.38, and an sRGB cell is left with exactly three comma-separated numbers.
    if (const auto m = alphaPart.match(cell); m.hasMatch()) {
        alpha = m.captured(1).toFloat();
        cell = cell.left(m.capturedStart()).trimmed();
    }
    if (cell.startsWith(QLatin1String("black")) || cell.startsWith(QLatin1String("white"))) {
        const float v = cell.startsWith(QLatin1String("white")) ? 1 : 0;
        // Both words have five letters, so mid(5) leaves the short form's alpha: "black 0.88"
        // leaves "0.88". After a cut alpha suffix nothing is left, and the alpha found above
        // stays.
        const QString rest = cell.mid(5).trimmed();
        if (!rest.isEmpty())
            alpha = rest.toFloat();
        return QColor::fromRgbF(v, v, v, alpha);
    }
    if (cell.startsWith(QLatin1String("sRGB")))
        cell = cell.mid(4).trimmed();
    const QStringList parts = cell.split(QLatin1Char(','));
    // An EXPECT, because ASSERT needs a function returning void. The size is therefore tested
    // again, so that a malformed cell fails the test without indexing past the end of the list.
    EXPECT_EQ(parts.size(), 3) << cell.toStdString();
    if (parts.size() != 3)
        return {};
    return QColor::fromRgbF(parts[0].toFloat(), parts[1].toFloat(), parts[2].toFloat(), alpha);
}

std::string describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(c.redF())
        .arg(c.greenF())
        .arg(c.blueF())
        .arg(c.alphaF())
        .toStdString();
}

void expectColor(const QColor& actual, const QColor& expected, const std::string& what)
{
    // Wide enough for the rounding of QColor's 16-bit channels, yet narrow enough to tell
    // neighbouring table values such as 0.07 and 0.075 apart.
    constexpr double tolerance = 1.0 / 1000;
    EXPECT_TRUE(std::abs(actual.redF() - expected.redF()) < tolerance &&
                std::abs(actual.greenF() - expected.greenF()) < tolerance &&
                std::abs(actual.blueF() - expected.blueF()) < tolerance &&
                std::abs(actual.alphaF() - expected.alphaF()) < tolerance)
        << what << ": got " << describe(actual) << ", expected " << describe(expected);
}

// Looks up a table's token name. An unknown name is recorded as a failure and then falls back to
// weather, so the caller can go on without reading an empty optional.
PaletteToken tokenNamed(const QString& name)
{
    const auto token = Palette::tokenNamed(name);
    EXPECT_TRUE(token.has_value()) << name.toStdString();
    return token.value_or(PaletteToken::weather);
}

// Base values by token: light slate, light paper, dark slate, dark paper.
std::map<PaletteToken, std::array<QColor, 4>> baseTable()
{
    // Slots 0 and 1 are light slate and light paper, 2 and 3 the dark pair. The tests index by
    // these positions, so a change of order here has to be made in slateBase and in the slate and
    // paper test too.
    std::map<PaletteToken, std::array<QColor, 4>> table;
    for (const char* t : {neutralTable, backgroundTable}) {
        for (const QStringList& row : rows(t)) {
            table[tokenNamed(row[0])] = {parseCell(row[1]), parseCell(row[2]), parseCell(row[3]),
                                         parseCell(row[4])};
        }
    }
    for (const QStringList& row : rows(accentTable)) {
        const QColor light = parseCell(row[1]);
        const QColor dark = parseCell(row[2]);
        table[tokenNamed(row[0])] = {light, light, dark, dark};
    }
    return table;
}

// Holds just the tokens the liquid theme replaces, light at index 0 and dark at index 1. A token
// with no entry is expected to keep its slate value.
std::map<PaletteToken, std::array<QColor, 2>> liquidValues()
{
    std::map<PaletteToken, std::array<QColor, 2>> table;
    for (const QStringList& row : rows(liquidTable))
        table[tokenNamed(row[0])] = {parseCell(row[1]), parseCell(row[2])};
    return table;
}

// The starting value for the themes other than paper. It returns a reference into the given array,
// so the array must outlive the result; callers copy it or use it at once.
const QColor& slateBase(const std::array<QColor, 4>& values, bool dark)
{
    return values[dark ? 2 : 0];
}

// Names the failing case inside the loops, for example "tileFill graphite dark".
std::string label(PaletteToken token, ThemeChoice theme, bool dark)
{
    return (Palette::name(token) + QLatin1Char(' ') + theme.rawValue() +
            (dark ? QStringLiteral(" dark") : QStringLiteral(" light")))
        .toStdString();
}

// Starts each test with no desktop picture and a reset tint, so the wallpaper of the machine
// running the tests has no say in the results. Tests that need a picture or a dark appearance
// install their own provider over this.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopPicture::setProvider([] { return std::optional<QString>(); });
        WallpaperTint::resetForTesting();
    }
    void TearDown() override
    {
        DesktopPicture::setProvider({});
        WallpaperTint::resetForTesting();
        // One test's provider captures a local variable by reference. Clearing it here, once the
        // test body has ended, keeps later colour reads from calling into a variable that is gone.
        Palette::setDarkProvider({});
    }
    TempHome home;
};

} // namespace

// Both counts are needed. The map swallows a duplicate row, and the row count alone would accept a
// duplicate that makes up for a missing token; only when both equal tokenCount is each token
// listed exactly once. The last check shows that name lookup is case-sensitive.
TEST_F(PaletteTest, TablesNameEveryTokenOnce)
{
    const auto table = baseTable();
    EXPECT_EQ(table.size(), Palette::tokenCount);
    EXPECT_EQ(rows(neutralTable).size() + rows(backgroundTable).size() + rows(accentTable).size(),
              Palette::tokenCount);
    for (const PaletteToken token : Palette::allTokens())
        EXPECT_EQ(Palette::tokenNamed(Palette::name(token)), token);
    EXPECT_FALSE(Palette::tokenNamed(QStringLiteral("TileFill")).has_value());
}

// The theme is passed explicitly, so the stored choice plays no part. Paper sits one slot after
// slate in each appearance: 0 and 1 for light, 2 and 3 for dark.
TEST_F(PaletteTest, SlateAndPaperGiveTheTableValues)
{
    for (const auto& [token, values] : baseTable()) {
        for (const bool dark : {false, true}) {
            expectColor(Palette::color(token, dark, ThemeChoice::slate), values[dark ? 2 : 0],
                        label(token, ThemeChoice::slate, dark));
            expectColor(Palette::color(token, dark, ThemeChoice::paper), values[dark ? 3 : 1],
                        label(token, ThemeChoice::paper, dark));
        }
    }
}

// The themes after paper start from the slate values and recolour neutral tokens only.
TEST_F(PaletteTest, EveryThemeInLightAndDark)
{
    const auto table = baseTable();
    const auto liquid = liquidValues();
    for (const ThemeChoice theme :
         {ThemeChoice::graphite, ThemeChoice::glacier, ThemeChoice::ember, ThemeChoice::liquid}) {
        for (const auto& [token, values] : table) {
            for (const bool dark : {false, true}) {
                const QColor base = slateBase(values, dark);
                const QColor actual = Palette::color(token, dark, theme);
                const std::string what = label(token, theme, dark);
                // Accents must come out unchanged under all four themes, so they are settled
                // before the theme rules below.
                if (!Palette::isNeutral(token)) {
                    expectColor(actual, base, what);
                    continue;
                }
                switch (theme) {
                case ThemeChoice::graphite: {
                    // The weights add up to 1, so black and white stay as they are and only tinted
                    // values turn grey. Light slate bgTop (0.968, 0.975, 0.988) becomes about
                    // 0.974 in all three channels, with its alpha kept.
                    const float l =
                        0.2126f * base.redF() + 0.7152f * base.greenF() + 0.0722f * base.blueF();
                    expectColor(actual, QColor::fromRgbF(l, l, l, base.alphaF()), what);
                    break;
                }
                case ThemeChoice::glacier:
                case ThemeChoice::ember: {
                    // Black and white have no saturation and thus no meaningful hue, so they must
                    // pass through untouched. The light slate bgTop is just above the limit, at
                    // 0.020 / 0.988, or about 0.02, and does get the theme's hue.
                    if (base.hsvSaturationF() <= 0.01f) {
                        expectColor(actual, base, what);
                        break;
                    }
                    const float hue = theme == ThemeChoice::glacier ? 0.52f : 0.06f;
                    // Saturation is checked as a range rather than an exact value: a floor that is
                    // higher in dark, and a ceiling of 0.8. Light bgTop, at about 0.02, must
                    // therefore be raised to at least 0.2, while its value and alpha stay put.
                    const float least = dark ? 0.55f : 0.2f;
                    EXPECT_NEAR(actual.hsvHueF(), hue, 0.002) << what;
                    EXPECT_GE(actual.hsvSaturationF(), least - 0.002) << what;
                    EXPECT_LE(actual.hsvSaturationF(), 0.8 + 0.002) << what;
                    EXPECT_NEAR(actual.valueF(), base.valueF(), 0.002) << what;
                    EXPECT_NEAR(actual.alphaF(), base.alphaF(), 0.002) << what;
                    break;
                }
                case ThemeChoice::liquid: {
                    const auto it = liquid.find(token);
                    // Tokens without a liquid row, such as textPrimary and shadow, fall back to
                    // the slate value.
                    expectColor(actual, it == liquid.end() ? base : it->second[dark ? 1 : 0], what);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
}

// Spot checks against numbers written out here, so they would still catch a wrong colour if the
// table parser or the rules repeated in the loop test were mistaken.
TEST_F(PaletteTest, ThemeExamples)
{
    // Graphite keeps accents, greys the background.
    expectColor(Palette::color(PaletteToken::weather, false, ThemeChoice::graphite),
                QColor::fromRgbF(0.1f, 0.38f, 0.82f), "weather");
    const QColor bg = Palette::color(PaletteToken::bgTop, false, ThemeChoice::graphite);
    EXPECT_NEAR(bg.redF(), bg.blueF(), 0.001);
    EXPECT_NEAR(bg.redF(), 0.2126 * 0.968 + 0.7152 * 0.975 + 0.0722 * 0.988, 0.001);
    // Glacier leaves white-with-alpha alone.
    expectColor(Palette::color(PaletteToken::tileFill, true, ThemeChoice::glacier),
                QColor::fromRgbF(1, 1, 1, 0.055f), "tileFill");
    // Liquid: translucent window, text and overlay buttons untouched.
    EXPECT_NEAR(Palette::color(PaletteToken::window, false, ThemeChoice::liquid).alphaF(), 0.94,
                0.001);
    EXPECT_NEAR(Palette::color(PaletteToken::window, true, ThemeChoice::liquid).alphaF(), 0.92,
                0.001);
    expectColor(Palette::color(PaletteToken::overlayButtonFill, true, ThemeChoice::liquid),
                QColor::fromRgbF(0, 0, 0, 0.45f), "overlayButtonFill");
}

// The fixture's provider reports no picture, so there is nothing to blend with, and neutral and
// accent tokens alike must equal slate.
TEST_F(PaletteTest, WallpaperWithoutPictureKeepsSlate)
{
    for (const auto& [token, values] : baseTable()) {
        for (const bool dark : {false, true})
            expectColor(Palette::color(token, dark, ThemeChoice::wallpaper),
                        slateBase(values, dark), label(token, ThemeChoice::wallpaper, dark));
    }
}

TEST_F(PaletteTest, WallpaperBlendsSurfacesTowardThePicture)
{
    // Must live as long as the tint may still be read, since the folder and the picture in it are
    // deleted when this goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desktop.png"));
    // Half red, half blue: the tint is the mean of both.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            picture.setPixelColor(x, y, QColor(0, 0, 255));
    // PNG is lossless, so the two halves reach the tint code as pure red and pure blue.
    ASSERT_TRUE(picture.save(file));
    DesktopPicture::setProvider([file] { return std::optional<QString>(file); });
    // The reset follows the new provider, so that the next read works from this picture and not
    // from the state the fixture left behind.
    WallpaperTint::resetForTesting();

    const auto tint = WallpaperTint::color();
    ASSERT_TRUE(tint.has_value());
    expectColor(*tint, QColor::fromRgbF(0.5f, 0, 0.5f), "tint");

    // The neutral tokens that take on the tint. The three text colours and the shadow are left
    // out, and like the accents they must keep their slate values.
    const std::vector<QString> surfaces = {"bgTop",
                                           "bgBottom",
                                           "window",
                                           "tileFill",
                                           "tileStroke",
                                           "hairline",
                                           "controlFill",
                                           "controlFillHover",
                                           "controlStroke",
                                           "overlayButtonFill",
                                           "overlayButtonFillHover",
                                           "overlayButtonStroke",
                                           "rowHover",
                                           "track",
                                           "skeleton",
                                           "inputFill",
                                           "linkFill",
                                           "linkFillHover",
                                           "linkStroke"};
    for (const auto& [token, values] : baseTable()) {
        const bool surface =
            std::find(surfaces.begin(), surfaces.end(), Palette::name(token)) != surfaces.end();
        for (const bool dark : {false, true}) {
            const QColor base = slateBase(values, dark);
            // The share of the tint, zero for tokens that don't blend. Light bgTop's red goes from
            // 0.968 to 0.968 * 0.86 + 0.5 * 0.14, or about 0.902. Alpha always comes from the
            // base, so translucent surfaces stay as translucent as before.
            const float t = surface ? (dark ? 0.22f : 0.14f) : 0.0f;
            const QColor expected =
                QColor::fromRgbF(base.redF() * (1 - t) + tint->redF() * t,
                                 base.greenF() * (1 - t) + tint->greenF() * t,
                                 base.blueF() * (1 - t) + tint->blueF() * t, base.alphaF());
            expectColor(Palette::color(token, dark, ThemeChoice::wallpaper), expected,
                        label(token, ThemeChoice::wallpaper, dark));
        }
    }
}

// The file exists and can be opened but doesn't decode as an image. That must give an empty tint
// rather than some default colour.
TEST_F(PaletteTest, UnreadablePictureGivesNoTint)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not an image");
    // Closing flushes the bytes to disk before the tint code opens the file.
    out.close();
    DesktopPicture::setProvider([file] { return std::optional<QString>(file); });
    WallpaperTint::resetForTesting();
    EXPECT_FALSE(WallpaperTint::color().has_value());
}

// A token's name joins the token and the theme current when it was read. Accents get the suffix
// too, although their colour is the same in every theme.
TEST_F(PaletteTest, TokenReadCapturesTheTheme)
{
    ThemeChoice::setCurrent(ThemeChoice::ember);
    const PaletteColor token = Palette::token(PaletteToken::controlFillHover);
    EXPECT_EQ(token.name(), QStringLiteral("controlFillHover-ember"));
    EXPECT_EQ(Palette::token(PaletteToken::weather).name(), QStringLiteral("weather-ember"));
    ThemeChoice::setCurrent(ThemeChoice::graphite);
    EXPECT_EQ(Palette::token(PaletteToken::tileFill).name(), QStringLiteral("tileFill-graphite"));
    // Read under ember, the bgTop token stays ember's after the change.
    const PaletteColor emberBg(PaletteToken::bgTop, ThemeChoice::ember);
    // The current theme is graphite by now, under which bgTop is grey and has no hue, so a hue of
    // 0.06 can only come from the theme held in the object.
    EXPECT_NEAR(emberBg.resolve(false).hsvHueF(), 0.06, 0.002);
}

TEST_F(PaletteTest, NamedAccessorsFollowTheStoredThemeAndAppearance)
{
    bool dark = false;
    // Captured by reference, so that setting the variable below switches the appearance without
    // installing another provider.
    Palette::setDarkProvider([&dark] { return dark; });
    ThemeChoice::setCurrent(ThemeChoice::paper);
    expectColor(Palette::textPrimary(), QColor::fromRgbF(0, 0, 0, 0.87f), "paper light");
    dark = true;
    expectColor(Palette::tileFill(), QColor::fromRgbF(1, 1, 1, 0.065f), "paper dark");
    ThemeChoice::setCurrent(ThemeChoice::slate);
    expectColor(Palette::tileFill(), QColor::fromRgbF(1, 1, 1, 0.055f), "slate dark");
}

// Each kind's accent is the one its look names, and always an accent token: a neutral one
// would follow the colour theme.
TEST_F(PaletteTest, AccentOfEveryKind)
{
    for (const WidgetKind kind : WidgetKind::allCases()) {
        EXPECT_EQ(Palette::accentToken(kind), KindLooks::of(kind).accent)
            << kind.rawValue().toStdString();
        EXPECT_FALSE(Palette::isNeutral(Palette::accentToken(kind)))
            << kind.rawValue().toStdString();
    }
    // Fixed examples, since the loop only compares two lookups with each other and would pass if
    // both named the same wrong accent.
    EXPECT_EQ(Palette::accentToken(WidgetKind::aurora), PaletteToken::up);
    EXPECT_EQ(Palette::accentToken(WidgetKind::template_), PaletteToken::weather);
    // Accents ignore the colour theme.
    ThemeChoice::setCurrent(ThemeChoice::graphite);
    Palette::setDarkProvider([] { return false; });
    expectColor(Palette::accent(WidgetKind::aurora), QColor::fromRgbF(0.03f, 0.52f, 0.3f),
                "aurora");
}

TEST_F(PaletteTest, WeatherTintByCodeGroup)
{
    const QColor grey[2] = {QColor::fromRgbF(0.38f, 0.44f, 0.54f),
                            QColor::fromRgbF(0.72f, 0.78f, 0.88f)};
    const QColor sun[2] = {QColor::fromRgbF(0.86f, 0.58f, 0.0f),
                           QColor::fromRgbF(1.0f, 0.82f, 0.35f)};
    const QColor partly[2] = {QColor::fromRgbF(0.8f, 0.55f, 0.05f),
                              QColor::fromRgbF(0.98f, 0.8f, 0.42f)};
    const QColor rain[2] = {QColor::fromRgbF(0.1f, 0.38f, 0.78f),
                            QColor::fromRgbF(0.45f, 0.72f, 1.0f)};
    const QColor snow[2] = {QColor::fromRgbF(0.36f, 0.52f, 0.7f),
                            QColor::fromRgbF(0.85f, 0.93f, 1.0f)};
    const QColor purple[2] = {QColor::fromRgbF(0.42f, 0.3f, 0.72f),
                              QColor::fromRgbF(0.78f, 0.65f, 1.0f)};
    // Codes are picked at the edges of each group and just outside them: 67 is rain but 68 is not,
    // 77 is snow but 78 is not. Purple serves codes 95, 96 and 99 and is also the fallback, which
    // is why -1, 4, 50 and 100 are listed with it.
    const struct {
        std::vector<int> codes;
        const QColor* pair;
    } groups[] = {
        {{3, 45, 48}, grey},
        {{0, 1}, sun},
        {{2}, partly},
        {{51, 57, 61, 67, 80, 82}, rain},
        {{71, 77, 85, 86}, snow},
        {{95, 96, 99, -1, 4, 50, 68, 70, 78, 83, 84, 87, 100}, purple},
    };
    for (const auto& group : groups) {
        for (const int code : group.codes) {
            for (const bool dark : {false, true})
                expectColor(weatherTint(code, dark), group.pair[dark ? 1 : 0],
                            "code " + std::to_string(code));
        }
    }
    // Without the second argument the tint follows the dark provider, so code 0 must give the dark
    // sun colour.
    Palette::setDarkProvider([] { return true; });
    expectColor(weatherTint(0), sun[1], "current appearance");
}

TEST_F(PaletteTest, HairlineFillsItsBoundsWithTheHairlineColour)
{
    Palette::setDarkProvider([] { return false; });
    HairlineView line;
    line.resize(20, 1);
    QImage image(20, 1, QImage::Format_ARGB32);
    // On a transparent image the pixel's alpha is the line's own alpha, not a blend with something
    // beneath it.
    image.fill(Qt::transparent);
    // Without the window background, so that only the view's own painting shows.
    line.render(&image, {}, {}, QWidget::DrawChildren);
    const QColor pixel = image.pixelColor(10, 0);
    // Light hairline is black at 0.09, and 0.09 * 255 = 22.95 rounds to 23.
    EXPECT_EQ(pixel.alpha(), qRound(0.09 * 255));
    EXPECT_EQ(pixel.red(), 0);
}

// Uses no fixture, because the parsers work on the text they are given and ask no provider. A
// quoted value loses its quotes and trailing line break. Percent escapes are decoded only in file
// URLs: "%20" becomes a space there but stays as written in a plain path. An empty value and a web
// address both give no path.
TEST(DesktopPicture, ReadsTheDesktopSettings)
{
    EXPECT_EQ(DesktopPicture::parseGSettingsValue(
                  QStringLiteral("'file:///usr/share/backgrounds/gnome/blobs-l.svg'\n")),
              QStringLiteral("/usr/share/backgrounds/gnome/blobs-l.svg"));
    EXPECT_EQ(DesktopPicture::parseGSettingsValue(QStringLiteral("'/home/a/b%20c.png'")),
              QStringLiteral("/home/a/b%20c.png"));
    EXPECT_EQ(DesktopPicture::parseGSettingsValue(QStringLiteral("'file:///home/a/b%20c.png'")),
              QStringLiteral("/home/a/b c.png"));
    EXPECT_FALSE(DesktopPicture::parseGSettingsValue(QStringLiteral("''")).has_value());
    EXPECT_FALSE(
        DesktopPicture::parseGSettingsValue(QStringLiteral("'https://example.org/a.jpg'")));

    // Three groups, of which only the org.kde.image one should supply the path. The colour group
    // before it and the SlidePaths key after it must not be picked up.
    const QString plasma =
        QStringLiteral("[Containments][1]\nactivityId=abc\n\n"
                       "[Containments][1][Wallpaper][org.kde.color][General]\nColor=1,2,3\n\n"
                       "[Containments][1][Wallpaper][org.kde.image][General]\n"
                       "Image=file:///usr/share/wallpapers/Next/\nSlidePaths=/x\n");
    EXPECT_EQ(DesktopPicture::parsePlasmaConfig(plasma),
              QStringLiteral("/usr/share/wallpapers/Next/"));
    // An Image key outside a wallpaper group doesn't count.
    EXPECT_FALSE(DesktopPicture::parsePlasmaConfig(QStringLiteral("[General]\nImage=/a.png\n")));

    // A wallpaper package folder gives one of its images.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Next/contents/images"));
    QFile image(dir.filePath(QStringLiteral("Next/contents/images/1920x1080.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // The file is left empty, so the lookup has to choose it by its place and name and not by
    // decoding it.
    image.close();
    EXPECT_EQ(DesktopPicture::imageFile(dir.filePath(QStringLiteral("Next"))), image.fileName());
    EXPECT_FALSE(DesktopPicture::imageFile(dir.filePath(QStringLiteral("missing"))));
}
