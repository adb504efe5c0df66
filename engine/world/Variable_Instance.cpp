// The instance block of the built-in variable table: the fields of the
// instance whose code runs (position and motion, identity, alarms and flags,
// drawing, bounding box, path and timeline state, physics body, layer) and a
// few game-wide values read through it. Setters go through the instance's own
// setters so that every side effect (motion coupling, bounding box, collision
// tree, simple-draw flag) happens in one place.
#include <cmath>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "library/async/Async_Requests.h"
#include "render/Graphics_DisplayM.h"
#include "runtime/Args.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"
#include "world/Room_Physics.h"
#include "world/Instance_Geometry.h"
#include "world/Instance_Pending.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "world/Step_Clock.h"
#include "world/CollisionTree_Main.h"
#include "world/Layer_Main.h"
#include "world/Object_Names.h"
#include "world/Room_Main.h"
#include "world/Step_List.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

namespace {

// Code run for the global object (a with-block on it, a camera script) has no
// instance behind self: its instance variables read undefined and take no
// writes.
inline bool IsInstance(const CInstance* self) { return self && self->m_kind == OBJECT_KIND_INSTANCE; }

// ---------------------------------------------------------------- shared shapes

// A single-precision field read and written as it stands.
template <float CInstance::*Field>
bool GetFloat(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, static_cast<double>(self->*Field));
}
template <float CInstance::*Field>
bool SetFloat(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->*Field = BuiltinValue_Single(value);
    // Among these fields: previous positions, image index and speed, gravity.
    StepList_Mark(self);
    return true;
}

// A flag of the flag word read as 0 or 1.
template <uint32_t Flag>
bool GetFlag(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, (self->m_instFlags & Flag) ? 1.0 : 0.0);
}
void PutFlag(CInstance* self, uint32_t flag, bool on)
{
    if (on)
        self->m_instFlags |= flag;
    else
        self->m_instFlags &= ~flag;
}
template <uint32_t Flag>
bool SetFlagByNonZero(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    PutFlag(self, Flag, BuiltinValue_SwitchByNonZero(value));
    return true;
}
template <uint32_t Flag>
bool SetFlagByRounding(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    PutFlag(self, Flag, BuiltinValue_SwitchByRounding(value));
    StepList_Mark(self);  // the timeline's running flag among them
    return true;
}

// ---------------------------------------------------------------- position and motion

bool SetHspeed(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetHspeed(BuiltinValue_Single(value));
    return true;
}
bool SetVspeed(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetVspeed(BuiltinValue_Single(value));
    return true;
}
bool SetDirection(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetDirection(BuiltinValue_Single(value));
    return true;
}
bool SetSpeed(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetSpeed(BuiltinValue_Single(value));
    return true;
}

// ---------------------------------------------------------------- identity, alarms and flags

bool GetObjectIndex(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->m_objectIndex);
}
bool GetId(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->m_id);
}

bool GetAlarm(CInstance* self, int32_t index, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->GetAlarm(BuiltinIndex_Clamp(index, kInstanceAlarms)));
}
bool SetAlarm(CInstance* self, int32_t index, RValue* value)
{
    if (!IsInstance(self)) return false;
    // Floored in single precision first, so 2.7 counts 2 steps and -0.5 is -1.
    const float floored = std::floor(BuiltinValue_Single(value));
    self->SetAlarm(BuiltinIndex_Clamp(index, kInstanceAlarms), Value_TruncToInt32(static_cast<double>(floored)));
    return true;
}

bool SetSolid(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    if (BuiltinValue_SwitchByNonZero(value)) {
        self->m_instFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
        CollisionTree_MarkDirty(self);
    } else {
        self->m_instFlags &= ~INSTANCE_FLAG_SOLID;
    }
    return true;
}

bool SetDepth(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    const float depth = BuiltinValue_Single(value);
    if (depth == self->m_depth) return true;
    self->m_depth = depth;
    // The active-list update after the stage moves it to its place (or, with
    // layers, to the layer of its depth).
    InstanceArray_AddOnce(&g_DepthChangeQueue, self);
    return true;
}

