#pragma once
// The game instance: a script object of kind 1 whose variables live in its
// slot map and which carries the built-in state the engine drives each step
// (position, motion, sprite and image, bounding box, alarms, path and
// timeline, depth and layer) and its links into the room list, its object
// type's lists, the collision machinery and the with-collection.
#include <cstdint>
#include <vector>

#include "runtime/Object_Base.h"

class CInstance;
class CObject;
class CPhysicsObject;
class CRoom;
class CSkeletonInstance;
class IBuffer;
struct CInstanceNode;

// Instance flag bits.
constexpr uint32_t INSTANCE_FLAG_MARKED = 0x1;            // marked for destruction
constexpr uint32_t INSTANCE_FLAG_DEACTIVATED = 0x2;
constexpr uint32_t INSTANCE_FLAG_CREATED_BY_COMMAND = 0x4;
constexpr uint32_t INSTANCE_FLAG_BBOX_DIRTY = 0x8;        // bounding box out of date
constexpr uint32_t INSTANCE_FLAG_VISIBLE = 0x10;
constexpr uint32_t INSTANCE_FLAG_SOLID = 0x20;
constexpr uint32_t INSTANCE_FLAG_PERSISTENT = 0x40;
constexpr uint32_t INSTANCE_FLAG_DESTROYING = 0x80;       // destruction in progress
constexpr uint32_t INSTANCE_FLAG_CARRIED = 0x100;         // carried over from the previous room
constexpr uint32_t INSTANCE_FLAG_PRECISE = 0x200;         // precise collision
constexpr uint32_t INSTANCE_FLAG_ON_LAYER = 0x400;        // kept across a game load
constexpr uint32_t INSTANCE_FLAG_TIMELINE_RUNNING = 0x800;
constexpr uint32_t INSTANCE_FLAG_TIMELINE_LOOPS = 0x1000;
constexpr uint32_t INSTANCE_FLAG_OUTSIDE_ROOM = 0x2000;
constexpr uint32_t INSTANCE_FLAG_SIMPLE_DRAW = 0x4000;    // xscale 1, yscale 1, angle 0, blend white, alpha 1
constexpr uint32_t INSTANCE_FLAG_IN_TREE = 0x8000;        // in the collision tree

constexpr int kInstanceAlarms = 12;

// Visits one instance of a walk; false stops the walk.
typedef bool (*InstanceVisitor)(CInstance* instance, void* context);

// A link of an intrusive list; a free link points at itself and has no owner.
struct CInstanceLink {
    CInstanceLink* next;
    CInstanceLink* prev;
    void* owner;
    CInstance* instance;  // the instance that carries the link

    void Reset()
    {
        next = prev = this;
        owner = nullptr;
    }
};

// Made on first use by any setter of its fields; freed with the instance.
struct PathAndTimelineState {
    int32_t pathIndex = -1;
    float pathPosition = 0;
    float pathPositionPrevious = 0;
    float pathSpeed = 0;
    float pathScale = 0;
    float pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathStartX = 0;
    float pathStartY = 0;
    int32_t timelineIndex = -1;
    float timelinePosition = 0;
    float timelinePositionPrevious = 0;
    float timelineSpeed = 1.0f;
    // Where the timelines stage found the first moment at or after the
    // position last time: checked before it is trusted, so any value is safe.
    int32_t timelineMomentHint = 0;

    static void* operator new(size_t size);
    static void operator delete(void* p);
};

// A room list: instances in ascending sort depth, linked through their room links.
struct CInstanceList {
    CInstance* first = nullptr;
    CInstance* last = nullptr;
    int32_t count = 0;
    // While the list is in depth order, the last instance of each sort depth
    // it holds, by ascending depth: an insertion finds its place there
    // instead of walking back over every deeper instance, which made filling
    // a room cost the square of its instances. A list given an instance out
    // of order at its tail, or a depth that is not a number, has no such
    // index and is walked, until it is empty again.
    struct DepthTail {
        float depth;
        CInstance* last;
    };
    std::vector<DepthTail> tails;
    bool ordered = true;

    // Inserts after the last instance whose sort depth is not above the
    // instance's depth (equal depths keep insertion order).
    static void AddByDepth(CInstanceList* list, CInstance* instance);
    // Appends the instance at the tail whatever its sort depth.
    static void Append(CInstanceList* list, CInstance* instance);
    // Unlinks the instance (which must be in the list) and clears its links.
    static void Remove(CInstanceList* list, CInstance* instance);
};

struct BoundingBox {
    int32_t left, top, right, bottom;
};

