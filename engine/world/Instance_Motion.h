#pragma once
// Angle and snapping rules of instance motion.

// Degrees to radians and back, in single precision.
constexpr float kMotionDegToRad = 3.1415927f / 180.0f;
constexpr float kMotionRadToDeg = 180.0f / 3.1415927f;

// A value within 0.0001 of the nearest integer (halves to even) becomes that
// integer; others are kept.
float Motion_Snap(float v);
// Cosine and sine of an angle in degrees: the angle is made radians in single
// precision, the functions run in double precision and the results are single.
float Motion_Cos(float degrees);
float Motion_Sin(float degrees);
