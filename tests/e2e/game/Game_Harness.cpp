#include "Game_Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <grp.h>
#include <map>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Table.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "library/ini/IniFile.h"
#include "library/maths/Math_Main.h"
#include "platform/Keyboard_Map.h"
#include "platform/Platform_Events.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Mainloop.h"
#include "shell/Platform_Builtins.h"
#include "shell/Runner_Main.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"
#include "render/Window_Views.h"
#include "support/Png_Files.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace gameharness {
namespace {

const Plan* s_plan = nullptr;
FILE* s_probes = nullptr;
int s_frame = 0;
FrameHooks s_original;

void QueueKeys(int frame)
{
    for (const KeyInput& k : s_plan->keys)
        if (k.frame == frame) Platform_QueueKey(k.virtualKey, k.down);
}

// The frame rate the game reads (fps) is counted on the harness's own frame
// clock, which moves one room-speed tick per frame: the frames of each whole
// second of that clock, 0 in the first, as the frame loop counts them on the
// wall clock. Game code that draws random numbers or draws otherwise while
// the rate reads low (the editor's readout) then does the same on a busy
// machine as on an idle one, however fast the frames are really made.
struct FrameClock {
    int64_t micros = 0;
    int64_t second = 0;
    int32_t counted = 0;
    int32_t fps = 0;
};
FrameClock s_frameClock;

void FrameClock_Tick()
{
    FrameClock& c = s_frameClock;
    const int32_t rate = g_FrameTiming.targetRate > 0 ? g_FrameTiming.targetRate : 60;
    c.micros += 1000000 / rate;
    const int64_t whole = c.micros / 1000000;
    if (whole > c.second) {
        c.fps = c.counted;
        c.second = whole;
        c.counted = 0;
    }
    ++c.counted;
    g_FrameTiming.fps = c.fps;
}

// Called by the frame loop after it counted this frame on the wall clock.
void StartFrame()
{
    ++s_frame;
    FrameClock_Tick();
    if (s_original.startFrame) s_original.startFrame();
}

}  // namespace

