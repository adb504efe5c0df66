#include "world/Step_Events.h"
#include "world/Room_Physics.h"

#include <cmath>
#include <vector>

#include "assets/Sprite_Main.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "gamedata/Game_Header.h"
#include "world/Room_Switch.h"
#include "world/Camera_Manager.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_List.h"

int32_t g_StepCount = 0;

namespace {
constexpr uint32_t kSkipFlags = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;

int64_t TakeStamp() { return g_EventPassCounter++; }

bool Skipped(const CInstance* inst, int64_t stamp)
{
    return (inst->m_instFlags & kSkipFlags) != 0 || inst->m_eventPassStamp > stamp;
}

// Runs one event of an object on each of its own instances not skipped. The
// object's event is found once; an instance whose object changed meanwhile
// (it waits in its old object's list) takes the general road.
template <typename Visit>
void ForEachListed(int32_t type, int32_t subType, int64_t stamp, Visit&& visit)
{
    const ObjectEventList& list = ObjectLists_Get(type, subType);
    for (int32_t k = 0; k < list.count; ++k) {
        CObject* o = Object_FindByIndex(list.items[k]);
        if (!o) continue;
        for (CInstanceNode* n = o->m_instances.first; n;) {
            CInstanceNode* next = n->next;
            CInstance* inst = n->instance;
            if (!Skipped(inst, stamp)) visit(inst);
            n = next;
        }
    }
}

}  // namespace

void Step_ForEachListedInstance(int32_t type, int32_t subType, int64_t stamp, void (*visit)(CInstance*, void*),
                                void* context)
{
    ForEachListed(type, subType, stamp, [&](CInstance* inst) { visit(inst, context); });
}

namespace {
// Runs one object's event on its own instances, each as its own self and
// other: what PerformEventInstance does, with what stays the same from one
// instance to the next taken once. The event state the caller had, and its
// relative switch, are back when the run ends; each event starts with its
// own state and the switch off, whatever the one before left.
class CEventRun {
public:
    CEventRun(CObject* object, CEvent* event, int32_t type, int32_t subType)
        : m_event(event), m_routine(Code_EventRoutine(event->m_code)), m_objectIndex(object->m_index),
          m_owner(event->m_owner), m_type(type), m_subType(subType), m_saved(g_CurrentEventState),
          m_relative(g_ArgumentRelative)
    {
    }
    ~CEventRun()
    {
        CurrentEventState& st = g_CurrentEventState;
        st.eventType = m_saved.eventType;
        st.objectIndex = m_saved.objectIndex;
        st.eventNumber = m_saved.eventNumber;
        g_ArgumentRelative = m_relative;
    }
    CEventRun(const CEventRun&) = delete;
    CEventRun& operator=(const CEventRun&) = delete;

