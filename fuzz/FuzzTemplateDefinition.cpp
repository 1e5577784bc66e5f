#include "datawidgets/TemplateDefinition.h"
#include "datawidgets/TemplateError.h"
#include "datawidgets/TemplateService.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

// A picture address would make the builders download; the fuzzer stays off the network, so
// every image renderer gets a caption-only address that resolves to no link.
void withoutDownloads(TemplateDefinition::Render& render)
{
    if (render.type.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0) {
        render.image.reset();
        render.imageText = QStringLiteral("no picture");
    }
    if (render.blocks) {
        for (TemplateDefinition::Render& block : *render.blocks)
            withoutDownloads(block);
    }
}

} // namespace

// One input read as a data-widget definition. What decodes must encode to a file that decodes
// to the same definition, and its renderer's snapshot is built with the input itself as the
// answer, so the definition's paths run against the keys next to them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<TemplateDefinition> definition;
    try {
        definition = TemplateDefinition::fromBytes(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    if (!(TemplateDefinition::fromBytes(definition->toBytes()) == *definition))
        std::abort();
    (void)definition->effectiveHeight();
    (void)definition->refreshInterval();
    (void)TemplateDefinition::isSlug(definition->id);

    withoutDownloads(definition->render);
    const QJsonValue answer = QJsonDocument::fromJson(bytes).object();
    try {
        (void)TemplateService::snapshot(*definition, answer);
    } catch (const TemplateError&) {
    }
    return 0;
}
