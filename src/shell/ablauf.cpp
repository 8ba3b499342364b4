/*
 * Turns a chain of builder calls into actions stored by step number, and runs them as a playhead
 * moves. Folge keeps a cursor, `hier_`, and what it lays goes through `belege`, which refuses a
 * step that is out of range or taken. Loops, conditions and halts are actions too: they move or
 * stop the playhead when their step runs. Bildprogramme owns the picture programs and runs them in
 * starting order.
 */
#include "shell/ablauf.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace plenvik {
namespace {

[[noreturn]] void verweigere(Schritt schritt, const std::string& grund) {
    throw std::logic_error("step " + std::to_string(schritt.nummer) + " " + grund);
}

}  // namespace

void Zaehlrunde::operator()(int takt) const {
    // Under `zaehle` the run ends one takt short of the round: takt `takte - 1` belongs to the
    // loop test and does not come here.
    const int in_der_runde = takt % takte;
    if (in_der_runde == 0) {
        zaehlen();
    }
    if (zeige && (in_der_runde == hell_bei || in_der_runde == dunkel_bei)) {
        zeige(in_der_runde == hell_bei);
    }
}

Ablauf::Ablauf(Playhead& playhead) : playhead_(playhead), aktionen_(playhead.length()) {}

Folge Ablauf::ab(Schritt einstieg) {
    return {*this, einstieg};
}

void Ablauf::belege(Schritt schritt, Aktion aktion) {
    pruefe(schritt);
    Aktion& platz = aktionen_[schritt.nummer - 1];
    if (platz) {
        verweigere(schritt, "already has an action");
    }
    platz = std::move(aktion);
}

void Ablauf::gehe_zu(Schritt ziel) {
    pruefe(ziel);
    playhead_.jump(ziel.nummer);
}

void Ablauf::pruefe(Schritt schritt) const {
    if (schritt.nummer < 1 || schritt.nummer > playhead_.length()) {
        verweigere(schritt, "does not exist");
    }
}

Folge& Folge::bei(Schritt einstieg) {
    if (hier_ != einstieg) {
        verweigere(hier_, "was meant to be step " + std::to_string(einstieg.nummer));
    }
    return *this;
}

Folge& Folge::schritt(Aktion aktion) {
    if (auftakt_) {
        // The exchange leaves `auftakt_` empty, so it joins one step only; a mere move would not
        // promise that.
        aktion = [zuerst = std::exchange(auftakt_, nullptr), dann = std::move(aktion)] {
            zuerst();
            dann();
        };
    }
    ablauf_.belege(hier_, std::move(aktion));
    return warte(1);
}

Folge& Folge::schritte(int takte, const std::function<void(int)>& aktion) {
    for (int takt = 0; takt < takte; ++takt) {
        schritt([aktion, takt] { aktion(takt); });
    }
    return *this;
}

Folge& Folge::blinke(int takte, const std::function<void(bool)>& zeige, Zuerst zuerst) {
    // With Zuerst::dunkel, takt 0 gives true == false, so dark, and takt 1 gives false == false,
    // so lit.
    return schritte(takte, [zeige, zuerst](int takt) { zeige((takt % 2 == 0) == (zuerst == Zuerst::hell)); });
}

Folge& Folge::warte(int takte) {
    hier_ = hier_ + takte;
    return *this;
}

Folge& Folge::zaehle(const Zaehlrunde& runde, Bedingung weiter) {
    return schleife().schritte(runde.takte - 1, runde).solange(std::move(weiter));
}

Folge& Folge::beginne_mit(Aktion auftakt) {
    if (auftakt_) {
        verweigere(hier_, "already begins with an action");
    }
    auftakt_ = std::move(auftakt);
    return *this;
}

Folge& Folge::gehe_zu(Schritt ziel) {
    // Captures the Ablauf and not `this`, since the Folge may be a temporary that is gone when the
    // step runs.
    return schritt([&ablauf = ablauf_, ziel] { ablauf.gehe_zu(ziel); });
}

Folge& Folge::gehe_zu_wenn(Schritt ziel, Bedingung bedingung) {
    return schritt([&ablauf = ablauf_, ziel, bedingung = std::move(bedingung)] {
        if (bedingung()) {
            ablauf.gehe_zu(ziel);
        }
    });
}

Folge& Folge::nur_wenn(int schritte, Bedingung bedingung) {
    // Laid at step 10 with 3 steps, a false condition jumps to 14, past 11 to 13.
    return gehe_zu_wenn(hier_ + 1 + schritte, std::not_fn(std::move(bedingung)));
}

Folge& Folge::schleife() {
    // There is one mark only: an inner loop, `warte_solange` and `zaehle` included, overwrites it.
    schleifenanfang_ = hier_;
    return *this;
}

Folge& Folge::solange(Bedingung bedingung) {
    return gehe_zu_wenn(schleifenanfang_, std::move(bedingung));
}

Folge& Folge::warte_solange(Bedingung bedingung) {
    return schleife().warte(1).solange(std::move(bedingung));
}

Folge& Folge::halt() {
    return schritt([&ablauf = ablauf_] { ablauf.halt(); });
}

Ablauf& Bildprogramme::starte(Picture& bild) {
    // Actions keep references to their Ablauf, so it sits behind a pointer and stays put when the
    // vector grows.
    return *programme_.emplace_back(std::make_unique<Ablauf>(bild.playhead));
}

void Bildprogramme::spiele_einmal(Picture& bild) {
    starte(bild).ab({bild.playhead.length()}).halt();
}

void Bildprogramme::blinker(Picture& bild, Aktion an, Aktion aus) {
    starte(bild).ab().warte(1).schritt(std::move(an)).warte(1).schritt(std::move(aus));
}

void Bildprogramme::takt(std::size_t anzahl) {
    // An index stays valid if an action starts another program and the vector reallocates.
    for (std::size_t i = 0; i < anzahl; ++i) {
        programme_[i]->takt();
    }
}

}  // namespace plenvik
