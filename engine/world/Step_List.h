#pragma once
// The instances a step's per-instance stages must visit. Most instances of a
// level stand still: no motion, no path or timeline, no animation, no move
// since the last step. The step's first walk (previous positions and the
// animation) and the movement stage would visit each of them to do nothing,
// so the room keeps the others here, and those stages walk only these, in
// the room's list order, with the same results as a walk of the whole list.
//
// An instance joins when anything that could make it busy changes (its
// position, motion, path, image, sprite, timeline flag, destruction, joining
// a room list); the first walk lets go of an instance that has become idle.
// A room with a physics world (which moves instances by other roads) is
// walked whole.
#include <cstdint>

class CInstance;
class CRoom;
struct CInstanceList;

// The instance may need the step's per-instance work.
void StepList_Mark(CInstance* instance);
// Moves on every mark (of an instance in the set or not) and every change of
// a room list: what a stage learnt of the set's instances stands while it
// stands. Position writes of an instance already in the set do not mark; a
// position that is not a number does.
uint64_t StepList_MarkStamp();
// The instance is being deleted.
void StepList_Forget(CInstance* instance);
// A room list gained an instance: a walk in progress looks again.
void StepList_ListChanged();
// An instance joined or left a room list by a road that assigns no order key.
void StepList_MembershipChanged();

// The order key of room lists: an instance after another in its list has a
// larger key. Called by the list's insertion.
void StepList_AssignKey(CInstanceList* list, CInstance* instance);

// Visits, in list order, each instance of room->m_Active that may need work,
// as a walk of the list from its first instance would (the next instance is
// taken before the visit; instances added behind it are visited, those added
// in front of it are not). With `settle`, an instance found idle after its
// visit leaves the set.
void StepList_Walk(CRoom* room, void (*visit)(CInstance*, void*), void* context, bool settle);
// The step's first walk: Step_BeginInstance (Step_Begin.h) on each instance
// a settling StepList_Walk would visit.
struct StepBegin;
void StepList_WalkBegin(CRoom* room, StepBegin& begin);

// Whether the step's walks would leave the instance alone.
bool StepList_IsIdle(const CInstance* instance);
// Whether the instance is waiting in the set.
bool StepList_Holds(const CInstance* instance);
// The number of instances in the set (for tests and profiling).
int32_t StepList_Count();