// Saves the drawn frame through the built-in, as game code would.
void SaveScreen(const std::string& name)
{
    int32_t id = -1;
    if (!Function_Find("screen_save", &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    RValue result, text;
    RValue_SetUndefined(&result);
    RValue_InitString(&text, name.c_str());
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, nullptr, nullptr, 1, &text);
    Builtin_SetCurrent(previous);
    RValue_Release(&text);
    RValue_Release(&result);
}

namespace {

// ---------------------------------------------------------------- play room

using namespace bridge;

constexpr const char* kUsers = "User levels\\";
constexpr const char* kLevel = "[ZQL] 0\\";
constexpr const char* kPassword = " | harness";
constexpr double kPlayRoom = 5;
// The room the start-up loader leaves for: the browser's stand-in takes over there.
constexpr int kRoomAfterLoader = 2;
constexpr int kAnyKey = 32;  // the space bar: the start screen takes any key, the hero reads none of it

std::vector<std::string> s_sounds;  // audio_play_sound calls of this frame
PFUNC_BUILTIN s_playSound = nullptr;

void LoggedPlaySound(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    char line[64];
    std::snprintf(line, sizeof line, "sound %g", argc > 0 ? RValue_GetReal(&args[0]) : -1.0);
    s_sounds.push_back(line);
    s_playSound(result, self, other, argc, args);
}

void LogSounds()
{
    int32_t id = -1;
    if (!Function_Find("audio_play_sound", &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &s_playSound, &count, &flag);
    if (s_playSound && s_playSound != LoggedPlaySound) Function_Replace("audio_play_sound", LoggedPlaySound);
}

int64_t PinnedClock() { return 1234567890; }

void SetText(OwnName v, const char* text)
{
    bridge::Temp t(text);
    Global_Set(v, &t.value);
}

std::string RecordText(const LevelRecordValues& record)
{
    std::string text = "{ ";
    for (const auto& [key, value] : record) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", value);
        text += (text.size() > 2 ? ", \"" : "\"") + key + "\": " + number;
    }
    return text + " }";
}

void WriteLevel(const PlayLevel& level)
{
    bridge::Temp users;
    Global_GetElement(OWN_directory, 0, &users.value);
    const char* base = RValue_GetStringText(&users.value);
    const std::string folder = std::string(base ? base : kUsers) + kLevel;
    IniFile header;
    header.Write("Controllers", "Password", kPassword);
    header.Write("Controllers", "Obj_nmb", std::to_string(level.records.size()).c_str());
    header.Write("Controllers", "Saved", "1");
    LevelHeader_Write(folder + "data.zqd", &header);
    std::vector<std::string> texts;
    for (const LevelRecordValues& r : level.records) texts.push_back(RecordText(r));
    Level_WriteRecords(folder, texts, kPassword);
}

// The browser's part, when the room after the start-up loader starts: the
// level written into the player's folder (directory[0], beside the game's
// data file) and named, the player's look and particle settings as the
// level's fields give them, then the play room.
void EnterPlayRoom(const PlayLevel& level)
{
    SetText(OWN_hex_col, level.hexColour.c_str());
    Global_SetReal(OWN_spr_player, level.skin);
    Global_SetReal(OWN_hide_particles, level.hideParticles);
    SetText(OWN_level_name, kLevel);
    WriteLevel(level);
    CallDo(nullptr, nullptr, FN_room_goto, kPlayRoom);
}

bool s_leftForPlay = false;
int s_playFirstFrame = -1;

void RoomStarted(int index, bool)
{
    if (!s_plan || !s_plan->play) return;
    if (s_leftForPlay || index != kRoomAfterLoader) return;
    s_leftForPlay = true;
    EnterPlayRoom(*s_plan->play);
}

void PlayRoomFrame(int frame)
{
    for (const std::string& line : s_sounds) Probe(line);
    s_sounds.clear();
    if (frame == 1) LogSounds();
    if (g_RoomIndex != kPlayRoom) return;
    if (s_playFirstFrame < 0 && (!s_plan->playFrom || s_plan->playFrom())) s_playFirstFrame = frame;
}

constexpr const char* kKilledLine = "killed at frame ";

// StartAttempt's key goes up in the frame after the one it went down in.
int s_anyKeyUpFrame = -1;
void ReleaseAnyKey()
{
    if (s_frame != s_anyKeyUpFrame) return;
    Platform_QueueKey(kAnyKey, false);
    s_anyKeyUpFrame = -1;
}

void EndFrame(bool present)
{
    Probe("frame " + std::to_string(s_frame) + " room " + std::to_string(g_RoomIndex));
    if (s_plan->play) PlayRoomFrame(s_frame);
    if (s_plan->probe) s_plan->probe(s_frame);
    for (int f : s_plan->saveFrames)
        if (f == s_frame) SaveScreen("frame_" + std::to_string(f) + ".png");
    std::fflush(s_probes);
    if (s_plan->killFrame == s_frame) Kill();
    if (s_original.endFrame) s_original.endFrame(present);
    // The keys of the next frame arrive with this frame's messages.
    QueueKeys(s_frame + 1);
    ReleaseAnyKey();
    if (s_plan->play && s_plan->playFrames > 0) {
        if (s_playFirstFrame > 0 && s_frame - s_playFirstFrame + 1 >= s_plan->playFrames) g_Running = 0;
    } else if (s_frame >= s_plan->lastFrame) {
        g_Running = 0;
    }
}

// Stand-ins for the pinned names the engine does not register yet, so that
// the game's start-up runs; a pinned name without one is left unbound.
void NewArray(RValue& result, CInstance*, CInstance*, int, RValue*) { ReturnRealArray(result, 0, nullptr); }

void RegisterStandIns()
{
    for (const std::string& name : PinnedUnboundNames())
        if (name == "@@NewLXSArray@@") Function_Add(name.c_str(), NewArray, 0, 0);
}

// The user "nobody": its own files only, no other privilege.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

int GiveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // An entry that cannot be given is left to the test to notice.
    if (lchown(path, kOrdinaryUser, kOrdinaryGroup) != 0) return 0;
    return 0;
}

void RunAsOrdinaryUser(const fs::path& folder)
{
    if (geteuid() != 0) return;
    nftw(folder.c_str(), GiveEntry, 16, FTW_PHYS);
    if (setgroups(0, nullptr) != 0 || setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0) _exit(125);
}

// A fault in the child leaves its signal and the stack it happened on in
// out.txt, then ends the child by the same signal, so a crash a test meets
// once in many runs says where it was.
void OnChildFault(int sig)
{
    char line[] = "harness: the child faulted with signal 00\n";
    line[sizeof line - 4] = static_cast<char>('0' + sig / 10 % 10);
    line[sizeof line - 3] = static_cast<char>('0' + sig % 10);
    if (write(2, line, sizeof line - 1) < 0) {}
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    signal(sig, SIG_DFL);
    raise(sig);
}

void ReportChildFaults()
{
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the handler
    struct sigaction sa{};
    sa.sa_handler = OnChildFault;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
}

[[noreturn]] void Child(const Plan& plan, const fs::path& folder)
{
    EnterRunFolder(folder);
    ReportChildFaults();
    s_plan = &plan;
    s_probes = std::fopen((folder / "probes.txt").c_str(), "w");
    if (plan.unprivileged) RunAsOrdinaryUser(folder);
    CompiledCode_SetFiller(Bridge_FillCompiledCode);
    RegisterStandIns();
    s_original = Mainloop_Hooks();
    FrameHooks hooks = s_original;
    hooks.wait = nullptr;  // as fast as the frames can be made
    hooks.startFrame = StartFrame;
    hooks.endFrame = EndFrame;
    Mainloop_SetHooks(&hooks);
    std::string game = LX_GAME_DATA_FILE;
    if (plan.play) {
        // The player's levels live beside the data file: links to it and to
        // the extension libraries beside it, in the run's folder, keep each
        // run's levels its own.
        std::error_code ec;
        const fs::path data = fs::absolute(LX_GAME_DATA_FILE);
        for (const auto& entry : fs::directory_iterator(data.parent_path(), ec))
            if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), folder / entry.path().filename(), ec);
        ec.clear();
        fs::create_symlink(data, folder / "data.win", ec);
        if (!ec) game = (folder / "data.win").string();
        static const RoomSwitchHooks kRoomHooks{RoomStarted, nullptr};
        Room_SetSwitchHooks(&kRoomHooks);
    }
    if (plan.play || plan.fixedSeed) Math_SetRandomizeClock(PinnedClock);
    std::vector<std::string> words = {"ludaxis", "-game", game, "-noerrors"};
    words.insert(words.end(), plan.arguments.begin(), plan.arguments.end());
    // A level is played in the data file's own window size, as its frames
    // are read, never over the whole display.
    if (plan.play && std::find(words.begin(), words.end(), "-inawindow") == words.end())
        words.push_back("-inawindow");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int code = Runner_Main(static_cast<int>(words.size()), argv.data());
    std::fflush(nullptr);
    _exit(code);
}

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

