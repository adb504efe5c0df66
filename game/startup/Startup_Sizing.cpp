#include "startup/Startup_Sizing.h"

#include <cmath>

namespace {
constexpr double kStep = 0.5, kLowest = 1, kNonFinite = 3;
}

double Sizing_FittedResolution(double factor, double guiSide, double clientSide)
{
    if (!std::isfinite(factor)) factor = kNonFinite;
    if (guiSide * factor > clientSide) {
        // The loop keeps the factor's place between half steps: the answer is
        // the largest factor - k/2 (k whole) whose surface fits.
        const double offset = std::fmod(factor, kStep);
        double fitted = std::floor((clientSide / guiSide - offset) / kStep) * kStep + offset;
        // One half step either way mends the rounding of the division, as the
        // loop's own products decide.
        if (guiSide * fitted > clientSide) fitted -= kStep;
        if (fitted + kStep < factor && !(guiSide * (fitted + kStep) > clientSide)) fitted += kStep;
        factor = fitted;
    }
    return factor < kLowest ? kLowest : factor;
}
