#pragma once

#include <cstdlib>

namespace plenvik {

/// Stops the fuzzer where a promise of the code is broken, as it would at a crash.
inline void hold(bool promise) {
    if (!promise) {
        std::abort();
    }
}

}  // namespace plenvik