void EnterRunFolder(const fs::path& folder)
{
    const int out = open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
}

void StartAttempt()
{
    Platform_QueueKey(kAnyKey, true);
    s_anyKeyUpFrame = s_frame + 1;
}

bool AttemptStarted()
{
    bridge::Temp started, pause;
    Global_Get(OWN_lvl_start, &started.value);
    Global_Get(OWN_pause, &pause.value);
    const auto number = [](const RValue& v) { return v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL; };
    return number(started.value) && number(pause.value) && started.Real() == 1 && pause.Real() == 0;
}

void Key(int virtualKey, bool down) { Platform_QueueKey(virtualKey, down); }

void Kill()
{
    // Only the harness's own lines reach their files: whatever the game has
    // buffered is lost, as in a power cut.
    Probe(kKilledLine + std::to_string(s_frame));
    if (s_probes) std::fflush(s_probes);
    std::fflush(stdout);
    std::fflush(stderr);
    raise(SIGKILL);
    _exit(137);  // not reached: SIGKILL cannot be caught
}

namespace {

// Pointer devices the plan holds, put into the input state after each
// step's merge of the window's input.
struct HeldPointer {
    bool set = false;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
};
HeldPointer s_pointers[2];
void (*s_ioUpdate)() = nullptr;

void PointerUpdate()
{
    if (s_ioUpdate) s_ioUpdate();
    for (int d = 0; d < 2; ++d) {
        HeldPointer& p = s_pointers[d];
        if (!p.set) continue;
        // The GUI point back to window pixels through the GUI's mapping of
        // this step (the window may still be taking its size).
        const float* m = Gui_WindowToGui();
        const double wx = m[0] != 0 ? (p.x - m[12]) / m[0] : p.x, wy = m[5] != 0 ? (p.y - m[13]) / m[5] : p.y;
        IO_SetDevicePosition(d, int(std::lround(wx)), int(std::lround(wy)));
        // Down is state the merge keeps: a lifted pointer clears it.
        if (!p.down) IO_ClearButton(1, d);
        IO_AddButtonFlags(1, d, p.down && !p.wasDown, p.down, !p.down && p.wasDown);
        p.wasDown = p.down;
    }
}

}  // namespace

