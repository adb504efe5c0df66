#pragma once
// Instance geometry: the integer bounding box of an instance, its oriented box
// for rotated-rectangle masks, the separating-axis tests and the instance
// against instance test.
#include <cstdint>

class CInstance;
class CSprite;

// Recomputes the instance's bounding box from its sprite (or mask sprite),
// position, scales and angle; clears the out-of-date flag. With `updateTree`
// the collision tree moves the instance's entry to the new box.
void Compute_BoundingBox(CInstance* instance, bool updateTree);
// A bounding-box coordinate made integer by the game's rule: truncation when
// the collision-tree option is on without the rounded-box option, else
// rounding with halves to even.
int32_t BoundingBox_ToInt(float v);
// The sprite whose box and mask stand for the instance (the mask when it has
// one, else its sprite); null when that sprite does not exist.
CSprite* Instance_MaskSprite(const CInstance* instance);

// Whether two instances' shapes meet.
bool Collision_Instance(CInstance* instance, CInstance* other, bool precise);

// Four corners in perimeter order.
struct OrientedBox {
    double x[4];
    double y[4];
};
struct OrientedAxes {
    float x[2];
    float y[2];
};

// The rotated sprite box of an instance (its mask sprite must exist).
OrientedBox OrientedBox_FromInstance(const CInstance* instance);
// Unit normals of the edges corner 0 to 1 and corner 1 to 2.
OrientedAxes OrientedBox_Axes(const OrientedBox& box);
// Not separated on any of the four axes of the two boxes (touching separates).
bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b);
bool OrientedBox_Line(const OrientedBox& box, float x1, float y1, float x2, float y2);
bool OrientedBox_Point(const OrientedBox& box, float x, float y);
// The ellipse of centre (cx, cy) and semi-axes rx, ry.
bool OrientedBox_Ellipse(const OrientedBox& box, float cx, float cy, float rx, float ry);

// Whether an integer point lies in the ellipse inscribed in an integer
// rectangle (left, top, right, bottom).
bool Ellipse_ContainsPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px, int32_t py);
