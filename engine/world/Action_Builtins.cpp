// The action built-ins of the world: motion, instances and sprites, rooms and
// timing, the game, questions and code, score, lives and health, and the
// family's table of all 136 names (the drawing, sound, particle and media
// rows come from Action_Media.cpp).
#include "world/Action_Builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gamedata/Game_Header.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Random.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Main.h"
#include "runtime/Text_Convert.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"
#include "world/Action_Support.h"
#include "world/Collision_Query.h"
#include "world/Event_Perform.h"
#include "world/Game_Control.h"
#include "world/Game_Save.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Geometry.h"
#include "world/Motion_Planning.h"
#include "world/Move_Main.h"
#include "world/Step_List.h"
#include "world/Object_Main.h"
#include "world/Room_Commands.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"
#include "world/Variable_Globals.h"

// ---------------------------------------------------------------- shared

namespace action {
bool Relative() { return g_ArgumentRelative; }
float RelX(const CInstance* self, float x) { return Relative() && self ? self->m_x + x : x; }
float RelY(const CInstance* self, float y) { return Relative() && self ? self->m_y + y : y; }
float RelValue(float current, float value) { return Relative() ? current + value : value; }

std::string Shown(const RValue* value, bool hash)
{
    size_t capacity = 64;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, value);
    // Games of the older format break their lines at "#"; version-2 games
    // keep it as it is.
    if (hash) Text_HashToNewline(buffer, Header_IsVersion2());
    std::string text = buffer;
    LX_FREE(buffer);
    return text;
}

void Fail(const char* text) { Error_ReportRuntime(text, false); }
void Answer(RValue& result, bool yes) { Result_SetReal(result, yes ? 1.0 : 0.0); }
}  // namespace action

using namespace action;

namespace {
CInstance* Self(CInstance* self) { return Instance_FromSelf(self); }

// Comparison of the if_number / if_score / if_life / if_health actions.
bool Compare(double current, double value, int32_t operation)
{
    if (operation == 1) return current < value;
    if (operation == 2) return current > value;
    return current == value;
}

int32_t Rounded(double v) { return Value_TruncToInt32(std::nearbyint(v)); }

// Draws Random_Int(n) until `fits` holds (one choice at least fits). A
// generator that never reaches a fitting choice (an unseeded, all-zero
// state) must not hang the game: after many draws the first fitting one is taken.
template <class Fits>
int32_t Pick(int32_t n, Fits fits)
{
    for (int tries = 0; tries < 10000; ++tries) {
        const int32_t at = static_cast<int32_t>(Random_Int(n));
        if (fits(at)) return at;
    }
    for (int32_t at = 0; at < n; ++at)
        if (fits(at)) return at;
    return 0;
}
}  // namespace

// ---------------------------------------------------------------- motion

namespace {
// Pattern position to direction; 4 stops.
const float kMoveDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};

void F_ActionMove(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const char* pattern = Arg_GetString(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    if (!pattern || strlen(pattern) != 9) {
        Fail("Wrong argument to action_move().");
        return;
    }
    if (!strchr(pattern, '1') || !s) return;
    s->SetSpeed(RelValue(s->m_speed, speed));
    const int32_t at = Pick(9, [pattern](int32_t i) { return pattern[i] == '1'; });
    if (at == 4) {
        s->SetDirection(0);
        s->SetSpeed(0);
    } else {
        s->SetDirection(kMoveDirections[at]);
    }
}

void F_ActionSetMotion(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
    if (!s) return;
    if (Relative()) {
        s->AddMotion(direction, speed);
        return;
    }
    s->SetDirection(direction);
    s->SetSpeed(speed);
}

void F_ActionSetHspeed(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    if (CInstance* s = Self(self)) s->SetHspeed(RelValue(s->m_hspeed, Arg_GetFloat(args, 0)));
}

void F_ActionSetVspeed(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    if (CInstance* s = Self(self)) s->SetVspeed(RelValue(s->m_vspeed, Arg_GetFloat(args, 0)));
}

void F_ActionSetGravity(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const float direction = Arg_GetFloat(args, 0), gravity = Arg_GetFloat(args, 1);
    if (!s) return;
    s->m_gravityDirection = RelValue(s->m_gravityDirection, direction);
    s->m_gravity = RelValue(s->m_gravity, gravity);
    // Written past the setters: a still instance must rejoin the step's walks.
    StepList_Mark(s);
}

void F_ActionSetFriction(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    if (CInstance* s = Self(self)) s->m_friction = RelValue(s->m_friction, Arg_GetFloat(args, 0));
}

void F_ActionMovePoint(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), speed = Arg_GetFloat(args, 2);
    if (s) Move_TowardsPoint(s, RelX(s, x), RelY(s, y), speed);
}

