// The platform built-ins called by name: their answers, their refusal texts
// and what they print, with the browser launcher recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "library/json/Json_SecureMap.h"
#include "render/Window_Views.h"
#include "draw/Room_Draw.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "shell/Runner_State.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "shell/Platform_Builtins.h"
#include "shell/Platform_Rows.h"
#include "shell/Platform_Services.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "world/IO_Main.h"
#include "world/IO_VirtualKeys.h"

namespace {
struct Launches {
    static std::vector<std::string>& Addresses()
    {
        static std::vector<std::string> a;
        return a;
    }
    static bool desktop, found, succeed;
    static bool HasDesktop() { return desktop; }
    static bool Launch(const char* address, bool* isFound)
    {
        Addresses().push_back(address);
        *isFound = found;
        return found && succeed;
    }
};
bool Launches::desktop = true, Launches::found = true, Launches::succeed = true;
constexpr UrlLauncher kRecorder = {Launches::HasDesktop, Launches::Launch};

using testvalue::Str;
RValue Num(double d) { return testvalue::Real(d); }
RValue Int(int32_t i) { return testvalue::I32(i); }

struct Result {
    RValue v;
    ~Result() { RValue_Free(&v); }
    double Real() const { return v.val; }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
    bool Undefined() const { return v.Kind() == VALUE_UNDEFINED; }
};

struct PlatformBuiltinsTest : ::testing::Test {
    FileTestTree tree;  // save area and a captured debug console
    CaptureConsole quiet, main;
    tagIConsole *oldQuiet = nullptr, *oldMain = nullptr;
    bool oldHeadless = false;

    void SetUp() override
    {
        oldQuiet = g_QuietConsole;
        oldMain = g_MainConsole;
        g_QuietConsole = &quiet;
        g_MainConsole = &main;
        oldHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        Function_FreeAll();
        InitPushFunctions();
        InitTrevantFunctions();
        InitWin8Functions();
        OpenURL_SetLauncher(&kRecorder);
        Launches::Addresses().clear();
        Launches::desktop = Launches::found = Launches::succeed = true;
        PlatformBuiltins_Reset();
        IO_DestroyVirtualKeys();
        IO_CreateVirtualKeys();
        Error_SetLast(nullptr);
    }
    void TearDown() override
    {
        IO_DestroyVirtualKeys();
        PlatformBuiltins_Reset();
        OpenURL_SetLauncher(nullptr);
        SecureMap_SetMachineId(nullptr);
        Function_FreeAll();
        Error_SetLast(nullptr);
        Error_SetOccurred(false);
        Error_SetHeadless(oldHeadless);
        g_ExitCode = 0;
        g_QuietConsole = oldQuiet;
        g_MainConsole = oldMain;
    }
    static void Call(Result& r, const char* name, std::vector<RValue> args)
    {
        r.v = builtincall::CallValues(name, args);
        for (RValue& a : args) RValue_Free(&a);
    }
    // The last error report's text holds `text` (empty: no report).
    static bool Reported(const char* text)
    {
        const std::string last = Error_GetLast();
        return *text ? last.find(text) != std::string::npos : last.empty();
    }
    static void ForgetErrors() { Error_SetLast(nullptr); }
};
}  // namespace

TEST_F(PlatformBuiltinsTest, DigestsAndBase64OfTexts)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"base64_encode", "hello", "aGVsbG8="},
        {"base64_encode", "", ""},
        {"base64_decode", "aGVsbG8=", "hello"},
        {"base64_decode", "aGVs!bG8=", "hel"},   // a character outside the alphabet ends it
        {"base64_decode", "AGE=", ""},           // the bytes 00 61 end at the zero byte
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        // One 16-bit unit per character: "é" is e9 00, not its UTF-8 bytes.
        {"md5_string_unicode", "\xC3\xA9", "ed71e8ffd3d8c47c1a2e22c53cd384aa"},
        {"sha1_string_utf8", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
    };
    for (const Case& c : cases) {
        Result r;
        Call(r, c.name, {Str(c.text)});
        EXPECT_EQ(r.Text(), c.expected) << c.name << "(\"" << c.text << "\")";
    }
}

