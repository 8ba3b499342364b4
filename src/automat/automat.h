#pragma once

#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "stage/stage.h"

namespace plenvik {

class Ablauf;
struct AutomatZustand;

inline constexpr int takte_je_sekunde = 15;

/// The whole machine. The same takte, touches, timer calls and random numbers give the same result.
/// The platform must outlive it, and must not call back once it is gone.
class Automat {
public:
    /// `rangliste_url` is the scheme and host that the leaderboard's paths are appended to.
    explicit Automat(const Platform& platform, std::string_view rangliste_url = {});
    ~Automat();

    /// One step of the main program, then one of each picture's.
    void takt();

    /// The pointer, in stage pixels, between two takte.
    void press(Point point);
    void move(Point point);
    void release(Point point);

    const Stage& stage() const;

    /// For tests and tools; the desktop has no use for the rules.
    AutomatZustand& zustand();
    Ablauf& ablauf();

private:
    struct Werk;
    std::unique_ptr<Werk> werk_;
};

}  // namespace plenvik
