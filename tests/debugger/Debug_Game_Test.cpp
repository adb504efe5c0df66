// The debugger against a running game: a byte-code game started in this
// process with the debugger's server open, the real frame loop on the main
// thread, and our debugger client on a thread of its own talking over
// loopback as a debugger program does. It pauses the game, sets a breakpoint,
// steps, reads a variable, resumes and quits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Debug_Client.h"
#include "datafile/Assembler.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "net/Network_Address.h"
#include "net/Network_Main.h"
#include "net/Network_Server.h"
#include "platform/Platform_Sockets.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "support/Console_Recorder.h"
#include "support/Runner_Game.h"
#include "world/Room_Switch.h"
#include "world/Step_Events.h"
#include "library/file/LoadSave.h"

using dbgclient::Reply;
using dbgclient::Request;

namespace {
constexpr uint32_t kLoopback = 0x7F000001;
constexpr int32_t kCounterId = 100001;
constexpr uint64_t kStepCode = uint64_t(1 + 1) << 32;  // code index 1: the Step event
// Words of the instance record before its own variables (version-2 games).
constexpr int kRecordWords = 80;

// The Step event's source "count = count + 1;\ntotal = count;\n": its
// second line starts at character 19.
const std::vector<std::string> kStepAsm = {".pos 0",   "push.v $count$ #-1", "push.i 1",
                                           "conv.i.v", "add.v.v",            "pop.v.v $count$ #-1",
                                           ".pos 19",  "push.v $count$ #-1", "pop.v.v $total$ #-5"};

std::string Lines(const std::vector<std::string>& lines, const char* sep)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? sep : "") + lines[i];
    return out;
}

// The byte offset where the second source line starts.
uint32_t SecondLineOffset()
{
    datafile::SAssembly a;
    std::string error;
    const bool ok =
        datafile::Assembler_Assemble(Lines(kStepAsm, "\n"), 17, [](std::string_view) { return 0; }, a, error);
    EXPECT_TRUE(ok) << error;
    for (const datafile::SLineEntry& e : a.lines)
        if (e.sourcePosition == 19) return e.codeOffset;
    return 0;
}

std::string Manifest()
{
    return std::string(R"({
 "header": {"game_name": "debugger_game", "display_name": "Debugger", "room_order": [0], "major_version": 2,
            "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "variable_counts": {"globals": 1, "instances": 1, "locals": 0},
 "variables": [{"name": "count", "scope": -1, "slot": 0}, {"name": "total", "scope": -5, "slot": 0}],
 "code": [
  {"name": "lxs_Object_obj_counter_Create_0", "asm": ["push.i 0", "conv.i.v", "pop.v.v $count$ #-1"]},
  {"name": "lxs_Object_obj_counter_Step_0", "asm": [")") +
           Lines(kStepAsm, "\", \"") + R"("]}
 ],
 "objects": [{"name": "obj_counter", "events": [{"type": "create", "code": 0}, {"type": "step", "code": 1}]}],
 "rooms": [{"name": "rm_main", "width": 64, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}],
 "debug_info": {"sources": [{"code": 1, "text": "count = count + 1;\ntotal = count;\n"}]}
})";
}

