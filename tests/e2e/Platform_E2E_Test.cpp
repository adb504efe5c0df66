// The platform built-ins end to end, in process: a data file built with the
// data-file builder whose compiled Create event calls the platform built-ins
// and writes each answer as a line with the file built-ins, run by the real
// start-up and frame loop on the SDL offscreen driver; then SDL mouse events
// at known window points read back through device_mouse_*_to_gui over a
// table of GUI sizes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Window_Main.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Runner_Game.h"
#include "world/Instance_Variable.h"

namespace fs = std::filesystem;

namespace {
constexpr int kWindowWidth = 320, kWindowHeight = 240;
constexpr const char* kLinesFile = "platform_lines.txt";
constexpr const char* kText = "Ludaxis \xC3\xA9";

enum OwnVariable { OWN_UNUSED, OWN_COUNT };
enum VariableRef { VAR_UNUSED, VAR_OS_TYPE };
CompiledNameRef s_variables[] = {{"unused", OWN_UNUSED}, {"os_type", -1}, {nullptr, 0}};

enum FunctionRef {
    FN_STRING,
    FN_BASE64_ENCODE,
    FN_BASE64_DECODE,
    FN_MD5_UNICODE,
    FN_SHA1_UTF8,
    FN_SET_GUI_SIZE,
    FN_GET_GUI_WIDTH,
    FN_URL_OPEN_EXT,
    FN_OS_GET_INFO,
    FN_MAP_FIND,
    FN_MAP_EXISTS,
    FN_OPEN_WRITE,
    FN_WRITE_STRING,
    FN_WRITELN,
    FN_CLOSE,
};
CompiledNameRef s_functions[] = {
    {"string", 0},          {"base64_encode", 0},     {"base64_decode", 0},       {"md5_string_unicode", 0},
    {"sha1_string_utf8", 0}, {"display_set_gui_size", 0}, {"display_get_gui_width", 0}, {"url_open_ext", 0},
    {"os_get_info", 0},     {"ds_map_find_value", 0}, {"ds_map_exists", 0},       {"file_text_open_write", 0},
    {"file_text_write_string", 0}, {"file_text_writeln", 0}, {"file_text_close", 0}, {nullptr, 0},
};

// A value of the routine: released when it goes out of scope.
struct Value {
    RValue v;
    Value() { RValue_SetUndefined(&v); }
    explicit Value(double d) { RValue_InitReal(&v, d); }
    explicit Value(const char* text) { RValue_InitString(&v, text); }
    ~Value() { RValue_Release(&v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
};

template <typename... A>
void Call(CInstance* self, FunctionRef f, Value& result, A&... args)
{
    RValue* list[] = {&args.v..., nullptr};
    VM_CallBuiltinRef(self, self, &result.v, static_cast<int>(sizeof...(args)), &s_functions[f], list);
}

// Writes the value (a string, or a number through string()) and a line end.
void WriteLine(CInstance* self, Value& file, Value& value)
{
    Value text, ignored;
    if (value.v.Kind() == VALUE_STRING) {
        Call(self, FN_WRITE_STRING, ignored, file, value);
    } else {
        Call(self, FN_STRING, text, value);
        Call(self, FN_WRITE_STRING, ignored, file, text);
    }
    Value ignored2;
    Call(self, FN_WRITELN, ignored2, file);
}

void Probe_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Create_0");
    Value name(kLinesFile), file;
    Call(self, FN_OPEN_WRITE, file, name);

    Value osType;
    Variable_GetValue(self, int32_t(s_variables[VAR_OS_TYPE].id), ARRAY_INDEX_NONE, &osType.v);
    WriteLine(self, file, osType);

    Value text(kText), encoded, decoded;
    Call(self, FN_BASE64_ENCODE, encoded, text);
    WriteLine(self, file, encoded);
    Call(self, FN_BASE64_DECODE, decoded, encoded);
    WriteLine(self, file, decoded);

    Value accented("\xC3\xA9"), md5;
    Call(self, FN_MD5_UNICODE, md5, accented);
    WriteLine(self, file, md5);
    Value empty(""), sha1;
    Call(self, FN_SHA1_UTF8, sha1, empty);
    WriteLine(self, file, sha1);

    Value w(320), h(240), set, width;
    Call(self, FN_SET_GUI_SIZE, set, w, h);
    Call(self, FN_GET_GUI_WIDTH, width);
    WriteLine(self, file, width);

    Value address("http://example.com//page"), target("_blank"), opened;
    Call(self, FN_URL_OPEN_EXT, opened, address, target);
    WriteLine(self, file, opened);

    Value map, vendorKey("video_adapter_vendorid"), vendor, udidKey("udid"), hasUdid;
    Call(self, FN_OS_GET_INFO, map);
    Call(self, FN_MAP_FIND, vendor, map, vendorKey);
    WriteLine(self, file, vendor);
    Call(self, FN_MAP_EXISTS, hasUdid, map, udidKey);
    WriteLine(self, file, hasUdid);

    Value closed;
    Call(self, FN_CLOSE, closed, file);
}

const CompiledFunctionEntry s_table[] = {
    {"lxs_Object_obj_probe_Create_0", {.event = Probe_Create}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, OWN_COUNT, s_variables, s_functions, s_table); }

std::vector<uint8_t> BuildGame()
{
    datafile::CDataFileBuilder b;
    b.Header().gameName = "platform_e2e";
    b.Header().windowWidth = kWindowWidth;
    b.Header().windowHeight = kWindowHeight;
    b.EnableCode();
    datafile::SCodeEntry code;
    code.name = "lxs_Object_obj_probe_Create_0";
    const int32_t codeIndex = b.AddCode(code);
    datafile::SObject probe;
    probe.name = "obj_probe";
    probe.events.push_back({0, 0, codeIndex});
    const int32_t object = b.AddObject(probe);
    datafile::SRoom room;
    room.name = "rm_probe";
    room.width = kWindowWidth;
    room.height = kWindowHeight;
    datafile::SRoomInstance in;
    in.object = object;
    in.id = 100001;
    room.instances.push_back(in);
    b.Header().roomOrder = {b.AddRoom(room)};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error)) << error;
    return bytes;
}

