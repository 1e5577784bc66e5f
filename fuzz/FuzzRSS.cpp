#include "services/RSSParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RSSParser parser(QStringLiteral("Feed"));
    parser.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const NewsItem& item : parser.items())
        (void)RSSParser::parseDate(item.title);
    return 0;
}