// The debugger program: a blocking client on its own thread.
class CDebuggerClient {
public:
    explicit CDebuggerClient(int port) : m_port(port) {}
    ~CDebuggerClient()
    {
        if (m_peer >= 0) Sock_ShutdownClose(m_peer);
    }
    bool Connect()
    {
        m_peer = Sock_CreateTcp();
        if (Sock_Connect(m_peer, kLoopback, m_port) != 0) return false;
        if (Receive(kServerGreetingSize).size() != size_t(kServerGreetingSize)) return false;
        Request answer(0);
        answer.bytes.clear();
        answer.U32(kHandshakeAnswerA).U32(kHandshakeAnswerB).U32(kHandshakeAnswerSize).U32(0);
        Send(answer.bytes);
        return Receive(kHandshakeReplySize).size() == size_t(kHandshakeReplySize);
    }
    void Send(const std::vector<uint8_t>& bytes) { Sock_Send(m_peer, bytes.data(), int(bytes.size())); }
    // One whole reply, positioned after its 12-byte header.
    Reply Ask(const std::vector<uint8_t>& request)
    {
        Send(request);
        std::vector<uint8_t> head = Receive(8);
        Reply h(head);
        h.U32();
        const uint32_t total = h.U32();
        if (head.size() == 8 && total > 8) {
            const std::vector<uint8_t> rest = Receive(total - 8);
            head.insert(head.end(), rest.begin(), rest.end());
        }
        return Reply(head, 12);
    }
    bool Paused() { return Ask(Request(1).U32(0).U32(0).Done()).U32() == 1; }
    bool WaitPaused(bool paused)
    {
        for (int i = 0; i < 200; ++i) {
            if (Paused() == paused) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The counter's instance variable `count` from its instance record.
    double Count()
    {
        Reply r = Ask(Request(7).U32(1).U32(kCounterId).Done());
        if (r.U32() != 1 || r.U32() != uint32_t(kCounterId) || r.U32() != 1) return -1;
        for (int i = 0; i < kRecordWords; ++i) r.U32();
        const uint32_t n = r.U32();
        for (uint32_t i = 0; i < n && !r.short_read; ++i) {
            const uint32_t id = r.U32();
            const uint32_t kind = r.U32();
            const uint64_t bits = r.U64();
            double d = 0;
            std::memcpy(&d, &bits, 8);
            if (id == 100000 && kind == 0) return d;
        }
        return -1;
    }
    // Where the paused frame stands: code handle and byte offset.
    std::pair<uint64_t, uint32_t> Where()
    {
        Reply r = Ask(Request(11).U32(0).Done());
        if (r.U32() != 1) return {0, 0};
        r.U32();
        r.U64();
        const uint64_t code = r.U64();
        return {code, r.U32()};
    }
    void Close()
    {
        Sock_ShutdownClose(m_peer);
        m_peer = -1;
    }

private:
    std::vector<uint8_t> Receive(size_t n)
    {
        std::vector<uint8_t> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            if (Sock_Wait(m_peer, true, false, 20) <= 0) continue;
            uint8_t buf[4096];
            const int r = Sock_Recv(m_peer, buf, int(std::min(sizeof buf, n - got.size())));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    int m_port;
    SocketHandle m_peer = -1;
};

std::vector<uint8_t> Assemble(const std::string& source)
{
    datafile::SAssembly a;
    std::string error;
    EXPECT_TRUE(datafile::Assembler_Assemble(source, 17, [](std::string_view) { return 0; }, a, error)) << error;
    return a.bytecode;
}

// A code blob as the debugger sends it: name, code, one variable group (the
// variable named at byte offset 0 of the code unless told otherwise), no
// functions, no strings.
std::vector<uint8_t> Blob(const std::string& source, const std::string& variable, uint32_t scope,
                          uint32_t offset = 0)
{
    const std::vector<uint8_t> code = Assemble(source);
    Request r(0);
    r.bytes.clear();
    r.Str("expr").U32(uint32_t(code.size()));
    r.bytes.insert(r.bytes.end(), code.begin(), code.end());
    if (variable.empty()) r.U32(0);
    else r.U32(1).Str(variable).U32(1).U32(scope).U32(offset);
    r.U32(0).U32(0).U32(0);
    return r.bytes;
}

// A blob whose code pushes a text of its own: the client sends the text and
// the place of the push's operand, so the watch answers with that text.
std::vector<uint8_t> TextBlob(const std::string& text)
{
    const std::vector<uint8_t> code = Assemble("push.s \"placeholder\"\nconv.s.v");
    Request r(0);
    r.bytes.clear();
    r.Str("text").U32(uint32_t(code.size()));
    r.bytes.insert(r.bytes.end(), code.begin(), code.end());
    r.U32(0).U32(0).U32(1).Str(text).U32(1).U32(4);
    return r.bytes;
}

Request& Append(Request& r, const std::vector<uint8_t>& bytes)
{
    r.bytes.insert(r.bytes.end(), bytes.begin(), bytes.end());
    return r;
}

// A value of a reply: its kind word and, for numbers and strings, what it holds.
struct Value {
    uint32_t kind = 0xFFFFFFFF;
    double number = 0;
    std::string text;
};
Value ReadValue(Reply& r)
{
    Value v;
    v.kind = r.U32();
    if (v.kind == 0) {
        const uint64_t bits = r.U64();
        std::memcpy(&v.number, &bits, 8);
    } else if (v.kind == 1) {
        v.text = r.Str();
    }
    return v;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Findings {
    bool connected = false;
    double atPause = -1, stillPaused = -1, afterResume = -1;
    bool stoppedAtBreakpoint = false;
    std::pair<uint64_t, uint32_t> breakAt, stepAt;
    double atBreak = -1, atStep = -1, atEnd = -1;
    uint32_t watchCount = 0, firstId = 0, secondId = 0, thirdId = 0, fourthId = 0;
    Value total, unsetRead, outside, ownText;
    bool pausedAtHalf = true, pausedAbove = false;
    std::vector<uint32_t> tags;
    std::string stepName, objectName, createName;
    uint32_t stepLength = 0, objectCount = 0, createCode = 0, stepCode = 0, timelines = 99;
    uint64_t createHandle = 0, stepHandle = 0;
    std::string globalNameBefore;
    uint32_t globalNameAfter = 99;
    uint32_t debugInfoLength = 0;
    int32_t textureSlots = -1, applicationSurface = -2, imageSurface = -2;
    uint32_t surfaceCount = 0, imageWidth = 0, imageHeight = 0, imageBytes = 0;
    size_t pixelBytesLeft = 0;
    double beforeHalf = -1, afterHalf = -1;
};

// Four watches while no script is paused: a global, an instance variable the
// throw-away instance does not have, a patch outside the code, and a text of
// the watch's own.
void Watch(CDebuggerClient& c, Findings* f)
{
    Request w(10);
    w.U32(4).U32(7);
    Append(w, Blob("push.v $=0$ #-5", "total", 0)).U32(8);
    Append(w, Blob("push.v $=0$ #-1", "count", 1)).U32(9);
    Append(w, Blob("push.v $=0$ #-5", "total", 0, 400)).U32(10);
    Append(w, TextBlob("watched text"));
    Reply r = c.Ask(w.Done());
    f->watchCount = r.U32();
    f->firstId = r.U32();
    f->total = ReadValue(r);
    f->secondId = r.U32();
    f->unsetRead = ReadValue(r);
    f->thirdId = r.U32();
    f->outside = ReadValue(r);
    f->fourthId = r.U32();
    f->ownText = ReadValue(r);
}

// Sections of command 2 up to the objects, then the tags of the rest.
void ReadStructure(Reply& r, Findings* f)
{
    f->tags.push_back(r.U32());
    r.U32();
    r.U32();
    f->tags.push_back(r.U32());
    const uint32_t units = r.U32();
    for (uint32_t i = 0; i < units; ++i) {
        const uint32_t index = r.U32();
        const std::string name = r.Str();
        const uint32_t length = r.U32();
        r.pos += (length + 3) / 4 * 4;
        if (index == 1) f->stepName = name, f->stepLength = length;
    }
    f->tags.push_back(r.U32());
    f->objectCount = r.U32();
    for (int i = 0; i < 6; ++i) r.U32();
    f->objectName = r.Str();
    for (uint32_t group = 0; group < 15; ++group) {
        const uint32_t n = r.U32();
        for (uint32_t k = 0; k < n; ++k) {
            r.U32();
            const uint32_t code = r.U32();
            const uint64_t handle = r.U64();
            const std::string name = r.Str();
            if (group == 0) f->createCode = code, f->createHandle = handle, f->createName = name;
            if (group == 3) f->stepCode = code, f->stepHandle = handle;
        }
    }
    // The remaining tags, found in order in the rest of the packet.
    for (uint32_t tag : {0x53435254u, 0x46554E43u, 0x43434F44u, 0x544D4C4Eu}) {
        bool found = false;
        while (!found && r.Left() >= 4) {
            found = r.U32() == tag;
            if (!found) r.pos -= 3;
        }
        if (found) f->tags.push_back(tag);
    }
    f->timelines = r.Left() == 4 ? r.U32() : 99;
}

// The global list of command 11 while running: the name of the one global
// before and after the structure dump made the sent-name table.
void GlobalName(CDebuggerClient& c, bool before, Findings* f)
{
    Reply r = c.Ask(Request(11).U32(0x08).Done());
    r.U32();
    if (r.U32() != 1 || r.U32() != 0) return;
    if (before) f->globalNameBefore = r.Str();
    else f->globalNameAfter = r.U32();
}

void Structure(CDebuggerClient& c, Findings* f)
{
    GlobalName(c, true, f);
    Reply r = c.Ask(Request(2).Done());
    r.pos = 8;
    if (r.U32() == 2) ReadStructure(r, f);
    GlobalName(c, false, f);
    Reply info = c.Ask(Request(21).Done());
    info.pos = 4;
    f->debugInfoLength = info.U32();
}

// While paused: the surface list of the state block, then the application
// surface's pixels read back.
void Surfaces(CDebuggerClient& c, Findings* f)
{
    Reply r = c.Ask(Request(11).U32(0x04).Done());
    if (r.U32() != 1) return;
    r.U32();
    r.U64();
    if (r.U64() != ~uint64_t(0)) return;  // paused between frames: no script
    r.U32();                              // globals (not asked)
    r.Str();                              // console
    for (int k = 0; k < 6; ++k) r.U32();
    r.U32();  // instances (not asked)
    r.U32();  // render state (not asked)
    f->textureSlots = int32_t(r.U32());
    f->applicationSurface = int32_t(r.U32());
    f->surfaceCount = r.U32();
    Reply image = c.Ask(Request(18).U32(1).U32(uint32_t(f->applicationSurface)).U32(0).Done());
    if (image.U32() != 1) return;
    image.U32();  // texture id
    f->imageSurface = int32_t(image.U32());
    f->imageWidth = image.U32();
    f->imageHeight = image.U32();
    f->imageBytes = image.U32();
    f->pixelBytesLeft = image.Left();
}

// Conditions: 0.5 lets the game run on, 0.51 stops it.
void Conditions(CDebuggerClient& c, uint32_t lineTwo, Findings* f)
{
    const std::vector<uint8_t> half = Blob("push.d 0.5\nconv.d.v", "", 0),
                               above = Blob("push.d 0.51\nconv.d.v", "", 0);
    Request set(9);
    set.U32(1).U64(kStepCode | lineTwo).U32(1).U32(uint32_t(half.size()));
    c.Send(Append(set, half).Done());
    f->beforeHalf = c.Count();
    Pause(200);
    f->pausedAtHalf = c.Paused();
    f->afterHalf = c.Count();
    c.Send(Request(9).U32(1).U64(kStepCode | lineTwo).U32(0).U32(0).Done());
    Request again(9);
    again.U32(1).U64(kStepCode | lineTwo).U32(1).U32(uint32_t(above.size()));
    c.Send(Append(again, above).Done());
    f->pausedAbove = c.WaitPaused(true);
    c.Send(Request(9).U32(1).U64(kStepCode | lineTwo).U32(0).U32(0).Done());
    c.Send(Request(4).Done());
}

// The debugger's session, step by step as a person at the debugger works.
void Session(int port, uint32_t lineTwo, Findings* f, std::atomic<bool>* done)
{
    CDebuggerClient c(port);
    f->connected = c.Connect();
    if (f->connected) {
        c.Send(Request(3).Done());
        c.WaitPaused(true);
        f->atPause = c.Count();
        Pause(200);
        f->stillPaused = c.Count();
        Surfaces(c, f);
        c.Send(Request(4).Done());
        Pause(200);
        f->afterResume = c.Count();
        // A breakpoint at the second line of the Step event.
        c.Send(Request(9).U32(1).U64(kStepCode | lineTwo).U32(1).U32(0).Done());
        f->stoppedAtBreakpoint = c.WaitPaused(true);
        f->breakAt = c.Where();
        f->atBreak = c.Count();
        // Step into: the next line is the next frame's first line.
        c.Send(Request(6).U32(0).Done());
        c.WaitPaused(true);
        f->stepAt = c.Where();
        f->atStep = c.Count();
        c.Send(Request(9).U32(1).U64(kStepCode | lineTwo).U32(0).U32(0).Done());
        c.Send(Request(4).Done());
        Pause(200);
        f->atEnd = c.Count();
        Structure(c, f);
        Watch(c, f);
        Conditions(c, lineTwo, f);
        c.Send(Request(20).Done());
        c.Paused();
    }
    c.Close();
    *done = true;
}
}  // namespace

TEST(DebugGame, TheDebuggerPausesStepsBreaksReadsAndQuitsARunningGame)
{
    const auto dir = RunnerGame_Folder("lx_debugger_game");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, Manifest());
    ASSERT_FALSE(data.empty());
    LoadSave_SetWorkingFolder("");
    ASSERT_TRUE(RunnerGame_Start(data, "debugger_game", nullptr)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    ConsoleRecorder main(&g_MainConsole);
    Network_ResetLayer();
    ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);

    Findings f;
    std::atomic<bool> done{false};
    std::thread debugger(Session, Debug_RemotePort(), SecondLineOffset(), &f, &done);
    // The frame loop runs until the debugger has quit and the server is gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!done || Debug_State().server) && std::chrono::steady_clock::now() < end) {
        Mainloop_Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    debugger.join();

    ASSERT_TRUE(f.connected);
    EXPECT_GT(f.atPause, 0);
    EXPECT_EQ(f.stillPaused, f.atPause);  // no steps while paused
    EXPECT_GT(f.afterResume, f.stillPaused);
    EXPECT_TRUE(f.stoppedAtBreakpoint);
    EXPECT_EQ(f.breakAt.first, kStepCode);
    EXPECT_EQ(f.breakAt.second, SecondLineOffset());
    // The step stops at the first line of the next Step event: one more count.
    EXPECT_EQ(f.stepAt.first, kStepCode);
    EXPECT_EQ(f.stepAt.second, 0u);
    EXPECT_EQ(f.atStep, f.atBreak);
    EXPECT_GT(f.atEnd, f.atStep);
    const std::vector<uint32_t> tags = {0x5645525F, 0x434F4445, 0x4F424A5F, 0x53435254,
                                        0x46554E43, 0x43434F44, 0x544D4C4E};
    EXPECT_EQ(f.tags, tags);
    EXPECT_EQ(f.stepName, "lxs_Object_obj_counter_Step_0");
    EXPECT_EQ(f.stepLength, Assemble(Lines(kStepAsm, "\n")).size());
    EXPECT_EQ(f.objectCount, 1u);
    EXPECT_EQ(f.objectName, "obj_counter");
    EXPECT_EQ(f.createCode, 0u);
    EXPECT_EQ(f.createHandle, uint64_t(1) << 32);
    EXPECT_EQ(f.createName, "lxs_Object_obj_counter_Create_0");
    EXPECT_EQ(f.stepCode, 1u);
    EXPECT_EQ(f.stepHandle, kStepCode);
    EXPECT_EQ(f.timelines, 0u);  // no timelines: the tag and a zero count end the packet
    EXPECT_EQ(f.globalNameBefore, "total");
    EXPECT_EQ(f.globalNameAfter, 0u);  // sent with the structure: not again
    EXPECT_EQ(f.debugInfoLength, 8 + std::filesystem::file_size(dir / "data.trdebug"));
    EXPECT_GE(f.textureSlots, 1);
    EXPECT_GE(f.applicationSurface, 0);
    EXPECT_GE(f.surfaceCount, 1u);
    EXPECT_EQ(f.imageSurface, f.applicationSurface);
    EXPECT_GT(f.imageWidth, 0u);
    EXPECT_EQ(f.imageBytes, f.imageWidth * f.imageHeight * 4);
    EXPECT_EQ(f.pixelBytesLeft, size_t(f.imageBytes));
    EXPECT_EQ(f.watchCount, 4u);
    EXPECT_EQ(f.firstId, 7u);
    EXPECT_EQ(f.total.kind, 0u);
    EXPECT_GT(f.total.number, 0);
    EXPECT_EQ(f.secondId, 8u);
    EXPECT_EQ(f.unsetRead.text, "Unable to evaluate");
    EXPECT_EQ(f.thirdId, 9u);
    EXPECT_EQ(f.outside.text, "Unable to evaluate");
    EXPECT_EQ(f.fourthId, 10u);
    EXPECT_EQ(f.ownText.text, "watched text");
    EXPECT_FALSE(f.pausedAtHalf);
    EXPECT_GT(f.afterHalf, f.beforeHalf);
    EXPECT_TRUE(f.pausedAbove);
    EXPECT_EQ(main.Count("Debugger connected\n"), 1);
    EXPECT_EQ(main.Count("Killing debug server\n"), 1);
    EXPECT_EQ(Debug_State().server, nullptr);
    Debug_CloseRemoteInterface();
    Network_ResetLayer();
    ended.End();
    std::filesystem::remove_all(dir);
}

namespace {
// A Step event that calls a script: "scr_add();\ntotal = count;\n" (second
// line at character 11), the script "count = count + 1;\nreturn count;\n"
// (second line at 19).
const std::vector<std::string> kCallerAsm = {".pos 0", "call.i scr_add #0", "popz.v", ".pos 11",
                                             "push.v $count$ #-1", "pop.v.v $total$ #-5"};
const std::vector<std::string> kScriptAsm = {".pos 0",  "push.v $count$ #-1", "push.i 1",
                                             "conv.i.v", "add.v.v",            "pop.v.v $count$ #-1",
                                             ".pos 19", "push.v $count$ #-1", "ret.v"};
constexpr uint64_t kScriptCode = uint64_t(2 + 1) << 32;

uint32_t OffsetOf(const std::vector<std::string>& source, uint32_t position)
{
    datafile::SAssembly a;
    std::string error;
    EXPECT_TRUE(datafile::Assembler_Assemble(Lines(source, "\n"), 17, [](std::string_view) { return 0; }, a, error));
    for (const datafile::SLineEntry& e : a.lines)
        if (e.sourcePosition == position) return e.codeOffset;
    return 0;
}

std::string CallerManifest()
{
    return std::string(R"({
 "header": {"game_name": "debugger_steps", "display_name": "Steps", "room_order": [0], "major_version": 2,
            "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "variable_counts": {"globals": 1, "instances": 1, "locals": 0},
 "variables": [{"name": "count", "scope": -1, "slot": 0}, {"name": "total", "scope": -5, "slot": 0}],
 "functions": ["scr_add"],
 "code": [
  {"name": "lxs_Object_obj_counter_Create_0", "asm": ["push.i 0", "conv.i.v", "pop.v.v $count$ #-1"]},
  {"name": "lxs_Object_obj_counter_Step_0", "asm": [")") +
           Lines(kCallerAsm, "\", \"") + R"("]},
  {"name": "lxs_Script_scr_add", "asm": [")" + Lines(kScriptAsm, "\", \"") + R"("]}
 ],
 "scripts": [{"name": "scr_add", "code": 2}],
 "objects": [{"name": "obj_counter", "events": [{"type": "create", "code": 0}, {"type": "step", "code": 1}]}],
 "rooms": [{"name": "rm_main", "width": 64, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}],
 "debug_info": {"sources": [{"code": 1, "text": "scr_add();\ntotal = count;\n"},
                            {"code": 2, "text": "count = count + 1;\nreturn count;\n"}]}
})";
}

struct Stops {
    bool connected = false;
    std::pair<uint64_t, uint32_t> atBreak, into, out, over;
};

// Breaks at the call, steps into the script, out to the caller, then over
// to the caller's next line.
void StepSession(int port, Stops* s, std::atomic<bool>* done)
{
    CDebuggerClient c(port);
    s->connected = c.Connect();
    if (s->connected) {
        c.Send(Request(9).U32(1).U64(kStepCode).U32(1).U32(0).Done());
        c.WaitPaused(true);
        s->atBreak = c.Where();
        c.Send(Request(9).U32(1).U64(kStepCode).U32(0).U32(0).Done());
        const std::pair<int, std::pair<uint64_t, uint32_t>*> steps[] = {{0, &s->into}, {2, &s->out}, {1, &s->over}};
        for (const auto& [mode, where] : steps) {
            c.Send(Request(6).U32(uint32_t(mode)).Done());
            Pause(20);
            c.WaitPaused(true);
            *where = c.Where();
        }
        c.Send(Request(4).Done());
        c.Send(Request(20).Done());
        c.Paused();
    }
    c.Close();
    *done = true;
}
}  // namespace

TEST(DebugGame, StepIntoOverAndOutFollowTheScriptCall)
{
    const auto dir = RunnerGame_Folder("lx_debugger_steps");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, CallerManifest());
    ASSERT_FALSE(data.empty());
    // A game started earlier in this process left its working folder; the
    // side file is read relative to this game's.
    LoadSave_SetWorkingFolder("");
    ASSERT_TRUE(RunnerGame_Start(data, "debugger_steps", nullptr)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    Network_ResetLayer();
    ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
    Stops s;
    std::atomic<bool> done{false};
    std::thread debugger(StepSession, Debug_RemotePort(), &s, &done);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!done || Debug_State().server) && std::chrono::steady_clock::now() < end) {
        Mainloop_Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    debugger.join();
    ASSERT_TRUE(s.connected);
    EXPECT_EQ(s.atBreak, std::make_pair(kStepCode, 0u));
    EXPECT_EQ(s.into, std::make_pair(kScriptCode, 0u));  // the script's first line
    // Out: back in the caller, at the instruction after the call.
    EXPECT_EQ(s.out, std::make_pair(kStepCode, OffsetOf(kCallerAsm, 0) + 8));
    EXPECT_EQ(s.over, std::make_pair(kStepCode, OffsetOf(kCallerAsm, 11)));
    Debug_CloseRemoteInterface();
    Network_ResetLayer();
    ended.End();
    std::filesystem::remove_all(dir);
}