// The layer of self in the current room; a dynamic layer reads as none.
bool GetLayer(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    const bool onLayer = (self->m_instFlags & INSTANCE_FLAG_ON_LAYER) != 0;
    const CLayer* layer = onLayer ? Layer_Find(g_RunRoom, self->m_layerId) : nullptr;
    return BuiltinResult_Real(result, layer && !layer->dynamic ? layer->id : -1);
}
bool SetLayer(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    Layer_RemoveInstance(g_RunRoom, self);
    self->m_layerId = BuiltinValue_Truncated(value);
    if (CLayer* layer = Layer_Find(g_RunRoom, self->m_layerId)) Layer_AddInstanceToLayer(g_RunRoom, layer, self);
    return true;
}

// ---------------------------------------------------------------- drawing

bool GetSpriteIndex(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->m_spriteIndex);
}
bool SetSpriteIndex(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetSpriteIndex(RValue_GetInt32(value));
    return true;
}

bool GetImageIndex(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->GetImageIndex());
}

bool GetImageSingle(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    if (self->m_imageSpeed != 0.0f) return BuiltinResult_Real(result, -1.0);
    return BuiltinResult_Real(result, self->GetImageIndex());
}
bool SetImageSingle(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    const double n = BuiltinValue_Number(value);
    if (n < 0.0) {
        self->m_imageSpeed = 1.0f;
    } else {
        self->m_imageSpeed = 0.0f;
        self->m_imageIndex = static_cast<float>(n);
    }
    StepList_Mark(self);
    return true;
}

bool GetImageNumber(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->GetImageNumber());
}

// Sprite metrics scaled by the instance's scales; 0 without a sprite.
enum class Metric { Width, Height, XOffset, YOffset };
template <Metric M>
bool GetSpriteMetric(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    const CSprite* sprite = Sprite_Get(self->m_spriteIndex);
    if (!sprite) return BuiltinResult_Real(result, 0.0);
    float v = 0.0f;
    switch (M) {
    case Metric::Width: v = static_cast<float>(sprite->m_width) * self->m_imageXscale; break;
    case Metric::Height: v = static_cast<float>(sprite->m_height) * self->m_imageYscale; break;
    case Metric::XOffset: v = static_cast<float>(sprite->m_xOrigin) * self->m_imageXscale; break;
    case Metric::YOffset: v = static_cast<float>(sprite->m_yOrigin) * self->m_imageYscale; break;
    }
    return BuiltinResult_Real(result, v);
}

bool SetImageXscale(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetImageXscale(BuiltinValue_Single(value));
    return true;
}
bool SetImageYscale(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetImageYscale(BuiltinValue_Single(value));
    return true;
}
bool SetImageAngle(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetImageAngle(BuiltinValue_Single(value));
    return true;
}
bool SetImageAlpha(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetImageAlpha(BuiltinValue_Single(value));
    return true;
}
bool GetImageBlend(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, static_cast<double>(self->m_imageBlend));
}
bool SetImageBlend(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetImageBlend(Arg_GetUInt32(value, 0));
    return true;
}

bool GetMaskIndex(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    return BuiltinResult_Real(result, self->m_maskIndex);
}
bool SetMaskIndex(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetMaskIndex(BuiltinValue_RoundedSingle(value));
    return true;
}

// ---------------------------------------------------------------- bounding box

