#include "Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

struct FamilyFiles {
    FontDesign design;
    const char* family;
    const char* folder;
    const char* pattern;
};

// Where Debian installs the families.
const FamilyFiles familyFiles[] = {
    {FontDesign::plain, "Inter", "/usr/share/fonts/opentype/inter", "Inter-*.otf"},
    {FontDesign::rounded, "Quicksand", "/usr/share/fonts/truetype/quicksand", "Quicksand-*.ttf"},
    {FontDesign::serif, "Noto Serif", "/usr/share/fonts/truetype/noto", "NotoSerif-*.ttf"},
    {FontDesign::monospaced, "JetBrains Mono", "/usr/share/fonts/truetype/jetbrains-mono",
     "JetBrainsMono-*.ttf"},
};

const char* const symbolFontCandidates[] = {
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf",
    "/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf",
};

// Logical dots per inch of the screen the interface is drawn on; layout points are logical
// pixels, while QFont sizes in typographic points.
qreal logicalDpi()
{
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const qreal dpi = screen->logicalDotsPerInchY();
            if (dpi > 0)
                return dpi;
        }
    }
    return 96.0;
}

const char* const digitsFamily = "Vantobel Digits";

} // namespace

// The bundled faces live in the UI library's resources, which a static library must pull in
// by name (outside any namespace).
static void initialiseResources()
{
    Q_INIT_RESOURCE(resources);
}

// What registerFamilies does once.
static void addFamilies()
{
    for (const FamilyFiles& entry : familyFiles) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(entry.family)))
            continue;
        const QDir folder(QString::fromLatin1(entry.folder));
        const auto files =
            folder.entryInfoList({QString::fromLatin1(entry.pattern)}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files)
            QFontDatabase::addApplicationFont(file.absoluteFilePath());
    }
    initialiseResources();
    const QDir bundled(QStringLiteral(":/fonts"));
    const auto faces = bundled.entryInfoList({QStringLiteral("VantobelDigits-*.otf")}, QDir::Files);
    for (const QFileInfo& face : faces)
        QFontDatabase::addApplicationFont(face.absoluteFilePath());
}

void Fonts::readConfiguration()
{
    FcInit();
}

void Fonts::readFamilies()
{
    registerFamilies();
    for (const FontDesign design :
         {FontDesign::plain, FontDesign::rounded, FontDesign::serif, FontDesign::monospaced})
        family(design);
}

void Fonts::registerFamilies()
{
    static std::once_flag registered;
    std::call_once(registered, addFamilies);
}

QFont Fonts::digitsFont(qreal size, QFont::Weight weight)
{
    QFont font = Fonts::font(FontDesign::plain, size, weight);
    registerFamilies();
    // Asked once, as the font database is slow to answer.
    static const bool bundled = QFontDatabase::hasFamily(QString::fromLatin1(digitsFamily));
    // The digits face holds only figures and their separators; every other letter falls
    // through to the plain face behind it.
    if (bundled)
        font.setFamilies({QString::fromLatin1(digitsFamily), family(FontDesign::plain)});
    return font;
}

QString Fonts::preferredFamily(FontDesign design)
{
    for (const FamilyFiles& entry : familyFiles) {
        if (entry.design == design)
            return QString::fromLatin1(entry.family);
    }
    return {};
}

QString Fonts::family(FontDesign design)
{
    registerFamilies();
    // Asking the font database resolves aliases through fontconfig, which is slow, and every
    // tile asks for several fonts: the answer for a design is kept once found.
    static QMutex mutex;
    static QHash<int, QString> known;
    {
        const QMutexLocker lock(&mutex);
        const auto it = known.constFind(int(design));
        if (it != known.constEnd())
            return *it;
    }
    const QString found = resolvedFamily(design);
    const QMutexLocker lock(&mutex);
    known.insert(int(design), found);
    return found;
}

QString Fonts::resolvedFamily(FontDesign design)
{
    const QString preferred = preferredFamily(design);
    if (QFontDatabase::hasFamily(preferred))
        return preferred;
    const QString plain = preferredFamily(FontDesign::plain);
    if (QFontDatabase::hasFamily(plain))
        return plain;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont Fonts::font(FontDesign design, qreal size, QFont::Weight weight)
{
    QFont font(family(design));
    font.setWeight(weight);
    font.setPointSizeF(size * 72.0 / logicalDpi());
    if (design == FontDesign::monospaced)
        font.setStyleHint(QFont::Monospace);
    return font;
}

QString Fonts::flagFamily()
{
    // Asked of fontconfig itself: its best match among the families that have the letters of a
    // flag is the one Qt's own walk down the fallback list ends at, and the match is let go
    // once read, where a layout through Qt would keep a pattern for every family it passed.
    static const QString found = [] {
        const FcChar32 letters[] = {0x1F1FA, 0x1F1F3};
        QString family;
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        for (const FcChar32 letter : letters)
            FcCharSetAddChar(wanted, letter);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcCharSet* has = nullptr;
            FcChar8* name = nullptr;
            const bool drawsFlags =
                FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                std::all_of(std::begin(letters), std::end(letters),
                            [&](FcChar32 letter) { return FcCharSetHasChar(has, letter); });
            if (drawsFlags && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                family = QString::fromUtf8(reinterpret_cast<const char*>(name));
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
        return family;
    }();
    return found;
}

QFont Fonts::withFlags(QFont font)
{
    const QString flags = flagFamily();
    if (flags.isEmpty())
        return font;
    QStringList families = font.families();
    if (families.isEmpty())
        families.push_back(font.family());
    if (!families.contains(flags))
        families.push_back(flags);
    font.setFamilies(families);
    return font;
}

qreal Fonts::layoutSize(const QFont& font)
{
    return font.pointSizeF() * logicalDpi() / 72.0;
}

QString Fonts::symbolFontFile()
{
    for (const char* candidate : symbolFontCandidates) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
