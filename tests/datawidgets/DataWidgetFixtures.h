#pragma once

#include "FixtureServer.h"

#include "datawidgets/TemplateDefinition.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// The shipped sample definitions and the fixture copies of their answers.
namespace DataWidgetFixtures {

inline TemplateDefinition sample(const QString& id)
{
    QFile file(QStringLiteral(":/Templates/") + id + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << id.toStdString();
    return TemplateDefinition::fromBytes(file.readAll());
}

// The answer in tests/fixtures/datawidgets/<name>, with "{{base}}" pointing at the server and
// the body passed through `adjust`.
inline FixtureServer::Response answer(const FixtureServer& server, const char* name,
                                      const std::function<QByteArray(QByteArray)>& adjust = {})
{
    QByteArray body =
        FixtureServer::fixture(QStringLiteral("datawidgets/") + QString::fromLatin1(name));
    body.replace("{{base}}", server.baseUrl().toUtf8());
    FixtureServer::Response response;
    response.body = (adjust ? adjust(body) : body).toStdString();
    return response;
}

// Routes the four answers the samples read: /usgs, /meteo, /hn and /met.
inline void routeAnswers(FixtureServer& server,
                         const std::function<QByteArray(QByteArray)>& adjust = {})
{
    server.route("/usgs", answer(server, "usgs-2.5-day.json", adjust));
    server.route("/meteo", answer(server, "open-meteo-berlin.json", adjust));
    server.route("/hn", answer(server, "hn-front-page.json", adjust));
    server.route("/met", answer(server, "met-object.json", adjust));
}

} // namespace DataWidgetFixtures