namespace {
// Calls a built-in by name as the game's code does (numbers only).
double CallBuiltin(const char* name, std::vector<double> numbers)
{
    int32_t id = -1;
    PFUNC_BUILTIN routine = nullptr;
    if (!Function_Find(name, &id)) return -1e9;
    Function_GetInfo(id, nullptr, &routine, nullptr, nullptr);
    if (!routine) return -1e9;
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
    RValue result;
    RValue_InitReal(&result, 0);
    routine(result, nullptr, nullptr, int(args.size()), args.data());
    return result.val;
}

struct WaitFindings {
    bool connected = false, pausedBeforeResume = false, pausedAfterResume = true;
    double countWhileWaiting = 0, countAfterResume = -1;
    std::vector<std::pair<uint16_t, std::string>> messages;
};

// The status reply's event messages, gathered.
bool Status(CDebuggerClient& c, WaitFindings* w)
{
    Reply r = c.Ask(Request(1).U32(0).U32(0).Done());
    const bool paused = r.U32() == 1;
    r.U32();
    const uint32_t samples = r.U32();
    for (uint32_t i = 0; i < samples && !r.short_read; ++i) r.U32();
    r.U32();
    r.U32();
    r.U64();
    const uint16_t n = r.U16();
    for (uint16_t i = 0; i < n && !r.short_read; ++i) {
        const uint16_t category = r.U16();
        w->messages.emplace_back(category, r.Str());
    }
    return paused;
}

// Finds the waiting game paused, resumes it and watches its first room run.
void WaitSession(int port, WaitFindings* w, std::atomic<bool>* done)
{
    CDebuggerClient c(port);
    w->connected = c.Connect();
    if (w->connected) {
        w->pausedBeforeResume = Status(c, w);
        Pause(100);
        w->countWhileWaiting = c.Count();
        c.Send(Request(4).Done());
        Pause(300);
        w->pausedAfterResume = Status(c, w);
        w->countAfterResume = c.Count();
        c.Send(Request(20).Done());
        c.Paused();
    }
    c.Close();
    *done = true;
}
}  // namespace

