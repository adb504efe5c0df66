#pragma once
// Runs the game for the end-to-end tests: each run forks a child that runs
// the real entry (Runner_Main) on build/data.win with the game's compiled
// code, off screen and with the dummy audio driver, in a fresh folder that is
// its working folder and save area. Frame hooks inject key presses, save
// frames through the screen_save built-in, write probes and end the run after
// a frame bound, or cut it off at a frame with SIGKILL as a power cut would.
// The parent collects the output, the exit code, the probe lines and the
// saved frames. The frames are made as fast as the machine can, and the
// frame rate the game reads (fps) is counted on the harness's own frame
// clock (one room-speed tick a frame), so a busy machine runs the game as an
// idle one does.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game_Script.h"
#include "runtime/Function_Registry.h"

namespace gameharness {

// A key (virtual key code) going down or up in frame `frame` (2 or later):
// queued as a window event at the end of the frame before, it is read by the
// frame's step.
struct KeyInput {
    int frame;
    int virtualKey;
    bool down;
};

// One object record of a level: its keys and numbers ("x", "y", "obj_type"
// and whichever others the record holds), written in this order.
using LevelRecordValues = std::vector<std::pair<std::string, double>>;

// A level played in the play room (room 5). The run takes the game's real
// start-up road; when the room after the start-up loader starts, the harness
// stands in for the level browser: it writes this level with the level writer
// as "[ZQL] 0\" in the player's folder (directory[0], beside a link to the
// data file in the run's folder), names it in global.level_name, gives the
// player's look and particle settings these fields hold, and goes to the play
// room, where the level loader reads it in its batches, makes the hero and
// leaves. The attempt then waits on the start screen (StartAttempt). The random clock is pinned, so randomize()
// seeds the same in every run. Every audio_play_sound call is written as a
// probe line "sound <index>" under the frame whose step made it.
struct PlayLevel {
    std::vector<LevelRecordValues> records;
    std::string hexColour = "ff8000";
    double skin = 0;
    double hideParticles = 0;
};

struct Plan {
    int lastFrame = 1;                 // the run ends after this frame
    std::vector<KeyInput> keys;
    std::vector<int> saveFrames;       // saved as frame_<n>.png in the run's folder
    std::vector<std::string> arguments;  // extra command-line words
    // Called in the child at the end of every frame (after its step and
    // draw, before it is shown): writes probe lines with Probe().
    std::function<void(int frame)> probe;
    double seconds = 60;               // the child is killed after this
    std::optional<PlayLevel> play;     // the start-up road, then the play room with this level
    // With play and above 0: the run ends after this many frames of the play
    // room (its first frame counted as 1) instead of at lastFrame, however
    // long the start-up road takes.
    int playFrames = 0;
    // With playFrames: the frames are counted from the first play-room frame
    // at whose end this holds (say, the level loader has made the hero), so
    // a loader slowed by a busy machine takes none of them.
    std::function<bool()> playFrom;
    // Above 0: the child SIGKILLs itself at the end of this frame, after its
    // probes and saved frames and before it is shown: no clean-up and no
    // flush of what the game holds, as a power cut. See Kill.
    int killFrame = 0;
    // The random clock is pinned, so every randomize() seeds the same in
    // every run asking for it and the game draws the same random sequence
    // (play runs always pin it).
    bool fixedSeed = false;
    // Set: the run's folder (its working folder and save area), made when
    // missing and kept, so the runs of one scenario share their save area;
    // empty: a fresh temporary folder.
    std::filesystem::path folder;
    // When the tests run as the superuser, the child gives the run's folder
    // to an ordinary user and runs as that user, so that file permissions
    // act on it as on a player's machine.
    bool unprivileged = false;
};

// In the child, from a probe callback: the child SIGKILLs itself now, as at
// the plan's killFrame, so a test can cut a run off where a condition holds.
[[noreturn]] void Kill();

// In the child, from a probe callback: a key (the space bar) goes down in the
// next frame's step and up in the one after, as a player starts an attempt on
// the start screen; the play-room controller's countdown then starts the
// level on the 30th step from the key's (AttemptStarted).
void StartAttempt();
// In the child: the attempt runs (global lvl_start 1 and pause 0).
bool AttemptStarted();
// In the child, from a probe callback: the key goes down (or up) in the next
// frame's step.
void Key(int virtualKey, bool down);
// In the child, from a probe callback: this frame as drawn is saved as
// frame_<frame>.png in the run's folder.
void Save(int frame);

// In the child, from a probe callback: pointer device `device` (0 the mouse or
// first touch, 1 the second touch) at GUI pixel (x, y) with its left
// button down or up, from the next frame's step on; the step in which the
// button changes sees it pressed or released.
void Pointer(int device, int x, int y, bool down);

// A probe line, written from a plan's probe callback.
void Probe(const std::string& line);
// Saves the drawn frame as the save-area file `name` (from a probe callback).
void SaveScreen(const std::string& name);

struct Result {
    int exitCode = -1;
    bool ended = false;                // false: killed at the time bound
    int signal = 0;                    // the signal that ended it (0: it exited or was not waited for)
    int killedAt = 0;                  // the frame the child killed itself in (0: it did not)
    std::string out;                   // what the child printed
    std::vector<std::string> probes;   // in order; each frame starts with "frame <n> room <r>"
    std::filesystem::path folder;      // the run's folder (frames, saves)
    // The probe lines of one frame, without the frame's first line.
    std::vector<std::string> At(int frame) const;
};

Result Run(const Plan& plan);

// In a forked child: the folder becomes its working folder and save area
// ($XDG_DATA_HOME), its output goes to out.txt there, and the offscreen video
// and dummy audio drivers are chosen; exit code 126 when the folder cannot
// be entered.
void EnterRunFolder(const std::filesystem::path& folder);

// Every probe line, then what the child printed: the text a failed check
// shows.
std::string All(const Result& r);
// The rest of the first probe line that begins with `head`, "none" when no
// line does.
std::string Find(const Result& r, const std::string& head);
// The key=value words of one probe line (words without "=" are skipped).
std::map<std::string, std::string> ProbeWords(const std::string& line);

// The names of the committed file of names the engine does not register yet.
std::vector<std::string> PinnedUnboundNames();

// In the child, from a probe callback: the mouse moves to the GUI point
// (x, y), mapped to the window through the current window-to-GUI transform,
// and with MouseButton its left button goes down or up there; the next
// frame's step reads it.
void MouseTo(double guiX, double guiY);
void MouseButton(double guiX, double guiY, bool down);

// In the child, from a probe callback: a click at a GUI point, the left
// button down at the end of this frame and up at the end of the next (sent
// by ClickUps, called from the probe callback of every frame), so the step
// after that sees the release.
void ClickAt(int frame, double guiX, double guiY);
void ClickUps(int frame);

// The plan that plays a script (Game_Script.h) with the game's real input:
// the mouse and keys through the window's event queue, shots through
// screen_save into the save area as "<name>.png", "probe <name>" as the
// probe lines "<name> room <r> <width>x<height>", "<name> instances <n>"
// and "<name> object <object name> <n>" per object with instances (asleep
// ones counted). The run's probe lines also say "shot <name>" and "waited
// for room <r>" where those happened, and "script end" once every event
// has. The random clock is pinned (fixedSeed).
// The run ends after `lastFrame` frames at the most. `onShot`, when given,
// is called in the child with a shot's name at the end of the frame the
// shot keeps, before the frame is saved.
Plan Script_Plan(const Script& script, int lastFrame, std::function<void(const std::string&)> onShot = {});

// A saved frame, RGBA, rows top first.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel under a GUI point of the 480 x 270 GUI (null outside).
    const uint8_t* At(double guiX, double guiY) const;
    // Whether that pixel is within `tolerance` of the colour on each channel.
    bool Near(double guiX, double guiY, int r, int g, int b, int tolerance = 6) const;
    std::string Rgb(double guiX, double guiY) const;
};
bool Frame_Load(const std::filesystem::path& png, FrameImage* frame);

// A frame against its kept reference: equal within 2 units per channel
// outside the masked parts (ShotMask bits; each a fixed GUI rectangle of the
// layout). Empty when they match; else what differs. A missing reference is
// never taken from the run: the frame is written beside where it belongs as
// "<name>.new.png" for a person to look at, and the answer says so; a frame
// that differs is written there too.
std::string Frame_CompareWithReference(const std::filesystem::path& frame, const std::filesystem::path& reference,
                                       unsigned masks);

// The routine the built-in table holds for a name (null when none), so a
// test can wrap it with Function_Replace.
PFUNC_BUILTIN BuiltinRoutine(const char* name);

// The editor's first-use hint marked as seen ("init" 1 in the section
// "editor_settings" of "User_data.zqx"), so that an editor run starts
// editing at once. Called inside the running game (from a probe).
void Editor_MarkHintSeen();

// A level saved whole, as the editor writes one: the records in `folder` (a
// "User levels\..." folder ending in a backslash) and a header with the name,
// the size of the records, their count, the password and the saved flag, and
// the version when one is given. Called inside the running game.
void Level_WriteSaved(const std::string& folder, const std::string& name, const std::vector<std::string>& records,
                      const std::string& password, const char* version = nullptr);

}  // namespace gameharness
