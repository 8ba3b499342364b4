#pragma once

namespace plenvik {

enum class Scaling {
    show_all,   ///< The whole stage in its own proportions; this is how the program starts.
    exact_fit,  ///< The stage stretched to fill the screen.
};

/// The program around the machine.
class Host {
public:
    virtual ~Host() = default;

    virtual void set_scaling(Scaling scaling) = 0;

    /// Asks for the end of the program. Takte that still come are served as usual.
    virtual void quit() = 0;
};

}  // namespace plenvik