TEST_F(PlatformBuiltinsTest, FileDigestsReadTheSaveAreaThenTheBundle)
{
    ASSERT_TRUE(LoadSave_WriteSaveFile("saved.txt", "abc", 3));
    FileTestTree::Put(tree.game + "bundled.txt", "");
    std::string big(5000, 'x');
    ASSERT_TRUE(LoadSave_WriteSaveFile("big.txt", big.data(), big.size()));
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
    } cases[] = {
        {"md5_file", "saved.txt", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha1_file", "saved.txt", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"md5_file", "bundled.txt", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_file", "missing.txt", ""},
        {"sha1_file", "missing.txt", ""},
    };
    for (const Case& c : cases) {
        Result r;
        Call(r, c.name, {Str(c.file)});
        EXPECT_EQ(r.Text(), c.expected) << c.name << "(" << c.file << ")";
    }
    // A file longer than one piece gives the digest of all its bytes.
    Result whole, text;
    Call(whole, "md5_file", {Str("big.txt")});
    Call(text, "md5_string_utf8", {Str(big.c_str())});
    EXPECT_EQ(whole.Text(), text.Text());
}

TEST_F(PlatformBuiltinsTest, GuiSizeFollowsTheSettingsAndTheDisplay)
{
    Result r;
    Call(r, "display_get_gui_width", {});
    EXPECT_EQ(r.Real(), 640);  // no graphics: the display size before start
    Result set;
    Call(set, "display_set_gui_size", {Num(320), Num(240)});
    EXPECT_EQ(set.Real(), 0);
    Result w, h;
    Call(w, "display_get_gui_width", {});
    Call(h, "display_get_gui_height", {});
    EXPECT_EQ(w.Real(), 320);
    EXPECT_EQ(h.Real(), 240);

    // Maximising forgets the size; one argument sets only the x scale.
    Result m, w2;
    Call(m, "display_set_gui_maximise", {Num(2.5)});
    EXPECT_TRUE(m.Undefined());
    Call(w2, "display_get_gui_width", {});
    EXPECT_EQ(w2.Real(), 640);
    const GuiSizeSettings& g = Gui_Settings();
    EXPECT_TRUE(g.maximise);
    EXPECT_FLOAT_EQ(g.scaleX, 2.5f);
    EXPECT_FLOAT_EQ(g.scaleY, 1.0f);
    EXPECT_EQ(g.offsetX, kGuiOffsetUnset);
    EXPECT_EQ(g.offsetY, kGuiOffsetUnset);
    Result all;
    Call(all, "display_set_gui_maximize", {Num(1), Num(2), Num(3), Num(4)});
    EXPECT_FLOAT_EQ(g.scaleY, 2.0f);
    EXPECT_EQ(g.offsetX, 3);
    EXPECT_EQ(g.offsetY, 4);
}

TEST_F(PlatformBuiltinsTest, MouseDevicesOutsideTheRangeAnswerZeroOrNothing)
{
    // A matrix that halves and shifts: gx = x / 2 + 10, gy = y / 2 - 0.5.
    float m[16] = {};
    m[0] = 0.5f, m[5] = 0.5f, m[12] = 10.0f, m[13] = -0.5f, m[10] = m[15] = 1.0f;
    Gui_SetWindowToGui(m);
    Result raw, gx, gy, outside;
    Call(raw, "device_mouse_raw_x", {Num(10)});
    EXPECT_EQ(raw.Real(), 0);
    Call(gx, "device_mouse_x_to_gui", {Num(0)});
    Call(gy, "device_mouse_y_to_gui", {Num(0)});
    const double x = IO_GetMouseX(0), y = IO_GetMouseY(0);
    EXPECT_EQ(gx.Real(), std::floor(x * 0.5 + 10));
    EXPECT_EQ(gy.Real(), std::floor(y * 0.5 - 0.5));
    Call(outside, "device_mouse_x_to_gui", {Num(10)});
    EXPECT_TRUE(outside.Undefined());
    // The shared helper keeps the fractions the built-ins floor.
    float fx = 0, fy = 0;
    GUI_WindowToGui(3.0f, 5.0f, &fx, &fy);
    EXPECT_FLOAT_EQ(fx, 11.5f);
    EXPECT_FLOAT_EQ(fy, 2.0f);
    EXPECT_EQ(Device_GetRawMouseX(10), 0);
    EXPECT_EQ(Device_GetRawMouseY(-1), 0);
    Result none;
    Call(none, "device_mouse_check_button", {Num(3), Num(0)});  // device 3, no button held
    EXPECT_EQ(none.Real(), 1);
}

