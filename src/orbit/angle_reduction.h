// Reducing angles by whole turns where every propagation does it.
#pragma once

#include <cmath>

namespace orbit {

// x less the whole turns in it, with x's sign, as std::fmod(x, 2 pi) gives
// it. fmod is exact but costs as much as several sines; this rounds to a
// few units in the last place of x (nanometres on any orbit), and near a
// whole turn may answer just below 0 or 2 pi instead of just above, which
// is the same angle.
inline double reduce_turns(double x) {
    constexpr double TwoPi = 6.283185307179586;
    return x - TwoPi * std::trunc(x / TwoPi);
}

}  // namespace orbit
