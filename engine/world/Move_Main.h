#pragma once
// Moving an instance against the others, step by step: to contact, out of an
// overlap, bouncing off, to a random free place, onto a grid, wrapped around
// the room, towards a point; and the distances from its box. Every position
// and speed changes through the instance's setters, which keep its motion
// consistent and mark its box.
#include <cstdint>

class CInstance;

// The offset of a step of `length` in direction `degrees` (counter-clockwise,
// y down): the angle made radians in single precision, cosine and sine in
// double precision, the products single.
void Move_Step(float degrees, float length, float* dx, float* dy);

// Whether the instance may stand at (x, y): no solid instance meets it there
// (all = false), or no instance at all (all = true).
bool Move_IsFree(CInstance* instance, float x, float y, bool all);

// Moves one pixel at a time in the direction while the next place is free,
// at most maxdist pixels (1000 for maxdist <= 0); nothing from a place that
// is not free.
void Move_Contact(CInstance* instance, float direction, float maxdist, bool all);
// Moves one pixel at a time in the direction until the place is free, at most
// maxdist moves (1000 for maxdist <= 0).
void Move_Outside(CInstance* instance, float direction, float maxdist, bool all);
// Reverses the speeds that lead into something (advanced: looks for the free
// direction around the current one in steps of 10 degrees and reflects).
void Move_Bounce(CInstance* instance, bool advanced, bool all);
// Up to 100 random tries for a free place (solid) inside the room, the box
// kept inside it; snapped to the grid when hsnap or vsnap is 1 or more.
void Move_Random(CInstance* instance, int32_t hsnap, int32_t vsnap);
// Rounds the position to multiples of the snaps (those above 0), halves to even.
void Move_Snap(CInstance* instance, float hsnap, float vsnap);
// Wraps the position around the room once it lies beyond the margin.
void Move_Wrap(CInstance* instance, bool horizontal, bool vertical, float margin);
// The wrap of the action: only in the direction of motion, by the sprite's
// scaled size.
void Move_WrapAction(CInstance* instance, bool horizontal, bool vertical);
// Points the motion at (x, y) with the speed.
void Move_TowardsPoint(CInstance* instance, float x, float y, float speed);

// The distance from the point to the instance's box (0 inside).
double Distance_ToPoint(CInstance* instance, double x, double y);
// The smallest gap between the instance's box and the box of an instance of
// the target (other than itself); 1000000 when there is none.
double Distance_ToObject(CInstance* instance, int32_t target);
