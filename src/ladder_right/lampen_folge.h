#pragma once

#include "shell/automat_zustand.h"

/// The patterns of the lamp shows, each a pure function of the takt, counted from 0.
namespace plenvik {

/// What rungs 1 to 15 of both columns show.
struct Leiterbild {
    Sprossen rechts;
    Sprossen links;
};

inline constexpr Leiterbild alles_an{alle_sprossen, alle_sprossen};
inline constexpr Leiterbild alles_aus{};

/// The five rungs over which a draw runs.
struct Gruppe {
    static constexpr int groesse = 5;

    constexpr Sprossen sprossen() const { return Sprossen::von_bis(unterste, unterste + groesse - 1); }

    /// One more rung at each takt. In a cycle longer than the group, the takte left over are dark.
    constexpr Sprossen auffuellen(int takt, int zyklus = groesse) const {
        const int stand = takt % zyklus;
        return stand < groesse ? Sprossen::von_bis(unterste, unterste + stand) : keine_sprosse;
    }

    int unterste;
};

inline constexpr Gruppe untere_gruppe{1};
inline constexpr Gruppe mittlere_gruppe{6};
inline constexpr Gruppe obere_gruppe{11};

/// One more rung on both sides at each takt.
constexpr Leiterbild auffuellen(int takt) {
    const Sprossen hell = Sprossen::von_bis(1, 1 + takt % oberste_sprosse);
    return {hell, hell};
}

/// One rung on both sides that rises, and begins again at the bottom.
constexpr Leiterbild klettern(int takt) {
    const Sprossen hell = Sprossen::nur(1 + takt % oberste_sprosse);
    return {hell, hell};
}

/// The odd rungs of one column with the even rungs of the other; at takt 0 the odd ones are on the right.
constexpr Leiterbild schachbrett(int takt) {
    constexpr Sprossen ungerade = Sprossen::von_bis(1, oberste_sprosse, 2);
    constexpr Sprossen gerade = Sprossen::von_bis(2, oberste_sprosse, 2);
    return takt % 2 == 0 ? Leiterbild{ungerade, gerade} : Leiterbild{gerade, ungerade};
}

/// The fill-up, and then a checkerboard that begins with the even rungs on the right.
constexpr Leiterbild auffuellen_dann_schachbrett(int takt) {
    return takt < oberste_sprosse ? auffuellen(takt) : schachbrett(takt - oberste_sprosse + 1);
}

/// Writes all thirty rungs, and leaves the zero lamps alone.
inline void zeige(AutomatZustand& z, Leiterbild bild) {
    z.spalte_rechts.zeige(bild.rechts);
    z.spalte_links.zeige(bild.links);
}

using Muster = Leiterbild (*)(int takt);

/// The action for a run of steps that shows a pattern.
inline auto lauf(AutomatZustand& z, Muster muster) {
    return [&z, muster](int takt) { zeige(z, muster(takt)); };
}

/// The same while the logo blinks, plain first.
inline auto lauf_mit_logo(AutomatZustand& z, Muster muster) {
    return [&z, muster](int takt) {
        zeige(z, muster(takt));
        blinke_logo(z, takt % 2 == 1);
    };
}

/// Darkens both columns, the zero lamps too.
inline void leitern_dunkel(AutomatZustand& z) {
    z.spalte_rechts.dunkel();
    z.spalte_links.dunkel();
}

}  // namespace plenvik
