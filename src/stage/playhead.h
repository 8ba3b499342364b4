#pragma once

namespace plenvik {

/// Where a program of numbered steps stands. It moves one step a takt, and from its last step to step 1.
class Playhead {
public:
    explicit Playhead(int length) : length_(length) {}

    int length() const { return length_; }

    /// The step that ran last, which is the one that a picture shows.
    int step() const { return step_; }

    /// The step that will show after the next takt. The renderer glides towards it between two takte.
    int next() const { return halted_ ? step_ : next_; }

    bool halted() const { return halted_; }

    /// Names the step that the next takt runs; the last request counts.
    void jump(int step) { next_ = step; }

    void halt() { halted_ = true; }

    /// Lets the takt after this one run step 1, even if the program has halted or halts in this takt.
    void restart() { restarting_ = true; }

    /// One takt: moves on, and passes the new step to `run_step`, which may jump or halt.
    template <typename RunStep>
    void advance(RunStep&& run_step) {
        if (!halted_) {
            step_ = next_;
            next_ = step_ == length_ ? 1 : step_ + 1;
            run_step(step_);
        }
        if (restarting_) {
            // Step 1 shows at once, so that a picture moved into view does not flash its old last step.
            *this = Playhead(length_);
        }
    }

private:
    int length_;
    int step_ = 1;
    int next_ = 1;
    bool halted_ = false;
    bool restarting_ = false;
};

}  // namespace plenvik
