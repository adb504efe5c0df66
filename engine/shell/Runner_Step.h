#pragma once
// Step stages, game start and end.
#include <cstdint>

class CInstance;

// The stage handlers of other subsystems that a step calls, in the order the
// step calls them. A null entry is skipped; tests put recorders here.
struct StepHooks {
    void (*gcStep)() = nullptr;
    void (*gpuStateApply)() = nullptr;
    void (*loadQueuedBuffer)() = nullptr;
    void (*ioUpdate)() = nullptr;
    void (*platformTick)() = nullptr;
    bool (*gameWindowActive)() = nullptr;   // null: active
    void (*animateBackgrounds)() = nullptr;
    void (*handleStep)(int kind) = nullptr;  // 1 begin, 0 step, 2 end
    void (*networkPoll)() = nullptr;
    void (*steamProcess)() = nullptr;
    void (*handleTimeLines)() = nullptr;
    void (*handleAlarm)() = nullptr;
    void (*handleKeyboard)() = nullptr;
    void (*handleJoystick)() = nullptr;
    void (*handleMouse)() = nullptr;
    // Returns whether the physics world moved the instances.
    bool (*handleInstanceMovement)(bool anyPath) = nullptr;
    void (*handleOther)() = nullptr;
    void (*handleAsyncEvents)() = nullptr;
    void (*handleCollision)() = nullptr;
    void (*particlesUpdate)() = nullptr;
    void (*removeDeadInstances)() = nullptr;
    void (*drawRoom)() = nullptr;
    void (*scrollViews)() = nullptr;
    void (*updateActiveLists)() = nullptr;   // observes each list update
    void (*animationEnd)(CInstance* instance) = nullptr;
    // Game start and end.
    bool (*extensionInits)() = nullptr;     // null: the extension packages'
    bool (*extensionFinals)() = nullptr;    // null: the extension packages'
    int (*firstRoom)() = nullptr;           // null: the first of the header's room order
    void (*gameStarted)() = nullptr;
    void (*gameEnded)() = nullptr;
    void (*loadPending)() = nullptr;
    void (*markRoots)() = nullptr;          // the collector's full mark at game end
};
StepHooks& Step_Hooks();
void Step_SetHooks(const StepHooks* hooks);  // null restores the defaults

// One game step.
void DoAStep();
// Empties the pending lists.
void UpdateActiveLists();
void Instance_AdvanceAnimation(CInstance* instance);

void Run_Start();
// Starts the profiler with the "-profiledump" file (a bare name goes into the
// save folder) and period.
void Runner_StartProfiler();
void StartGame();
void EndGame();
void Game_LoadPending();

// Empties the pending lists (runtime/Instance_Pending.h) without applying them.
void Step_ClearPendingLists();
