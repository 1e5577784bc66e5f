#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The characters an HTML5 named character reference stands for: one code point, or two for
// the few references that combine a character with a mark (`second` is 0 otherwise).
struct HtmlEntity {
    char32_t first;
    char32_t second;
};

// The reference written "&name;", looked up by `name` alone (case-sensitive, as HTML has it:
// "amp" and "AMP" are both references, "Amp" is none).
std::optional<HtmlEntity> htmlEntity(std::string_view name);

// The longest name of the table, so that a scan for a reference can stop early.
inline constexpr std::size_t maxHtmlEntityNameLength = 31;