void Pointer(int device, int x, int y, bool down)
{
    if (device < 0 || device > 1) return;
    StepHooks hooks = Step_Hooks();
    if (hooks.ioUpdate != PointerUpdate) {
        s_ioUpdate = hooks.ioUpdate;
        hooks.ioUpdate = PointerUpdate;
        Step_SetHooks(&hooks);
    }
    HeldPointer& p = s_pointers[device];
    p.set = true;
    p.x = x;
    p.y = y;
    p.down = down;
}

void Save(int frame) { SaveScreen("frame_" + std::to_string(frame) + ".png"); }

void Probe(const std::string& line)
{
    if (s_probes) std::fprintf(s_probes, "%s\n", line.c_str());
}

std::vector<std::string> Result::At(int frame) const
{
    std::vector<std::string> lines;
    const std::string head = "frame " + std::to_string(frame) + " ";
    bool inside = false;
    for (const std::string& p : probes) {
        if (p.rfind("frame ", 0) == 0) {
            inside = p.rfind(head, 0) == 0;
            continue;
        }
        if (inside) lines.push_back(p);
    }
    return lines;
}

namespace {

// Waits for the child to end (true) or kills it at the time bound (false).
bool WaitFor(pid_t pid, double seconds, int* status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The frame a self-killed child named in its last probe line (0: none, as
// when something else killed it).
int KilledFrame(const std::vector<std::string>& probes)
{
    const std::string head = kKilledLine;
    if (probes.empty() || probes.back().rfind(head, 0) != 0) return 0;
    return std::atoi(probes.back().c_str() + head.size());
}

}  // namespace

Result Run(const Plan& plan)
{
    Result r;
    char folderTemplate[] = "/tmp/lx_game_e2e_XXXXXX";
    std::error_code ec;
    if (!plan.folder.empty()) fs::create_directories(plan.folder, ec);
    r.folder = plan.folder.empty() ? fs::path(mkdtemp(folderTemplate)) : plan.folder;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) Child(plan, r.folder);
    int status = 0;
    r.ended = WaitFor(pid, plan.seconds, &status);
    r.exitCode = r.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = r.ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = ReadText(r.folder / "out.txt");
    std::istringstream probes(ReadText(r.folder / "probes.txt"));
    for (std::string line; std::getline(probes, line);) r.probes.push_back(line);
    if (r.ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) r.killedAt = KilledFrame(r.probes);
    return r;
}

std::vector<std::string> PinnedUnboundNames()
{
    std::vector<std::string> names;
    std::istringstream in(ReadText(LX_GAME_UNBOUND_FILE));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// ---------------------------------------------------------------- mouse

namespace {

// The window point of a GUI point: the transform is affine per axis, so two
// points give its inverse.
void WindowPointOf(double guiX, double guiY, int* x, int* y)
{
    float ox = 0, oy = 0, ux = 0, uy = 0;
    GUI_WindowToGui(0, 0, &ox, &oy);
    GUI_WindowToGui(1000, 1000, &ux, &uy);
    const double sx = (ux - ox) / 1000.0, sy = (uy - oy) / 1000.0;
    *x = sx != 0 ? int(std::lround((guiX - ox) / sx)) : int(guiX);
    *y = sy != 0 ? int(std::lround((guiY - oy) / sy)) : int(guiY);
}

}  // namespace

void MouseTo(double guiX, double guiY)
{
    int x = 0, y = 0;
    WindowPointOf(guiX, guiY, &x, &y);
    Platform_QueueMouseMove(x, y);
}

void MouseButton(double guiX, double guiY, bool down)
{
    int x = 0, y = 0;
    WindowPointOf(guiX, guiY, &x, &y);
    Platform_QueueMouseMove(x, y);
    Platform_QueueMouseButton(1, down, x, y);
}

namespace {
std::map<int, std::pair<double, double>> s_clickUps;
}  // namespace

void ClickAt(int frame, double guiX, double guiY)
{
    MouseButton(guiX, guiY, true);
    s_clickUps[frame + 1] = {guiX, guiY};
}

void ClickUps(int frame)
{
    const auto it = s_clickUps.find(frame);
    if (it == s_clickUps.end()) return;
    MouseButton(it->second.first, it->second.second, false);
    s_clickUps.erase(it);
}

PFUNC_BUILTIN BuiltinRoutine(const char* name)
{
    int32_t id = -1;
    if (!Function_Find(name, &id) || id < 0) return nullptr;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    return routine;
}

std::string All(const Result& r)
{
    std::string all;
    // A crash's own lines first: a long run's output is often shown cut.
    if (r.signal != 0) {
        all = "ended by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")\n";
        const size_t fault = r.out.find("harness: the child faulted");
        if (fault != std::string::npos) all += r.out.substr(fault) + "\n";
    }
    for (const std::string& l : r.probes) all += l + "\n";
    return all + r.out;
}

std::string Find(const Result& r, const std::string& head)
{
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) return p.substr(head.size());
    return "none";
}