TEST_F(PlatformBuiltinsTest, UrlOpenRefusesOrHandsOnTheNormalisedAddress)
{
    ASSERT_TRUE(LoadSave_WriteSaveFile("page.html", "<p>", 3));
    struct Case {
        std::vector<RValue> args;
        const char* name;
        double result;
        const char* launched;  // null: nothing launched
        const char* error;     // "": no report
    };
    const std::string savedPage = "file://" + tree.save + "page.html";
    Case cases[] = {
        {{Str("http://example.com//a\\\\b")}, "url_open", 0, "http://example.com/a/b", ""},
        {{Str("mailto:someone@example.com"), Str("_blank")}, "url_open_ext", 0, "mailto:someone@example.com", ""},
        {{Str("https://x.org"), Str("_self"), Str("")}, "url_open_full", 0, "https://x.org", ""},
        {{Str("page.html")}, "url_open", 0, savedPage.c_str(), ""},
        {{Str("nowhere.html")}, "url_open", 0, nullptr, "Protocol missing from URL."},
        {{Str("FILE:/etc/passwd")}, "url_open", 0, nullptr, "file URI protocol not support."},
        {{Num(3)}, "url_open", 0, nullptr, "Illegal argument type"},
        {{Str("a"), Str("b")}, "url_open", 0, nullptr, "Illegal argument count"},
    };
    for (Case& c : cases) {
        ForgetErrors();
        Launches::Addresses().clear();
        Result r;
        Call(r, c.name, std::move(c.args));
        EXPECT_EQ(r.Real(), c.result) << c.name;
        if (c.launched) {
            ASSERT_EQ(Launches::Addresses().size(), 1u) << c.name;
            EXPECT_EQ(Launches::Addresses()[0], c.launched);
        } else {
            EXPECT_TRUE(Launches::Addresses().empty()) << c.name;
        }
        EXPECT_TRUE(Reported(c.error)) << c.name << ": " << Error_GetLast();
    }
}

TEST_F(PlatformBuiltinsTest, UrlOpenFailuresAndTheHeadlessRun)
{
    struct Case {
        bool desktop, found, succeed;
        double result;
        const char* console;
        const char* error;
    } cases[] = {
        {false, true, true, 0, "OpenURL: http://a.b/c\n", ""},
        {true, false, false, 1, "OpenURL: Failed to identify registry key.", "Could not launch openUrl"},
        {true, true, false, 1, "OpenURL: ShellExecute failed.", "Could not launch openUrl"},
    };
    for (const Case& c : cases) {
        ForgetErrors();
        tree.console.text.clear();
        Launches::Addresses().clear();
        Launches::desktop = c.desktop, Launches::found = c.found, Launches::succeed = c.succeed;
        Result r;
        Call(r, "url_open", {Str("http://a.b//c")});
        EXPECT_EQ(r.Real(), c.result);
        EXPECT_EQ(Launches::Addresses().empty(), !c.desktop);
        EXPECT_NE(tree.console.text.find(c.console), std::string::npos) << tree.console.text;
        EXPECT_TRUE(Reported(c.error)) << Error_GetLast();
    }
}

