/*
 * Holds the fixed list of missions and measures the state against it. Each entry names a function
 * that reads one figure from the state; miss_func runs them all and stores the results in
 * `miss_anz`. mission_ist_erfuellt and miss_text read only that array, so miss_func has to run
 * after a counter or the mission number changes, or both work with old progress.
 */
#include "bonus/missionen.h"

#include <cmath>

#include "shell/zahltext.h"

namespace plenvik {
namespace {

using Z = AutomatZustand;

constexpr Lohn latinum = Lohn::latinum;
constexpr Lohn titan = Lohn::titan;

// The member pointer is a template argument, so each counter gets a plain function that fits
// `stand`, whatever its number type.
template <auto Zaehler>
double von(const Z& z) {
    return z.*Zaehler;
}

// The same for members that hand out their number through wert(); the table pairs these with
// `Mass::anzeige`.
template <auto Anzeige>
double auf(const Z& z) {
    return static_cast<double>((z.*Anzeige).wert());
}

// Mission n stands at index n - 1, so the order here is the order of play. A counter may serve
// several missions because naechste_mission resets the counters: mission 9 counts its 250 games
// afresh, although mission 1 has already counted 100.
constexpr std::array<MissionEintrag, letzte_mission> missionen{{
    // 1 to 10
    {100, von<&Z::miss_spiele>, 1, latinum, "Erreiche", "Spiele"},
    {50, von<&Z::miss_risk_lose>, 1, latinum, "Verliere", "mal ein Risiko"},
    {5, von<&Z::miss_10s_nehmen>, 1, latinum, "Nimm", "mal 10S an"},
    {1, von<&Z::miss_xe_spiel>, 1, latinum, "Gewinne", "mal das Xe Spiel"},
    {10, von<&Z::miss_bonuspfeile_an>, 1, latinum, "Aktiviere", "Bonuspfeile an"},
    {5, von<&Z::miss_sterne>, 1, latinum, "Aktiviere", "Sterne"},
    {1, von<&Z::miss_5_blaue>, 1, latinum, "Erreiche", "mal die 5 Blauen"},
    {40, von<&Z::miss_160_nehmen>, 1, latinum, "Nimm", "mal 160 an"},
    {250, von<&Z::miss_spiele>, 1, latinum, "Erreiche", "Spiele"},
    {30, von<&Z::miss_aussp_unten>, 1, latinum, "Erreiche", "mal die untere Ausspielung"},
    // 11 to 20
    {2, von<&Z::miss_100_coins>, 1, latinum, "Erspiele", "mal die 100Coins in den blauen Spiele"},
    {120, von<&Z::miss_risk_lose>, 1, latinum, "Verliere", "mal ein Risiko"},
    {40, von<&Z::miss_30_win>, 1, latinum, "Gewinne", "mal genau 30 auf Winlinie"},
    {1, von<&Z::miss_200_sonder>, 1, latinum, "Erreiche", "mal über 200 Sonder."},
    {2, von<&Z::miss_punkt_lat>, 1, titan, "Erspiele", "Latinum Punkte"},
    {20, von<&Z::miss_3s_nehmen>, 1, latinum, "Nimm", "mal 3S an"},
    {15, von<&Z::miss_bonuspfeile_aus>, 1, latinum, "Löse", "mal Bonuspfeile aus"},
    {10, von<&Z::miss_aussp_oben>, 1, titan, "Erreiche", "mal die obere Ausspielung"},
    {350, von<&Z::miss_spiele>, 1, latinum, "Erreiche", "Spiele"},
    {1, von<&Z::miss_punkt_tit>, 2, latinum, "Erspiele", "Titan Punkt"},
    // 21 to 30
    {10, von<&Z::miss_xe_steine>, 1, titan, "Setze", "Xe Steine"},
    {2, von<&Z::miss_5sterne_aussp>, 2, latinum, "Erspiele", "mal die 5 Sterne Ausspielung"},
    {50, von<&Z::miss_200_nehmen>, 1, titan, "Nimm", "mal 200 Coins an"},
    {25, von<&Z::miss_30_lose>, 1, titan, "Verliere", "mal von 30 auf 00"},
    {2, von<&Z::miss_10_latinumspiele>, 1, titan, "Riskiere", "mal auf 10 Latinum Goldspiele"},
    {8, von<&Z::miss_blaue_spielepunkte>, 1, titan, "Erspiele", "blaue Spielepunkte"},
    {20, von<&Z::miss_bonuspfeile_an>, 2, latinum, "Aktiviere", "Bonuspfeile"},
    {10, von<&Z::miss_sterne>, 2, latinum, "Aktiviere", "Sterne"},
    {25, von<&Z::miss_aussp_mitte>, 2, latinum, "Erspiele", "mal die mittlere Ausspielung"},
    {400, von<&Z::miss_spiele>, 1, titan, "Erreiche", "Spiele"},
    // 31 to 40
    {80, von<&Z::miss_50_coins_erspielen>, 1, titan, "Erspiele", "Coins zusätzlich", Mass::coins},
    {20, von<&Z::miss_lat_steine>, 1, titan, "Setze", "Latinum Steine"},
    {15, von<&Z::miss_12s_nehmen>, 1, titan, "Nimm", "mal 12S an"},
    {15, von<&Z::miss_200_lose>, 2, latinum, "Verliere", "mal von 200 auf 00"},
    {250, von<&Z::miss_250_sonder>, 2, latinum, "Gewinne total", "Sonderspiele"},
    {10, von<&Z::miss_50_risikoleiter>, 1, titan, "Gewinne", "mal genau 50 auf Risikoleiter"},
    {12, von<&Z::miss_5_lat_nehmen>, 1, titan, "Nimm", "mal 5 Latinum Spiele an"},
    {3, von<&Z::miss_linke_kiste>, 2, latinum, "Nimm", "mal die linke Kiste in den blauen Spiele an"},
    {18, von<&Z::miss_xe_steine>, 1, titan, "Setze", "Xe Steine"},
    {80, von<&Z::miss_80_coins_lose>, 1, titan, "Verliere", "Coins beim Risiko", Mass::coins},
    // 41 to 50
    {15, auf<&Z::display_lat>, 1, titan, "Erreiche", "Latinum Spiele auf der Anzeige", Mass::anzeige},
    {501, von<&Z::miss_spiele>, 3, latinum, "Erreiche", "Spiele"},
    {22, auf<&Z::titan>, 8, latinum, "Erreiche", "Titan Punkte auf der Anzeige", Mass::anzeige},
    {40, von<&Z::miss_6s_nehmen>, 3, latinum, "Nimm", "mal 6S an"},
    {40, von<&Z::miss_bonuspfeile_an>, 1, titan, "Aktiviere", "Bonuspfeile"},
    {140, von<&Z::miss_risk_lose>, 3, latinum, "Verliere", "mal ein Risiko"},
    {15, von<&Z::miss_aussp_oben>, 2, titan, "Erreiche", "mal die obere Ausspielung"},
    {3, von<&Z::miss_rechte_kiste>, 2, latinum, "Nimm", "mal die rechte Kiste in den blauen Spiele an"},
    {15, von<&Z::miss_sterne>, 3, latinum, "Aktiviere", "Sterne"},
    {6, von<&Z::miss_100_coins>, 3, latinum, "Erspiele", "mal die 100Coins in den blauen Spiele"},
}};

// Binary fractions do not add up exactly: 0.1 + 0.2 makes 30.000000000000004 hundredths, which
// rounds to 30 and comes back as 0.3. Without this a sum of coins could miss its target by a hair.
double auf_hundertstel(double zahl) {
    return std::round(zahl * 100) / 100;
}

double fortschritt(const Z& z, const MissionEintrag& mission) {
    // A display already shows its whole amount, so the share from an earlier run is added to
    // counters only.
    const double stand = mission.stand(z) + (mission.mass == Mass::anzeige ? 0 : z.miss_aktuell);
    return mission.mass == Mass::coins ? auf_hundertstel(stand) : stand;
}

}  // namespace

const MissionEintrag* laufende_mission(const AutomatZustand& z) {
    // The range test protects the index: 0 and, after the last mission, 51 both give null.
    return z.mission >= 1 && z.mission <= letzte_mission ? &missionen[z.mission - 1] : nullptr;
}

void miss_func(AutomatZustand& z) {
    // `miss_anz` is indexed by the mission number itself, the table by one less; index 0 is left
    // alone. `miss_aktuell` goes into every counter mission alike, so only the value of the
    // current mission means anything.
    for (int nummer = 1; nummer <= letzte_mission; ++nummer) {
        z.miss_anz[nummer] = fortschritt(z, missionen[nummer - 1]);
    }
}

bool mission_ist_erfuellt(const AutomatZustand& z) {
    const MissionEintrag* mission = laufende_mission(z);
    // The comparison is not for equality, since progress may step past the target between two
    // calls.
    return mission != nullptr && z.miss_anz[z.mission] >= mission->anzahl;
}

std::string miss_text(const AutomatZustand& z) {
    const MissionEintrag* mission = laufende_mission(z);
    if (mission == nullptr) {
        return "Alle 50 Missionen erfüllt!";
    }
    // With 42 games done, mission 1 asks for 100 - 42 = 58 more. For a display nothing is taken
    // off, so mission 41 names 15 whatever is shown.
    const double geschafft = mission->mass == Mass::anzeige ? 0 : z.miss_anz[z.mission];
    return std::to_string(z.mission)
        .append(") ")
        .append(mission->vor_der_zahl)
        .append(" ")
        .append(dezimal(auf_hundertstel(mission->anzahl - geschafft)))
        .append(" ")
        .append(mission->nach_der_zahl)
        .append(" und erhalte ")
        .append(std::to_string(mission->miss_lohn_anz))
        .append(mission->miss_lohn == Lohn::latinum ? " Latinum!" : " Titan!");
}

}  // namespace plenvik