// The skeleton of an instance whose sprite is skeletal is made, posed and
// tested by the skeleton glue above this folder; without it no instance has one.
class CSprite;
struct InstanceSkeletonHooks {
    // A new skeleton of a kind-2 sprite (null for a sprite without skeleton data).
    CSkeletonInstance* (*create)(CSprite* sprite) = nullptr;
    CSkeletonInstance* (*copy)(CSkeletonInstance* other) = nullptr;
    void (*destroy)(CSkeletonInstance* skeleton) = nullptr;
    // Track 0's length in frames, and the skeleton's own frame position scaled.
    float (*frameCount)(CSkeletonInstance* skeleton, CSprite* sprite) = nullptr;
    void (*scaleFrame)(CSkeletonInstance* skeleton, float factor) = nullptr;
    // The box of the instance's pose (the instance as current owner).
    bool (*box)(CInstance* instance, BoundingBox* out) = nullptr;
    bool (*collideRect)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
    bool (*collideEllipse)(CInstance* instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
    bool (*collideLine)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
    bool (*collidePoint)(CInstance* instance, float x, float y) = nullptr;
    bool (*collideSkeleton)(CInstance* instance, CInstance* other) = nullptr;
    bool (*collideSprite)(CInstance* instance, CSprite* sprite, CInstance* other) = nullptr;
};
void Instance_SetSkeletonHooks(const InstanceSkeletonHooks* hooks);
const InstanceSkeletonHooks& Instance_SkeletonHooks();

// Under the collected object model every new instance also holds its
// built-in instance variables (x, speed, ...) as accessor-pair properties.
// The pairs are objects of the script object library above this folder,
// which installs the routine that adds them; null adds none.
typedef void (*InstanceAccessorHook)(CInstance* instance);
void Instance_SetAccessorHook(InstanceAccessorHook hook);

class CInstance : public TRObjectBase {
public:
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinObjectList);
    ~CInstance() override;

    void SetObjectIndex(int32_t objectIndex, bool joinObjectList);
    // The object change of instance_change: fields now, list moves later in RelinkObject.
    void ChangeObject(int32_t objectIndex);
    void CopyFrom(CInstance* other, bool joinObjectList);
    void RelinkObject();
    void SetDeactivated(bool on);
    float GetImageIndex();
    float GetImageNumber();
    int32_t GetAlarm(int index) const
    {
        return index >= 0 && index < kInstanceAlarms ? m_alarms[index] : -1;
    }
    // An armed alarm is told to the object lists that hold the instance.
    void SetAlarm(int index, int32_t value);
    // Bit a set: alarm a is armed (0 or above).
    uint16_t ArmedAlarms() const;
    CSkeletonInstance* GetSkeleton();
    void SetSpriteIndex(int32_t sprite);
    // The path and timeline state, made when missing.
    PathAndTimelineState* PathState();

    // The instance record of a saved game.
    bool SaveState(IBuffer* buffer);
    // False (with a line on the main console) when the record is damaged.
    bool LoadState(IBuffer* buffer, bool joinObjectList);

    bool IsActive() const { return (m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) == 0; }

    // ---- geometry and collision tests (Instance_Geometry.cpp)
    // Each test rejects against the integer bounding box first, then tests the
    // oriented box of a rotated-rectangle mask, then (when asked and the mask
    // is precise) the mask pixels.
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionPoint(float x, float y, bool precise);
    // A pair in which `instance` is skeletal and has no mask of its own.
    static bool CollisionSkeletal(CInstance* instance, CInstance* other, bool precise);
    // The body in the room's physics world from the object's shape data.
    void CreatePhysicsBody(CRoom* room);
    void RebuildPhysicsBody(CRoom* room);