TEST_F(PlatformBuiltinsTest, VirtualKeyHandlesAreSlotsPlusOne)
{
    Result a, b;
    Call(a, "virtual_key_add", {Num(10), Num(20), Num(30), Num(40), Num(65)});
    Call(b, "Trevant_AddVirtualKey", {Num(0), Num(0), Num(5), Num(5), Num(66)});
    EXPECT_EQ(a.Real(), 1);
    EXPECT_EQ(b.Real(), 2);
    const VirtualKey* k = IO_GetVirtualKey(0);
    EXPECT_EQ(k->flags, kVirtualKeyInUse);
    EXPECT_EQ(k->right, 40);
    EXPECT_EQ(k->bottom, 60);
    EXPECT_EQ(k->key, 65);
    Result show;
    Call(show, "virtual_key_show", {Num(1)});
    EXPECT_EQ(k->flags, kVirtualKeyInUse | kVirtualKeyShown);
    Result hide;
    Call(hide, "virtual_key_hide", {Num(1)});
    EXPECT_EQ(k->flags, kVirtualKeyInUse);
    Result del;
    Call(del, "virtual_key_delete", {Num(1)});
    EXPECT_EQ(k->flags, 0);
    for (double handle : {0.0, 129.0, -3.0}) {
        ForgetErrors();
        Result bad;
        Call(bad, "virtual_key_show", {Num(handle)});
        EXPECT_TRUE(Reported("Illegal virtual key handle")) << handle;
    }
    // A full table answers -1.
    for (int i = 0; i < kVirtualKeySlots; ++i) IO_AddVirtualKey(0, 0, 1, 1, 0);
    Result full;
    Call(full, "virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(65)});
    EXPECT_EQ(full.Real(), -1);
}

TEST_F(PlatformBuiltinsTest, OsInfoMapKeysInOrderWithoutTheMachineId)
{
    for (const char* id : {"abc123", "NOT SUPPORTED"}) {
        SecureMap_SetMachineId(id);
        Result r;
        Call(r, "os_get_info", {});
        const int32_t map = int32_t(r.Real());
        CDS_Map* m = DsMap_Get(map);
        ASSERT_NE(m, nullptr);
        const char* keys[] = {"video_adapter_description", "video_adapter_vendorid", "video_adapter_deviceid",
                              "video_adapter_subsysid", "video_adapter_revision",
                              "video_adapter_dedicatedvideomemory", "video_adapter_dedicatedsystemmemory",
                              "video_adapter_sharedsystemmemory", "video_d3d11_device", "video_d3d11_context"};
        auto find = [&](const char* key) {
            RValue k = Str(key);
            const CDS_MapEntry* e = m->Find(&k);
            RValue_Free(&k);
            return e;
        };
        for (const char* key : keys) {
            const CDS_MapEntry* e = find(key);
            ASSERT_NE(e, nullptr) << key;
            const uint32_t kind = e->value.Kind();
            if (std::string(key).rfind("video_d3d11", 0) == 0) {
                EXPECT_EQ(kind, uint32_t(VALUE_PTR)) << key;
                EXPECT_EQ(e->value.ptr, nullptr) << key;
            } else if (std::string(key) != "video_adapter_description") {
                EXPECT_EQ(e->value.val, 0) << key;
            }
        }
        // A machine identifier, readable or not, is never in the map.
        EXPECT_EQ(find("udid"), nullptr) << id;
        EXPECT_EQ(m->Size(), 10) << id;
        DsMap_DestroyNested(map);
    }
}

TEST_F(PlatformBuiltinsTest, FixedAnswersOfTheQueries)
{
    struct Case {
        const char* name;
        double result;
    } cases[] = {
        {"Trevant_GetPlatform", 0},   {"Trevant_GetDevice", -1},      {"Trevant_GetCPUDetails", 0},
        {"code_is_compiled", 1},      {"os_check_permission", 0},     {"os_is_paused", 0},
        {"device_get_tilt_x", 0},     {"device_is_keypad_open", 0},   {"extension_stubfunc_real", 0},
        {"achievement_login_status", 0}, {"achievement_available", 0}, {"ads_interstitial_available", 0},
        {"push_get_application_badge_number", -1}, {"xboxone_get_user_count", -1},
        {"switch_controller_get_default joycon_assignment", -1},
    };
    for (const Case& c : cases) {
        Result r;
        Call(r, c.name, {});
        EXPECT_EQ(r.Real(), c.result) << c.name;
    }
    Result domain, stub, accept;
    Call(domain, "url_get_domain", {Str("http://x")});
    Call(stub, "extension_stubfunc_string", {});
    Call(accept, "openfeint_accept_challenge", {});
    EXPECT_EQ(domain.Text(), "localhost");
    EXPECT_EQ(stub.Text(), "");
    EXPECT_EQ(accept.Text(), "");
    // The console names answer -1 whatever they are given.
    Result many;
    Call(many, "psn_tick", {Num(1), Str("x"), Num(3)});
    EXPECT_EQ(many.Real(), -1);
}

TEST_F(PlatformBuiltinsTest, OnlineServicesCheckTheirArguments)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    Case cases[] = {
        {"achievement_post", {Str("a"), Num(50)}, ""},
        {"achievement_post", {Str("a"), Int(50)}, "Illegal argument type"},
        {"achievement_post_score", {Num(1), Num(50)}, "Illegal argument type"},
        {"achievement_increment", {Str("a")}, "Illegal argument count"},
        {"ads_disable", {Num(4)}, ""},
        {"ads_disable", {Num(5)}, "Illegal advertising slot number"},
        {"ads_disable", {Num(-1)}, "Illegal advertising slot number"},
        {"ads_move", {Num(0), Num(0), Num(9)}, "Illegal advertising slot number"},
        {"ads_get_display_width", {Num(7)}, "Illegal advertising slot number"},
        {"cloud_string_save", {Num(1), Num(2)}, "Illegal argument type"},
        {"cloud_file_save", {Str("a")}, "Illegal argument count"},
        {"winphone_tile_cycle_images", {Str("a"), Str("b"), Str("c"), Str("d"), Str("e"), Str("f"), Str("g"),
                                        Str("h"), Str("i"), Str("j")},
         "Illegal argument count"},
    };
    for (Case& c : cases) {
        ForgetErrors();
        const std::string name = c.name;
        Result r;
        Call(r, c.name, std::move(c.args));
        EXPECT_TRUE(Reported(c.error)) << name << ": " << Error_GetLast();
        if (name == "achievement_post" || name == "ads_get_display_width") {
            EXPECT_EQ(r.Real(), 0) << name;
        }
    }
}

