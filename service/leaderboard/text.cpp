#include "leaderboard/text.h"

#include <algorithm>
#include <charconv>

#include <utf8proc.h>

namespace plenvik::leaderboard {
namespace {

constexpr int published_name_length = 13;

/// Takes the text up to the separator, and the separator, off the front of `text`.
std::string_view take_until(std::string_view& text, char separator) {
    const std::string_view front = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(front.size() + 1, text.size()));
    return front;
}

std::optional<std::string> url_decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = text[i] == '+' ? ' ' : text[i];
        if (text[i] == '%') {
            const std::string_view digits = text.substr(i + 1, 2);
            if (std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16).ptr - digits.data() !=
                2) {
                return std::nullopt;
            }
            i += 2;
        }
        decoded += static_cast<char>(byte);
    }
    return decoded;
}

bool is_unreserved(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

/// Characters that show nothing of their own, or change how those around them show: controls, format
/// characters (the direction marks, overrides and isolates are all among them), line and paragraph
/// separators, private and unassigned code points, and the default-ignorable ones such as the Hangul fillers.
/// Surrogates never get here, since utf8proc_iterate takes them for bytes that are not UTF-8.
bool is_hidden(utf8proc_int32_t code) {
    const utf8proc_property_t& property = *utf8proc_get_property(code);
    switch (property.category) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return property.ignorable != 0;
    }
}

/// Takes one character off the front of `text`, and returns it as it may be published: a hidden one as
/// nothing, and a ";" or a byte that is not UTF-8 as a "?".
std::string_view take_character(std::string_view& text) {
    utf8proc_int32_t code = 0;
    const auto length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), std::ssize(text), &code);
    const std::string_view character = text.substr(0, length > 0 ? length : 1);
    text.remove_prefix(character.size());
    if (length <= 0 || code == ';') {
        return "?";
    }
    return is_hidden(code) ? "" : character;
}

}  // namespace

std::optional<Variables> parse_query(std::string_view query) {
    Variables variables;
    while (!query.empty()) {
        std::string_view assignment = take_until(query, '&');
        const auto name = url_decode(take_until(assignment, '='));
        const auto value = url_decode(assignment);
        if (!name || !value) {
            return std::nullopt;
        }
        variables.emplace(*name, *value);
    }
    return variables;
}

std::string url_encode(std::string_view text) {
    std::string encoded;
    for (const char character : text) {
        encoded += is_unreserved(character) ? std::string{character} : '%' + hexadecimal(character);
    }
    return encoded;
}

std::string hexadecimal(unsigned char byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[byte / 16], digits[byte % 16]};
}

std::string coins_text(std::int64_t hundredths) {
    return std::to_string(hundredths / 100) + (hundredths % 100 < 10 ? ",0" : ",") +
           std::to_string(hundredths % 100);
}

std::string published_name(std::string_view name) {
    std::string published;
    for (int count = 0; count < published_name_length && !name.empty();) {
        const std::string_view character = take_character(name);
        published += character;
        count += character.empty() ? 0 : 1;
    }
    return published;
}

}  // namespace plenvik::leaderboard
