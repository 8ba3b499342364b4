#pragma once

#include <string_view>

namespace plenvik {

/// Plays the recorded cues. No call waits, and none can fail.
class Sound {
public:
    virtual ~Sound() = default;

    /// Plays a cue once from its start, over whatever is playing, at `volume` (0 to 1) under the gain.
    virtual void play(std::string_view cue, double volume) = 0;

    /// Silences every cue that is playing at once; a cue played after this plays.
    virtual void stop_all() = 0;

    /// The gain (0 to 2) of all that is playing and all that is started later. Called at every takt.
    virtual void set_gain(double gain) = 0;
};

}  // namespace plenvik
