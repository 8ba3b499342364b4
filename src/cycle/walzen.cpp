/*
 * Sets up the reels and builds the steps of a spin. `walzen_aufstellen` comes first, since the
 * first spin removes the pictures it inserted. A spin clears what the last game left, swaps the
 * symbols for the `bg_walzen` pictures, takes the stake in three parts and stops the reels one by
 * one. Only at its stop does a reel draw its new position in `z.pos`, from which its symbols are
 * built again.
 */
#include "cycle/walzen.h"

#include <algorithm>

#include "cycle/gewinnplan.h"
#include "cycle/leerlauf.h"
#include "ladder_right/lampen_folge.h"

namespace plenvik {
namespace {

// Taken three times in a spin, so a game costs 30.
constexpr int einsatz_je_rate = 10;

/// How far below their rows the symbols stand in the takte from a reel's stop.
constexpr std::array nachschwingen{3, -2, 2, -1, 0};

// Cells count reel by reel, from top to bottom: with three rows, cell 5 is reel 1, row 2.
Point platz(int zelle) {
    return layout::symbol_place(zelle / reihen, zelle % reihen);
}

/// Creates the symbols of the cells from `erste` to before `ende`, and then their lit twins, in place.
void symbole_einsetzen(AutomatZustand& z, int erste, int ende) {
    // Reads `z.pos`, so a reel's position must be drawn before its symbols are inserted.
    const WalzenFenster fenster = walzen_fenster(z.pos);
    const auto name = [&](int zelle) { return symbol_name(symbol_code(fenster[zelle])); };
    for (int zelle = erste; zelle < ende; ++zelle) {
        z.w_pos[zelle] = z.stage.insert(layout::first_symbol_index + zelle, name(zelle), platz(zelle));
    }
    for (int zelle = erste; zelle < ende; ++zelle) {
        z.w_pos_on[zelle] = Lampe(
            z.stage.insert(layout::first_lit_symbol_index + zelle, lit_name(name(zelle)), platz(zelle)));
    }
}

void letztes_spiel_vergessen(AutomatZustand& z) {
    z.gewinn_blinken = {};
    z.xe_blinken = {};
    z.blinken = false;
    z.titan_blinken = false;
    z.knoepfe_scharf(false);
    z.risiko_vorgabe = 0;
    z.risiko_manuell = false;
    z.risiko_lat = 0;
    z.fragebox_klick = 0;
    z.x_vorgabe = 0;
    z.tmp_choir = NachDemChor::leerlauf;
}

void spiel_beginnen(AutomatZustand& z) {
    letztes_spiel_vergessen(z);
    z.start_game = true;
    // The stored game accepts at most 100 for this field; a higher value would be refused at
    // loading and leave the default.
    z.auszahlquote = std::min(z.auszahlquote, 100);
    zeige_steine_und_pfeile(z);
    zeige_sternreihen(z);
    if (z.serie() == Serie::keine) {
        zeige_serie(z);
    }
    leitern_dunkel(z);
}

void walzen_starten(AutomatZustand& z) {
    for (int zelle = 0; zelle < zellen; ++zelle) {
        z.stage.remove(z.w_pos[zelle]);
        z.stage.remove(z.w_pos_on[zelle].bild());
    }
    for (auto& bilder : z.bg_walzen) {
        bilder[static_cast<std::size_t>(z.serie())].zeige();
    }
    z.s_walzen_start.play();
}

void walze_anhalten(Folge& folge, AutomatZustand& z, int walze) {
    const int oben = walze * reihen;
    folge
        .beginne_mit([&z, walze, oben] {
            // The remainder keeps the position within the strip: a draw equal to `streifenlaenge`
            // would become 0 here, but the last position in `walzen_aufstellen`.
            z.pos[walze] = z.zufall(streifenlaenge) % streifenlaenge;
            symbole_einsetzen(z, oben, oben + reihen);
            alle_setzen(z.bg_walzen[walze], false);
            z.s_walzen_stop.play();
        })
        .schritte(nachschwingen.size(), [&z, oben](int takt) {
            for (int zelle = oben; zelle < oben + reihen; ++zelle) {
                // Reckoned from the resting place in each takt, so the offsets do not add up and
                // the final 0 leaves the symbol exactly in its row.
                z.w_pos[zelle]->place = platz(zelle) + Point{0, nachschwingen[takt]};
                z.w_pos_on[zelle].verschiebe(z.w_pos[zelle]->place);
            }
        });
}

}  // namespace

void walzen_aufstellen(AutomatZustand& z) {
    for (int& pos : z.pos) {
        pos = std::min(z.zufall(streifenlaenge), streifenlaenge - 1);
    }
    symbole_einsetzen(z, 0, zellen);
}

void walzen_drehen(Ablauf& ablauf, AutomatZustand& z) {
    const auto rate_abbuchen = [&] { z.coins -= einsatz_je_rate; };
    Folge folge = ablauf.ab(einstieg::walzen_drehen);
    folge.schritt([&] { spiel_beginnen(z); })
        .schritt([&] { walzen_starten(z); })
        .warte(4)
        .beginne_mit([&] {
            hochzaehlen(z.spiele, 1);
            ++z.miss_spiele;
        })
        .schritt(rate_abbuchen)
        .warte(1)
        .schritt(rate_abbuchen)
        .warte(1)
        .schritt(rate_abbuchen)
        .warte(3);
    walze_anhalten(folge, z, 0);
    // The pause is added before the reel's own steps. The middle reel, number 1, stops last.
    walze_anhalten(folge.warte(11), z, 2);
    walze_anhalten(folge.warte(4), z, 1);
    folge.bei(einstieg::walzen_auswerten);
}

}  // namespace plenvik
