#pragma once
// Shared by the tests that run a small built game through the frame loop:
// a clock that moves 100 µs a read, frames that never wait, the "Game.."
// built-ins and the built-in variables registered, and a loader exit that
// fails the test instead of ending the process.
#include <gtest/gtest.h>

#include "support/World_Support.h"
#include "runtime/Function_Registry.h"
#include "runtime/Timing.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Game_Builtins.h"
#include "world/Game_Control.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

namespace world_test {

struct FrameLoopTest : WorldTest {
    TimingHooks timing;

    // Called by the test's SetUp once its code table is installed.
    void StartHeadlessLoop()
    {
        Clock() = 1000000;
        timing.now = [] { return Clock() += 100; };
        timing.coarseSleepMs = [](int64_t) {};
        timing.pump = [] {};
        Timing_SetHooks(&timing);
        FrameHooks f;
        f.wait = [](int64_t) {};
        Mainloop_SetHooks(&f);
        Step_SetHooks(nullptr);
        Loader_SetExitHandler([](int code) { FAIL() << "the loader exited with " << code; });
        Error_SetHeadless(true);
        Function_FreeAll();
        Game_RegisterBuiltins();
        Variable_BuiltIn_Init();
        GameGlobals_Reset();
        GameControl_Reset();
        g_ExitCode = 0;
    }
    // The game's rooms ended and its data freed; what the test adds to free
    // goes in `beforeBuiltins`, run once the rooms are gone.
    template <typename F>
    void EndHeadlessLoop(F&& beforeBuiltins)
    {
        Timing_SetHooks(nullptr);
        Mainloop_SetHooks(nullptr);
        Step_SetHooks(nullptr);
        Loader_SetExitHandler(nullptr);
        g_Running = 0;
        EndAll();
        Game_FreeData();
        beforeBuiltins();
        Function_FreeAll();
        GameGlobals_Reset();
        GameControl_Reset();
        BuiltinVariables_FreeAll();
        Error_SetHeadless(false);
        WorldTest::TearDown();
        g_ExitCode = 0;
    }
    void EndHeadlessLoop() { EndHeadlessLoop([] {}); }

    static int64_t& Clock()
    {
        static int64_t clock = 0;
        return clock;
    }
};

}  // namespace world_test
