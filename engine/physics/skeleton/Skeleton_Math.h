#pragma once
// Angle helpers the skeleton runtime's posing, constraints and animations
// share: wrapping into one turn, and turning a bone's world matrix.
#include <cmath>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace skeletonmath {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;

// Into (-180, 180].
inline float WrapDegrees(float degrees)
{
    degrees = fmodf(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

// Into (-pi, pi].
inline float WrapRadians(float r)
{
    r = fmodf(r, 2 * kPi);
    if (r > kPi) r -= 2 * kPi;
    if (r <= -kPi) r += 2 * kPi;
    return r;
}

// Turns the bone's world axes by r radians about its origin.
inline void TurnWorld(spBone* b, float r)
{
    const float cs = cosf(r), sn = sinf(r);
    const float a = b->a, c = b->c, bb = b->b, d = b->d;
    b->a = cs * a - sn * c;
    b->c = sn * a + cs * c;
    b->b = cs * bb - sn * d;
    b->d = sn * bb + cs * d;
}

}  // namespace skeletonmath