TEST_F(PlatformBuiltinsTest, CloudIdsReadTheRequestCounterWithoutAdvancingIt)
{
    const int32_t next = Async_NextRequestId();
    Result a, b, c;
    Call(a, "cloud_string_save", {Num(1), Str("description")});  // one string is enough
    Call(b, "cloud_synchronise", {});
    ASSERT_TRUE(LoadSave_WriteSaveFile("slot.sav", "data", 4));
    Call(c, "cloud_file_save", {Str("slot.sav"), Str("d")});
    EXPECT_EQ(a.Real(), next);
    EXPECT_EQ(b.Real(), next);
    EXPECT_EQ(c.Real(), next);
    EXPECT_EQ(Async_NextRequestId(), next);
    tree.console.text.clear();
    Result missing;
    Call(missing, "cloud_file_save", {Str("none.sav"), Str("d")});
    EXPECT_EQ(missing.Real(), 0);
    EXPECT_EQ(tree.console.text, "ERROR!!! :: Failed to open file: none.sav\n");
}

TEST_F(PlatformBuiltinsTest, UnsupportedPlatformsPrintTheirLines)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* printed;
    };
    Case cases[] = {
        {"winphone_tile_title", {Str("t")}, "Windows Phone functionality not supported on this platform\n"},
        {"winphone_tile_title", {Num(1)}, "incorrect arguments to winphone_tile_title( title )\n"},
        {"winphone_tile_small_icon_image", {}, "incorrect arguments to winphone_tile_small_icon_image( filename )\n"},
        {"winphone_tile_cycle_images", {Str("a")}, "Windows Phone functionality not supported on this platform\n"},
        {"win8_search_enable", {Num(1)}, "Windows8 functionality not supported\n"},
        {"uwp_appbar_enable", {Num(1)}, "Windows UWP functionality not supported\n"},
        {"push_local_notification", {Num(1), Num(2), Str("a"), Str("b")},
         "Push notification functionality not supported on this platform\n"},
        {"push_get_first_local_notification", {Num(1)}, ""},
        {"xboxlive_get_user", {Num(0)}, ""},
    };
    for (Case& c : cases) {
        tree.console.text.clear();
        const std::string name = c.name;
        Result r;
        Call(r, c.name, std::move(c.args));
        EXPECT_EQ(tree.console.text, c.printed) << name;
    }
    Result undefinedResult;
    Call(undefinedResult, "winphone_tile_count", {Num(1)});
    EXPECT_TRUE(undefinedResult.Undefined());
}

