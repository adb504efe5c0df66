#pragma once
// What the hero and the level objects share of the compiled-code glue:
// numbers of own, global and built-in variables, the collision and sound
// built-ins they call, instances made and found by id, and the object
// indices of the game data file they name.
#include <cstdint>
#include <string>

#include "bridge/Bridge_Code.h"

namespace play {

// Object indices of the game data file.
enum Object : int {
    OBJ_BLOCK = 0, OBJ_PLAYER = 1, OBJ_SPRINGBOARD = 2, OBJ_SPECIAL_BLOCK = 4, OBJ_FINAL_DOOR = 5, OBJ_SWITCH = 6,
    OBJ_PLATFORM = 7, OBJ_ROCKET = 14, OBJ_LASER = 16, OBJ_KILLZONE = 17, OBJ_BULLET = 19, OBJ_MOBILE_SAW_BASE = 21,
    OBJ_CAMERA = 24, OBJ_PIXEL_ISDEAD = 35, OBJ_PIXEL_WALK = 36,
    OBJ_SAW = 10, OBJ_PIXEL_EXPLOSION = 37, OBJ_PIXEL_EXPLOSION_BULLET = 38, OBJ_PIXEL_ROCKET = 39,
};
// The level editor's room, in which test runs are played.
constexpr double kEditorRoom = 4;
constexpr double kNoone = -4;

inline bool True(double d) { return d > 0.5; }
// A variable never assigned (unset) or holding undefined.
inline bool NoValue(const RValue* v) { return v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET; }
// a == b as the game compares numbers.
inline bool Same(double a, double b) { return a - b <= bridge::kEpsilon && b - a <= bridge::kEpsilon; }
inline double Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
// a < b as the game compares numbers: less by more than the epsilon.
inline bool Less(double a, double b) { return a < b - bridge::kEpsilon; }

double Var(CInstance* self, bridge::BuiltinVariable v, int32_t index = ARRAY_INDEX_NONE);
void SetVar(CInstance* self, bridge::BuiltinVariable v, double d, int32_t index = ARRAY_INDEX_NONE);
// self.v += d through the built-in's own storage.
void AddVar(CInstance* self, bridge::BuiltinVariable v, double d);
void SetAlarm(CInstance* self, int32_t alarm, double steps);

// An own variable as a number (0 while never assigned).
double Own(CInstance* self, bridge::OwnName v);
void SetOwn(CInstance* self, bridge::OwnName v, double d);
double OwnElement(CInstance* self, bridge::OwnName v, int32_t index);
void SetOwnElement(CInstance* self, bridge::OwnName v, int32_t index, double d);
// self.v = [a, b].
void SetOwnPair(CInstance* self, bridge::OwnName v, double a, double b);
// self.v = [numbers...] as a new array.
void SetOwnArray(CInstance* self, bridge::OwnName v, std::initializer_list<double> numbers);
// True when the own variable holds exactly this text.
bool OwnIs(CInstance* self, bridge::OwnName v, const char* text);
void SetOwnText(CInstance* self, bridge::OwnName v, const char* text);

double G(bridge::OwnName v);
void SetG(bridge::OwnName v, double d);
double GElement(bridge::OwnName v, int32_t index);

// Built-ins called on self.
double Fn(CInstance* self, bridge::Function f, std::initializer_list<double> numbers);
bool PlaceMeeting(CInstance* self, double x, double y, double object);
// collision_line / collision_rectangle: an instance id or noone (-4).
double CollisionLine(CInstance* self, double x1, double y1, double x2, double y2, double object, bool precise,
                     bool notme);
double CollisionRectangle(CInstance* self, double x1, double y1, double x2, double y2, double object, bool precise,
                          bool notme);
void PlaySound(CInstance* self, double sound, double priority);
bool InRoom(CInstance* self, double room);

// lxs_Script_instance_create(x, y, object): the new instance (null when it
// is gone after its Create event).
CInstance* Make(CInstance* self, double x, double y, double object);
// The active instance of that id, or null.
CInstance* ById(double id);

// image_speed 0 and image_index 0: the sprite rests on its first frame.
void RestOnFirstFrame(CInstance* self);

// event_inherited() of a PreCreate event.
void Inherited(CInstance* self, CInstance* other);

// The maths built-ins, for their single-precision results.
double LengthdirX(CInstance* self, double length, double direction);
double LengthdirY(CInstance* self, double length, double direction);
double PointDirection(CInstance* self, double x1, double y1, double x2, double y2);
double PointDistance(CInstance* self, double x1, double y1, double x2, double y2);
// sin(degtorad(degrees)).
double SinDegrees(CInstance* self, double degrees);
double Choose(CInstance* self, std::initializer_list<double> numbers);

// instance_destroy() on self.
void Destroy(CInstance* self);
// instance_create_depth(x, y, depth, object): the new instance's id.
double MakeAtDepth(CInstance* self, double x, double y, double depth, double object);

// What a maker sets on a debris piece: its scale both ways, the speeds it
// eases toward (X, Y) and its change of scale per step (M).
struct Piece {
    double scale, X, Y, M;
};
// Sets them on the piece (null: the piece is already gone).
void SetDebris(CInstance* piece, const Piece& p);
// choose(random(n), random(-n)): a speed either way of up to n.
double EitherWay(CInstance* self, double n);
// The burst of a bomb or a rocket: 25 pieces of either full or small size,
// scattered and shrinking by the exploding instance's scale.
void ExplosionBurst(CInstance* self);

// draw_text_transformed(x, y, string_hash_to_newline(string(value)), xs, ys,
// 0) with the alignment set to centred and back to left.
void DrawNumberCentred(CInstance* self, double x, double y, double value, double xs, double ys);
// The draw settings the game puts back after its own.
void DrawColour(CInstance* self, double colour);
void DrawAlpha(CInstance* self, double alpha);

}  // namespace play

// The PreCreate event of these objects: only the parent's, event_inherited().
#define LX_GAMEPLAY_PRECREATE(object)                                          \
    void lxs_Object_##object##_PreCreate_0(CInstance* self, CInstance* other) \
    {                                                                          \
        ScriptFrameScope frame("lxs_Object_" #object "_PreCreate_0");         \
        play::Inherited(self, other);                                          \
    }
