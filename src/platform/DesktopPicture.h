#pragma once

#include <QString>

class QObject;

#include <functional>
#include <optional>

// The picture on the desktop, as a local image file, read from the desktop's own settings:
// GNOME's background setting (through gsettings) or KDE Plasma's wallpaper configuration.
// Nothing when the desktop does not say. Tests install a provider of their own.
class DesktopPicture {
public:
    DesktopPicture() = delete;

    // Asks the desktop now and waits for gsettings: not for the main thread at start-up.
    static std::optional<QString> path();
    // The same without blocking: `done` runs once on a later turn of the event loop, unless
    // `context` is destroyed first. Main thread only.
    static void pathLater(QObject* context, std::function<void(std::optional<QString>)> done);

    using Provider = std::function<std::optional<QString>()>;
    static void setProvider(Provider provider); // empty: the desktop's settings again
    static bool hasProvider();

    // The readers behind path(), each nothing when its desktop gives no picture.
    static std::optional<QString> fromGnome();
    static std::optional<QString> fromPlasma();

    // A picture-uri value as gsettings prints it ('file:///…'), to a local path.
    static std::optional<QString> parseGSettingsValue(const QString& output);
    // The first image wallpaper of a plasma-org.kde.plasma.desktop-appletsrc file's text.
    static std::optional<QString> parsePlasmaConfig(const QString& text);
    // A wallpaper given as a file or as a wallpaper package folder, to an image file.
    static std::optional<QString> imageFile(const QString& fileOrFolder);
};
