#pragma once
// What the level editor's end-to-end runs do alike inside the running game:
// numbers printed as their probe lines print them, instances found by
// object, and the road from the main menu through the level browser into the
// editor, making the level "Fresh" there or opening it from the list. Each
// run is one child process, so the road's own counting is per run.
#include <string>

class CInstance;

namespace editorruns {

constexpr int kIntroRoom = 2, kMenuRoom = 3, kEditorRoom = 4;
constexpr double kEditor = 32, kTool = 43, kBrowser = 51;
// The folder of the level the browser makes as "Fresh".
inline const std::string kFresh = "User levels\\[ZQL] 0\\";

// A number with up to ten significant digits and no trailing zeros.
std::string Number(double d);
// The n-th instance of an object, null when there is none.
CInstance* Find(double object, double n);
// How many editor instances (object 43) the room holds.
double Tools();
// The browser's typed text, as the keyboard would leave it.
void SetTyped(const std::string& text);
// Names a "User levels\..." folder as the level to edit and goes to the
// editor room.
void OpenLevel(const std::string& folder);

// One frame of the menu room: with `create`, the menu's first button, the
// right page arrow, the editor card, "+", the name field with "Fresh" typed,
// "Create", the new row and the details panel's edit button; else the list
// only, and then "Fresh" is opened by name. Returns the step's number in the
// menu room, counted from 0.
int MenuRoad(int frame, bool create);

}  // namespace editorruns
