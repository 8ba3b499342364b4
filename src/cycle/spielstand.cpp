#include "cycle/spielstand.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <string>

#include "bonus/missionen.h"
#include "shell/maskierte_zahl.h"
#include "shell/rangliste_protokoll.h"
#include "shell/zahltext.h"

namespace plenvik {
namespace {

/// Always 0. A record without this key counts as absent.
constexpr std::string_view kennung = "logo_view";

/// Passes every key that is stored just as it is held: its name, its field and, for a number, its maximum
/// (and a minimum above 0), for a text, its greatest length.
template <typename Zustand, typename Besuch>
void jeder_schluessel(Zustand& z, Besuch schluessel) {
    schluessel("coins", z.coins);
    schluessel("spiele", z.spiele);
    schluessel("kundenid", z.kundenid, laengste_kundenid);
    schluessel("auszahlquote", z.auszahlquote, 100);
    schluessel("sonderspiele", z.sonderspiele);
    schluessel("jumbo_sonderspiele", z.jumbo_sonderspiele, 1);
    schluessel("gs_sonderspiele", z.gs_sonderspiele, 5);
    schluessel("feld_lat", z.spiel_lat);
    schluessel("feld_xe", z.spiel_xe);
    for (std::size_t i = 0; i < z.pfeil.size(); ++i) {
        schluessel("pfeil_" + std::to_string(i + 1), z.pfeil[i], 1);
    }
    schluessel("sterne_rechts", z.sterne_rechts, 5);
    schluessel("sterne_links", z.sterne_links, 5);
    schluessel("titan", z.titan);
    schluessel("latinum", z.latinum);
    schluessel("display_lat", z.display_lat);
    schluessel("display_x", z.display_x);
    schluessel("mission", z.mission, missionen_erfuellt, 1);
    schluessel("einst_titelsound", z.einst_titelsound, 1);
    schluessel("einst_risikosound", z.einst_risikosound, 1);
    schluessel("vol", z.vol, 100);
    schluessel("rl_latinum", z.rl_latinum);
    schluessel("rl_titan", z.rl_titan);
    schluessel("rl_coins", z.rl_coins);
    schluessel("rl_name", z.rl_name, laengster_name);
    schluessel("rl_rang", z.rl_rang, hoechster_rang);
}

template <typename T>
concept Zahl = std::integral<T> || std::floating_point<T>;

StoredValue gespeichert(Zahl auto zahl) {
    return static_cast<double>(zahl);
}

StoredValue gespeichert(MaskierteZahl zahl) {
    return gespeichert(zahl.gehalten());
}

StoredValue gespeichert(const std::string& text) {
    return text;
}

StoredValue gespeichert(const SteinFeld& feld) {
    std::string text;
    for (const bool stein : feld) {
        text += stein ? '1' : '0';
    }
    return text;
}

/// A hand-edited record may hold a number as a text. Not-a-number fails the comparisons.
std::optional<double> im_bereich(const StoredValue& wert, double mindestens, double hoechstens) {
    const auto* text = std::get_if<std::string>(&wert);
    const std::optional<double> zahl = text ? lies_zahl(*text) : std::get<double>(wert);
    return zahl && *zahl >= mindestens && *zahl <= hoechstens ? zahl : std::nullopt;
}

// Each reader gives its field the value if it can take it, and says whether it could.

template <Zahl T>
bool lies(const StoredValue& wert, T& feld, double hoechstens = hoechster_stand, double mindestens = 0) {
    const auto zahl = im_bereich(wert, mindestens, hoechstens);
    if (zahl) {
        feld = static_cast<T>(std::integral<T> ? std::trunc(*zahl) : *zahl);
    }
    return zahl.has_value();
}

bool lies(const StoredValue& wert, MaskierteZahl& feld) {
    const auto gehalten = im_bereich(wert, MaskierteZahl::maske, hoechster_stand);
    if (gehalten) {
        feld = static_cast<std::int64_t>(*gehalten) - MaskierteZahl::maske;
    }
    return gehalten.has_value();
}

bool lies(const StoredValue& wert, std::string& feld, std::size_t laengste) {
    const auto* text = std::get_if<std::string>(&wert);
    const bool passt = text != nullptr && text->size() <= laengste;
    if (passt) {
        feld = *text;
    }
    return passt;
}

/// A text that is too short leaves the cells beyond its end empty.
bool lies(const StoredValue& wert, SteinFeld& feld) {
    const auto* text = std::get_if<std::string>(&wert);
    const bool passt =
        text != nullptr && text->size() <= feld.size() && text->find_first_not_of("01") == std::string::npos;
    if (passt) {
        std::ranges::transform(*text, feld.begin(), [](char zeichen) { return zeichen == '1'; });
    }
    return passt;
}

/// The two missions that count coins store their progress as a text with two decimals.
StoredValue fortschritt(const AutomatZustand& z) {
    const MissionEintrag* mission = laufende_mission(z);
    const double stand = z.miss_anz[z.mission];
    return mission && mission->mass == Mass::coins ? StoredValue(mit_zwei_stellen(stand)) : stand;
}

/// Fills the fields from a present record, and says whether it took every key of it as it was.
bool lies_alles(const Record& record, AutomatZustand& z) {
    std::size_t schluessel = 0;
    std::size_t genommen = 0;
    const auto nimm = [&](std::string_view name, auto& feld, auto... grenzen) {
        ++schluessel;
        const auto eintrag = record.find(name);
        if (eintrag != record.end() && lies(eintrag->second, feld, grenzen...)) {
            ++genommen;
        }
    };
    jeder_schluessel(z, nimm);
    nimm("miss_aktuell", z.miss_aktuell);
    double immer_0 = 0;
    nimm(kennung, immer_0, 0);
    return genommen == schluessel && genommen == record.size();
}

}  // namespace

void spielstand_schreiben(const AutomatZustand& z) {
    Record record{{std::string(kennung), 0.0}, {"miss_aktuell", fortschritt(z)}};
    jeder_schluessel(z, [&](std::string_view name, const auto& feld, auto...) {
        record.emplace(name, gespeichert(feld));
    });
    if (z.blendet_aus()) {
        record["vol"] = gespeichert(z.tmp2.value());
    }
    z.platform.store.flush(record);
}

void spielstand_laden(AutomatZustand& z) {
    const Record record = z.platform.store.load();
    // What is not taken now would be lost at the first write.
    if (!record.empty() && !(record.contains(kennung) && lies_alles(record, z))) {
        // Without its mark, nothing of the record is taken: the whole game begins anew.
        z.platform.store.keep_aside(record.contains(kennung) ? Store::Taken::in_part : Store::Taken::nothing);
    }
    miss_func(z);
}

}  // namespace plenvik