enum class Side { Left, Right, Top, Bottom };
template <Side S>
bool GetBoundingBox(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    if (self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(self, true);
    const BoundingBox& b = self->m_bbox;
    switch (S) {
    case Side::Left: return BuiltinResult_Real(result, b.left);
    case Side::Right: return BuiltinResult_Real(result, b.right);
    case Side::Top: return BuiltinResult_Real(result, b.top);
    case Side::Bottom: return BuiltinResult_Real(result, b.bottom);
    }
    return true;
}

// ---------------------------------------------------------------- paths and timelines
// Getters never make the record; what an instance without one reads is given
// with each field.

template <typename T, T PathAndTimelineState::*Field, int Missing>
bool GetPathField(CInstance* self, int32_t, RValue* result)
{
    if (!IsInstance(self)) return BuiltinResult_Undefined(result);
    const PathAndTimelineState* s = self->m_pathState;
    return BuiltinResult_Real(result, s ? static_cast<double>(s->*Field) : static_cast<double>(Missing));
}

bool SetPathPosition(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathPosition(BuiltinValue_Single(value));
    return true;
}
bool SetPathPositionPrevious(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathPositionPrevious(BuiltinValue_Single(value));
    return true;
}
bool SetPathSpeed(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathSpeed(BuiltinValue_Single(value));
    return true;
}
bool SetPathScale(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathScale(BuiltinValue_Single(value));
    return true;
}
bool SetPathOrientation(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathOrientation(BuiltinValue_Single(value));
    return true;
}
bool SetPathEndAction(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPathEndAction(BuiltinValue_RoundedSingle(value));
    return true;
}
bool SetTimelineIndex(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->PathState()->timelineIndex = BuiltinValue_RoundedSingle(value);
    return true;
}
bool SetTimelinePosition(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->PathState()->timelinePosition = BuiltinValue_Single(value);
    return true;
}
bool SetTimelineSpeed(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->PathState()->timelineSpeed = BuiltinValue_Single(value);
    return true;
}

// ---------------------------------------------------------------- physics
// The body and the world are the physics folder's: a variable reads and
// writes them through the room's physics hooks.

template <int32_t V>
bool GetPhysics(CInstance* self, int32_t index, RValue* result)
{
    const RoomPhysicsHooks& hooks = Room_PhysicsHooks();
    if (!IsInstance(self) || !self->m_physicsBody || !hooks.getVariable) return BuiltinResult_Undefined(result);
    if (!hooks.getVariable(self, V, index, result)) return BuiltinResult_Undefined(result);
    return true;
}

// A room that uses physics gets its world when it starts; one made by
// physics_world_create counts too.
bool RoomHasPhysicsWorld() { return g_RunRoom && (g_RunRoom->m_physicsWorld || g_RunRoom->m_physics); }

bool RefuseWithoutBody(CInstance* self)
{
    if (IsInstance(self) && self->m_physicsBody) return false;
    Script_Error("Can not set the physics property for object \"%s\", as physics have not been enabled for this "
                 "object.",
                 IsInstance(self) ? Object_GetName(self->m_objectIndex) : "<undefined>");
    return true;
}

// A property of the body alone.
template <int32_t V>
bool SetPhysicsBodyProperty(CInstance* self, int32_t, RValue* value)
{
    if (RefuseWithoutBody(self)) return false;
    const RoomPhysicsHooks& hooks = Room_PhysicsHooks();
    return hooks.setVariable && hooks.setVariable(self, V, value);
}

// A property that needs the room's physics world as well.
template <int32_t V>
bool SetPhysicsWorldProperty(CInstance* self, int32_t, RValue* value)
{
    if (!RoomHasPhysicsWorld()) {
        Script_Error("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    if (RefuseWithoutBody(self)) return false;
    const RoomPhysicsHooks& hooks = Room_PhysicsHooks();
    return hooks.setVariable && hooks.setVariable(self, V, value);
}

// ---------------------------------------------------------------- game-wide values

// The map of the asynchronous event being delivered; -1 outside one.
bool GetAsyncLoad(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Async_CurrentMap()); }

template <int32_t PendingBuiltinValues::*Field>
bool GetPendingInt(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_PendingBuiltins.*Field);
}

// The multisample counts the display device supports, as the bits 2, 4, 8, 16.
bool GetDisplayAA(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, static_cast<double>(GR_Pacing().multisampleMask));
}

bool GetDeltaTime(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, static_cast<double>(Step_DeltaTime()));
}

bool GetWebglEnabled(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, 1.0); }

}  // namespace

