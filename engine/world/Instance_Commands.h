#pragma once
// Creating, changing, destroying, copying and finding instances of the
// current room. Targets: -1 the calling instance, -2 the other instance, -3
// every instance, -4 none, 100000 and above an instance id, any other value an
// object index with its descendants. Walks over a target use the with-block
// walk and its visit order; destroyed and deactivated instances are skipped.
#include <cstdint>

class CInstance;

// The instance behind a self or other value; null for none and for the
// global object, which stands in for self where code runs outside instances.
CInstance* Instance_FromSelf(CInstance* value);

// Instance creation in the current room: PreCreate and Create events, then
// the created-by-command flag. Null when the object does not exist (a
// run-time error, not fatal), the layer is missing or there is no room.
CInstance* Command_CreateInstance(float x, float y, int32_t objectIndex);
CInstance* Command_CreateInstanceDepth(float x, float y, float depth, int32_t objectIndex);
CInstance* Command_CreateInstanceLayer(float x, float y, int32_t layerId, int32_t objectIndex);
CInstance* Command_CreateInstanceLayerByName(float x, float y, const char* layerName, int32_t objectIndex);

// Destroy and Clean Up events, then the instance is marked dead (it leaves the
// room when the dead instances are removed after the event stage). Nothing
// while its destruction is already in progress.
void Command_DestroyInstance(CInstance* instance);
// instance_destroy over a target: with events as Command_DestroyInstance,
// without only Clean Up and the dead mark.
void Instance_DestroyTarget(CInstance* self, CInstance* other, int32_t target, bool executeEvent);
// The direct call of compiled code: target = argument 0 or -1, execute event
// = argument 1 or true.
struct RValue;
void Instance_DestroyDirect(CInstance* self, CInstance* other, int argc, const RValue* args);

// instance_change: a run-time error (not fatal) for an object that does not
// exist; nothing for the instance's own object; with events Destroy and Clean
// Up before the change, PreCreate and Create after it.
void Command_ChangeInstance(CInstance* instance, int32_t objectIndex, bool performEvents);

// instance_copy: a copy of the caller with the next id; with events PreCreate
// and Create and the created-by-command flag. Null without a caller or room.
CInstance* Instance_Copy(CInstance* caller, bool performEvents);
// instance_sprite: a run-time error (not fatal) for a sprite that does not exist.
void Instance_SetSpriteChecked(CInstance* caller, int32_t sprite);

// Lookups. Instance_Exists answers whether any instance of the target is
// live; Instance_NumberDirect counts them (see the source for the rules).
bool Instance_Exists(CInstance* self, CInstance* other, int32_t target);
int32_t Instance_NumberDirect(CInstance* self, CInstance* other, int32_t target);
// The n-th live instance of the target (from 0) in walk order; null when none.
CInstance* Instance_Find(CInstance* self, CInstance* other, int32_t target, int32_t n);
// Nearest and furthest to a point among the room (-3) or an object's
// instances; null for any other target.
CInstance* Instance_Nearest(float x, float y, int32_t target);
CInstance* Instance_Furthest(float x, float y, int32_t target);
// The n-th instance of the room's instance list, all counted; null outside it.
CInstance* Instance_IdGet(int32_t n);

// Visits every live instance named by a target in with-block order; the
// visitor answers false to stop.
typedef bool (*InstanceTargetVisitor)(CInstance* instance, void* context);
void Instance_ForEachTarget(CInstance* self, CInstance* other, int32_t target, InstanceTargetVisitor visit,
                            void* context);
