#pragma once
// Deactivating and re-activating instances. A change is a flag change plus an
// entry on the pending activation-change list; the room's active and
// deactivated lists follow at the next active-list update. Destroyed instances
// are never activated or deactivated.
#include <cstdint>

class CInstance;
struct RValue;

// The live instances of the room (neither destroyed nor deactivated), then,
// while activation changes are pending, the re-activated instances still on
// the room's deactivated list. Each is handed to the visitor (when given) and
// gathered; *count receives their number. The array stays valid until the
// next call.
typedef void (*ActivationVisitor)(CInstance* instance, void* context);
CInstance** Instance_ForEachActive(ActivationVisitor visit, void* context, int32_t* count);
// The deactivated instances (flags destroyed/deactivated = deactivated only):
// while changes are pending, first those still on the room's active list, then
// always the room's deactivated list.
CInstance** Instance_ForEachDeactivated(ActivationVisitor visit, void* context, int32_t* count);
// Frees both gathered arrays (shutdown).
void Instance_FreeActivationCaches();

// The region of the region built-ins: right = left + width, bottom = top + height.
struct ActivationRegion {
    float left, top, right, bottom;
    bool inside;
};
ActivationRegion ActivationRegion_Make(float left, float top, float width, float height, bool inside);

void Instance_DeactivateAll(CInstance* caller, bool notMe);
void Instance_DeactivateObject(CInstance* self, CInstance* other, int32_t target);
void Instance_DeactivateRegion(CInstance* caller, const ActivationRegion& region, bool notMe);
// The region rule with two arrays of objects or ids: a match of `always` is
// deactivated wherever it is, a match of `keep` stays active; null or a value
// that is not an array matches nothing.
void Instance_DeactivateRegionSpecial(CInstance* caller, const ActivationRegion& region, bool notMe,
                                      const RValue* keep, const RValue* always);

void Instance_ActivateAll();
// -1 / -2: the self or other instance (when it exists and is not destroyed),
// also when it is active; -3 every deactivated instance; an id that instance
// when deactivated; an object every deactivated instance of it or a descendant.
void Instance_Activate(CInstance* self, CInstance* other, int32_t target);
// Every deactivated instance of any of the objects or their descendants, in
// one walk of the deactivated instances.
void Instance_ActivateObjects(const int32_t* objects, int32_t count);
void Instance_ActivateRegion(const ActivationRegion& region);
// The same as activating each region in turn, in one walk of the
// deactivated instances: for callers that activate many regions a step.
void Instance_ActivateRegions(const ActivationRegion* regions, int32_t count);
