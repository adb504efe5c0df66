#pragma once
// Point and rectangle tests against rectangles, circles and triangles, all in
// single precision. The triangle test is the one the sprite code uses too.

// Barycentric test: inside when both weights of b and c are at least 0 and
// their sum is below 1, so the edge b-c is outside and the edges a-b and a-c
// inside. A degenerate triangle has no inside.
bool Math_PointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);
// Edges inclusive; the corners are taken as given (x1 <= x2, y1 <= y2).
bool Math_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2);
bool Math_PointInCircle(float px, float py, float cx, float cy, float r);

// The answers of the rectangle tests.
enum MathOverlap { MATH_APART = 0, MATH_INSIDE = 1, MATH_OVERLAP = 2 };

// Both rectangles normalised; inside when every corner of the first lies in
// the second, overlap when they otherwise meet or touch.
MathOverlap Math_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2);
// (sx1, sy1) is taken as the low corner, as given.
MathOverlap Math_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);
// Shapes that only touch are apart.
MathOverlap Math_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float ax, float ay, float bx,
                                     float by, float cx, float cy);
