#include "KindLookRegistration.h"

#include "datawidgets/DataWidgetKindLooks.h"
#include "tiles/BuiltInKindLooks.h"
#include "widgets/desk/DeskKindLooks.h"
#include "widgets/fleet/FleetKindLooks.h"
#include "widgets/fun/FunKindLooks.h"
#include "widgets/hackernews/HackerNewsKindLooks.h"
#include "widgets/music/MusicKindLooks.h"
#include "widgets/network/NetworkKindLooks.h"
#include "widgets/news/NewsKindLooks.h"
#include "widgets/sky/SkyKindLooks.h"
#include "widgets/weathermaps/WeatherMapsKindLooks.h"
#include "widgets/words/WordsKindLooks.h"

// Explicit calls: a registering object of its own in a static library would be dropped by
// the linker when nothing else names its file.
void registerKindLooks()
{
    [[maybe_unused]] static const bool done = [] {
        registerBuiltInKindLooks();
        registerDeskKindLooks();
        registerFleetKindLooks();
        registerFunKindLooks();
        registerHackerNewsKindLooks();
        registerMusicKindLooks();
        registerNetworkKindLooks();
        registerNewsKindLooks();
        registerSkyKindLooks();
        registerWeatherMapsKindLooks();
        registerWordsKindLooks();
        registerDataWidgetKindLooks();
        return true;
    }();
}
