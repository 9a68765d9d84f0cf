// Two-pole filter (the familiar "cookbook" biquad), direct form I, for the sound tools: the
// synthesizer's instrument filters and the voice lines' softening. Cutoffs in Hz at the given sample
// rate; one filter per signal (it keeps the signal's last samples).
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

enum class FilterKind { Low, High, Band };

class Biquad {
public:
    void set(FilterKind kind, double cutoff, double q, double sampleRate) {
        cutoff = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        double w = 2.0 * std::numbers::pi * cutoff / sampleRate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (kind) {
            case FilterKind::Low: b0_ = (1.0 - cw) / 2.0, b1_ = 1.0 - cw, b2_ = b0_; break;
            case FilterKind::High: b0_ = (1.0 + cw) / 2.0, b1_ = -(1.0 + cw), b2_ = b0_; break;
            case FilterKind::Band:  // peak gain 1 at the centre
                b0_ = alpha, b1_ = 0.0, b2_ = -alpha;
                break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2.0 * cw / a0, a2_ = (1.0 - alpha) / a0;
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
