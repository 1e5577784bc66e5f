#include "datawidgets/CustomService.h"
#include "model/CustomConfig.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

// One input read as a custom widget's settings; what decodes builds the snapshot of each
// renderer with the input itself as the answer, so its paths run against the keys next to them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<CustomConfig> config;
    try {
        config = json::decodeBytes<CustomConfig>(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    (void)config->effectiveTitle();
    (void)config->effectiveHeaders();
    (void)json::encodeBytes(*config);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue answer =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    for (CustomRenderer renderer :
         {CustomRenderer::stat, CustomRenderer::list, CustomRenderer::sparkline}) {
        config->renderer = renderer;
        try {
            (void)CustomService::snapshot(*config, answer);
        } catch (const CustomServiceError&) {
        }
    }
    return 0;
}