void F_ActionMoveTo(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    if (s) s->SetPosition(RelX(s, x), RelY(s, y));
}

void F_ActionMoveStart(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->SetPosition(s->m_xstart, s->m_ystart);
}

// Candidates keep the whole box inside the room; 99 tries.
void F_ActionMoveRandom(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const int32_t hsnap = Arg_GetInt32(args, 0), vsnap = Arg_GetInt32(args, 1);
    if (!s || !g_RunRoom) return;
    int32_t left = 0, top = 0, right = g_RunRoom->m_width, bottom = g_RunRoom->m_height;
    if (s->m_spriteIndex >= 0 || s->m_maskIndex >= 0) {
        if (s->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(s, true);
        left = Rounded(s->m_x - s->m_bbox.left);
        right = Rounded(s->m_x + g_RunRoom->m_width - s->m_bbox.right);
        top = Rounded(s->m_y - s->m_bbox.top);
        bottom = Rounded(s->m_y + g_RunRoom->m_height - s->m_bbox.bottom);
    }
    for (int tries = 0; tries < 99; ++tries) {
        int32_t cx = left + static_cast<int32_t>(Random_Int(right - left));
        int32_t cy = top + static_cast<int32_t>(Random_Int(bottom - top));
        if (hsnap >= 1) cx = hsnap * static_cast<int32_t>(std::floor(double(cx) / hsnap));
        if (vsnap >= 1) cy = vsnap * static_cast<int32_t>(std::floor(double(cy) / vsnap));
        if (Place_Free(s, float(cx), float(cy))) {
            s->SetPosition(float(cx), float(cy));
            return;
        }
    }
}

void F_ActionSnap(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CInstance* s = Self(self)) Move_Snap(s, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_ActionWrap(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t d = Arg_GetInt32(args, 0);
    if (CInstance* s = Self(self)) Move_WrapAction(s, d == 0 || d == 2, d == 1 || d == 2);
}

void F_ActionReverseXdir(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->SetHspeed(-s->m_hspeed);
}

void F_ActionReverseYdir(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->SetVspeed(-s->m_vspeed);
}

void F_ActionMoveContact(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const float direction = Arg_GetFloat(args, 0), most = Arg_GetFloat(args, 1);
    const bool all = Arg_GetFloat(args, 2) > 0.5f;
    if (s) Move_Contact(s, direction, most, all);
}

void F_ActionBounce(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const bool precise = Arg_GetFloat(args, 0) > 0.5f, all = Arg_GetFloat(args, 1) > 0.5f;
    if (s) Move_Bounce(s, precise, all);
}

void F_ActionPath(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const int32_t path = Arg_GetInt32(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    const int32_t end = Arg_GetInt32(args, 2);
    const bool absolute = Arg_GetBool(args, 3);
    if (s) s->StartPath(path, speed, 1.0f, 0.0f, !absolute, end);
}

void F_ActionPathEnd(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

void F_ActionPathPosition(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    CInstance* s = Self(self);
    const float position = Arg_GetFloat(args, 0);
    if (s) s->SetPathPosition(RelValue(s->PathState()->pathPosition, position));
}

void F_ActionPathSpeed(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    CInstance* s = Self(self);
    const float speed = Arg_GetFloat(args, 0);
    if (s) s->SetPathSpeed(RelValue(s->PathState()->pathSpeed, speed));
}

void F_ActionLinearStep(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), speed = Arg_GetFloat(args, 2);
    const bool all = Arg_GetFloat(args, 3) > 0.5f;
    if (s) Motion_LinearStep(s, RelX(s, x), RelY(s, y), speed, -3, all);
}

void F_ActionPotentialStep(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), speed = Arg_GetFloat(args, 2);
    const bool avoidAll = Arg_GetFloat(args, 3) > 0;
    if (s) Motion_PotentialStep(s, RelX(s, x), RelY(s, y), speed, -3, avoidAll);
}

// ---------------------------------------------------------------- objects and sprites

bool ObjectThere(int32_t object)
{
    if (Object_Exists(object)) return true;
    char text[96];
    snprintf(text, sizeof text, "Creating instance for non-existing object: %d", object);
    Fail(text);
    return false;
}

// Made as instance_create makes it; `before` runs ahead of its events.
template <class Before>
void CreateWithEvents(int32_t object, float x, float y, Before before)
{
    if (!g_RunRoom) return;
    CInstance* inst = g_RunRoom->CreateInstance(x, y, object);
    if (!inst) return;
    before(inst);
    PerformEventInstance(inst, inst, EVENT_PRE_CREATE, 0);
    PerformEventInstance(inst, inst, EVENT_CREATE, 0);
    inst->m_instFlags |= INSTANCE_FLAG_CREATED_BY_COMMAND;
}

void F_ActionCreateObject(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    if (ObjectThere(object)) CreateWithEvents(object, RelX(s, x), RelY(s, y), [](CInstance*) {});
}

void F_ActionCreateObjectMotion(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    CInstance* s = Self(self);
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const float speed = Arg_GetFloat(args, 3), direction = Arg_GetFloat(args, 4);
    if (!ObjectThere(object)) return;
    CreateWithEvents(object, RelX(s, x), RelY(s, y), [=](CInstance* inst) {
        inst->SetSpeed(speed);
        inst->SetDirection(direction);
    });
}

void F_ActionCreateObjectRandom(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    CInstance* s = Self(self);
    const int32_t objects[4] = {Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                Arg_GetInt32(args, 3)};
    const float x = Arg_GetFloat(args, 4), y = Arg_GetFloat(args, 5);
    bool any = false;
    for (int32_t o : objects) any = any || Object_Exists(o);
    if (!any) return;
    const int32_t pick = objects[Pick(4, [&objects](int32_t i) { return Object_Exists(objects[i]); })];
    CreateWithEvents(pick, RelX(s, x), RelY(s, y), [](CInstance*) {});
}

void F_ActionChangeObject(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t object = Arg_GetInt32(args, 0);
    const bool events = Arg_GetBool(args, 1);
    if (CInstance* s = Self(self)) Command_ChangeInstance(s, object, events);
}

void F_ActionKillObject(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    CInstance* s = Self(self);
    if (s && !(s->m_instFlags & INSTANCE_FLAG_DESTROYING)) Command_DestroyInstance(s);
}

void F_ActionKillPosition(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    Position_Destroy(RelX(s, x), RelY(s, y));
}

void F_ActionSetSprite(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const int32_t sprite = Arg_GetInt32(args, 0);
    const float scale = Arg_GetFloat(args, 1);
    if (!s) return;
    Instance_SetSpriteChecked(s, sprite);
    if (scale > 0) {
        s->SetImageXscale(scale);
        s->SetImageYscale(scale);
    }
}

void F_ActionSpriteSet(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const int32_t sprite = Arg_GetInt32(args, 0);
    const float subimage = Arg_GetFloat(args, 1), speed = Arg_GetFloat(args, 2);
    if (!s) return;
    Instance_SetSpriteChecked(s, sprite);
    if (subimage >= 0) s->m_imageIndex = subimage;
    s->m_imageSpeed = speed;
    StepList_Mark(s);
}

void F_ActionSpriteTransform(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const float xs = Arg_GetFloat(args, 0), ys = Arg_GetFloat(args, 1), angle = Arg_GetFloat(args, 2);
    const int32_t mirror = Arg_GetInt32(args, 3);
    if (!s) return;
    s->SetImageXscale(mirror == 1 || mirror == 3 ? -xs : xs);
    s->SetImageYscale(mirror == 2 || mirror == 3 ? -ys : ys);
    s->SetImageAngle(angle);
}

void F_ActionSpriteColour(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const int32_t colour = Arg_GetInt32(args, 0);
    const float alpha = Arg_GetFloat(args, 1);
    if (!s) return;
    s->SetImageBlend(static_cast<uint32_t>(colour));
    s->SetImageAlpha(alpha);
}

// ---------------------------------------------------------------- rooms and timing

void F_ActionAnotherRoom(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Command_RoomGoto(Arg_GetInt32(args, 0));
}

void F_ActionCurrentRoom(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Command_RoomRestart();
}

void F_ActionPreviousRoom(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Command_RoomGotoPrevious();
}

void F_ActionNextRoom(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Command_RoomGotoNext();
}

void F_ActionIfPreviousRoom(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Answer(result, g_RoomIndex != Room_First());
}

void F_ActionIfNextRoom(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Answer(result, g_RoomIndex != Room_Last());
}

// The alarm number is not clamped: one outside the alarms changes nothing.
void F_ActionSetAlarm(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    int32_t steps = Arg_GetInt32(args, 0);
    const int32_t alarm = Arg_GetInt32(args, 1);
    if (!s || alarm < 0 || alarm >= kInstanceAlarms) return;
    if (Relative() && s->GetAlarm(alarm) >= 0) steps += s->GetAlarm(alarm);
    s->SetAlarm(alarm, steps);
}

void F_ActionSleep(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const double ms = Arg_GetReal(args, 0);
    const bool redraw = Arg_GetBool(args, 1);
    if (redraw && Action_Hooks().redraw) Action_Hooks().redraw();
    // Timing_Sleep waits three seconds at most; the cut keeps the product in range.
    Timing_Sleep(static_cast<int64_t>(std::nearbyint(std::fmin(std::fmax(ms, 0.0), 3000.0) * 1000)));
}

void SetTimeline(CInstance* s, int32_t timeline, float position)
{
    PathAndTimelineState* st = s->PathState();
    st->timelineIndex = timeline;
    st->timelinePosition = position;
}

void F_ActionSetTimeline(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CInstance* s = Self(self);
    const int32_t timeline = Arg_GetInt32(args, 0);
    const float position = Arg_GetFloat(args, 1);
    if (!s) return;
    SetTimeline(s, timeline, position);
    s->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
}

void F_ActionSetTimelinePosition(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    CInstance* s = Self(self);
    const float position = Arg_GetFloat(args, 0);
    if (!s) return;
    const float current = s->m_pathState ? s->m_pathState->timelinePosition : -1.0f;
    s->PathState()->timelinePosition = RelValue(current, position);
}

void F_ActionSetTimelineSpeed(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    CInstance* s = Self(self);
    const float speed = Arg_GetFloat(args, 0);
    if (s) s->PathState()->timelineSpeed = RelValue(s->PathState()->timelineSpeed, speed);
}

void F_ActionTimelineSet(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const int32_t timeline = Arg_GetInt32(args, 0);
    const float position = Arg_GetFloat(args, 1);
    const int32_t doNotStart = Arg_GetInt32(args, 2), loop = Arg_GetInt32(args, 3);
    if (!s) return;
    SetTimeline(s, timeline, position);
    if (doNotStart != 0) s->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
    else s->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    if (loop == 1) s->m_instFlags |= INSTANCE_FLAG_TIMELINE_LOOPS;
    else s->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_LOOPS;
}

void F_ActionTimelineStart(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
}

void F_ActionTimelinePause(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (CInstance* s = Self(self)) s->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
}

void F_ActionTimelineStop(RValue&, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    CInstance* s = Self(self);
    if (!s) return;
    s->PathState()->timelinePosition = 0;
    s->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
}

// ---------------------------------------------------------------- game

void F_ActionEndGame(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Game_End(0, nullptr);
}

void F_ActionRestartGame(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Game_Restart();
}

void F_ActionSaveGame(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Game_Save(Arg_GetString(args, 0));
}

void F_ActionLoadGame(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Game_Load(Arg_GetString(args, 0));
}

void SetCaptionText(StringRef** slot, const char* text)
{
    StringRef_Unref(*slot);
    *slot = StringRef_CreateCopy(text ? text : "");
}

void F_ActionSetCaption(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    GameGlobals& g = g_GameGlobals;
    g.showScore = Arg_GetBool(args, 0);
    SetCaptionText(&g.captionScore, Arg_GetString(args, 1));
    g.showLives = Arg_GetBool(args, 2);
    SetCaptionText(&g.captionLives, Arg_GetString(args, 3));
    g.showHealth = Arg_GetBool(args, 4);
    SetCaptionText(&g.captionHealth, Arg_GetString(args, 5));
    g.scoreDisplayChosen = true;
}

void F_ActionSetCursor(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    g_GameGlobals.cursorSprite = Arg_GetInt32(args, 0);
    const bool show = Arg_GetFloat(args, 1) > 0;
    if (Action_Hooks().cursor) Action_Hooks().cursor(show);
}

void F_ActionSetRelative(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    g_ArgumentRelative = Arg_GetBool(args, 0);
}

// ---------------------------------------------------------------- questions and code

bool PlaceEmptyOrFree(CInstance* s, float x, float y, bool objects)
{
    return objects ? Place_Empty(s, x, y, -3) : Place_Free(s, x, y);
}

void F_ActionIfEmpty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const bool objects = Arg_GetInt32(args, 2) != 0;
    Answer(result, PlaceEmptyOrFree(s, RelX(s, x), RelY(s, y), objects));
}

void F_ActionIfCollision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const bool objects = Arg_GetInt32(args, 2) != 0;
    Answer(result, !PlaceEmptyOrFree(s, RelX(s, x), RelY(s, y), objects));
}

