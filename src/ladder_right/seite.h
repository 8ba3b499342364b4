#pragma once

#include <array>
#include <optional>

#include "shell/automat_zustand.h"

/// Both ladders are one mechanism. All in which they differ is in their `Seite`.
namespace plenvik {

/// The codes of the two rungs of each ladder that start its middle and its top draw.
inline constexpr int zur_mittleren_ausspielung = 1;
inline constexpr int zur_oberen_ausspielung = 2;

using Missionszaehler = int MissionsZaehler::*;

/// One rung. Its `wert` is the code in `risiko_vorgabe`: hundredths of a coin, special games times 100,
/// Latinum games, or 11 times the blue games. A won gamble leads to the rung above.
struct Stufe {
    int wert = 0;
    Schritt ziel = einstieg::leerlauf;  ///< Where the value goes when it is taken; or the draw it starts.
    int automatik = 0;     ///< The lowest automatic level that gambles it; 0 if it is never gambled.
    int faellt_auf = 0;    ///< The code after a lost gamble.
    int pfeil = 0;         ///< The number of its bonus arrow, 1 to 6, if it has one.
    bool stern = false;    ///< Losing it sets a star.
    int im_jumbo_auf = 0;  ///< The code after a won gamble in a jumbo series, if that skips rungs.
    int blaue_spiele = 0;
    Missionszaehler betreten = nullptr;
    Missionszaehler verloren = nullptr;
    Missionszaehler genommen = nullptr;

    bool wird_riskiert() const { return automatik > 0; }
    bool ist_ausspielung() const {
        return wert == zur_mittleren_ausspielung || wert == zur_oberen_ausspielung;
    }
};

/// A draw: a chase of blinks and fill-ups over five rungs, the pick, and the blink of the rung picked.
struct Ausspielung {
    Schritt start;
    Schritt ziehen;
    Schritt treffer;
    const SoundPaar& melodie;
    int blinktakte;
    bool erster_takt_taub = false;  ///< A stop is not seen at the first takt of the chase.
    int fuelltakte;
    int fuellzyklus = 5;
    int treffertakte;
    Zuerst treffer_zuerst = Zuerst::hell;
};

/// What the dark takte of a blink of the ladder darken: the whole column, or the blinking lamp alone, so that
/// rungs which another program lights meanwhile stay lit.
enum class Dunkel { spalte, lampe };

/// The dark takte of the three blinks of the ladder: of the rung won, of the lamp fallen to, of the rung
/// taken.
struct Blinkdunkel {
    Dunkel gewinn;
    Dunkel verlust;
    Dunkel nehmen;
};

struct Seite {
    /// The rung of a code; nothing for a code that this ladder does not have.
    std::optional<int> sprosse(int wert) const;

    /// The entry of a code; that of the zero lamp for a code that this ladder does not have.
    const Stufe& stufe(int wert) const { return stufen[sprosse(wert).value_or(0)]; }

    std::array<Stufe, oberste_sprosse + 1> stufen;  ///< By rung.

    Ausspielung unten;
    Ausspielung mitte;
    Ausspielung oben;

    Schritt risikoleiter;
    Schritt risiko_win;
    Schritt risiko_lose;
    Schritt nehmen;
    Schritt stern_setzen;
    Schritt sternenausspielung;
    Schritt coins_auszahlen;

    Blinkdunkel dunkel;

    int coins_je_zahlung;

    /// A loss lets the crate music of a series of blue games play on, and a five-star draw ends it.
    bool spielt_kistenpreise;

    LeiterSpalte& spalte;
    SternReihe& stern_klein;
    int& sterne;
    bool& sterne_setzen;
    int& risiko_automatik;
};

struct Leitern {
    Seite rechts;
    Seite links;
};

}  // namespace plenvik
