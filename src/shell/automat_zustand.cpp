/*
 * Fills in the parts of the machine's state that need code: its request links, the running series,
 * coin credits and random draws.
 */
#include "shell/automat_zustand.h"

#include <algorithm>
#include <cmath>

namespace plenvik {

AutomatZustand::AutomatZustand(const Platform& umgebung, std::string_view rangliste_url)
    : Klaenge{umgebung.sound},
      platform(umgebung),
      link_rangliste(std::string(rangliste_url) + "/plenvik_x/rangliste.php"),
      link_rangliste_kid(std::string(rangliste_url) + "/plenvik_x/kundenid.php") {}

Serie AutomatZustand::serie() const {
    if (sonderspiele == 0) {
        return Serie::keine;
    }
    return jumbo_sonderspiele ? Serie::jumbo : Serie::rot;
}

void AutomatZustand::coins_gutschreiben(int betrag) {
    s_coins_s.play();
    coins += betrag;
    hochzaehlen(rl_coins, betrag);
    // The credit counts hundredths, the mission whole coins: 150 adds 1.5.
    miss_50_coins_erspielen += betrag / 100.0;
}

int AutomatZustand::zufall(int hoechstens) {
    return static_cast<int>(std::lround(platform.random.next() * hoechstens));
}

int AutomatZustand::auslosen(std::span<const int> schwellen) {
    // With thresholds 20 and 50, a draw of 19 gives 0, 20 gives 1 and 50 gives 2.
    return static_cast<int>(std::ranges::upper_bound(schwellen, zufall()) - schwellen.begin());
}

}  // namespace plenvik
