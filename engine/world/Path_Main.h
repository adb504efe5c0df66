#pragma once
// Path assets: what instances following a path ask of a path, and the path
// list that maps a path index to its path.
#include <cstdint>

// A path's computed curve, measured by the fraction of its length (0 at the
// first point, 1 at the end). The path module supplies the implementation.
class CPath {
public:
    virtual ~CPath() = default;

    // Total length of the computed curve.
    virtual float GetLength() const = 0;
    // The point at a fraction of the length and the speed factor there
    // (100 = normal speed); a path without points gives (0, 0, 100).
    virtual void GetPosition(float fraction, float* x, float* y, float* speedFactor) const = 0;
    // x or y of the point at a fraction of the length.
    virtual float GetX(float fraction) const;
    virtual float GetY(float fraction) const;
};

// The path with that index; null for an index without a path.
CPath* Path_Get(int32_t index);
// Number of slots of the path list (empty slots included).
int32_t Path_Count();
// Puts a path into slot `index`, growing the list as needed; the list owns the
// path from then on and deletes the one the slot held. False for a negative index.
bool Path_SetSlot(int32_t index, CPath* path);
// Clears the path list at start-up.
void Path_ResetList();
// Deletes every path and empties the list.
void Path_FreeAll();
