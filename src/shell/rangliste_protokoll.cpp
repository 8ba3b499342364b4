/*
 * Turns the replies of the leaderboard service into checked values. Both readers take the variable
 * daten, split it at the semicolons and look for the marker before they build a result, so a
 * missing variable gives nothing, just like a malformed one.
 */
#include "shell/rangliste_protokoll.h"

#include <span>

#include "assets/layout.h"
#include "shell/url_variablen.h"
#include "shell/zahltext.h"

namespace plenvik {
namespace {

constexpr std::string_view marke = "ok";
constexpr std::size_t felder_je_zeile = 6;
constexpr std::size_t laengste_zelle = 24;

// Also true for an empty text, so the callers check the length themselves.
bool nur_ziffern(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<double> lies_rang(std::string_view text) {
    if (text.empty() || !nur_ziffern(text)) {
        return std::nullopt;
    }
    const std::optional<double> rang = lies_zahl(text);
    return rang && *rang <= hoechster_rang ? rang : std::nullopt;
}

RanglistenZeile lies_zeile(std::span<const std::string_view> felder) {
    const auto zelle = [&](std::size_t i) { return std::string(kuerze(felder[i], laengste_zelle)); };
    // The id is left uncut because it is compared with the player's own, not shown.
    return {zelle(0), zelle(1), zelle(2), zelle(3), std::string(felder[4]), zelle(5)};
}

}  // namespace

std::optional<RanglistenSeite> lies_seite(std::string_view antwort) {
    const std::string daten = lies_variable(antwort, "daten").value_or("");
    const std::vector<std::string_view> felder = zerlege(daten, ';');

    // The first group that is not a whole row is the trailer: the marker and the own rank.
    const std::size_t zeilen = felder.size() / felder_je_zeile;
    // For example, 14 fields give 14 / 6 = 2 rows, and the 2 fields left over are the marker and
    // the rank.
    const auto schluss = std::span(felder).subspan(zeilen * felder_je_zeile);
    if (zeilen > layout::leaderboard_rows || schluss.empty() || schluss[0] != marke) {
        return std::nullopt;
    }

    // A missing or unreadable rank does not spoil the page; it is only left empty.
    RanglistenSeite seite{.eigener_rang = schluss.size() > 1 ? lies_rang(schluss[1]) : std::nullopt};
    for (std::size_t zeile = 0; zeile < zeilen; ++zeile) {
        // The fields are views into daten, so each row copies its texts before daten goes away.
        seite.zeilen.push_back(lies_zeile(std::span(felder).subspan(zeile * felder_je_zeile)));
    }
    return seite;
}

std::optional<std::string> lies_kundenid(std::string_view antwort) {
    const std::string daten = lies_variable(antwort, "daten").value_or("");
    const std::vector<std::string_view> felder = zerlege(daten, ';');
    if (felder.size() < 2 || felder[1] != marke || !ist_kundenid(felder[0])) {
        return std::nullopt;
    }
    return std::string(felder[0]);
}

bool ist_kundenid(std::string_view text) {
    return text.size() == laengste_kundenid && nur_ziffern(text);
}

}  // namespace plenvik
