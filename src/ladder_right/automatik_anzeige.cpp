/*
 * Hands the blinker two pictures, one that lights both ladders up to their automatic level and one
 * that clears them.
 */
#include "ladder_right/lampen_folge.h"
#include "ladder_right/leiter.h"

namespace plenvik {

void risiko_automatik_2(AutomatZustand& z, const Leitern& leitern) {
    const auto ruht = [&] { return !z.start_game && z.gs_sonderspiele == 0; };
    // `ruht` is copied in, since this local is gone when the picture is drawn.
    const auto stufen_zeigen = [&, ruht] {
        for (const Seite* seite : {&leitern.rechts, &leitern.links}) {
            if (ruht() && seite->risiko_automatik > 0) {
                // Level 3 lights rungs 1 to 8.
                const Sprossen gedeckt = Sprossen::von_bis(1, Gruppe::groesse + seite->risiko_automatik);
                seite->spalte.zeige(gedeckt, gedeckt);
            }
        }
    };
    const auto loeschen = [&, ruht] {
        if (ruht()) {
            zeige(z, alles_aus);
        }
    };
    z.bildprogramme.blinker(*z.stage.add("risiko_automatik_2", {}), stufen_zeigen, loeschen);
}

}  // namespace plenvik