    void Send(CInstance* inst)
    {
        // An instance whose object changed (it waits in its old object's
        // list), a room change pending (the restricted set) or the nesting
        // limit: the general road.
        if (inst->m_objectIndex != m_objectIndex || g_NewRoom != kRoomChangeNone ||
            g_EventDepth >= kEventDepthLimit) {
            PerformEventInstance(inst, inst, m_type, m_subType);
            return;
        }
        CurrentEventState& st = g_CurrentEventState;
        st.eventType = m_type;
        st.objectIndex = m_owner;
        st.eventNumber = m_subType;
        ++g_EventDepth;
        if (m_routine) {
            // CEvent::Run and Code_Execute on a compiled event.
            g_ArgumentRelative = false;
            Error_SetOccurred(false);
            m_routine(inst, inst);
        } else {
            m_event->Run(inst, inst);
        }
        --g_EventDepth;
    }

private:
    CEvent* m_event;
    CodeEventRoutine m_routine;
    // The object's index and the event's owner, read once: neither changes
    // while the game runs.
    int32_t m_objectIndex, m_owner;
    int32_t m_type, m_subType;
    CurrentEventState m_saved;
    bool m_relative;
};

// Inside the room: by bounding box with a collision shape, else by position.
bool InsideRoom(CInstance* inst, const CRoom* room, bool shape)
{
    if (shape) {
        const BoundingBox& b = inst->m_bbox;
        return b.right >= 0 && b.left <= room->m_width && b.bottom >= 0 && b.top <= room->m_height;
    }
    return inst->m_x >= 0 && inst->m_x <= room->m_width && inst->m_y >= 0 && inst->m_y <= room->m_height;
}

bool CrossesBoundary(CInstance* inst, const CRoom* room, bool shape)
{
    if (shape) {
        const BoundingBox& b = inst->m_bbox;
        return b.left < 0 || b.right > room->m_width || b.top < 0 || b.bottom > room->m_height;
    }
    return inst->m_x < 0 || inst->m_x > room->m_width || inst->m_y < 0 || inst->m_y > room->m_height;
}

// The area of a view for the view tests.
struct ViewShape {
    int32_t left, top, right, bottom;  // bounding box
    bool turned;
    double px[4], py[4];  // corners P0..P3 of a turned view
};

int32_t RoundHalfEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

void MakeViewShape(const RoomView& v, ViewShape* s)
{
    s->turned = false;
    if (Header_IsVersion2()) {
        CCamera* camera = g_CameraManager.GetCamera(v.cameraId);
        if (!camera) {
            s->left = s->top = s->right = s->bottom = 0;
            return;
        }
        if (camera->IsViewDirty()) camera->Update();
        Matrix m;
        camera->GetInvViewProjMat(&m);
        const double sx[4] = {-1, 1, 1, -1}, sy[4] = {1, 1, -1, -1};
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int i = 0; i < 4; ++i) {
            s->px[i] = sx[i] * m.m[0] + sy[i] * m.m[4] + m.m[12];
            s->py[i] = sx[i] * m.m[1] + sy[i] * m.m[5] + m.m[13];
            minX = std::fmin(minX, s->px[i]);
            maxX = std::fmax(maxX, s->px[i]);
            minY = std::fmin(minY, s->py[i]);
            maxY = std::fmax(maxY, s->py[i]);
        }
        s->left = static_cast<int32_t>(minX);
        s->top = static_cast<int32_t>(minY);
        s->right = static_cast<int32_t>(maxX);
        s->bottom = static_cast<int32_t>(maxY);
        s->turned = true;
        return;
    }
    if (v.angle <= 0.0001f) {
        s->left = RoundHalfEven(v.x);
        s->top = RoundHalfEven(v.y);
        s->right = RoundHalfEven(v.x + v.width);
        s->bottom = RoundHalfEven(v.y + v.height);
        return;
    }
    const double cx = v.x + v.width / 2.0, cy = v.y + v.height / 2.0;
    const double hw = v.width / 2.0, hh = v.height / 2.0;
    const double phi = static_cast<double>(v.angle) * 0.017453292;
    const double c = std::cos(phi), sn = std::sin(phi);
    const double ox[4] = {-hw, hw, hw, -hw}, oy[4] = {hh, hh, -hh, -hh};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        s->px[i] = cx + ox[i] * c - oy[i] * sn;
        s->py[i] = cy + ox[i] * sn + oy[i] * c;
        minX = std::fmin(minX, s->px[i]);
        maxX = std::fmax(maxX, s->px[i]);
        minY = std::fmin(minY, s->py[i]);
        maxY = std::fmax(maxY, s->py[i]);
    }
    s->left = static_cast<int32_t>(minX);
    s->top = static_cast<int32_t>(minY);
    s->right = static_cast<int32_t>(maxX);
    s->bottom = static_cast<int32_t>(maxY);
    s->turned = true;
}

// Which side of edge e (P[e] to P[e+1]) a point is on: < 0 inner, > 0 outer.
double EdgeSide(const ViewShape& s, int e, double x, double y)
{
    const int f = (e + 1) & 3;
    const double dx = s.px[f] - s.px[e], dy = s.py[f] - s.py[e];
    return dx * (y - s.py[e]) - dy * (x - s.px[e]);
}

bool BoxMissesView(const BoundingBox& b, const ViewShape& s)
{
    return b.right < s.left || s.right < b.left || b.bottom < s.top || s.bottom < b.top;
}