void F_ActionIfObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    Answer(result, Place_Meeting(s, object, RelX(s, x), RelY(s, y)));
}

void F_ActionIfNumber(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t object = Arg_GetInt32(args, 0);
    const double number = Arg_GetReal(args, 1);
    const int32_t operation = Arg_GetInt32(args, 2);
    Answer(result, Compare(Instance_NumberDirect(Self(self), Self(other), object), number, operation));
}

void F_ActionIfDice(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const double sides = Arg_GetReal(args, 0);
    Answer(result, sides <= 1 || Random_Int(Rounded(sides * 1000)) <= 1000);
}

void F_ActionIf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Result_SetCopy(result, &args[0]);
}

void F_ActionIfMouse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t button = Arg_GetInt32(args, 0);
    if (button >= 1 && button <= 3) {
        Answer(result, IO_ButtonDown(button, 0) || IO_ButtonReleased(button, 0));
        return;
    }
    Answer(result, !IO_ButtonDown(1, 0) && !IO_ButtonDown(2, 0) && !IO_ButtonDown(3, 0));
}

void F_ActionIfAligned(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const CInstance* s = Self(self);
    const double hsnap = Arg_GetReal(args, 0), vsnap = Arg_GetReal(args, 1);
    if (!s) return;
    auto off = [](double v, double snap) { return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001; };
    Answer(result, !off(s->m_x, hsnap) && !off(s->m_y, vsnap));
}

