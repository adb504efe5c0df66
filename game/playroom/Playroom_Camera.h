#pragma once
// The play-room controller (obj_camera) split by concern: its Step event
// runs the blocks of Playroom_View.cpp, Playroom_Attempt.cpp and
// Playroom_Activation.cpp in a fixed order, its Draw GUI event the pieces of
// Playroom_Hud.cpp, Playroom_Menus.cpp and Playroom_Debug.cpp. What those
// files share is declared here: the object indices they name, the room
// numbers and the small readers of the controller's own state.
#include <algorithm>
#include <string>

#include "gameplay/Gameplay_Glue.h"

namespace room {

// Object indices of the game data file the controller names (the hero's and
// the level objects' are in Gameplay_Glue.h).
constexpr double kObjSaw = 10, kObjCannon = 13, kObjLaserGun = 15, kObjGun = 18, kObjGunWall = 20;
constexpr double kObjDisplayController = 23, kObjTouchpad = 28, kObjTextController = 29, kObjSoundController = 31;
constexpr double kObjCreateObjEditor = 43;
// Rooms by index: where leaving a level leads, the browser's play room.
constexpr double kMenuRoom = 3, kPlayRoom = 5;

// The shake amounts of one step: the single view's and each split view's.
struct Shake {
    double single = 0;
    double split[2] = {0, 0};
};

// clamp() as the game's built-in: min(hi, max(v, lo)), so crossed bounds
// give the upper one.
inline double Clamped(double v, double lo, double hi) { return std::min(hi, std::max(v, lo)); }

// True in the level editor's room, where test runs are played.
bool InEditor(CInstance* self);
double RoomSpeed(CInstance* self);
double IdealWidth();
double IdealHeight();
// The first obj_player instance, or null.
CInstance* FirstHero(CInstance* self);
// The hero of split-screen seat i (player_id[i]), or null when the seat is
// empty (-1) or its instance is gone.
CInstance* SeatHero(CInstance* self, int seat);
// True when both split-screen seats are set (neither is -1).
bool SeatsSet(CInstance* self);
// view_camera[i].
double ViewCamera(CInstance* self, int view);
// Calls a built-in with text and number arguments; the answer as a number.
double FnText(CInstance* self, bridge::Function f, const char* text, std::initializer_list<double> numbers);

// Drawing and pointer helpers of the Draw GUI pieces.
void Colour(CInstance* self, double colour);
void Alpha(CInstance* self, double alpha);
void Align(CInstance* self, double h, double v);
void Font(CInstance* self, double font);
void Text(CInstance* self, double x, double y, const std::string& text, double scale = 1);
void Rect(CInstance* self, double x1, double y1, double x2, double y2);
// string(value) as the game's built-in writes it.
std::string Str(CInstance* self, const RValue* value);
std::string Str(CInstance* self, double value);
// Pointer 0 in GUI pixels.
void Pointer(CInstance* self, double& px, double& py);
// point_in_rectangle_to_gui: bounds included.
bool InGui(CInstance* self, double px, double py, double x1, double y1, double x2, double y2);
bool LeftHeld(CInstance* self);
bool LeftReleased(CInstance* self);

// Step blocks in the order the Step event runs them.
void Camera_RestartReset(CInstance* self);
Shake Camera_Shake(CInstance* self);
void Camera_Zoom(CInstance* self);
void Camera_StartKey(CInstance* self);
void Camera_Follow(CInstance* self, const Shake& shake);
void Camera_Effects(CInstance* self);
void Camera_Activation(CInstance* self);

// Draw GUI pieces; (px, py) is pointer 0 in GUI pixels, read once early.
void Hud_PauseMenu(CInstance* self, double px, double py);
void Hud_CompletePanel(CInstance* self);
void Hud_Debug(CInstance* self);

}  // namespace room
