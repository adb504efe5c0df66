#pragma once
// The text of a scripted game run: what a player does, one timed event a
// line, in a form a person can read and edit. The end-to-end scenarios keep
// their runs as these texts; the harness turns one into a run's plan
// (Script_Plan in Game_Harness.h). This file only reads and writes the text,
// so the fuzz target links it without the game.
//
// Grammar (one line each; lines end at "\n", a "\r" before it is dropped):
//
//   line    := blank | "#" comment | frame command
//   frame   := decimal digits, 0 to 1000000
//   command := "move" x y             the mouse to GUI point (x, y)
//            | "down" button          a mouse button goes down where the mouse is
//            | "up" button            ... and up
//            | "wheel" dir [n]        n notches (1 to 100, default 1) up or down
//            | "key" "down" key       a key goes down
//            | "key" "up" key         ... and up
//            | "type" quoted          typed text, as the keyboard layout reports it
//            | "erase" n              n backspaces (1 to 256)
//            | "shot" name {mask}     this frame as drawn, kept as <name>.png
//            | "probe" name           the state a frame cannot show, as probe lines
//            | "kill"                 the run is cut off here (SIGKILL), as a power cut
//            | "quit"                 the window's close button
//            | "wait" "room" r        frame counting restarts in room r (below)
//   button  := "left" | "right" | "middle"
//   dir     := "up" | "down"
//   key     := a single letter or digit | "space" | "enter" | "escape" |
//              "backspace" | "tab" | "shift" | "control" | "alt" | "left" |
//              "right" | "up" | "down" | "delete" | "f1" to "f12"
//   quoted  := '"' text '"', with \" and \\ inside; at most 256 bytes
//   name    := 1 to 64 of A-Z a-z 0-9 _ -
//   mask    := "fps" | "rate" | "rows": the parts of that frame that show
//              the wall clock (the FPS readout, the loading screen's rate
//              warning, the date and size line of list rows), left out when
//              the frame is compared with its reference
//   x, y    := decimal numbers between -10000 and 10000
//   r       := a room index, 0 to 10000
//
// Words are separated by spaces or tabs. A frame says when the event
// happens: the harness acts at the end of that frame, so the next frame's
// step sees it. Frames count from the run's first frame (1) until a "wait"
// line; that line waits, from its own frame on, for the first frame that is
// in room r, and that frame is frame 0 of the lines after it. So a script
// does not depend on how many frames loading takes on a busy machine. Frames
// never go back within the lines between two waits. A line that breaks any
// of this is refused, with "<file>:<line>: " and the reason.
#include <filesystem>
#include <string>
#include <vector>

namespace gameharness {

enum class ScriptCommand { Move, Down, Up, Wheel, KeyDown, KeyUp, Type, Erase, Shot, Probe, Kill, Quit, WaitRoom };

// The wall-clock parts of a shot, left out of its comparison.
enum ShotMask : unsigned { kMaskFps = 1, kMaskRate = 2, kMaskRows = 4 };

struct ScriptEvent {
    int line = 0;     // in the script's text, from 1
    int frame = 0;    // counted from the last wait (or the run's start)
    ScriptCommand command = ScriptCommand::Quit;
    double x = 0, y = 0;  // Move
    // Down/Up: the button (1 left, 2 right, 3 middle); Wheel: notches, up
    // positive; KeyDown/KeyUp: the virtual key code; Erase: backspaces;
    // WaitRoom: the room.
    int number = 0;
    std::string text;  // Type: the text; Shot, Probe: the name
    unsigned masks = 0;  // Shot
};

struct Script {
    std::string name;  // the file it came from, as errors name it
    std::vector<ScriptEvent> events;
};

// Reads a script's text; false with `error` set ("<name>:<line>: reason")
// at the first bad line.
bool Script_Read(const std::string& text, const std::string& name, Script* script, std::string* error);
// Reads a script file; a file that cannot be read is an error naming it.
bool Script_Load(const std::filesystem::path& file, Script* script, std::string* error);
// The text that reads back as the same events (without comments).
std::string Script_Text(const Script& script);
// The virtual key code of a key name of the grammar, 0 for none.
int Script_KeyCode(const std::string& name);

}  // namespace gameharness
