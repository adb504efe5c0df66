#include "shell/Runner_Step.h"

#include <cstring>
#include <string>

#include "audio/Audio_Main.h"
#include "ext/Steam_Main.h"
#include "render/Draw_State.h"
#include "draw/Room_Draw.h"
#include "draw/Text_Draw.h"
#include "ext/Extension_Load.h"
#include "library/async/Async_Requests.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "net/Network_Main.h"
#include "physics/Particle_Main.h"
#include "shell/Achievement_Cache.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "runtime/Timing_Bars.h"
#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "runtime/Random.h"
#include "runtime/Timing.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "shell/IO_Events.h"
#include "shell/Loader_Game.h"
#include "world/IO_Main.h"
#include "shell/Mainloop.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Runner_CommandLine.h"
#include "world/Room_Switch.h"
#include "shell/Runner_State.h"
#include "shell/Window_Main.h"
#include "world/CollisionTree_Main.h"
#include "world/Collision_Pass.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Step_Begin.h"
#include "world/Step_Clock.h"
#include "world/Step_Events.h"
#include "world/Step_List.h"
#include "world/Timeline_Main.h"
#include "world/Game_Save.h"
#include "world/Layer_Main.h"
#include "world/Variable_Globals.h"
#include "runtime/Profiler.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"

namespace {
void StartFirstRoom();

// What the debugger link reads and steers of the frame loop and the window.
void InstallDebuggerHooks()
{
    DebugLinkHooks h;
    h.setFrameRateWait = [](bool on) { g_FrameTiming.timingWait = on; };
    h.bringToFront = Window_BringToFront;
    h.fpsReal = [] { return g_FrameTiming.fpsReal; };
    h.fps = [] { return g_FrameTiming.fps; };
    h.quitReceived = [] { return g_QuitReceived; };
    h.stringCount = Game_StringCount;
    h.startFirstRoom = StartFirstRoom;
    Debug_SetHooks(h);
}

// The null entries are optional seams: their callers do their own work
// without them (the extension packages' init and final functions among them).
StepHooks DefaultHooks()
{
    StepHooks h;
    h.gcStep = GC_Step;
    h.steamProcess = Steam_Process;
    h.gpuStateApply = GPUState_Apply;
    h.loadQueuedBuffer = [] { Game_LoadQueued(); };
    h.markRoots = [] { GC_MarkRoots(nullptr); };
    h.animateBackgrounds = Step_AnimateLayers;
    h.handleStep = [](int kind) { HandleStep(kind); };
    h.networkPoll = Network_Process;
    h.handleTimeLines = HandleTimeLines;
    h.handleAlarm = HandleAlarm;
    h.ioUpdate = IO_Update;
    h.platformTick = PlatformServices_Tick;
    h.handleKeyboard = HandleKeyboard;
    h.handleMouse = HandleMouse;
    h.handleJoystick = HandleJoystick;
    h.handleOther = HandleOther;
    h.handleInstanceMovement = HandleInstanceMovement;
    h.particlesUpdate = ParticleSystem_UpdateAll;
    // The platform callbacks run inside the stage, after the purchase
    // events and before the request walk (the shell's hooks hand them to
    // Async_Process).
    h.handleAsyncEvents = Async_Process;
    h.handleCollision = HandleCollision;
    h.drawRoom = DrawRoom;
    h.removeDeadInstances = [] {
        if (g_RunRoom) g_RunRoom->RemoveDeadInstances();
    };
    // The last stage: the legacy backgrounds scroll (views follow their
    // targets inside the draw stage).
    h.scrollViews = Step_ScrollBackgrounds;
    h.animationEnd = Step_PerformAnimationEnd;
    return h;
}
StepHooks s_hooks = DefaultHooks();

// The first room of the room order (-1, no room, for a game without one);
// when its creation code asked for another room, the change happens at once.
void StartFirstRoom()
{
    if (s_hooks.firstRoom) g_NewRoom = s_hooks.firstRoom();
    else g_NewRoom = Room_First();
    StartRoom(g_NewRoom, true);
    if (g_NewRoom >= 0) SwitchRoom(g_NewRoom);
}

template <typename F, typename... A>
void Call(F f, A... a)
{
    if (f) f(a...);
}

// A stage bracketed by its profiler label.
template <typename F, typename... A>
void Marked(eProfileLabel label, F f, A... a)
{
    ProfileScope marker(label);
    if (f) f(a...);
}

// The list update after a stage: true when the step must stop because a room
// change is pending.
bool UpdateAndCheck()
{
    UpdateActiveLists();
    return g_NewRoom != kRoomChangeNone;
}
}  // namespace

