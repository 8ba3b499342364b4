#pragma once

namespace plenvik {

/// What has happened since the last mission was rewarded, or since the program started.
/// `_nehmen` counts takes of a rung and `_lose` gambles lost on it.
struct MissionsZaehler {
    // Reels
    int miss_spiele = 0;
    int miss_30_win = 0;  ///< Spins whose lines pay exactly 30.
    int miss_xe_spiel = 0;
    int miss_xe_steine = 0;
    int miss_lat_steine = 0;

    // Both ladders
    int miss_aussp_unten = 0;
    int miss_aussp_mitte = 0;
    int miss_aussp_oben = 0;
    int miss_risk_lose = 0;
    int miss_bonuspfeile_an = 0;
    int miss_bonuspfeile_aus = 0;
    int miss_sterne = 0;
    int miss_5sterne_aussp = 0;
    int miss_250_sonder = 0;  ///< Special games credited.

    // Right ladder
    int miss_160_nehmen = 0;
    int miss_10s_nehmen = 0;
    int miss_5_lat_nehmen = 0;
    int miss_10_latinumspiele = 0;

    // Left ladder
    int miss_50_risikoleiter = 0;  ///< Entries at the rung 50; a gamble won up to it does not count.
    int miss_30_lose = 0;
    int miss_200_lose = 0;
    int miss_200_nehmen = 0;
    int miss_3s_nehmen = 0;
    int miss_6s_nehmen = 0;
    int miss_12s_nehmen = 0;
    int miss_5_blaue = 0;
    int miss_blaue_spielepunkte = 0;  ///< Blue games taken.

    // Blue games, exchange and points
    int miss_linke_kiste = 0;
    int miss_rechte_kiste = 0;
    int miss_100_coins = 0;
    int miss_200_sonder = 0;
    int miss_punkt_lat = 0;
    int miss_punkt_tit = 0;

    // In whole coins, so these grow by fractions
    double miss_50_coins_erspielen = 0;
    double miss_80_coins_lose = 0;
};

inline constexpr int letzte_mission = 50;

/// The number of the entry that stands once all missions are done.
inline constexpr int missionen_erfuellt = letzte_mission + 1;

}  // namespace plenvik