std::map<std::string, std::string> ProbeWords(const std::string& line)
{
    std::map<std::string, std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return words;
}

// ---------------------------------------------------------------- scripts

namespace {

constexpr int kBackspace = 8;

// What a script's run does at the end of each frame, in the child.
class ScriptPlayer {
public:
    ScriptPlayer(const Script& script, std::function<void(const std::string&)> onShot)
        : m_events(script.events), m_onShot(std::move(onShot))
    {
    }
    void operator()(int frame);

private:
    bool Due(const ScriptEvent& e, int frame);
    void Act(const ScriptEvent& e);
    void Button(int button, bool down);

    std::vector<ScriptEvent> m_events;
    std::function<void(const std::string&)> m_onShot;
    size_t m_next = 0;
    int m_anchor = 0;
    double m_x = 0, m_y = 0;
    bool m_ended = false;
};

// Typed text in pieces one text event holds, never splitting a character.
void TypeText(const std::string& text)
{
    constexpr size_t kPiece = 31;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.size(), at + kPiece);
        while (end < text.size() && end > at + 1 && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
        Platform_QueueText(text.substr(at, end - at).c_str());
        at = end;
    }
}

void CountList(const CInstanceList& list, std::map<int32_t, int>* counts)
{
    for (CInstance* i = list.first; i; i = i->m_roomNext) ++(*counts)[i->m_objectIndex];
}

