/*
 * Builds URL queries and reads single values back out of URL-encoded text. Reading splits at each
 * '&' before it decodes, so an encoded '&' or '=' stays inside its value. The decoded value must
 * then pass a UTF-8 check that goes through it character by character.
 */
#include "shell/url_variablen.h"

#include <array>
#include <bit>
#include <charconv>

namespace plenvik {
namespace {

void haenge_kodiert_an(std::string& ziel, std::string_view text) {
    constexpr std::string_view unreserviert =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    constexpr std::string_view hex = "0123456789ABCDEF";
    for (const char zeichen : text) {
        const auto byte = static_cast<unsigned char>(zeichen);
        if (unreserviert.find(zeichen) != std::string_view::npos) {
            ziel += zeichen;
        } else {
            ziel += {'%', hex[byte / 16], hex[byte % 16]};
        }
    }
}

std::optional<std::string> dekodiere(std::string_view text) {
    std::string ergebnis;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            ergebnis += text[i] == '+' ? ' ' : text[i];
            continue;
        }
        const std::string_view ziffern = text.substr(i + 1, 2);
        unsigned char byte = 0;
        const char* const ende =
            std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), byte, 16).ptr;
        // from_chars also stops after a single digit, as in %4G, or at the end of the text, as in
        // a final %4; both count as broken.
        if (ende - ziffern.data() != 2) {
            return std::nullopt;
        }
        ergebnis += static_cast<char>(byte);
        i += 2;
    }
    return ergebnis;
}

bool ist_folgebyte(char byte) {
    return std::countl_one(static_cast<unsigned char>(byte)) == 1;
}

/// Whether these are the bytes of one printable character, in its shortest UTF-8 form.
bool ist_druckbar(std::string_view bytes) {
    // Indexed by length less one. The two-byte entry is 0xA0 rather than 0x80 to shut out the
    // control characters 0x80 to 0x9F as well.
    constexpr std::array<char32_t, 4> kleinster_code{0x20, 0xA0, 0x800, 0x10000};
    const auto erstes = static_cast<unsigned char>(bytes.front());
    const int einsen = std::countl_one(erstes);
    if (bytes.size() > kleinster_code.size() || einsen != (bytes.size() == 1 ? 0 : std::ssize(bytes))) {
        return false;
    }
    // Drops the length bits: for C3 A4 the mask is 0x1F, which leaves 3, and the loop makes 3 * 64
    // + 0x24 = 0xE4.
    char32_t code = erstes & (0x7FU >> einsen);
    for (const char byte : bytes.substr(1)) {
        code = code << 6 | (static_cast<unsigned char>(byte) & 0x3FU);
    }
    const bool ersatzzeichen = code >= 0xD800 && code <= 0xDFFF;
    return code >= kleinster_code[bytes.size() - 1] && code != 0x7F && code <= 0x10FFFF && !ersatzzeichen;
}

bool ist_lesbar(std::string_view text) {
    while (!text.empty()) {
        // Not empty here, so the loop ends; a stray continuation byte becomes a piece that
        // ist_druckbar rejects by its leading ones.
        const std::string_view zeichen = kuerze(text, 1);
        if (!ist_druckbar(zeichen)) {
            return false;
        }
        text.remove_prefix(zeichen.size());
    }
    return true;
}

}  // namespace

std::string mit_variablen(std::string_view adresse, std::initializer_list<UrlVariable> variablen) {
    std::string url(adresse);
    // Assumes that adresse has no query yet.
    char trenner = '?';
    for (const auto& [name, wert] : variablen) {
        url.append(1, std::exchange(trenner, '&')).append(name).append("=");
        haenge_kodiert_an(url, wert);
    }
    return url;
}

std::optional<std::string> lies_variable(std::string_view text, std::string_view name) {
    // A script's output often ends in a line break, which is no part of its last value.
    text = text.substr(0, text.find_last_not_of("\r\n") + 1);
    for (const std::string_view paar : zerlege(text, '&')) {
        const std::size_t gleich = paar.find('=');
        // The name is compared undecoded, and the first match decides: if its value is broken, a
        // later duplicate is not tried.
        if (gleich != std::string_view::npos && paar.substr(0, gleich) == name) {
            auto wert = dekodiere(paar.substr(gleich + 1));
            return wert && ist_lesbar(*wert) ? wert : std::nullopt;
        }
    }
    return std::nullopt;
}

// The pieces are views into the caller's text, which must outlive them. Neighbouring separators
// give empty pieces: a&&b yields three.
std::vector<std::string_view> zerlege(std::string_view text, char trenner) {
    std::vector<std::string_view> stuecke;
    for (std::size_t ende = text.find(trenner); ende != std::string_view::npos; ende = text.find(trenner)) {
        stuecke.push_back(text.substr(0, ende));
        text.remove_prefix(ende + 1);
    }
    stuecke.push_back(text);
    return stuecke;
}

// Counts a character as one byte and the continuation bytes after it, so it cuts no valid
// character in two.
std::string_view kuerze(std::string_view text, std::size_t zeichen) {
    std::size_t ende = 0;
    for (; zeichen > 0 && ende < text.size(); --zeichen) {
        do {
            ++ende;
        } while (ende < text.size() && ist_folgebyte(text[ende]));
    }
    return text.substr(0, ende);
}

}  // namespace plenvik
