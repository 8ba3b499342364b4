#pragma once

namespace plenvik {

class Random {
public:
    virtual ~Random() = default;

    /// A uniform random number in [0, 1).
    virtual double next() = 0;
};

}  // namespace plenvik
