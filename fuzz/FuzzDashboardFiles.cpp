#include "model/Dashboard.h"
#include "store/PayloadCache.h"

#include <cstddef>
#include <cstdint>
#include <exception>

// One input read both as "dashboard.json" and as "cache.json"; what decodes must encode again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DashboardDocument document = DashboardDocument::fromBytes(bytes);
        (void)document;
    } catch (const std::exception&) {
    }
    const PayloadCacheFile::Entries entries = PayloadCacheFile::decode(bytes);
    (void)PayloadCacheFile::encode(entries);
    return 0;
}
