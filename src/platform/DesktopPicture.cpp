/*
 * Finds the desktop's wallpaper as a local image file. An installed provider replaces the whole
 * search; otherwise path() and pathLater() try the Plasma and GNOME readers in an order chosen
 * from the session's desktop name, and the second is tried only when the first gives nothing. Each
 * reader gets raw text, a parser turns it into a local path through localPath(), and imageFile()
 * then checks that path on disk. The two entry points differ in the GNOME step: path() blocks on a
 * child process, while pathLater() goes through GSettings::get.
 */
#include "DesktopPicture.h"

#include "platform/GSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

// The function-local static is created on first use, so a provider can be installed at any point
// of start-up. Everything here shares this one object, and an empty function in it means the
// desktop is asked.
DesktopPicture::Provider& installedProvider()
{
    static DesktopPicture::Provider provider;
    return provider;
}

// A setting's value as a local path: a file: URL or a plain absolute path.
std::optional<QString> localPath(QString value)
{
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (value.startsWith(QLatin1Char('/')))
        return value;
    const QUrl url(value);
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
        return url.toLocalFile();
    return std::nullopt;
}

} // namespace

std::optional<QString> DesktopPicture::path()
{
    if (const auto& provider = installedProvider())
        return provider();
    // The variable may hold several names separated by colons, hence a search inside the text
    // instead of a comparison. Unset, it reads as empty and GNOME goes first.
    const bool plasmaFirst = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                                 .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    if (plasmaFirst) {
        if (auto picture = fromPlasma())
            return picture;
        return fromGnome();
    }
    if (auto picture = fromGnome())
        return picture;
    return fromPlasma();
}

void DesktopPicture::pathLater(QObject* context, std::function<void(std::optional<QString>)> done)
{
    // Answers known at once still go through a zero timer, so the caller never sees `done` run
    // before pathLater() returns.
    const auto answer = [context, done](std::optional<QString> picture) {
        QTimer::singleShot(0, context, [done, picture] { done(picture); });
    };
    if (const auto& provider = installedProvider()) {
        // The provider itself runs right here, inside the call; only its answer is delayed.
        answer(provider());
        return;
    }
    const bool plasmaFirst = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                                 .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    if (plasmaFirst) {
        // The Plasma configuration is a plain file read, so it is done synchronously even in this
        // non-blocking variant.
        if (auto picture = fromPlasma()) {
            answer(picture);
            return;
        }
    }
    GSettings::get(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
                   context, [done, plasmaFirst](const std::optional<QString>& output) {
                       std::optional<QString> picture;
                       if (output)
                           if (const auto uri = parseGSettingsValue(*output))
                               picture = imageFile(*uri);
                       // With plasmaFirst set, Plasma has already given nothing before gsettings
                       // was started, so it is not read a second time.
                       if (!picture && !plasmaFirst)
                           picture = fromPlasma();
                       done(picture);
                   });
}

void DesktopPicture::setProvider(Provider provider)
{
    installedProvider() = std::move(provider);
}

bool DesktopPicture::hasProvider()
{
    return bool(installedProvider());
}

std::optional<QString> DesktopPicture::fromGnome()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                              QStringLiteral("picture-uri")});
    if (!process.waitForFinished(2000)) {
        // Reached on a timeout or when the program could not start. The short second wait collects
        // the killed process before the QProcess is destroyed, so the whole call blocks for about
        // 2.5 seconds at worst.
        process.kill();
        process.waitForFinished(500);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const auto picture = parseGSettingsValue(QString::fromUtf8(process.readAllStandardOutput()));
    if (!picture)
        return std::nullopt;
    return imageFile(*picture);
}

std::optional<QString> DesktopPicture::fromPlasma()
{
    const QString config =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                               QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
    if (config.isEmpty())
        return std::nullopt;
    QFile file(config);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto picture = parsePlasmaConfig(QString::fromUtf8(file.readAll()));
    if (!picture)
        return std::nullopt;
    return imageFile(*picture);
}

std::optional<QString> DesktopPicture::parseGSettingsValue(const QString& output)
{
    QString value = output.trimmed();
    // gsettings prints strings in GVariant text form: 'file:///…'.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
        value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return localPath(value);
}

std::optional<QString> DesktopPicture::parsePlasmaConfig(const QString& text)
{
    bool inImageWallpaper = false;
    const auto lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Group headers start with the containment they belong to, as in
            // [Containments][1][Wallpaper][org.kde.image][General], so the tail is searched for
            // wherever it stands. Each header sets the flag anew, which ends the previous group.
            inImageWallpaper = line.contains(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        if (inImageWallpaper && line.startsWith(QLatin1String("Image="))) {
            // Skips the six characters of "Image=". A value that is no local path does not end the
            // search; a later group may still give one.
            if (auto picture = localPath(line.mid(6)))
                return picture;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopPicture::imageFile(const QString& fileOrFolder)
{
    const QFileInfo info(fileOrFolder);
    if (info.isFile())
        return info.absoluteFilePath();
    if (!info.isDir())
        return std::nullopt;
    // A wallpaper package keeps its renditions under contents/images; any one serves for a tint.
    const QDir images(info.absoluteFilePath() + QStringLiteral("/contents/images"));
    // Sorting by name makes the choice repeatable. A folder without contents/images lists no files
    // and so gives nothing.
    const auto files = images.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                             QStringLiteral("*.jpeg"), QStringLiteral("*.webp"),
                                             QStringLiteral("*.svg")},
                                            QDir::Files, QDir::Name);
    if (files.isEmpty())
        return std::nullopt;
    return files.first().absoluteFilePath();
}
