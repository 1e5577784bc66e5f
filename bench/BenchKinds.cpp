#include "kinds/CoreKinds.h"

namespace {

// Linked into every program here, so that each reads the kinds as the app does. A static
// object is safe in an executable's own sources (only a static library's may be dropped).
const bool kindsRegistered = [] {
    registerAllCoreKinds();
    return true;
}();

} // namespace