bool OutsideView(CInstance* inst, const ViewShape& s, bool shape)
{
    if (shape) {
        const BoundingBox& b = inst->m_bbox;
        if (BoxMissesView(b, s)) return true;
        if (!s.turned) return false;
        const double cx[4] = {(double)b.left, (double)b.right, (double)b.right, (double)b.left};
        const double cy[4] = {(double)b.top, (double)b.top, (double)b.bottom, (double)b.bottom};
        for (int e = 0; e < 4; ++e) {
            bool anyInner = false;
            for (int k = 0; k < 4 && !anyInner; ++k) anyInner = EdgeSide(s, e, cx[k], cy[k]) < 0;
            if (!anyInner) return true;
        }
        return false;
    }
    const float x = inst->m_x, y = inst->m_y;
    if (x < s.left || x > s.right || y < s.top || y > s.bottom) return true;
    if (!s.turned) return false;
    for (int e = 0; e < 4; ++e)
        if (!(EdgeSide(s, e, x, y) < 0)) return true;
    return false;
}

bool CrossesView(CInstance* inst, const ViewShape& s)
{
    const BoundingBox& b = inst->m_bbox;
    if (BoxMissesView(b, s)) return false;
    if (!s.turned) return !(b.right < s.right && s.left < b.left && b.bottom < s.bottom && s.top < b.top);
    const double cx[4] = {(double)b.left, (double)b.right, (double)b.right, (double)b.left};
    const double cy[4] = {(double)b.top, (double)b.top, (double)b.bottom, (double)b.bottom};
    bool anyOuter = false;
    for (int e = 0; e < 4; ++e) {
        bool anyInner = false;
        for (int k = 0; k < 4; ++k) {
            const double side = EdgeSide(s, e, cx[k], cy[k]);
            if (side < 0) anyInner = true;
            if (side > 0) anyOuter = true;
        }
        if (!anyInner) return false;
    }
    return anyOuter;
}
}  // namespace

// An instance with a sprite or a mask that exists is tested by its box;
// any other by its position.
bool Step_HasCollisionShape(const CInstance* instance)
{
    return Sprite_Exists(instance->m_spriteIndex) || Sprite_Exists(instance->m_maskIndex);
}

void Step_RefreshBoundingBox(CInstance* instance) { Compute_BoundingBox(instance, true); }

namespace {
// Whether the movement stage would leave the instance as it is: no speed
// (friction changes nothing at 0), no gravity, no path to follow, a position
// that adding 0 keeps (not a NaN) and no skeleton (whose pose is refreshed
// even in place). Instances in the step's set for their own code's moves
// mostly look like this.
bool MovementIdle(const CInstance* inst)
{
    if (!Instance_HasNoSpeedOrGravity(inst)) return false;
    if (inst->m_skeleton || inst->m_x != inst->m_x || inst->m_y != inst->m_y) return false;
    const PathAndTimelineState* p = inst->m_pathState;
    return !p || p->pathIndex < 0;
}

struct MoveWalk {
    int64_t stamp;
    bool allStill;  // every instance visited was active and left as it was
};

// The movement stage on one instance.
void MoveInstance(CInstance* inst, void* context)
{
    auto* walk = static_cast<MoveWalk*>(context);
    if (!inst->IsActive()) {
        walk->allStill = false;
        return;
    }
    if (MovementIdle(inst)) return;
    walk->allStill = false;
    const int64_t stamp = walk->stamp;
    inst->ApplyFrictionAndGravity();
    if (inst->AdvancePath() && stamp >= inst->m_eventPassStamp)
        PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
    inst->SetPosition(inst->m_x + inst->m_hspeed, inst->m_y + inst->m_vspeed);
}
}  // namespace