StepHooks& Step_Hooks() { return s_hooks; }
void Step_SetHooks(const StepHooks* hooks) { s_hooks = hooks ? *hooks : DefaultHooks(); }

void Step_ClearPendingLists()
{
    InstanceArray_Clear(&g_PendingActivation);
    InstanceArray_Clear(&g_PendingObjectChange);
    InstanceArray_Clear(&g_DepthChangeQueue);
}

void UpdateActiveLists()
{
    ProfileScope marker(kProfile_UpdateActiveLists);
    Call(s_hooks.updateActiveLists);
    InstanceArray& act = g_PendingActivation;
    if (act.count) {
        if (g_RunRoom) g_RunRoom->UpdateActivation();
        InstanceArray_Clear(&act);
        g_ActiveListDirty = g_DeactiveListDirty = true;
    }
    InstanceArray& obj = g_PendingObjectChange;
    if (obj.count) {
        for (int32_t i = 0; i < obj.count; ++i) obj.items[i]->RelinkObject();
        InstanceArray_Clear(&obj);
    }
    InstanceArray& depth = g_DepthChangeQueue;
    if (depth.count) {
        if (g_RunRoom && Header_IsVersion2()) {
            for (int32_t i = 0; i < depth.count; ++i) Layer_InstanceDepthChanged(g_RunRoom, depth.items[i]);
        } else if (g_RunRoom) {
            for (int32_t i = 0; i < depth.count; ++i) {
                CInstance* inst = depth.items[i];
                if (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) continue;
                CInstanceList::Remove(&g_RunRoom->m_Active, inst);
                CInstanceList::AddByDepth(&g_RunRoom->m_Active, inst);
            }
            g_ActiveListDirty = true;
        }
        depth.count = 0;
    }
    ParticleSystem_UpdatePendingDepths();
}

void Instance_AdvanceAnimation(CInstance* inst) { Step_AdvanceAnimation(inst, s_hooks.animationEnd); }

void DoAStep()
{
    Step_AdvanceClock(Timing_NowMicroseconds());

    TimingBar_Begin(0xFF808080u, "Garbage Collector");
    Call(s_hooks.gcStep);
    TimingBar_End();
    Call(s_hooks.gpuStateApply);
    Call(s_hooks.loadQueuedBuffer);
    TimingBar_Begin(0xFF00FF00u, "IO&Trevant");
    Call(s_hooks.ioUpdate);
    Call(s_hooks.platformTick);
    TimingBar_End();

    if (g_Options.freezeWhileInactive && s_hooks.gameWindowActive && !s_hooks.gameWindowActive()) return;

    // Open until the particles; a step that ends early leaves it to the
    // frame's end.
    TimingBar_Begin(0xFF0000FFu, "Update");
    // Only the instances that may change are visited: the others would
    // keep every value and fire nothing.
    StepBegin found;
    found.animationEnd = s_hooks.animationEnd;
    StepList_WalkBegin(g_RunRoom, found);
    const bool anyTimeline = found.anyTimeline, anyPath = found.anyPath;
    Call(s_hooks.animateBackgrounds);

    Marked(kProfile_HandleStep, s_hooks.handleStep, 1);
    if (UpdateAndCheck()) return;
    Call(s_hooks.networkPoll);
    Call(s_hooks.steamProcess);
    if (UpdateAndCheck()) return;
    if (anyTimeline) Call(s_hooks.handleTimeLines);
    if (UpdateAndCheck()) return;
    Marked(kProfile_HandleAlarm, s_hooks.handleAlarm);
    if (UpdateAndCheck()) return;
    Call(s_hooks.handleKeyboard);
    if (UpdateAndCheck()) return;
    Call(s_hooks.handleJoystick);
    if (UpdateAndCheck()) return;
    Call(s_hooks.handleMouse);
    if (UpdateAndCheck()) return;
    Marked(kProfile_HandleStep, s_hooks.handleStep, 0);
    if (UpdateAndCheck()) return;
    bool physicsMoved = false;
    if (s_hooks.handleInstanceMovement) {
        ProfileScope marker(kProfile_HandleInstanceMovement);
        physicsMoved = s_hooks.handleInstanceMovement(anyPath);
    }
    if (UpdateAndCheck()) return;
    Marked(kProfile_HandleOther, s_hooks.handleOther);
    if (UpdateAndCheck()) return;
    Call(s_hooks.handleAsyncEvents);
    if (UpdateAndCheck()) return;
    if (!physicsMoved) Call(s_hooks.handleCollision);
    if (UpdateAndCheck()) return;
    Marked(kProfile_HandleStep, s_hooks.handleStep, 2);
    if (UpdateAndCheck()) return;
    Call(s_hooks.particlesUpdate);
    TimingBar_End();

    TimingBar_Begin(0xFF00FFFFu, "Draw");
    Call(s_hooks.removeDeadInstances);
    if (g_DrawEnabled) {
        Call(s_hooks.drawRoom);
        UpdateActiveLists();
    }
    TimingBar_End();
    TimingBar_Begin(0xFF008080u, "Scroll");
    Call(s_hooks.scrollViews);
    UpdateActiveLists();
    ++g_StepCount;
    TimingBar_End();
}

