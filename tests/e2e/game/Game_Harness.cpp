#include "Game_Harness.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include "bridge/Bridge_Table.h"
#include "platform/Keyboard_Map.h"
#include "platform/Platform_Events.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Main.h"
#include "shell/Runner_State.h"
#include "world/Room_Switch.h"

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

void StartFrame()
{
    ++s_frame;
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

void EndFrame(bool present)
{
    Probe("frame " + std::to_string(s_frame) + " room " + std::to_string(g_RoomIndex));
    if (s_plan->probe) s_plan->probe(s_frame);
    for (int f : s_plan->saveFrames)
        if (f == s_frame) SaveScreen("frame_" + std::to_string(f) + ".png");
    std::fflush(s_probes);
    if (s_original.endFrame) s_original.endFrame(present);
    // The keys of the next frame arrive with this frame's messages.
    QueueKeys(s_frame + 1);
    if (s_frame >= s_plan->lastFrame) g_Running = 0;
}

// Stand-ins for the pinned names the engine does not register yet, so that
// the game's start-up runs; a pinned name without one is left unbound.
void NewArray(RValue& result, CInstance*, CInstance*, int, RValue*) { ReturnRealArray(result, 0, nullptr); }

void RegisterStandIns()
{
    for (const std::string& name : PinnedUnboundNames())
        if (name == "@@NewLXSArray@@") Function_Add(name.c_str(), NewArray, 0, 0);
}

[[noreturn]] void Child(const Plan& plan, const fs::path& folder)
{
    const int out = open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    s_plan = &plan;
    s_probes = std::fopen((folder / "probes.txt").c_str(), "w");
    CompiledCode_SetFiller(Bridge_FillCompiledCode);
    RegisterStandIns();
    s_original = Mainloop_Hooks();
    FrameHooks hooks = s_original;
    hooks.wait = nullptr;  // as fast as the frames can be made
    hooks.startFrame = StartFrame;
    hooks.endFrame = EndFrame;
    Mainloop_SetHooks(&hooks);
    std::vector<std::string> words = {"ludaxis", "-game", LX_GAME_DATA_FILE, "-noerrors"};
    words.insert(words.end(), plan.arguments.begin(), plan.arguments.end());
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

Result Run(const Plan& plan)
{
    Result r;
    char folderTemplate[] = "/tmp/lx_game_e2e_XXXXXX";
    r.folder = mkdtemp(folderTemplate);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) Child(plan, r.folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(plan.seconds);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.exitCode = r.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(r.folder / "out.txt");
    std::istringstream probes(ReadText(r.folder / "probes.txt"));
    for (std::string line; std::getline(probes, line);) r.probes.push_back(line);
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

}  // namespace gameharness
