#pragma once
// What the instance tool's events (obj_create_obj_editor) share: the objects,
// kinds, keys and colours they name, the editor controller they read (the
// first obj_editor of the room), the input built-ins as truths, and the
// catalogue arrays that each instance carries.
#include "gameplay/Gameplay_Glue.h"

namespace edtool {

constexpr double kToolObject = 43, kEditorObject = 32;
// Kinds with rules of their own: the level-size marker, the player, the
// exit, the block and the platform.
constexpr double kMarker = -1, kPlayer = 1, kExit = 12, kBlock = 0, kPlatform = 14;
constexpr double kMarkerSprite = 53, kSecondBlockSprite = 55, kMarkerDepth = -257;
// The UI text of the level-size marker's title.
constexpr int32_t kMarkerTitle = 18;

// Virtual key codes and mouse buttons the tool reads.
enum Key : int {
    VK_BACKSPACE = 8, VK_SHIFT = 16, VK_CONTROL = 17, VK_ALT = 18, VK_DELETE = 46,
    KEY_A = 65, KEY_D = 68, KEY_E = 69, KEY_F = 70, KEY_Q = 81, KEY_S = 83, KEY_W = 87,
};
constexpr double kLeftButton = 1, kAnyButton = -1;

// The first obj_editor instance, or null when the room has none.
CInstance* Editor(CInstance* self);

// keyboard_check, keyboard_check_pressed, mouse_check_button_pressed and
// mouse_check_button_released as truths (and pressed keys as 1 or 0).
bool Held(CInstance* self, int key);
double Pressed(CInstance* self, int key);
bool MousePressed(CInstance* self, double button);
bool MouseReleased(CInstance* self, double button);

// The game's round: halves go to the even neighbour.
double Round(CInstance* self, double v);
// round(v / grid) * grid.
double Snap(CInstance* self, double v, double grid);

// self.array[index] as a number (0 outside the array); the length of an own
// array (0 when it holds none).
double Entry(CInstance* self, bridge::OwnName array, double index);
int32_t Length(CInstance* self, bridge::OwnName array);
// self.v = source.array[index] as it is held (a text stays a text).
void CopyEntry(CInstance* self, bridge::OwnName v, bridge::OwnName array, double index);
// self.v = array[index] when the array holds it.
void CopyElement(CInstance* self, bridge::OwnName v, RValue* array, int32_t index);

}  // namespace edtool