    // ---- motion and property setters (Instance_Motion.cpp, Instance_Setters.cpp)
    void ComputeSpeedDirection();
    void ComputeHVSpeed();
    void SetHspeed(float hspeed);
    void SetVspeed(float vspeed);
    void SetSpeed(float speed);
    void SetDirection(float direction);
    void SetPosition(float x, float y);
    void SetImageAngle(float angle);
    void SetImageXscale(float xscale);
    void SetImageYscale(float yscale);
    // Alpha and blend change the simple-draw flag only, never the box.
    void SetImageAlpha(float alpha);
    void SetImageBlend(uint32_t blend);
    void SetMaskIndex(int32_t mask);
    void SetPathIndex(int32_t path);
    void SetPathPosition(float position);
    void SetPathPositionPrevious(float position);
    void SetPathSpeed(float speed);
    void SetPathScale(float scale);
    void SetPathOrientation(float orientation);
    void SetPathEndAction(int32_t action);
    void SetPathStartX(float x);
    void SetPathStartY(float y);
    // One step of friction and gravity.
    void ApplyFrictionAndGravity();
    // The core of motion_add.
    void AddMotion(float direction, float speed);
    // The core of path_start.
    void StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t endAction);
    // One step along the path; true when the path reached an end this step.
    bool AdvancePath();
    // ---- end of geometry and motion

    // Records start on a cache line, so that the hot group below always
    // takes the same two lines (256 to 383 of the record) and no field of it
    // straddles two: a record placed anywhere on a 16-byte boundary spread
    // the flags and the box over two lines for one instance in four.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // ---- fields after the base, in record order. First what the step's
    // walks leave alone (the image's scale, angle, alpha and blend that the
    // simple-draw flag sums up, the start position, the id, the layer), in
    // the rest of the line the base ends in.
    float m_imageXscale = 1.0f;
    float m_imageYscale = 1.0f;
    float m_imageAngle = 0;
    float m_imageAlpha = 1.0f;
    uint32_t m_imageBlend = 0xFFFFFF;
    float m_xstart = 0, m_ystart = 0;
    int32_t m_id = 0;
    CPhysicsObject* m_physicsBody = nullptr;
    int32_t m_layerId = -1;

    // ---- the hot group: what the per-instance walks of a step read of
    // every instance, side by side in two whole lines (the stamp and flags
    // that skip it, its object, the room link, the path and timeline state,
    // the box for distance_to_object and the collision queries, its slot in
    // the step's set, sprite, mask and image, position and motion). Each
    // walk of a large room waits on a cache miss for every line of it an
    // instance takes: spread over three lines it cost a third more.
    alignas(64) int64_t m_eventPassStamp;
    uint32_t m_instFlags = 0;
    int32_t m_objectIndex = 0;
    CInstance* m_roomNext = nullptr;
    PathAndTimelineState* m_pathState = nullptr;
    CObject* m_pObject = nullptr;
    CSkeletonInstance* m_skeleton = nullptr;
    BoundingBox m_bbox = {0, 0, 0, 0};
    // Its slot in the step's set of instances to visit; -1 when idle. Every
    // position write reads it.
    int32_t m_stepSlot = -1;
    int32_t m_spriteIndex = -1;
    float m_imageIndex = 0;
    float m_imageSpeed = 1.0f;
    int32_t m_maskIndex = -1;
    float m_x = 0, m_y = 0;
    float m_xprevious = 0, m_yprevious = 0;
    float m_speed = 0;
    float m_gravity = 0;
    float m_hspeed = 0, m_vspeed = 0;
    float m_friction = 0;
    float m_gravityDirection = 270.0f;
    float m_direction = 0;
    // ---- end of the hot group
    int32_t m_alarms[kInstanceAlarms];
    int32_t m_creationCode = 0;
    int32_t m_preCreateCode = 0;
    CObject* m_pPrevObject = nullptr;
    int16_t m_mouseOverState = 2;
    CInstance* m_roomPrev = nullptr;
    // The room list the instance is in, and its place there: a later
    // instance has a larger key (Step_List.h).
    const CInstanceList* m_roomList = nullptr;
    int64_t m_listKey = 0;
    // The instance's nodes in object instance lists, newest first (CInstanceNode).
    CInstanceNode* m_objectNodes = nullptr;
    CInstanceLink m_collisionLink;  // the collision pass
    CInstanceLink m_treeQueueLink;  // the collision tree's queue
    CInstanceLink m_withLink;       // the with-collection
    float m_depth = 0;
    float m_sortDepth = 0;
    float m_cachedFrameCount = -1.0f;
    int32_t m_treeEntry = -1;
    int32_t m_collisionPassStamp = -1;

    // ---- rooms and events
    bool m_createSkip = false;  // carried into a room: its creation events are skipped
    bool m_created = false;     // its creation events have run

private:
    // Joins or leaves the lists of m_pObject.
    void JoinObjectLists();
    void LeaveObjectLists();
    // Solid, visible and persistent from the object's flags.
    void TakeObjectFlags();
};

// The instance with the id; null for a negative or unknown id.
CInstance* Instance_FindById(int32_t id);

// No speed of its own and no gravity: friction changes nothing at speed 0, so
// only a path can move the instance.
inline bool Instance_HasNoSpeedOrGravity(const CInstance* inst)
{
    return inst->m_hspeed == 0.0f && inst->m_vspeed == 0.0f && inst->m_speed == 0.0f && inst->m_gravity == 0.0f;
}

// Asks the processor to start loading what the step's per-instance stages
// read of an instance's built-in state: its hot group, two lines. A walk of
// a large room asks a few instances ahead: each record is a cache miss of its
// own otherwise, and the walk would wait on every one in turn.
inline void Instance_PrefetchState(const CInstance* instance)
{
    const char* at = reinterpret_cast<const char*>(&instance->m_eventPassStamp);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
}

// The same, with the base's lines that running an event on the instance
// reads besides (the slot array, kind and slot count of its second line, the
// cells it remembers in its third). A record starts on a line: the hot group
// takes lines 4 and 5; the base's first line is read only when a variable's
// cell is not remembered (the slot map's header), and the line after the
// base holds nothing a step reads.
inline void Instance_PrefetchForEvent(const CInstance* instance)
{
    const char* at = reinterpret_cast<const char*>(instance);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 128);
    __builtin_prefetch(at + 256);
    __builtin_prefetch(at + 320);
}