std::vector<std::string> ReadLines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the file built-ins end lines with CR LF
        lines.push_back(line);
    }
    return lines;
}

fs::path FindFile(const std::string& root, const char* name)
{
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename() == name) return e.path();
    return {};
}

void PushMotion(int x, int y)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(Window_Handle());
    ev.motion.x = x;
    ev.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}
}  // namespace

TEST(PlatformE2E, CreateEventLinesAndMouseToGuiOverGuiSizes)
{
    FileTestTree tree;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string gamePath = tree.game + "platform.win";
    const std::vector<uint8_t> bytes = BuildGame();
    std::ofstream(gamePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    ASSERT_TRUE(RunnerGame_Start(gamePath, "platform_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    Mainloop_Process();

    const fs::path file = FindFile(tree.root, kLinesFile);
    ASSERT_FALSE(file.empty()) << tree.console.text;
    const std::vector<std::string> expected = {
        "0",                                         // os_type: os_windows
        "THVkYXhpcyDDqQ==",                          // base64 of the UTF-8 bytes
        kText,                                       // and back
        "ed71e8ffd3d8c47c1a2e22c53cd384aa",          // MD5 of e9 00: one 16-bit unit
        "da39a3ee5e6b4b0d3255bfef95601890afd80709",  // SHA-1 of no bytes
        "320",                                       // the GUI width just set
        "0",                                         // nothing started without a screen
        "0",                                         // no adapter values here
        "0",                                         // never a "udid", machine id or not
    };
    EXPECT_EQ(ReadLines(file), expected);
    EXPECT_NE(tree.console.text.find("OpenURL: http://example.com/page"), std::string::npos);

    // Window points to GUI points: the application surface fills the window,
    // so a point maps by the ratio of the GUI size to the window size.
    struct Case {
        int guiWidth, guiHeight, x, y;
    } cases[] = {
        {320, 240, 100, 50}, {640, 480, 100, 50}, {160, 120, 319, 239}, {100, 75, 100, 50}, {1000, 30, 7, 201},
    };
    for (const Case& c : cases) {
        builtincall::CallNumbers("display_set_gui_size", {double(c.guiWidth), double(c.guiHeight)});
        PushMotion(c.x, c.y);
        ProcessMessages();  // as the player's loop does between frames
        Mainloop_Process();
        RValue gx = builtincall::CallNumbers("device_mouse_x_to_gui", {0});
        RValue gy = builtincall::CallNumbers("device_mouse_y_to_gui", {0});
        RValue rx = builtincall::CallNumbers("device_mouse_raw_x", {0});
        EXPECT_EQ(rx.val, c.x);
        EXPECT_EQ(gx.val, std::floor(double(c.x) * c.guiWidth / kWindowWidth)) << c.guiWidth << " x " << c.x;
        EXPECT_EQ(gy.val, std::floor(double(c.y) * c.guiHeight / kWindowHeight)) << c.guiHeight << " y " << c.y;
    }
    EXPECT_EQ(g_Running, 1);
}