void Run_Start()
{
    if (g_Running == 0) {
        g_Running = 1;
        StartGame();
    }
    g_Running = 1;
    g_DebuggerPaused = false;
    Mainloop_ResetTiming();
    if (!g_GameHeader.disableDebugger) Runner_StartProfiler();
    InstallDebuggerHooks();
    if (Debug_IsWaitingForDebugger()) {
        Debug_BeginStartupWait();
        g_DebuggerPaused = true;
    }
}

void Runner_StartProfiler()
{
    const char* file = CommandLine_ProfileDumpFile();
    std::string path;
    ProfilerSetup setup;
    if (file && *file) {
        // A bare file name goes into the save folder.
        char* folder = Path_GetDirectory(file);
        const bool bare = !folder || !*folder;
        if (folder) LX_FREE(folder);
        if (bare) {
            char resolved[1024];
            LoadSave_SavePath(resolved, sizeof resolved, file);
            path = resolved;
        } else {
            path = file;
        }
        setup.dumpFile = path.c_str();
        setup.period = g_CommandLine.profileDumpPeriod;
    }
    setup.version2 = Header_IsVersion2();
    setup.gamePath = Runner_GetFirstGamePath();
    Profiler::Init(setup);
}

void StartGame()
{
    if (Header_IsVersion2()) g_FrameRateTimer.SetFrameRate(g_GameHeader.gameSpeed);
    Random_SetSeed(0);
    // Rooms with layers start drawing in the options' start colour; the alpha
    // byte stays as it is.
    if (Header_IsVersion2()) Draw_SetColourWord(g_Options.startDrawColour);
    // The collision pair list depends on the collision-tree mode.
    CollisionTree_SetModeFromOptions();
    ObjectLists_Build();
    g_StepCount = 0;
    if (!(s_hooks.extensionInits ? s_hooks.extensionInits() : Extension_RunInitFunctions())) return;
    Window_SetCursor(g_Options.showCursor ? 0 : -1);
    GR_SetTextureFilter((g_GameHeader.optionFlags & kDisplayInterpolate) != 0);
    // One empty live-room slot per room; every carried instance of an
    // earlier game is destroyed.
    RoomSwitch_Reset();
    RoomArray_SetLength(Room_Count());
    Call(s_hooks.gameStarted);
    // A game waiting for the debugger starts its first room when the debugger
    // resumes it.
    if (!Debug_IsWaitingForDebugger()) StartFirstRoom();
    MemoryManager::PrintTotal();
}

void EndGame()
{
    EndRoom(true);
    RoomArray_FreeAll();
    Room_SetCurrent(nullptr);
    g_RoomIndex = -1;
    if (!(s_hooks.extensionFinals ? s_hooks.extensionFinals() : Extension_RunFinalFunctions())) return;
    Window_SetCursor(0);
    Audio_StopAll(true);
    Text_ResetState();  // the draw colour and alpha too
    GPUState_Reset();
    CollisionTree_Reset();
    Call(s_hooks.gameEnded);
    Call(s_hooks.markRoots);
}

void Game_LoadPending()
{
    g_NewRoom = kRoomChangeNone;
    IO_Clear();
    Call(s_hooks.loadPending);
}