void F_ActionExecuteScript(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t script = Arg_GetInt32(args, 0);
    RValue copies[5];
    for (int i = 0; i < 5; ++i) {
        RValue_InitUnset(&copies[i]);
        RValue_Copy(&copies[i], &args[i + 1]);
    }
    Script_Execute(script, self, other, 5, &result, copies);
    for (RValue& v : copies) RValue_Free(&v);
}

void F_ActionInherited(RValue&, CInstance* self, CInstance* other, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    CObject* object = Object_FindByIndex(g_CurrentEventState.objectIndex);
    if (!object || !object->m_pParent || !self) return;
    PerformEventObject(self, other, object->m_parentIndex, g_CurrentEventState.eventType,
                       g_CurrentEventState.eventNumber);
}

void F_ActionIfVariable(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t operation = Arg_GetInt32(args, 2);
    const int c = RValue_Compare(&args[0], &args[1], g_MathEpsilon, false);
    bool yes = c == 0;
    if (operation == 1) yes = c < 0;
    else if (operation == 2) yes = c > 0;
    else if (operation == 3) yes = c <= 0;
    else if (operation == 4) yes = c >= 0;
    Answer(result, yes);
}

// ---------------------------------------------------------------- score, lives and health

void F_ActionSetScore(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t score = Arg_GetInt32(args, 0);
    g_GameGlobals.score = Relative() ? g_GameGlobals.score + score : score;
}