void ProbeState(const std::string& name)
{
    std::map<int32_t, int> counts;
    if (g_RunRoom) {
        CountList(g_RunRoom->m_Active, &counts);
        CountList(g_RunRoom->m_Deactive, &counts);
    }
    const int width = g_RunRoom ? g_RunRoom->m_width : 0, height = g_RunRoom ? g_RunRoom->m_height : 0;
    Probe(name + " room " + std::to_string(g_RoomIndex) + " " + std::to_string(width) + "x" + std::to_string(height));
    int total = 0;
    for (const auto& [object, n] : counts) total += n;
    Probe(name + " instances " + std::to_string(total));
    for (const auto& [object, n] : counts) {
        const CObject* o = Object_FindByIndex(object);
        const std::string objectName = o && o->m_pName ? o->m_pName : std::to_string(object);
        Probe(name + " object " + objectName + " " + std::to_string(n));
    }
}

bool ScriptPlayer::Due(const ScriptEvent& e, int frame)
{
    if (frame < m_anchor + e.frame) return false;
    if (e.command != ScriptCommand::WaitRoom) return true;
    if (g_RoomIndex != e.number) return false;
    m_anchor = frame;
    return true;
}

void ScriptPlayer::Button(int button, bool down)
{
    int x = 0, y = 0;
    WindowPointOf(m_x, m_y, &x, &y);
    Platform_QueueMouseButton(button, down, x, y);
}

void ScriptPlayer::Act(const ScriptEvent& e)
{
    switch (e.command) {
    case ScriptCommand::Move: m_x = e.x, m_y = e.y, MouseTo(e.x, e.y); break;
    case ScriptCommand::Down: Button(e.number, true); break;
    case ScriptCommand::Up: Button(e.number, false); break;
    case ScriptCommand::Wheel:
        for (int n = 0; n < std::abs(e.number); ++n) (e.number > 0 ? IO_OnWheelUp : IO_OnWheelDown)(0, 0, 0, nullptr);
        break;
    case ScriptCommand::KeyDown: Platform_QueueKey(e.number, true); break;
    case ScriptCommand::KeyUp: Platform_QueueKey(e.number, false); break;
    case ScriptCommand::Type: TypeText(e.text); break;
    case ScriptCommand::Erase:
        for (int n = 0; n < e.number; ++n) Platform_QueueKey(kBackspace, true), Platform_QueueKey(kBackspace, false);
        break;
    case ScriptCommand::Shot:
        Probe("shot " + e.text);
        if (m_onShot) m_onShot(e.text);
        SaveScreen(e.text + ".png");
        break;
    case ScriptCommand::Probe: ProbeState(e.text); break;
    case ScriptCommand::Kill: Kill();
    case ScriptCommand::Quit: Platform_PostQuit(); break;
    case ScriptCommand::WaitRoom: Probe("waited for room " + std::to_string(e.number)); break;
    }
}

void ScriptPlayer::operator()(int frame)
{
    while (m_next < m_events.size() && Due(m_events[m_next], frame)) Act(m_events[m_next++]);
    if (m_next == m_events.size() && !m_ended) {
        m_ended = true;
        Probe("script end");
    }
}

}  // namespace

// ---------------------------------------------------------------- frames

const uint8_t* FrameImage::At(double guiX, double guiY) const
{
    const double scale = width / 480.0;
    const long x = std::lround(std::floor(guiX * scale)), y = std::lround(std::floor(guiY * scale));
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
}

