// Writes a dashboard of one board with N widgets and a warm payload cache into the data folder
// of the environment it runs in (XDG_DATA_HOME / VANTOBEL_DATA_DIR, XDG_CONFIG_HOME), so that
// the app starts on it with nothing due for several minutes. Used by bench/measure-idle.
//
//   MakeIdleBoards <widgets> [--web]
//   MakeIdleBoards <widgets> --all-kinds <fixture host URL>
//
// The mix: weather, headlines, markets (cached just now), clocks and quick links (local); with
// --web one widget is a web page on the loopback.
//
// With --all-kinds the widgets are one of each kind in turn (bench/EveryKind.h), reading from
// bench/FixtureHost at the URL given, with nothing cached: the app fetches them live.

#include "BenchSamples.h"
#include "EveryKind.h"

#include "model/Dashboard.h"
#include "model/JsonCoder.h"
#include "platform/AppPaths.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "store/PayloadCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

const WidgetKind mix[] = {WidgetKind::weather, WidgetKind::clock, WidgetKind::news,
                          WidgetKind::stocks,  WidgetKind::links, WidgetKind::weather,
                          WidgetKind::news,    WidgetKind::clock, WidgetKind::stocks,
                          WidgetKind::weather, WidgetKind::links};
const int spans[] = {4, 4, 4, 6, 6, 3, 3, 3, 3, 4, 8};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantobel"));
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int count = args.size() > 1 ? args[1].toInt(&ok) : 0;
    const qsizetype allKindsAt = args.indexOf(QStringLiteral("--all-kinds"));
    if (!ok || count < 1 || count > 5000 || (allKindsAt > 0 && allKindsAt + 1 >= args.size())) {
        std::fprintf(stderr, "usage: MakeIdleBoards <widgets 1-5000> [--web | --all-kinds URL]\n");
        return 2;
    }
    const bool web = args.contains(QStringLiteral("--web"));
    const QString base = allKindsAt > 0 ? args[allKindsAt + 1] : QString();
    const std::vector<WidgetSpec> kinds =
        base.isEmpty() ? std::vector<WidgetSpec>{} : EveryKind::widgets(base);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Idle"), {}, BoardKind::grid, {}};
    PayloadCacheFile::Entries cache;
    for (int s = 0; s * 20 < count; ++s) {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Section %1").arg(s + 1), {}};
        for (int i = s * 20; i < std::min(count, (s + 1) * 20); ++i) {
            WidgetSpec spec{QUuid::createUuid(), mix[i % std::size(mix)],
                            spans[i % std::size(spans)], std::nullopt};
            if (!kinds.empty()) {
                spec = kinds[std::size_t(i) % kinds.size()];
                spec.id = QUuid::createUuid();
                section.widgets.push_back(std::move(spec));
                continue;
            }
            if (web && i == 1) {
                spec.kind = WidgetKind::web;
                WidgetConfig config;
                WebConfig page;
                page.url = QStringLiteral("http://127.0.0.1:9/");
                config.web = page;
                spec.config = config;
            }
            std::optional<WidgetPayload> payload;
            if (spec.kind == WidgetKind::weather)
                payload = BenchSamples::weather(now);
            else if (spec.kind == WidgetKind::news)
                payload = BenchSamples::news(now);
            else if (spec.kind == WidgetKind::stocks)
                payload = BenchSamples::stocks(now.addSecs(-86400));
            if (payload)
                cache.emplace(json::uuidText(spec.id), PayloadCacheEntry{now, *payload});
            section.widgets.push_back(std::move(spec));
        }
        board.layout.sections.push_back(std::move(section));
    }
    const DashboardCollection collection{{board}, board.id, DashboardCollection::currentVersion};

    const QDir folder(AppPaths::applicationSupportDirectory());
    if (!base.isEmpty() && !EveryKind::writeTemplate(folder, base)) {
        std::fprintf(stderr, "MakeIdleBoards: cannot write into %s\n", qPrintable(folder.path()));
        return 1;
    }
    if (!writeFile(folder.filePath(QStringLiteral("dashboard.json")),
                   DashboardDocument::fileBytes(collection)) ||
        !PayloadCacheFile::write(folder.filePath(QStringLiteral("cache.json")), cache)) {
        std::fprintf(stderr, "MakeIdleBoards: cannot write into %s\n", qPrintable(folder.path()));
        return 1;
    }
    UserDefaults::standard().setBool(QString(PreferenceKeys::hasOnboarded), true);
    std::printf("%s: %d widgets, %zu cached\n", qPrintable(folder.path()), count, cache.size());
    return 0;
}