void F_ActionIfScore(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    Answer(result, Compare(g_GameGlobals.score, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

void F_ActionSetLife(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t lives = Arg_GetInt32(args, 0);
    GameGlobals_SetLives(Relative() ? g_GameGlobals.lives + lives : lives);
}

void F_ActionIfLife(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    Answer(result, Compare(g_GameGlobals.lives, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

void F_ActionSetHealth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const double health = Arg_GetReal(args, 0);
    GameGlobals_SetHealth(Relative() ? g_GameGlobals.health + health : health);
}

void F_ActionIfHealth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    Answer(result, Compare(g_GameGlobals.health, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

// The registered names that do nothing.
void F_ActionNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

const ActionRow kWorldRows[] = {
    {"action_move", F_ActionMove, 2},
    {"action_set_motion", F_ActionSetMotion, 2},
    {"action_set_hspeed", F_ActionSetHspeed, 1},
    {"action_set_vspeed", F_ActionSetVspeed, 1},
    {"action_set_gravity", F_ActionSetGravity, 2},
    {"action_set_friction", F_ActionSetFriction, 1},
    {"action_move_point", F_ActionMovePoint, 3},
    {"action_move_to", F_ActionMoveTo, 2},
    {"action_move_start", F_ActionMoveStart, 0},
    {"action_move_random", F_ActionMoveRandom, 2},
    {"action_snap", F_ActionSnap, 2},
    {"action_wrap", F_ActionWrap, 1},
    {"action_reverse_xdir", F_ActionReverseXdir, 0},
    {"action_reverse_ydir", F_ActionReverseYdir, 0},
    {"action_move_contact", F_ActionMoveContact, 3},
    {"action_bounce", F_ActionBounce, 2},
    {"action_path", F_ActionPath, 4},
    {"action_path_end", F_ActionPathEnd, 0},
    {"action_path_position", F_ActionPathPosition, 1},
    {"action_path_speed", F_ActionPathSpeed, 1},
    {"action_linear_step", F_ActionLinearStep, 4},
    {"action_potential_step", F_ActionPotentialStep, 4},
    {"action_create_object", F_ActionCreateObject, 3},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6},
    {"action_change_object", F_ActionChangeObject, 2},
    {"action_kill_object", F_ActionKillObject, 0},
    {"action_kill_position", F_ActionKillPosition, 2},
    {"action_set_sprite", F_ActionSetSprite, 2},
    {"action_sprite_set", F_ActionSpriteSet, 3},
    {"action_sprite_transform", F_ActionSpriteTransform, 4},
    {"action_sprite_color", F_ActionSpriteColour, 2},
    {"action_sprite_colour", F_ActionSpriteColour, 2},
    {"action_another_room", F_ActionAnotherRoom, 1},
    {"action_current_room", F_ActionCurrentRoom, 0},
    {"action_previous_room", F_ActionPreviousRoom, 0},
    {"action_next_room", F_ActionNextRoom, 0},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0},
    {"action_if_next_room", F_ActionIfNextRoom, 0},
    {"action_set_alarm", F_ActionSetAlarm, 2},
    {"action_sleep", F_ActionSleep, 2},
    {"action_set_timeline", F_ActionSetTimeline, 2},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1},
    {"action_timeline_set", F_ActionTimelineSet, 4},
    {"action_timeline_start", F_ActionTimelineStart, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0},
    {"action_end_game", F_ActionEndGame, 0},
    {"action_restart_game", F_ActionRestartGame, 0},
    {"action_save_game", F_ActionSaveGame, 1},
    {"action_load_game", F_ActionLoadGame, 1},
    {"action_set_caption", F_ActionSetCaption, 6},
    {"action_set_cursor", F_ActionSetCursor, 2},
    {"action_set_relative", F_ActionSetRelative, 1},
    {"action_if_empty", F_ActionIfEmpty, 3},
    {"action_if_collision", F_ActionIfCollision, 3},
    {"action_if_object", F_ActionIfObject, 3},
    {"action_if_number", F_ActionIfNumber, 3},
    {"action_if_dice", F_ActionIfDice, 1},
    {"action_if", F_ActionIf, 1},
    {"action_if_mouse", F_ActionIfMouse, 1},
    {"action_if_aligned", F_ActionIfAligned, 2},
    {"action_execute_script", F_ActionExecuteScript, 6},
    {"action_inherited", F_ActionInherited, 0},
    {"action_if_variable", F_ActionIfVariable, 3},
    {"action_set_score", F_ActionSetScore, 1},
    {"action_if_score", F_ActionIfScore, 2},
    {"action_set_life", F_ActionSetLife, 1},
    {"action_if_life", F_ActionIfLife, 2},
    {"action_set_health", F_ActionSetHealth, 1},
    {"action_if_health", F_ActionIfHealth, 2},
    {"action_path_old", F_ActionNothing, 3},
    {"action_draw_font", F_ActionNothing, 1},
    {"action_draw_font_old", F_ActionNothing, 6},
    {"action_fill_color", F_ActionNothing, 1},
    {"action_fill_colour", F_ActionNothing, 1},
    {"action_line_color", F_ActionNothing, 1},
    {"action_line_colour", F_ActionNothing, 1},
    {"action_highscore", F_ActionNothing, 0},
};
}  // namespace

void Action_RegisterBuiltins()
{
    Action_ResetParticles();
    for (const ActionRow& row : kWorldRows) Function_Add(row.name, row.routine, row.argumentCount, 1);
    int32_t count = 0;
    const ActionRow* media = Action_MediaRows(&count);
    for (int32_t i = 0; i < count; ++i) Function_Add(media[i].name, media[i].routine, media[i].argumentCount, 1);
}

int32_t Action_BuiltinCount()
{
    int32_t media = 0;
    Action_MediaRows(&media);
    return static_cast<int32_t>(sizeof kWorldRows / sizeof kWorldRows[0]) + media;
}