bool FrameImage::Near(double guiX, double guiY, int r, int g, int b, int tolerance) const
{
    const uint8_t* p = At(guiX, guiY);
    return p && std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

std::string FrameImage::Rgb(double guiX, double guiY) const
{
    const uint8_t* p = At(guiX, guiY);
    if (!p) return "outside";
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

bool Frame_Load(const fs::path& png, FrameImage* frame)
{
    frame->rgba = pngfiles::Read(png.string(), &frame->width, &frame->height);
    return !frame->rgba.empty() && frame->width > 0 && frame->height > 0;
}

namespace {

struct GuiRect {
    double x1, y1, x2, y2;
};

// Where the wall clock shows, in GUI pixels: the editor's FPS readout (at
// 15, 35, half size, shaken by up to 2 pixels when slow), the loading
// screen's rate warning (a half-size line centred at the top) and the
// size and date line at the foot of each of the five rows a settled list
// shows (rows 55 apart from y 5, the line ending at the row's foot).
std::vector<GuiRect> MaskRects(unsigned masks)
{
    std::vector<GuiRect> rects;
    if (masks & kMaskFps) rects.push_back({10, 31, 80, 44});
    if (masks & kMaskRate) rects.push_back({0, 0, 480, 22});
    if (masks & kMaskRows)
        for (int i = 0; i < 5; ++i) rects.push_back({72, 38.0 + 55 * i, 408, 54.0 + 55 * i});
    return rects;
}

bool Masked(const std::vector<GuiRect>& rects, double gx, double gy)
{
    for (const GuiRect& r : rects)
        if (gx >= r.x1 && gx < r.x2 && gy >= r.y1 && gy < r.y2) return true;
    return false;
}

// The pixels over 2 units apart on a channel, outside the masks.
size_t Differing(const FrameImage& got, const FrameImage& want, unsigned masks, std::string* first)
{
    const std::vector<GuiRect> rects = MaskRects(masks);
    const double scale = got.width / 480.0;
    size_t differing = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const size_t i = (size_t(y) * size_t(got.width) + size_t(x)) * 4;
            bool apart = false;
            for (int c = 0; c < 4; ++c) apart = apart || std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])) > 2;
            if (!apart || Masked(rects, x / scale, y / scale)) continue;
            if (differing++ == 0) *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return differing;
}

}  // namespace

std::string Frame_CompareWithReference(const fs::path& frame, const fs::path& reference, unsigned masks)
{
    FrameImage got, want;
    if (!Frame_Load(frame, &got)) return "no frame " + frame.string();
    // This run's frame beside the reference, for a person to look at.
    const auto forReview = [&] {
        fs::path review = reference;
        review.replace_extension(".new.png");
        std::error_code ec;
        fs::create_directories(review.parent_path(), ec);
        fs::copy_file(frame, review, fs::copy_options::overwrite_existing, ec);
        return "; this run's frame is " + review.string() + " for review";
    };
    if (!fs::exists(reference)) return "no reference " + reference.string() + forReview();
    if (!Frame_Load(reference, &want)) return "unreadable reference " + reference.string();
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " against " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    std::string first;
    const size_t differing = Differing(got, want, masks, &first);
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ from " + reference.string() + ", the first at " + first +
           forReview();
}

void Editor_MarkHintSeen()
{
    bridge::Temp file("User_data.zqx"), section("editor_settings"), key("init"), value(1), r;
    bridge::Call(nullptr, nullptr, bridge::FN_ini_open, &r.value, &file.value);
    bridge::Call(nullptr, nullptr, bridge::FN_ini_write_real, &r.value, &section.value, &key.value, &value.value);
    bridge::Call(nullptr, nullptr, bridge::FN_ini_close, &r.value);
}

void Level_WriteSaved(const std::string& folder, const std::string& name, const std::vector<std::string>& records,
                      const std::string& password, const char* version)
{
    const int64_t size = Level_WriteRecords(folder, records, password);
    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Data", "Level_size", Level_RealText(double(size)).c_str());
    if (version) header.Write("Controllers", "LX_version", version);
    header.Write("Controllers", "Obj_nmb", Level_RealText(double(records.size())).c_str());
    header.Write("Controllers", "Password", password.c_str());
    header.Write("Controllers", "Saved", Level_RealText(1).c_str());
    LevelHeader_Write(folder + "data.zqd", &header);
}

Plan Script_Plan(const Script& script, int lastFrame, std::function<void(const std::string&)> onShot)
{
    Plan plan;
    plan.lastFrame = lastFrame;
    plan.fixedSeed = true;
    plan.arguments = {"-inawindow"};  // the data file's own window size, never the whole screen
    plan.probe = ScriptPlayer(script, std::move(onShot));
    return plan;
}

}  // namespace gameharness