// A game told to wait for the debugger stands paused before its first room
// until the debugger resumes it; the debugger then hears of the room switch.
// Surface changes made meanwhile reach it too.
TEST(DebugGame, AWaitingGameStartsItsFirstRoomWhenTheDebuggerResumesIt)
{
    const auto dir = RunnerGame_Folder("lx_debugger_wait");
    ASSERT_FALSE(dir.empty());
    // A second room to switch to.
    std::string manifest = Manifest();
    manifest.replace(manifest.find("\"room_order\": [0]"), 17, "\"room_order\": [0, 1]");
    const std::string lastRoom = "]}],\n \"debug_info\"";
    manifest.replace(manifest.find(lastRoom), 4, R"(]}, {"name": "rm_next", "width": 64, "height": 64}],)");
    const std::string data = RunnerGame_Pack(dir, manifest);
    ASSERT_FALSE(data.empty());
    LoadSave_SetWorkingFolder("");
    Network_ResetLayer();
    // Without a server nothing could ever end the wait.
    EXPECT_FALSE(Debug_SetStartupWait(true));
    ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
    ASSERT_TRUE(Debug_SetStartupWait(true));
    ConsoleRecorder main(&g_MainConsole);
    ASSERT_TRUE(RunnerGame_Start(data, "debugger_wait", nullptr)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    EXPECT_EQ(main.Count("...Waiting for debugger to connect...\n"), 1);
    for (int i = 0; i < 5; ++i) Mainloop_Process();
    EXPECT_EQ(g_RoomIndex, -1);
    EXPECT_TRUE(Debug_IsPaused());
    EXPECT_TRUE(Debug_IsWaitingForDebugger());

    const double surface = CallBuiltin("surface_create", {32, 16});
    EXPECT_GE(surface, 0);
    CallBuiltin("surface_resize", {surface, 8, 4});
    CallBuiltin("surface_free", {surface});
    CallBuiltin("draw_texture_flush", {});

    WaitFindings w;
    std::atomic<bool> done{false};
    std::thread debugger(WaitSession, Debug_RemotePort(), &w, &done);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!done || Debug_State().server) && std::chrono::steady_clock::now() < end) {
        Mainloop_Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    debugger.join();

    ASSERT_TRUE(w.connected);
    EXPECT_TRUE(w.pausedBeforeResume);
    EXPECT_EQ(w.countWhileWaiting, -1);  // no room yet: no counter instance
    EXPECT_FALSE(w.pausedAfterResume);
    EXPECT_GT(w.countAfterResume, 0);
    EXPECT_EQ(g_RoomIndex, 0);
    EXPECT_FALSE(Debug_IsWaitingForDebugger());
    const int id = int(surface);
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {4, "Create 32x16 surface (id " + std::to_string(id) + ")"},
        {4, "Resize surface to 8x4 (id " + std::to_string(id) + ")"},
        {4, "Free surface (id " + std::to_string(id) + ")"},
        {4, "Flushed all textures"},
        {2, "Room switch from <undefined> to rm_main"}};
    EXPECT_EQ(w.messages, expected);
    // Every later switch names both rooms.
    Debug_State().messages.clear();
    SwitchRoom(1);
    ASSERT_EQ(Debug_State().messages.size(), 1u);
    EXPECT_EQ(Debug_State().messages[0].category, 2);
    EXPECT_EQ(Debug_State().messages[0].text, "Room switch from rm_main to rm_next");
    Debug_CloseRemoteInterface();
    Network_ResetLayer();
    ended.End();
    std::filesystem::remove_all(dir);
}

// Closing the link under a waiting game lets the game go on: its first room
// starts and the frame loop runs its steps.
TEST(DebugGame, ClosingTheLinkEndsTheWaitForTheDebugger)
{
    const auto dir = RunnerGame_Folder("lx_debugger_close");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, Manifest());
    ASSERT_FALSE(data.empty());
    LoadSave_SetWorkingFolder("");
    Network_ResetLayer();
    ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
    ASSERT_TRUE(Debug_SetStartupWait(true));
    ASSERT_TRUE(RunnerGame_Start(data, "debugger_close", nullptr)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    Mainloop_Process();
    EXPECT_EQ(g_RoomIndex, -1);
    Debug_CloseRemoteInterface();
    EXPECT_EQ(g_RoomIndex, 0);
    EXPECT_FALSE(Debug_IsPaused());
    const int32_t before = g_StepCount;
    for (int i = 0; i < 3; ++i) Mainloop_Process();
    EXPECT_GT(g_StepCount, before);
    Network_ResetLayer();
    ended.End();
    std::filesystem::remove_all(dir);
}
