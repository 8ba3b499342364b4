#pragma once

#include "platform/host.h"
#include "platform/http.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/timer.h"

namespace plenvik {

/// All that the machine knows of the world. Everything is called, and calls back, on one thread.
struct Platform {
    Sound& sound;
    Store& store;
    Http& http;
    Random& random;
    Timer& timer;
    Host& host;
};

}  // namespace plenvik
