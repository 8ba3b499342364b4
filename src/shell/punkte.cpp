/*
 * Shows the two point totals and pays pending points into them. Each credit program waits until
 * points are pending, plays its sound, and then books the whole amount in one step.
 */
#include "shell/punkte.h"

#include <string>
#include <utility>

namespace plenvik {
namespace {

// Holds references into the state, so the copies that the steps capture all work on the same
// counters.
struct Punktekonto {
    int& offen;
    MaskierteZahl& stand;
    int& missionszaehler;
    std::int64_t& fuer_die_rangliste;
    const SoundPaar& klang;
};

void punkte_anzeige(AutomatZustand& z, Picture& anzeige, std::string_view feld, const MaskierteZahl& stand) {
    z.bildprogramme.starte(anzeige).ab().schritt(
        [&text = anzeige.text_field(feld).text, &stand] { text = std::to_string(stand.wert()); });
}

void punkte_gutschrift(AutomatZustand& z, Picture& animation, Punktekonto konto) {
    z.bildprogramme.starte(animation)
        .ab()
        .warte_solange([konto] { return konto.offen == 0; })
        .warte(3)
        .schritt([konto] { konto.klang.play(); })
        .warte(31)
        .schritt([konto] {
            // Read only now, so points that arrive during the sound are booked too, and the reset
            // to 0 keeps them from counting twice.
            const int punkte = std::exchange(konto.offen, 0);
            konto.stand += punkte;
            konto.missionszaehler += punkte;
            hochzaehlen(konto.fuer_die_rangliste, punkte);
        });
}

}  // namespace

void punkte_programme(AutomatZustand& z) {
    punkte_anzeige(z, *z.display_titan, "tit", z.titan);
    punkte_anzeige(z, *z.display_latinum, "lat", z.latinum);
    punkte_gutschrift(z, *z.lat_plus,
                      {z.latinum_plus, z.latinum, z.miss_punkt_lat, z.rl_latinum, z.s_lat_plus_sound});
    punkte_gutschrift(z, *z.tit_plus,
                      {z.titan_plus, z.titan, z.miss_punkt_tit, z.rl_titan, z.s_tit_plus_sound});
}

}  // namespace plenvik
