/*
 * Gives the sky tests a common footing: a loopback server with a temporary home whose host
 * settings lead to it, and helpers that make responses, JPEG bytes and UTC moments. A test creates
 * Services first, adds its routes, and only then calls a service, which finds the server through
 * those settings.
 */
#pragma once

#include "FixtureServer.h"
#include "TempHome.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QTimeZone>

#include <string>

// Shared ground for the sky tests: every sky service pointed at one loopback server, and
// small pictures made on the spot.
namespace SkyTesting {

// The server is declared before the home, so it exists when the constructor asks for its address
// and is destroyed after the home.
struct Services {
    FixtureServer server;
    TempHome home;

    Services()
    {
        const QString base = server.baseUrl();
        home.setHosts(QJsonObject{{"openMeteoForecast", base},
                                  {"adsbPoint", base},
                                  {"swpcProducts", base},
                                  {"nasaEpic", base},
                                  {"launchLibrary", base},
                                  {"clevelandArt", base}});
    }

    // A fixture with "IMAGE_URL" replaced by the server's address of `path`.
    void routeWithImage(const std::string& route, const QString& fixture, const QString& path)
    {
        QByteArray body = FixtureServer::fixture(fixture);
        // Filled in when the route is set, so the picture's address inside the answer leads back
        // to this same server.
        body.replace("IMAGE_URL", server.url(path).toUtf8());
        FixtureServer::Response r;
        r.body = body.toStdString();
        server.route(route, r);
    }
    // The content type says JPEG whatever the bytes are, which lets a test serve a broken picture
    // under a proper label.
    void routePicture(const std::string& path, const QByteArray& bytes, int status = 200)
    {
        FixtureServer::Response r;
        r.status = status;
        r.body = bytes.toStdString();
        r.contentType = "image/jpeg";
        server.route(path, r);
    }
    void routeStatus(const std::string& path, int status)
    {
        FixtureServer::Response r;
        // The body is valid JSON, so the status is the only thing wrong with the answer.
        r.status = status;
        r.body = "{}";
        server.route(path, r);
    }
};

// Only builds the response; the caller still has to route it.
inline FixtureServer::Response reply(const std::string& body, int status = 200)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

// One flat colour at the exact size asked for. JPEG is lossy, so pixels read back should be
// compared with some tolerance.
inline QByteArray jpeg(int width, int height, QColor color = QColor(40, 90, 160))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

} // namespace SkyTesting
