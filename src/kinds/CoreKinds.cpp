/*
 * Gathers the widget families in one place: it runs each family's registration once per process,
 * and lends the dashboard store functions from the Hacker News, words and fortune families.
 */
#include "CoreKinds.h"

#include "datawidgets/DataWidgetKinds.h"
#include "kinds/BuiltInKinds.h"
#include "widgets/desk/DeskKinds.h"
#include "widgets/fleet/FleetKinds.h"
#include "widgets/fun/FortuneCookieService.h"
#include "widgets/fun/FunKinds.h"
#include "widgets/hackernews/HackerNewsKinds.h"
#include "widgets/hackernews/HackerNewsService.h"
#include "widgets/music/MusicKinds.h"
#include "widgets/network/NetworkKinds.h"
#include "widgets/news/NewsKinds.h"
#include "widgets/sky/SkyKinds.h"
#include "widgets/weathermaps/WeatherMapsKinds.h"
#include "widgets/words/WordOfDayDeck.h"
#include "widgets/words/WordsKinds.h"

// The work runs in the initialiser of a function-local static, so callers on several threads are
// safe to race: one registers and the others wait until it has finished.
void registerAllCoreKinds()
{
    // Explicit calls: a registration that ran from a static object in a static library would
    // be dropped by the linker with the object file that holds it.
    static const bool registered = [] {
        registerBuiltInKinds();
        registerFunKinds();
        registerHackerNewsKinds();
        registerDataWidgetKinds();
        registerMusicKinds();
        registerWeatherMapsKinds();
        registerSkyKinds();
        registerNetworkKinds();
        registerNewsKinds();
        registerWordsKinds();
        registerDeskKinds();
        registerFleetKinds();
        return true;
    }();
    (void)registered;
}

// Each member is tested separately, so a caller may supply one replacement and still get the other
// two from here. The lambdas capture nothing, so the filled struct can be copied or kept freely.
void fillFamilyDependencies(DashboardStore::Dependencies& deps)
{
    if (!deps.isDefaultFrontPage)
        deps.isDefaultFrontPage = [](const WidgetConfig::Feed& feed) {
            return HackerNewsService::isDefaultFrontPage(feed);
        };
    if (!deps.wordDecks)
        deps.wordDecks = [](WordLevel level) { return WordOfDayDeck::deck(level); };
    if (!deps.fortune)
        deps.fortune = [](qint64 offset, const QDateTime& date) {
            return FortuneCookieService::snapshot(offset, date);
        };
}