namespace {
// How many instances ahead of its event the step's walk asks for an
// instance's lines.
constexpr size_t kEventPrefetchAhead = 8;

// The order of an object's instance list as the step's walk last took it:
// each node beside its instance. Walking the list itself waits on every
// node in turn before it can ask for the instance behind it, which in a
// large room leaves the walk no way to ask for lines far enough ahead. The
// copy stands while the list has the change value it was taken at.
struct StepOrder {
    const CObject* object = nullptr;
    uint64_t changed = 0;
    struct Entry {
        CInstanceNode* node;
        CInstance* instance;
    };
    std::vector<Entry> entries;
};
std::vector<StepOrder> s_stepOrders;

const StepOrder& OrderOf(const CObject* o)
{
    const size_t index = static_cast<size_t>(o->m_index);
    if (index >= s_stepOrders.size()) s_stepOrders.resize(index + 1);
    StepOrder& order = s_stepOrders[index];
    const CObjectInstanceList& list = o->m_instances;
    if (order.object == o && order.changed == list.changed) return order;
    order.object = o;
    order.changed = list.changed;
    order.entries.clear();
    for (CInstanceNode* n = list.first; n; n = n->next) order.entries.push_back({n, n->instance});
    return order;
}

// The walk of the list itself from node `n` on, each next node taken before
// the event of the one before.
void SendFrom(CInstanceNode* n, CEventRun& run, int64_t stamp)
{
    while (n) {
        CInstanceNode* next = n->next;
        CInstance* inst = n->instance;
        if (!Skipped(inst, stamp)) run.Send(inst);
        n = next;
    }
}
}  // namespace

void HandleStep(int32_t kind)
{
    const int64_t stamp = TakeStamp();
    const ObjectEventList& list = ObjectLists_Get(EVENT_STEP, kind);
    for (int32_t k = 0; k < list.count; ++k) {
        CObject* o = Object_FindByIndex(list.items[k]);
        if (!o) continue;
        CEvent* e = o->FindEvent(EVENT_STEP, kind);
        if (!e) continue;
        CEventRun run(o, e, EVENT_STEP, kind);
        // The list's order as copied: the same walk while no list changes.
        // An event that changes any list (an instance made, destroyed or
        // changed, even the object deleted) sends the rest of the walk to
        // the list as it now stands, from the node that followed, as a walk
        // of the list would have gone on.
        const StepOrder& order = OrderOf(o);
        const StepOrder::Entry* entries = order.entries.data();
        const size_t count = order.entries.size();
        const uint64_t changes = g_InstanceListChanges;
        for (size_t i = 0; i < count; ++i) {
            if (i + kEventPrefetchAhead < count) Instance_PrefetchForEvent(entries[i + kEventPrefetchAhead].instance);
            CInstance* inst = entries[i].instance;
            if (Skipped(inst, stamp)) continue;
            CInstanceNode* next = i + 1 < count ? entries[i + 1].node : nullptr;
            run.Send(inst);
            if (g_InstanceListChanges != changes) {
                SendFrom(next, run, stamp);
                break;
            }
        }
    }
}

namespace {
// The room whose last movement stage found every instance of the step's set
// still, and the mark stamp it found it at.
const CRoom* s_stillRoom = nullptr;
uint64_t s_stillStamp = 0;
}  // namespace

bool HandleInstanceMovement(bool anyPath)
{
    CRoom* room = g_RunRoom;
    if (!room) return false;
    // A room's physics world moves its instances instead, and its contacts
    // replace the collision stage.
    if (room->m_physics && Room_PhysicsHooks().step) {
        Room_PhysicsHooks().step(room->m_physics, anyPath);
        return true;
    }
    // The creation counter, not a counter of movement stages: an instance
    // made during this step's events has a later stamp and is not told that
    // a path it has only just started ended.
    // Instances at rest and off any path are passed over: the move would
    // leave them where they are.
    const int64_t stamp = TakeStamp();
    // A room whose instances move only by their own code (each position
    // write, not the stage) finds every one still, stage after stage: once a
    // stage has found that, the next is passed over while nothing has been
    // marked since (no motion, path, skeleton, position that is not a
    // number, no instance joining the set or a list changing).
    // A room with a physics world is walked whole, and its world writes
    // positions without marks: it is always walked.
    const bool physics = room->m_physics != nullptr;
    if (!physics && s_stillRoom == room && s_stillStamp == StepList_MarkStamp()) return false;
    s_stillRoom = nullptr;
    MoveWalk walk{stamp, true};
    const uint64_t before = StepList_MarkStamp();
    StepList_Walk(room, MoveInstance, &walk, false);
    if (walk.allStill && !physics && StepList_MarkStamp() == before) {
        s_stillRoom = room;
        s_stillStamp = before;
    }
    return false;
}

