#pragma once
// The instance tool and the editing stages of the editor's step on the real
// game: the built data file started in the test's process with the game's
// compiled code, an editor controller (object 32) holding the variables the
// stages and the tool read, editor instances (object 43) made in the room,
// and the keyboard and mouse answered from the test's own table.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "bridge/Bridge_Code.h"
#include "editor/Editor_Step.h"
#include "support/Runner_Game.h"

struct EditorToolTest : ::testing::Test {
    CInstance* editor = nullptr;
    std::unique_ptr<CRunnerGameEnd> end;
    std::filesystem::path folder;

    void SetUp() override;
    void TearDown() override;

    // Input of the next event: keys held, pressed and released this step;
    // mouse buttons (1 left, 2 right, 3 middle) likewise. Clear() lets go of
    // everything.
    static void Hold(int key, bool down = true);
    static void Press(int key);
    static void Release(int key);
    static void HoldButton(int button, bool down = true);
    static void PressButton(int button);
    static void ReleaseButton(int button);
    static void Clear();
    // The pointer in room pixels (global.mouseX, global.mouseY).
    static void MouseAt(double x, double y);

    // An editor instance at (x, y) of the kind, after its Create event (and
    // its Alarm 0 with `shown`).
    CInstance* Tool(double x, double y, double type, bool shown = true);
    // Runs the tool's Step / Alarm 0 on the instance.
    static void Step(CInstance* tool);
    static void Alarm(CInstance* tool);

    static double Own(CInstance* inst, bridge::OwnName v);
    static void Set(CInstance* inst, bridge::OwnName v, double d);
    static double Var(CInstance* inst, bridge::BuiltinVariable v);
    static void SetVar(CInstance* inst, bridge::BuiltinVariable v, double d);
    static std::string Text(CInstance* inst, bridge::OwnName v);
    static double Id(CInstance* inst);
    // The instance of that id exists and is active.
    static bool Active(double id);
    static bool Exists(double id);
    // global.text[i] = text.
    static void SetTextElementForTest(int32_t i, const char* text);
    // How many instances of object 43 are active.
    static int Tools();
    // The n-th active instance of object 43.
    static CInstance* ToolAt(int n);
};
