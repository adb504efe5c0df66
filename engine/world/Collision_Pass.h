#pragma once
// The step's collision pass: Collision events between overlapping instances
// and the solid rules. With the collision tree, only instances on the tree's
// test list look for partners and each unordered pair is handled once a pass;
// without it, every pair of the collision pair list is tested in full.
#include <cstdint>

class CInstance;

void HandleCollision();
// The pair (first, second) after the pass found it: the exact test, the
// solid rules and both Collision events.
void CollisionTree_HandlePair(CInstance* first, CInstance* second);
// The number of passes made (the stamp of the instances that queried).
int32_t CollisionPass_Number();
// Frees the pair array and the carry-over storage (shutdown).
void CollisionPass_FreeStorage();
