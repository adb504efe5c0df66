#pragma once
// The skeleton_ and draw_skeleton built-ins of the graphics family: thin
// readers of arguments over the skeleton runtime. Instance-side rows act on
// the calling instance's own skeleton and answer their initial result when it
// has none; sprite-side rows take a skeleton sprite's index.
#include <cstdint>

struct RValue;
class CInstance;
class CSprite;
struct BuiltinTableRow;

// The rows in the family's order, with their registered argument counts;
// looked up by name when the family registers.
const BuiltinTableRow* Skeleton_BuiltinRows(int* count);

// The slots of the instance's skeleton (through its sprite) whose attachments
// hold (x, y), their names put into the list after emptying it; false when the
// instance is null, its sprite is not a skeleton sprite or the list is missing.
bool Sprite_FindSkeletonSlots(CSprite* sprite, CInstance* instance, float x, float y, int32_t list);
