#pragma once
// What the level editor's end-to-end runs do alike inside the running game:
// numbers printed as their probe lines print them, instances found by
// object, and the road from the main menu through the level browser into the
// editor, making the level "Fresh" there or opening it from the list, and a
// level's files as a probe line. Each run is one child process, so the
// road's own counting is per run. In the parent: the plan of an editor run,
// and the runs of a test file each made once per test program.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game_Harness.h"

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
// The editor instances as "type@x,y", sorted.
std::string ToolList();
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

// The level in `folder` as its files stand, as the probe line "<tag> records
// <files> Obj_nmb <n> Saved <flag> size matches yes|no backup yes|no": the
// record files, the header's count and saved flag, whether the header's size
// is the records' and whether the save's backup folder is there; with
// `pantDiv` the line ends with " Pant_div <the header's value>".
void ProbeDisk(const std::string& tag, const std::string& folder, bool pantDiv);

// ---------------------------------------------------------------- in the parent

// The game in a window for `lastFrame` frames at the most and 300 seconds,
// `probe` called at the end of every frame; the random clock pinned unless
// `fixedSeed` is false.
gameharness::Plan EditorPlan(int lastFrame, std::function<void(int frame)> probe, bool fixedSeed = true);

// The runs of one test file, made on first use, each once per test program
// and in order: `start(k, previous)` sets up run k in the child's script,
// `previous` being run k - 1 (null for the first), and gives its plan. The
// runs' folders are removed when the program ends.
class Runs {
public:
    using Start = std::function<gameharness::Plan(int k, const gameharness::Result* previous)>;
    explicit Runs(Start start);
    const gameharness::Result& At(int n);

private:
    Start m_start;
    std::vector<std::unique_ptr<gameharness::Result>> m_runs;
};

}  // namespace editorruns
