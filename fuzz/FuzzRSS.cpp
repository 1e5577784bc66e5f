#include "services/RSSParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // With an address, so that relative links and xml:base are resolved too.
    RSSParser parser(QStringLiteral("Feed"), QUrl(QStringLiteral("https://feed.example/news/")));
    parser.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const NewsItem& item : parser.items())
        (void)RSSParser::parseDate(item.title);
    return 0;
}
