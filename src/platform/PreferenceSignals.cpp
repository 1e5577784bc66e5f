#include "PreferenceSignals.h"

PreferenceSignals& PreferenceSignals::instance()
{
    // Never destroyed: connections may outlive static destruction order.
    static PreferenceSignals* const shared = new PreferenceSignals;
    return *shared;
}