TEST_F(PlatformBuiltinsTest, AnalyticsPairsAndTheAchievementEventLine)
{
    Result ok;
    Call(ok, "analytics_event_ext", {Str("ev"), Str("k"), Num(1), Str("extra")});
    EXPECT_TRUE(Reported(""));
    Result bad;
    Call(bad, "analytics_event_ext", {Str("ev"), Num(1), Str("v")});
    EXPECT_TRUE(Reported("malformed analytics parameter must be string, number pair"));
    main.text.clear();
    Result ev;
    Call(ev, "achievement_event", {Str("e")});
    EXPECT_EQ(ev.Real(), 0);
    EXPECT_EQ(main.text, "Calling F_Trevant_AchievementEvent\n");
}

TEST_F(PlatformBuiltinsTest, ReleaseModeSurfaceSwitchesAndPosition)
{
    EXPECT_EQ(Platform_ReleaseChecks(), 1);
    Result unchecked, checked;
    Call(unchecked, "lxs_release_mode", {Num(1)});
    EXPECT_EQ(Platform_ReleaseChecks(), 0);
    Call(checked, "lxs_release_mode", {Num(0.4)});
    EXPECT_EQ(Platform_ReleaseChecks(), 1);

    Result off, isOn, on, isOn2;
    Call(off, "application_surface_enable", {Num(0.5)});  // not above 0.5: off
    Call(isOn, "application_surface_is_enabled", {});
    EXPECT_EQ(isOn.Real(), 0);
    Call(on, "application_surface_enable", {Num(1)});
    Call(isOn2, "application_surface_is_enabled", {});
    EXPECT_EQ(isOn2.Real(), 1);

    Result position;
    Call(position, "application_get_position", {});
    ASSERT_EQ(position.v.Kind(), uint32_t(VALUE_ARRAY));
    const DrawRect r = AppSurface_GetDrawRect();
    const double expected[4] = {double(r.left), double(r.top), double(r.right), double(r.bottom)};
    for (int i = 0; i < 4; ++i) {
        const RValue* element = RValue_ArrayElementPtr(&position.v, i);
        ASSERT_NE(element, nullptr) << i;
        EXPECT_EQ(element->val, expected[i]) << i;
    }
}

TEST_F(PlatformBuiltinsTest, PlayerRunQueuesAGameChange)
{
    Runner_SetFirstGamePath("/games/first.win");
    Result r;
    Call(r, "trg_player_run", {Str("other.win"), Str("sub"), Num(0), Num(0)});
    EXPECT_TRUE(Runner_GameChangeQueued());
    EXPECT_NE(tree.console.text.find("Launching game from trg_player_run..\n"), std::string::npos);
    std::string game, back, save;
    ASSERT_TRUE(Runner_TakeGameChange(&game, &back, &save));
    // Found in neither folder: the save area's path.
    EXPECT_EQ(game, tree.save + "other.win");
    EXPECT_EQ(back, "/games/first.win");
    EXPECT_EQ(save, tree.save + "sub");
    Runner_SetFirstGamePath("");
    LoadSave_SetLaunchingSaveFolder(nullptr);
    Result restarted;
    Call(restarted, "trg_player_restarted", {});
    EXPECT_EQ(restarted.Real(), g_FirstPass ? 0 : 1);
}
