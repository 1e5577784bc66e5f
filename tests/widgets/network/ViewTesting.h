#pragma once

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "ViewLook.h"

#include "look/UrlOpener.h"

#include <QImage>
#include <QUrl>

#include <vector>

namespace NetworkViews {

using BoardWidths::tileWidths;
using ViewLook::Look;
using ViewLook::waitFor;

// Writes a review image into the build tree.
inline void writePng(const QImage& image, const QString& name)
{
    ViewLook::writePng(image, QStringLiteral("network-png"), name);
}

// Records the links handed to the desktop.
struct Opened {
    std::vector<QUrl> urls;
    Opened()
    {
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { urls.push_back(url); });
    }
    ~Opened() { UrlOpener::setOpenerForTesting({}); }
};

} // namespace NetworkViews