namespace {
// One alarm of one object's instances. The object's armed bit is cleared
// first; an instance still armed after its turn (or skipped while armed)
// sets it again, and so does any arming from inside the events.
void CountDownAlarm(CObject* o, int32_t a, int64_t stamp)
{
    const uint16_t bit = static_cast<uint16_t>(1u << a);
    if (!(o->m_alarmsArmed & bit)) return;
    o->m_alarmsArmed &= static_cast<uint16_t>(~bit);
    for (CInstanceNode* n = o->m_instances.first; n;) {
        CInstanceNode* next = n->next;
        CInstance* inst = n->instance;
        if (!Skipped(inst, stamp)) {
            int32_t v = inst->GetAlarm(a);
            if (v >= 0) {
                --v;
                inst->SetAlarm(a, v);
            }
            if (v == 0) PerformEventInstance(inst, inst, EVENT_ALARM, a);
        }
        if (inst->GetAlarm(a) >= 0) o->m_alarmsArmed |= bit;
        n = next;
    }
}
}  // namespace

void HandleAlarm()
{
    const int64_t stamp = TakeStamp();
    for (int32_t a = 0; a < kInstanceAlarms; ++a) {
        const ObjectEventList& list = ObjectLists_Get(EVENT_ALARM, a);
        for (int32_t k = 0; k < list.count; ++k)
            if (CObject* o = Object_FindByIndex(list.items[k])) CountDownAlarm(o, a, stamp);
    }
}

void HandleOther()
{
    CRoom* room = g_RunRoom;
    if (!room) return;
    ForEachListed(EVENT_OTHER, OTHER_OUTSIDE, TakeStamp(), [room](CInstance* inst) {
        const bool shape = Step_HasCollisionShape(inst);
        if (shape && (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY)) Step_RefreshBoundingBox(inst);
        if (InsideRoom(inst, room, shape)) {
            inst->m_instFlags &= ~INSTANCE_FLAG_OUTSIDE_ROOM;
            return;
        }
        if (!(inst->m_instFlags & INSTANCE_FLAG_OUTSIDE_ROOM)) PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_OUTSIDE);
        inst->m_instFlags |= INSTANCE_FLAG_OUTSIDE_ROOM;
    });
    ForEachListed(EVENT_OTHER, OTHER_BOUNDARY, TakeStamp(), [room](CInstance* inst) {
        const bool shape = Step_HasCollisionShape(inst);
        if (shape && (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY)) Step_RefreshBoundingBox(inst);
        if (CrossesBoundary(inst, room, shape)) PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_BOUNDARY);
    });
    if (!room->m_viewsEnabled) return;
    ViewShape shapes[8];
    for (int k = 0; k < 8; ++k)
        if (room->m_views[k].visible) MakeViewShape(room->m_views[k], &shapes[k]);
    for (int k = 0; k < 8; ++k) {
        if (!room->m_views[k].visible) continue;
        const ViewShape& s = shapes[k];
        ForEachListed(EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + k, TakeStamp(), [&s, k](CInstance* inst) {
            const bool shape = Step_HasCollisionShape(inst);
            if (shape && (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY)) Step_RefreshBoundingBox(inst);
            if (OutsideView(inst, s, shape)) PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + k);
        });
    }
    for (int k = 0; k < 8; ++k) {
        if (!room->m_views[k].visible) continue;
        const ViewShape& s = shapes[k];
        ForEachListed(EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + k, TakeStamp(), [&s, k](CInstance* inst) {
            if (!Step_HasCollisionShape(inst)) return;
            if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Step_RefreshBoundingBox(inst);
            if (CrossesView(inst, s)) PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + k);
        });
    }
}

void Step_ScrollBackgrounds()
{
    if (g_RunRoom) g_RunRoom->ScrollBackgrounds();
}

void Step_AnimateLayers() { Layer_AnimateRoom(g_RunRoom); }