// x and y: what Variable_GetValue and Variable_SetValue do in place for them
// (Instance_Variable.h) must stay what these do.
bool Variable_GetInstanceX(CInstance* self, int32_t index, RValue* result)
{
    return GetFloat<&CInstance::m_x>(self, index, result);
}
bool Variable_GetInstanceY(CInstance* self, int32_t index, RValue* result)
{
    return GetFloat<&CInstance::m_y>(self, index, result);
}
bool Variable_SetInstanceX(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPosition(BuiltinValue_Single(value), self->m_y);
    return true;
}
bool Variable_SetInstanceY(CInstance* self, int32_t, RValue* value)
{
    if (!IsInstance(self)) return false;
    self->SetPosition(self->m_x, BuiltinValue_Single(value));
    return true;
}

void Variable_BuiltIn_InitInstance()
{
    using S = PathAndTimelineState;
    Variable_AddBuiltinQuick("x", Variable_GetInstanceX, Variable_SetInstanceX, BUILTIN_QUICK_INSTANCE_X);
    Variable_AddBuiltinQuick("y", Variable_GetInstanceY, Variable_SetInstanceY, BUILTIN_QUICK_INSTANCE_Y);
    Variable_AddBuiltin("xprevious", GetFloat<&CInstance::m_xprevious>, SetFloat<&CInstance::m_xprevious>);
    Variable_AddBuiltin("yprevious", GetFloat<&CInstance::m_yprevious>, SetFloat<&CInstance::m_yprevious>);
    Variable_AddBuiltin("xstart", GetFloat<&CInstance::m_xstart>, SetFloat<&CInstance::m_xstart>);
    Variable_AddBuiltin("ystart", GetFloat<&CInstance::m_ystart>, SetFloat<&CInstance::m_ystart>);
    Variable_AddBuiltin("hspeed", GetFloat<&CInstance::m_hspeed>, SetHspeed);
    Variable_AddBuiltin("vspeed", GetFloat<&CInstance::m_vspeed>, SetVspeed);
    Variable_AddBuiltin("direction", GetFloat<&CInstance::m_direction>, SetDirection);
    Variable_AddBuiltin("speed", GetFloat<&CInstance::m_speed>, SetSpeed);
    Variable_AddBuiltin("friction", GetFloat<&CInstance::m_friction>, SetFloat<&CInstance::m_friction>);
    Variable_AddBuiltin("gravity", GetFloat<&CInstance::m_gravity>, SetFloat<&CInstance::m_gravity>);
    Variable_AddBuiltin("gravity_direction", GetFloat<&CInstance::m_gravityDirection>,
                        SetFloat<&CInstance::m_gravityDirection>);
    Variable_AddBuiltin("in_collision_tree", GetFlag<INSTANCE_FLAG_IN_TREE>, nullptr);
    Variable_AddBuiltin("object_index", GetObjectIndex, nullptr);
    Variable_AddBuiltin("id", GetId, nullptr);
    Variable_AddBuiltin("alarm", GetAlarm, SetAlarm);
    Variable_AddBuiltin("solid", GetFlag<INSTANCE_FLAG_SOLID>, SetSolid);
    Variable_AddBuiltin("visible", GetFlag<INSTANCE_FLAG_VISIBLE>, SetFlagByNonZero<INSTANCE_FLAG_VISIBLE>);
    Variable_AddBuiltin("persistent", GetFlag<INSTANCE_FLAG_PERSISTENT>, SetFlagByNonZero<INSTANCE_FLAG_PERSISTENT>);
    Variable_AddBuiltin("depth", GetFloat<&CInstance::m_depth>, SetDepth);
    Variable_AddBuiltin("bbox_left", GetBoundingBox<Side::Left>, nullptr);
    Variable_AddBuiltin("bbox_right", GetBoundingBox<Side::Right>, nullptr);
    Variable_AddBuiltin("bbox_top", GetBoundingBox<Side::Top>, nullptr);
    Variable_AddBuiltin("bbox_bottom", GetBoundingBox<Side::Bottom>, nullptr);
    Variable_AddBuiltin("sprite_index", GetSpriteIndex, SetSpriteIndex);
    Variable_AddBuiltin("image_index", GetImageIndex, SetFloat<&CInstance::m_imageIndex>);
    Variable_AddBuiltin("image_single", GetImageSingle, SetImageSingle);
    Variable_AddBuiltin("image_number", GetImageNumber, nullptr);
    Variable_AddBuiltin("sprite_width", GetSpriteMetric<Metric::Width>, nullptr);
    Variable_AddBuiltin("sprite_height", GetSpriteMetric<Metric::Height>, nullptr);
    Variable_AddBuiltin("sprite_xoffset", GetSpriteMetric<Metric::XOffset>, nullptr);
    Variable_AddBuiltin("sprite_yoffset", GetSpriteMetric<Metric::YOffset>, nullptr);
    Variable_AddBuiltin("image_xscale", GetFloat<&CInstance::m_imageXscale>, SetImageXscale);
    Variable_AddBuiltin("image_yscale", GetFloat<&CInstance::m_imageYscale>, SetImageYscale);
    Variable_AddBuiltin("image_angle", GetFloat<&CInstance::m_imageAngle>, SetImageAngle);
    Variable_AddBuiltin("image_alpha", GetFloat<&CInstance::m_imageAlpha>, SetImageAlpha);
    Variable_AddBuiltin("image_blend", GetImageBlend, SetImageBlend);
    Variable_AddBuiltin("image_speed", GetFloat<&CInstance::m_imageSpeed>, SetFloat<&CInstance::m_imageSpeed>);
    Variable_AddBuiltin("mask_index", GetMaskIndex, SetMaskIndex);
    Variable_AddBuiltin("path_index", GetPathField<int32_t, &S::pathIndex, -1>, nullptr);
    Variable_AddBuiltin("path_position", GetPathField<float, &S::pathPosition, 0>, SetPathPosition);
    Variable_AddBuiltin("path_positionprevious", GetPathField<float, &S::pathPositionPrevious, 0>,
                        SetPathPositionPrevious);
    Variable_AddBuiltin("path_speed", GetPathField<float, &S::pathSpeed, 0>, SetPathSpeed);
    Variable_AddBuiltin("path_scale", GetPathField<float, &S::pathScale, 0>, SetPathScale);
    Variable_AddBuiltin("path_orientation", GetPathField<float, &S::pathOrientation, 0>, SetPathOrientation);
    Variable_AddBuiltin("path_endaction", GetPathField<int32_t, &S::pathEndAction, 0>, SetPathEndAction);
    Variable_AddBuiltin("timeline_index", GetPathField<int32_t, &S::timelineIndex, -1>, SetTimelineIndex);
    Variable_AddBuiltin("timeline_position", GetPathField<float, &S::timelinePosition, -1>, SetTimelinePosition);
    Variable_AddBuiltin("timeline_speed", GetPathField<float, &S::timelineSpeed, -1>, SetTimelineSpeed);
    Variable_AddBuiltin("timeline_running", GetFlag<INSTANCE_FLAG_TIMELINE_RUNNING>,
                        SetFlagByRounding<INSTANCE_FLAG_TIMELINE_RUNNING>);
    Variable_AddBuiltin("timeline_loop", GetFlag<INSTANCE_FLAG_TIMELINE_LOOPS>,
                        SetFlagByRounding<INSTANCE_FLAG_TIMELINE_LOOPS>);
    Variable_AddBuiltin("async_load", GetAsyncLoad, nullptr);
    Variable_AddBuiltin("event_data", GetPendingInt<&PendingBuiltinValues::eventData>, nullptr);
    Variable_AddBuiltin("iap_data", GetPendingInt<&PendingBuiltinValues::iapData>, nullptr);
    Variable_AddBuiltin("phy_rotation", GetPhysics<kPhyRotation>, SetPhysicsBodyProperty<kPhyRotation>);
    Variable_AddBuiltin("phy_position_x", GetPhysics<kPhyPositionX>, SetPhysicsWorldProperty<kPhyPositionX>);
    Variable_AddBuiltin("phy_position_y", GetPhysics<kPhyPositionY>, SetPhysicsWorldProperty<kPhyPositionY>);
    Variable_AddBuiltin("phy_angular_velocity", GetPhysics<kPhyAngularVelocity>, SetPhysicsBodyProperty<kPhyAngularVelocity>);
    Variable_AddBuiltin("phy_linear_velocity_x", GetPhysics<kPhyLinearVelocityX>, SetPhysicsWorldProperty<kPhyLinearVelocityX>);
    Variable_AddBuiltin("phy_linear_velocity_y", GetPhysics<kPhyLinearVelocityY>, SetPhysicsWorldProperty<kPhyLinearVelocityY>);
    Variable_AddBuiltin("phy_speed_x", GetPhysics<kPhySpeedX>, SetPhysicsWorldProperty<kPhySpeedX>);
    Variable_AddBuiltin("phy_speed_y", GetPhysics<kPhySpeedY>, SetPhysicsWorldProperty<kPhySpeedY>);
    Variable_AddBuiltin("phy_angular_damping", GetPhysics<kPhyAngularDamping>, SetPhysicsBodyProperty<kPhyAngularDamping>);
    Variable_AddBuiltin("phy_linear_damping", GetPhysics<kPhyLinearDamping>, SetPhysicsBodyProperty<kPhyLinearDamping>);
    Variable_AddBuiltin("phy_bullet", GetPhysics<kPhyBullet>, SetPhysicsBodyProperty<kPhyBullet>);
    Variable_AddBuiltin("phy_fixed_rotation", GetPhysics<kPhyFixedRotation>, SetPhysicsBodyProperty<kPhyFixedRotation>);
    Variable_AddBuiltin("phy_active", GetPhysics<kPhyActive>, SetPhysicsBodyProperty<kPhyActive>);
    Variable_AddBuiltin("phy_mass", GetPhysics<kPhyMass>, nullptr);
    Variable_AddBuiltin("phy_inertia", GetPhysics<kPhyInertia>, nullptr);
    Variable_AddBuiltin("phy_com_x", GetPhysics<kPhyComX>, nullptr);
    Variable_AddBuiltin("phy_com_y", GetPhysics<kPhyComY>, nullptr);
    Variable_AddBuiltin("phy_speed", GetPhysics<kPhySpeed>, nullptr);
    Variable_AddBuiltin("phy_dynamic", GetPhysics<kPhyDynamic>, nullptr);
    Variable_AddBuiltin("phy_kinematic", GetPhysics<kPhyKinematic>, nullptr);
    Variable_AddBuiltin("phy_sleeping", GetPhysics<kPhySleeping>, nullptr);
    Variable_AddBuiltin("phy_position_xprevious", GetPhysics<kPhyPositionXPrevious>, nullptr);
    Variable_AddBuiltin("phy_position_yprevious", GetPhysics<kPhyPositionYPrevious>, nullptr);
    Variable_AddBuiltin("phy_collision_points", GetPhysics<kPhyCollisionPoints>, nullptr);
    Variable_AddBuiltin("phy_collision_x", GetPhysics<kPhyCollisionX>, nullptr);
    Variable_AddBuiltin("phy_collision_y", GetPhysics<kPhyCollisionY>, nullptr);
    Variable_AddBuiltin("phy_col_normal_x", GetPhysics<kPhyColNormalX>, nullptr);
    Variable_AddBuiltin("phy_col_normal_y", GetPhysics<kPhyColNormalY>, nullptr);
    Variable_AddBuiltin("display_aa", GetDisplayAA, nullptr);
    Variable_AddBuiltin("delta_time", GetDeltaTime, nullptr);
    Variable_AddBuiltin("webgl_enabled", GetWebglEnabled, nullptr);
    Variable_AddBuiltin("layer", GetLayer, SetLayer);
}

// ---------------------------------------------------------------- access by id

bool Variable_GetValueGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (id >= kVariableBuiltinLimit) return Variable_GetObjectSlotGeneral(instance, id, arrayIndex, result);
    return Variable_GetBuiltin(instance, id, arrayIndex, result);
}

bool Variable_SetValueGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (id >= kVariableBuiltinLimit) {
        Variable_SetObjectSlotGeneral(instance, id, arrayIndex, value);
        return true;
    }
    return Variable_SetBuiltin(instance, id, arrayIndex, value);
}
