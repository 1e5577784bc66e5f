/*
 * Builds a list with one widget per kind and writes the template widget's definition file. The
 * list is drawn in rounds from the boards of two fixture files, completed with a calendar and a
 * web widget made here. A file that can't be read, or a list of the wrong length, ends the process
 * with status 1, while a failed write only returns false.
 */
#include "EveryKind.h"

#include "model/JsonCoder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "EveryKind: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Without the commit the target keeps its former content, so a short write never leaves half a
    // file.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

namespace EveryKind {

std::vector<WidgetSpec> widgets(const QString& base)
{
    std::vector<std::vector<WidgetSpec>> boards;
    for (const char* name : {"e2e/dashboard.json", "e2e/families.json"}) {
        QByteArray text = readFile(QStringLiteral(VANTOBEL_FIXTURES_DIR "/") + QLatin1String(name));
        // The placeholder has to go while the fixture is still text, so that the decoded settings
        // already carry the base address.
        text.replace("{{server}}", base.toUtf8());
        for (const DashboardBoard& board : json::decodeBytes<DashboardCollection>(text).boards) {
            std::vector<WidgetSpec> widgets;
            for (const DashboardSection& section : board.layout.sections)
                widgets.insert(widgets.end(), section.widgets.begin(), section.widgets.end());
            boards.push_back(std::move(widgets));
        }
    }
    // As a board of its own the calendar is met in turn 0, after the first widget of each fixture
    // board.
    WidgetSpec calendar{QUuid::createUuid(), WidgetKind::calendar, 4, std::nullopt};
    boards.push_back({calendar});

    std::vector<WidgetSpec> kinds;
    std::set<WidgetKind::Case> seen;
    // Turn 0 takes the first widget of each board, turn 1 the second; a kind met before is
    // skipped, so its first settings stay. Boards of clock, news and clock, weather give clock,
    // news, weather.
    for (std::size_t turn = 0; kinds.size() < WidgetKind::count; ++turn) {
        bool any = false;
        for (const auto& widgets : boards) {
            if (turn >= widgets.size())
                continue;
            any = true;
            if (seen.insert(widgets[turn].kind).second)
                kinds.push_back(widgets[turn]);
        }
        // Once every board is used up no further kind can turn up, and the size condition alone
        // would loop forever.
        if (!any)
            break;
    }
    // The network tile pings the loopback, so that the tool runs as it would for a real target.
    for (WidgetSpec& spec : kinds)
        if (spec.kind == WidgetKind::network) {
            WidgetConfig config = spec.config.value_or(WidgetConfig{});
            NetworkConfig network;
            network.target = QStringLiteral("127.0.0.1");
            network.refreshSeconds = 60;
            network.showsDNS = true;
            config.network = network;
            spec.config = config;
        }
    const WidgetKind::Case last[] = {WidgetKind::brenitCounters, WidgetKind::brenitIntel,
                                     WidgetKind::template_, WidgetKind::spotifySearch};
    // Stable, so both groups keep the order of the turns; the moved kinds follow that order, not
    // the array's.
    std::stable_partition(kinds.begin(), kinds.end(), [&](const WidgetSpec& spec) {
        return std::find(std::begin(last), std::end(last), spec.kind) == std::end(last);
    });
    WidgetConfig config;
    WebConfig page;
    page.url = base + QStringLiteral("/");
    config.web = page;
    kinds.push_back({QUuid::createUuid(), WidgetKind::web, 6, config});
    // The web widget is added without a look at `seen`, so one on a fixture board would make the
    // list too long and end here.
    if (kinds.size() != WidgetKind::count) {
        std::fprintf(stderr, "EveryKind: the fixture boards hold %zu kinds, not %zu\n",
                     kinds.size(), WidgetKind::count);
        std::exit(1);
    }
    return kinds;
}

bool writeTemplate(const QDir& folder, const QString& base)
{
    QJsonObject definition =
        QJsonDocument::fromJson(
            readFile(QStringLiteral(VANTOBEL_TEMPLATES_DIR "/earthquakes-today.json")))
            .object();
    // `toObject` returns a copy, so the changed request has to be stored back into the definition.
    QJsonObject request = definition.value(QStringLiteral("request")).toObject();
    request[QStringLiteral("url")] = base + QStringLiteral("/usgs");
    definition[QStringLiteral("request")] = request;
    return folder.mkpath(QStringLiteral("Widgets")) &&
           writeFile(folder.filePath(QStringLiteral("Widgets/earthquakes-today.json")),
                     QJsonDocument(definition).toJson());
}

} // namespace EveryKind
