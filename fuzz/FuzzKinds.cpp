#include "kinds/CoreKinds.h"

// Every target reads the kinds as the app does: their descriptors are filled once, before the
// first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    registerAllCoreKinds();
    return 0;
}
