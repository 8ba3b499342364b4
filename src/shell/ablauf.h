#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/einstieg.h"
#include "stage/picture.h"
#include "stage/playhead.h"

namespace plenvik {

using Aktion = std::function<void()>;
using Bedingung = std::function<bool()>;

enum class Zuerst { hell, dunkel };

class Folge;

/// One round of a count-up: a step of the count at its first takt, and a show that the round lights at one of
/// its takte and darkens at another, counted from 0.
struct Zaehlrunde {
    int takte;       ///< In a loop of rounds, the last of them tests whether another round follows.
    Aktion zaehlen;  ///< Moves the count on, with its sound.
    std::function<void(bool)> zeige = {};
    int hell_bei = 0;
    int dunkel_bei = 0;

    /// The action of a step in a run of rounds, by the takt within the run.
    void operator()(int takt) const;
};

/// A program of numbered steps, of which each takt runs one. A step has one action or none, and takes
/// its takt either way. The main program is one of these, and so is the program of a picture.
class Ablauf {
public:
    explicit Ablauf(Playhead& playhead);

    /// Begins to lay down a routine; a picture's program begins at step 1.
    Folge ab(Schritt einstieg = {1});

    /// Throws std::logic_error if the step does not exist or already has an action.
    void belege(Schritt schritt, Aktion aktion);

    /// Names the step of the next takt. The running action goes on; its last request counts.
    void gehe_zu(Schritt ziel);

    void halt() { playhead_.halt(); }
    bool angehalten() const { return playhead_.halted(); }

    Schritt letzter_schritt() const { return {playhead_.step()}; }
    Schritt naechster_schritt() const { return {playhead_.next()}; }

    void takt() {
        playhead_.advance([this](int schritt) {
            if (const Aktion& aktion = aktionen_[schritt - 1]) {
                aktion();
            }
        });
    }

private:
    void pruefe(Schritt schritt) const;

    Playhead& playhead_;
    std::vector<Aktion> aktionen_;
};

/// Lays down the steps of a routine one after the other, so that it reads from top to bottom.
/// The actions outlive the function that lays them down: they must capture its locals by value.
class Folge {
public:
    Folge(Ablauf& ablauf, Schritt einstieg) : ablauf_(ablauf), hier_(einstieg) {}

    /// The step that is laid down next.
    Schritt hier() const { return hier_; }

    /// States that the routine has now reached `einstieg`; throws std::logic_error if it is miscounted.
    Folge& bei(Schritt einstieg);

    Folge& schritt(Aktion aktion);

    /// A run of like steps; `aktion` gets the takt within the run, from 0.
    Folge& schritte(int takte, const std::function<void(int)>& aktion);

    /// A run whose steps pass lit (true) and dark in turn.
    Folge& blinke(int takte, const std::function<void(bool)>& zeige, Zuerst zuerst = Zuerst::hell);

    /// Steps without an action.
    Folge& warte(int takte);

    /// A count-up that goes on with another round while `weiter` holds at the end of one.
    Folge& zaehle(const Zaehlrunde& runde, Bedingung weiter);

    /// Takes no step of its own: the next step with an action does this first.
    Folge& beginne_mit(Aktion auftakt);

    Folge& gehe_zu(Schritt ziel);
    Folge& gehe_zu_wenn(Schritt ziel, Bedingung bedingung);

    /// A step that skips the `schritte` after it unless the condition holds.
    Folge& nur_wenn(int schritte, Bedingung bedingung);

    /// `schleife` marks the next step, and the step of `solange` returns to it while the condition holds.
    Folge& schleife();
    Folge& solange(Bedingung bedingung);

    /// A loop of two steps, the second of which tests the condition.
    Folge& warte_solange(Bedingung bedingung);

    Folge& halt();

private:
    Ablauf& ablauf_;
    Schritt hier_;
    Schritt schleifenanfang_;
    Aktion auftakt_;
};

/// The programs of the pictures, which run after the main step in the order in which they were started.
/// The pictures must outlive them.
class Bildprogramme {
public:
    /// A new program without actions: it plays the picture's steps round and round.
    Ablauf& starte(Picture& bild);

    /// A plain animation that rests on its last step until it is restarted.
    void spiele_einmal(Picture& bild);

    /// A driver of lamps that turns over four steps: lit for two takte, dark for two.
    void blinker(Picture& bild, Aktion an, Aktion aus);

    std::size_t anzahl() const { return programme_.size(); }

    /// One step of each of the first `anzahl` programs.
    void takt(std::size_t anzahl);

private:
    std::vector<std::unique_ptr<Ablauf>> programme_;
};

}  // namespace plenvik
