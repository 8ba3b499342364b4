/*
 * Runs the leaderboard: it fetches an id for the player, requests a page, shows it and waits for a
 * tap that turns the page. Both kinds of request go through anfragen, which repeats them until a
 * reply is accepted or the request is no longer wanted. Replies come back through senden and set
 * rangliste_ok, which ends the repetition. Fetching an id leads on into loading the page, and once
 * the page is no longer wanted the steps run out into the idle loop.
 */
#include "shell/rangliste.h"

#include <algorithm>
#include <string>
#include <utility>

#include "assets/layout.h"
#include "shell/fenster.h"
#include "shell/rangliste_protokoll.h"
#include "shell/url_variablen.h"
#include "shell/zahltext.h"

namespace plenvik {
namespace {

constexpr std::uint32_t farbe_der_zeilen = layout::leaderboard_row_colour;
constexpr std::uint32_t farbe_der_eigenen_zeile = layout::leaderboard_own_row_colour;

// A full id gives 7 + 20 = 27 characters, which is laengster_name. The name is stored as text, so
// it has to be made again when the id changes.
void name_vergeben(AutomatZustand& z) {
    z.rl_name = std::string(namens_vorsatz) + z.kundenid;
}

/// The reply to a page request.
void handleLoadSuccessful2(AutomatZustand& z, std::string_view antwort) {
    // An unreadable reply changes nothing, so rangliste_ok stays false and the request is
    // repeated. A page without a usable own rank leaves the last known rank standing.
    if (auto seite = lies_seite(antwort)) {
        z.rangliste = std::move(seite->zeilen);
        z.rl_rang = seite->eigener_rang.value_or(z.rl_rang);
        z.rangliste_ok = true;
    }
}

/// The reply to a request for an id. Each resend is answered with another id, and only the first counts.
void handleLoadSuccessful3(AutomatZustand& z, std::string_view antwort) {
    if (auto kundenid = lies_kundenid(antwort); kundenid && z.kundenid.empty()) {
        z.kundenid = std::move(*kundenid);
        z.rangliste_ok = true;
    }
}

std::string seiten_url(const AutomatZustand& z) {
    return mit_variablen(z.link_rangliste, {{"kundenid", z.kundenid},
                                            {"rl_coins", std::to_string(z.rl_coins)},
                                            {"rl_titan", std::to_string(z.rl_titan)},
                                            {"rl_latinum", std::to_string(z.rl_latinum)},
                                            {"rl_name", z.rl_name},
                                            {"rl_rang", dezimal(z.rl_rang)},
                                            {"rl_pages", std::to_string(z.rl_pages)},
                                            {"sending", "ok"}});
}

std::string kundenid_url(const AutomatZustand& z) {
    return mit_variablen(z.link_rangliste_kid, {{"kundenid", z.kundenid}});
}

bool will_kundenid(const AutomatZustand& z) {
    return z.windows_rangliste;
}

/// A window that was closed before the id came, and opened again, needs the idle pass to ask for one anew.
bool will_seite(const AutomatZustand& z) {
    return z.windows_rangliste && !z.kundenid.empty();
}

// Holds what differs between the page request and the id request, so that one sending loop serves
// both.
struct Anfrage {
    Schritt sendeschritt;
    std::string (*url)(const AutomatZustand&);
    void (*empfangen)(AutomatZustand&, std::string_view antwort);
    bool (*gewollt)(const AutomatZustand&);
};

// These constants live as long as the program, which is needed because the steps and reply
// handlers keep references to them after anfragen and senden have returned.
constexpr Anfrage nach_seite{einstieg::rangliste_senden, seiten_url, handleLoadSuccessful2, will_seite};
constexpr Anfrage nach_kundenid{einstieg::kundenid_senden, kundenid_url, handleLoadSuccessful3,
                                will_kundenid};

void senden(AutomatZustand& z, const Anfrage& anfrage) {
    // The number is copied when the request goes out and compared when the reply arrives, so a
    // reply to an older request is dropped. Resends share one number, so a late reply to the first
    // of them still counts.
    z.platform.http.get(anfrage.url(z), [&, nummer = z.rl_anfrage](std::string_view antwort) {
        if (nummer == z.rl_anfrage) {
            anfrage.empfangen(z, antwort);
        }
    });
}

/// Makes a new request, and sends it every twelve takte until it is answered or no longer wanted.
void anfragen(Folge& folge, AutomatZustand& z, const Anfrage& anfrage) {
    folge
        .schritt([&] {
            ++z.rl_anfrage;
            z.rangliste_ok = false;
        })
        .bei(anfrage.sendeschritt)
        .schleife()
        .schritt([&] { senden(z, anfrage); })
        .warte(10)
        .solange([&] { return !z.rangliste_ok && anfrage.gewollt(z); });
}

void zeile_zeigen(Picture& fenster, int nummer, const RanglistenZeile& zeile, std::uint32_t farbe) {
    // The field name is the column letter and the row number, so the first row fills r1, n1 and
    // c1.
    const auto zelle = [&](char spalte, const std::string& text) {
        TextField& feld = fenster.text_field(spalte + std::to_string(nummer));
        feld.text = text;
        feld.background = farbe;
    };
    zelle('r', zeile.rang);
    zelle('n', zeile.name);
    zelle('c', zeile.coins);
}

void rangliste_anzeigen(AutomatZustand& z) {
    // Every row of the window is written, so a short page leaves nothing behind from the page
    // before. Rows without a real rank are blanked.
    for (int i = 0; i < layout::leaderboard_rows; ++i) {
        if (i < std::ssize(z.rangliste) && !z.rangliste[i].rang.empty() && z.rangliste[i].rang != "ok") {
            const bool eigene = z.rangliste[i].k_id == z.kundenid;
            zeile_zeigen(*z.windows_rang, i + 1, z.rangliste[i],
                         eigene ? farbe_der_eigenen_zeile : farbe_der_zeilen);
        } else {
            zeile_zeigen(*z.windows_rang, i + 1, {}, farbe_der_zeilen);
        }
    }
}

void blaettern(AutomatZustand& z, int seiten) {
    z.s_coins_s.play();
    // Going back from page 0 stays on 0. The flag only asks for the reload; the waiting step of
    // rangliste_laden carries it out.
    z.rl_pages = std::max(0, z.rl_pages + seiten);
    z.rl_change = true;
}

void rangliste_verdrahten(AutomatZustand& z) {
    z.windows_rang->child("rl_links").on_tap = [&] { blaettern(z, -1); };
    z.windows_rang->child("rl_rechts").on_tap = [&] { blaettern(z, +1); };
    z.windows_rang->text_field("ra").text = "Dein Rang " + dezimal(z.rl_rang);
}

}  // namespace

void rangliste_laden(Ablauf& ablauf, AutomatZustand& z) {
    Folge folge = ablauf.ab(einstieg::rangliste_laden);
    folge
        .schritt([&] {
            // Paging enters below this step, so only a newly opened board starts at page 0.
            z.rl_pages = 0;
            if (z.rl_name.empty()) {
                name_vergeben(z);
            }
        })
        .bei(einstieg::rangliste_seite_laden);
    anfragen(folge, z, nach_seite);
    folge.bei(einstieg::rangliste_anzeigen)
        .schritt([&] {
            // The request loop also ends when the window is closed, so the page may be unwanted by
            // now.
            if (will_seite(z)) {
                rangliste_anzeigen(z);
            }
        })
        .bei(einstieg::rangliste_warten)
        .warte(2)
        .schritt([&] {
            if (will_seite(z)) {
                // Taking the flag back makes one reload out of several taps: two taps forward from
                // page 0 within one wait load page 2 once.
                const bool geblaettert = std::exchange(z.rl_change, false);
                ablauf.gehe_zu(geblaettert ? einstieg::rangliste_seite_laden : einstieg::rangliste_warten);
            }
        })
        .warte(1)
        .gehe_zu(einstieg::leerlauf);
}

void kundenid_holen(Ablauf& ablauf, AutomatZustand& z, Aktion speichern) {
    Folge folge = ablauf.ab(einstieg::kundenid_holen).schritt([&] {
        // An id that the service refuses, stored by a client that took any reply, is no id at all.
        if (!ist_kundenid(z.kundenid)) {
            // Clearing it also lets handleLoadSuccessful3 accept the new id, since that fills only
            // an empty one.
            z.kundenid.clear();
        }
    });
    anfragen(folge, z, nach_kundenid);
    // The name contains the id, so it can be made only after the request loop.
    folge.schritt([&] { name_vergeben(z); })
        .schritt(std::move(speichern))
        .warte(5)
        .gehe_zu(einstieg::rangliste_laden);
}

void rangliste_programm(AutomatZustand& z) {
    fenster_programm(z, *z.windows_rang, z.windows_rangliste,
                     {.solange_offen = [&] { rangliste_verdrahten(z); }});
}

}  // namespace plenvik
