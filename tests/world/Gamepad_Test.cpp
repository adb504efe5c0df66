// Gamepads: the mapping lines (parse, print, look-up, applying), the value
// semantics of a pad, the gp_* code translation, and the slot table over SDL
// virtual devices (connection events, the Xbox layout, the joystick pool).
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Gamepad.h"
#include "runtime/Console.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "world/Async_Events.h"
#include "world/Gamepad.h"
#include "world/Gamepad_Mapping.h"

namespace {

struct Capture : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char line[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        text += line;
    }
};

struct ConsoleSwap {
    Capture main, debug;
    tagIConsole* oldMain = g_MainConsole;
    tagIConsole* oldDebug = g_DebugConsole;
    ConsoleSwap()
    {
        g_MainConsole = &main;
        g_DebugConsole = &debug;
    }
    ~ConsoleSwap()
    {
        g_MainConsole = oldMain;
        g_DebugConsole = oldDebug;
    }
};

struct Connection {
    std::string type;
    double pad;
};
std::vector<Connection> s_events;

std::string MapText(int32_t map, const char* key)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = DsMap_Get(map);
    if (!m) return "<no map>";
    RValue k;
    RValue_InitString(&k, key);
    CDS_MapEntry* e = m->Find(&k);
    RValue_Free(&k);
    if (!e) return "<none>";
    if ((e->value.kind & MASK_KIND_RVALUE) == VALUE_STRING) return RValue_GetStringText(&e->value);
    char buf[32];
    snprintf(buf, sizeof buf, "%g", e->value.val);
    return buf;
}

void Observe(int32_t subType, int32_t map)
{
    if (subType != 75) return;
    s_events.push_back({MapText(map, "event_type"), std::atof(MapText(map, "pad_index").c_str())});
}

std::vector<Connection> TakeEvents()
{
    Async_Process();
    std::vector<Connection> out = s_events;
    s_events.clear();
    return out;
}

GamepadMapping* Parse(const char* line) { return Mapping_Parse(line); }

}  // namespace

// ---------------------------------------------------------------- mappings

TEST(GamepadMappingTest, LinesParseAndPrintBack)
{
    ConsoleSwap consoles;
    GamepadMapping* m = Parse(
        "6d0416c2000000000000504944564944,Generic DirectInput Controller,a:b1,dpup:h0.1,dpdown:h0.4,"
        "leftx:a0,lefty:-a1~,righty:a12~,platform:Linux,back:b8,");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->guid, "6d0416c2000000000000504944564944");
    EXPECT_EQ(m->name, "Generic DirectInput Controller");
    EXPECT_EQ(m->platform, kPadPlatformLinux);
    EXPECT_FALSE(m->listed);
    const GamepadElement& a = m->elements[0];
    EXPECT_EQ(a.kind, PAD_ELEMENT_BUTTON);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(m->elements[12].kind, PAD_ELEMENT_HAT);
    EXPECT_EQ(m->elements[12].index, 0);
    EXPECT_EQ(m->elements[12].hatMask, 1);
    EXPECT_EQ(m->elements[17].flags, PAD_FLAG_NEGATIVE | PAD_FLAG_INVERTED);
    // Only the third character is looked at: a two-digit index is not inverted.
    EXPECT_EQ(m->elements[19].index, 12);
    EXPECT_EQ(m->elements[19].flags, 0);
    // Element order, no signs, no "~".
    EXPECT_EQ(Mapping_ToString(m),
              "6d0416c2000000000000504944564944,Generic DirectInput Controller,platform:linux,a:b1,dpup:h0.1,"
              "dpdown:h0.4,leftx:a0,lefty:a1,righty:a12,back:b8,");
    delete m;

    struct Case {
        const char* line;
        bool accepted;
        const char* printed;
    } cases[] = {
        {"guid,name,", true, "guid,name,platform:Windows,"},
        {"guid,name", false, nullptr},
        {"guid", false, nullptr},
        // A field without ":" ends the line.
        {"g,n,a:b0,junk,b:b1,", true, "g,n,platform:Windows,a:b0,"},
        // Unknown keys and empty values are ignored; platform names ignore case.
        {"g,n,foo:b3,b:,platform:MAC OS X,", true, "g,n,platform:Mac OS X,"},
        {"g,n,platform:android,x:b2", true, "g,n,platform:android,x:b2,"},
    };
    for (const Case& c : cases) {
        GamepadMapping* p = Parse(c.line);
        EXPECT_EQ(p != nullptr, c.accepted) << c.line;
        if (p) {
            EXPECT_EQ(Mapping_ToString(p), c.printed) << c.line;
        }
        delete p;
    }

    GamepadMapping* bad = Parse("g,n,a:q7,b:b2,");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->elements[0].kind, PAD_ELEMENT_NONE);
    EXPECT_EQ(bad->elements[1].kind, PAD_ELEMENT_BUTTON);
    EXPECT_NE(consoles.main.text.find("Unable to parse gamepad mapping value - q7"), std::string::npos);
    delete bad;
}

TEST(GamepadMappingTest, ListIsNewestFirstAndLookupMatchesPlatformAndGuid)
{
    ConsoleSwap consoles;
    Mapping_FreeAll();
    const char text[] = "# comment\r\n\r\n0a,First,a:b0,\nnope\n0A,Second,a:b1,\n0a,Linux,a:b2,platform:Linux,\n";
    EXPECT_EQ(Mapping_ParseAll(text, strlen(text)), 3);
    EXPECT_NE(consoles.debug.text.find("Unable to parse mapping string - nope\n"), std::string::npos);
    GamepadMapping* found = Mapping_Find("0a");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "Second");  // newest of this platform, GUID case ignored
    EXPECT_TRUE(found->listed);
    EXPECT_NE(consoles.main.text.find("checking for mapping for 0a on 0\n"), std::string::npos);
    EXPECT_NE(consoles.main.text.find("checking against os=6, guid=0a\n"), std::string::npos);
    EXPECT_EQ(Mapping_ListText(),
              "0a,Linux,platform:linux,a:b2,\n0A,Second,platform:Windows,a:b1,\n0a,First,platform:Windows,a:b0,\n");
    Mapping_FreeAll();
    EXPECT_EQ(Mapping_ListText(), "");

    EXPECT_EQ(Mapping_ParseAll(kBuiltinMappings, strlen(kBuiltinMappings)), 47);
    EXPECT_EQ(Mapping_GuidOf(0x046d, 0xc216), "6d0416c2000000000000504944564944");
    GamepadMapping* generic = Mapping_Find(Mapping_GuidOf(0x046d, 0xc216).c_str());
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->name, "Generic DirectInput Controller");
    Mapping_FreeAll();
}

TEST(GamepadMappingTest, ApplyingBuildsTheStandardLayoutThenTheUnusedRawValues)
{
    GamepadMapping* m = Parse("g,n,a:b2,guide:b0,lefttrigger:a2,dpup:h0.1,dpright:h0.2,leftx:a0,lefty:b3,back:b1,");
    ASSERT_NE(m, nullptr);
    const std::vector<float> rawButtons = {1, 0, 1, 1, 0.25f};
    const std::vector<float> rawAxes = {0.5f, -0.75f, 0.0f};
    const std::vector<int32_t> rawHats = {3};
    std::vector<float> buttons, axes;
    Mapping_Apply(m, rawButtons, rawAxes, rawHats, buttons, axes);
    // 17 standard buttons + raw button 4 (0 to 3 were used: 3 only by an axis
    // element, which marks nothing).
    ASSERT_EQ(buttons.size(), 17u + 2u);
    EXPECT_EQ(buttons[0], 1.0f);     // a: raw button 2
    EXPECT_EQ(buttons[6], 0.5f);     // lefttrigger: (axis 2 + 1) / 2
    EXPECT_EQ(buttons[8], 1.0f);     // guide: raw button 0
    EXPECT_EQ(buttons[12], 1.0f);    // dpup: hat bit 1
    EXPECT_EQ(buttons[15], 1.0f);    // dpright: hat bit 2
    EXPECT_EQ(buttons[13], 0.0f);    // dpdown unset
    EXPECT_EQ(buttons[16], 0.0f);    // back: raw button 1
    EXPECT_EQ(buttons[17], 1.0f);    // raw button 3, unused by a button element
    EXPECT_EQ(buttons[18], 0.25f);   // raw button 4
    ASSERT_EQ(axes.size(), 4u + 2u); // raw axes 1 and 2 were not used as axes
    EXPECT_EQ(axes[0], 0.5f);
    EXPECT_EQ(axes[1], 1.0f);        // lefty from raw button 3
    EXPECT_EQ(axes[4], -0.75f);
    EXPECT_EQ(axes[5], 0.0f);
    delete m;
}

// ---------------------------------------------------------------- values

TEST(GamepadValueTest, ThresholdPressedReleasedAndAxesAsButtons)
{
    Async_SetEventObserver(Observe);
    CGamepad pad(4, 2);
    pad.SetConnected(true);
    const float b1[] = {0.4f, 1, 0, 0.6f}, a1[] = {-0.7f, 0.3f};
    const float b2[] = {0.6f, 1, 0, 0.2f}, a2[] = {-0.2f, 0.9f};
    pad.SetValues(b1, a1);
    pad.SetValues(b2, a2);
    struct Case {
        int32_t code;
        bool down, pressed, released;
    } cases[] = {
        {0, true, true, false},      {1, true, false, false},  {2, false, false, false},
        {3, false, false, true},     {4, false, false, false}, {-1, false, false, false},
        // Axis 0 negative half: 0.7 before, 0.2 now.
        {0x1000 | 0x2000 | 0, false, false, true},
        // Axis 1 positive half: 0.3 before, 0.9 now.
        {0x1000 | 0x4000 | 1, true, true, false},
        {0x1000 | 5, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad.ButtonDown(c.code), c.down) << c.code;
        EXPECT_EQ(pad.ButtonPressed(c.code), c.pressed) << c.code;
        EXPECT_EQ(pad.ButtonReleased(c.code), c.released) << c.code;
    }
    pad.threshold = 0.1f;
    EXPECT_TRUE(pad.ButtonDown(3));
    EXPECT_FLOAT_EQ(pad.ButtonValue(0), 0.6f);
    EXPECT_EQ(pad.ButtonValue(9), 0.0f);
    EXPECT_FLOAT_EQ(pad.AxisValue(0x1000 | 3), 0.2f);  // a button read as an axis
    EXPECT_FLOAT_EQ(pad.AxisValue(0x8001), -0.9f);
    EXPECT_EQ(pad.AxisValue(7), 0.0f);
    EXPECT_EQ(pad.AxisValue(-3), 0.0f);

    pad.SetConnected(false);
    EXPECT_EQ(pad.ButtonCount(), 0);
    pad.SetConnected(true);
    EXPECT_EQ(pad.ButtonValue(1), 0.0f);  // a lost pad reads zeros
    EXPECT_EQ(pad.ButtonCount(), 4);
    Async_Process();
    ASSERT_EQ(s_events.size(), 3u);
    EXPECT_EQ(s_events[0].type, "gamepad discovered");
    EXPECT_EQ(s_events[0].pad, -1);  // in no slot
    EXPECT_EQ(s_events[1].type, "gamepad lost");
    s_events.clear();
    Async_SetEventObserver(nullptr);
}

TEST(GamepadValueTest, DeadZoneRescalesTheRest)
{
    CGamepad pad(0, 1);
    pad.SetConnected(true);
    struct Case {
        float zone, value, expected;
    } cases[] = {
        {0.25f, 0.625f, 0.5f}, {0.25f, -0.625f, -0.5f}, {0.25f, 0.2f, 0.0f},
        {1.0f, 0.01f, 1.0f},   {1.0f, -0.5f, -1.0f},    {0.0f, -0.3f, -0.3f},
    };
    for (const Case& c : cases) {
        pad.deadZone = c.zone;
        const float none[1] = {}, axis[1] = {c.value};
        pad.SetValues(none, axis);
        EXPECT_FLOAT_EQ(pad.AxisValue(0), c.expected) << c.zone << " " << c.value;
        EXPECT_FLOAT_EQ(pad.AxisValue(0x8000), -c.expected) << c.zone << " " << c.value;
    }
    Async_Process();
}

TEST(GamepadValueTest, CodesTranslatePerKindOfSlot)
{
    struct Case {
        int slot;
        int32_t code, button, axis;
    } cases[] = {
        {0, 32769, 12, 0},  {0, 32772, 15, 0},  {0, 32775, 10, 0},      {0, 32777, 5, 0},
        {0, 32778, 4, 0},   {0, 32781, 0, 0},   {0, 32784, 3, 0},       {0, 32785, 0, 0},
        {0, 32786, 0, 0x8001}, {0, 32788, 0, 0x8003}, {0, 40000, 0, 0}, {0, 7, 7, 7},
        {4, 32769, 0, 32769},  {4, 32784, 15, 32784}, {4, 32785, 32785, 0}, {4, 32788, 32788, 3},
        {4, 40000, 40000, 40000},
    };
    for (const Case& c : cases) {
        if (c.code < 32785 || c.code > 32788) {
            EXPECT_EQ(Gamepad_MapButtonCode(c.slot, c.code), c.button) << c.code;
        }
        if (c.code > 32784 || c.code < 32768) {
            EXPECT_EQ(Gamepad_MapAxisCode(c.slot, c.code), c.axis) << c.code;
        }
    }
    EXPECT_EQ(Gamepad_MapAxisCode(0, 32769), 0);
    EXPECT_EQ(Gamepad_MapButtonCode(4, 32786), 32786);
}

// ---------------------------------------------------------------- slots over virtual devices

struct GamepadSlotTest : ::testing::Test {
    ConsoleSwap consoles;
    int64_t oldFlags = g_GameHeader.featureFlags;
    std::vector<int32_t> attached;
    void SetUp() override
    {
        Async_SetEventObserver(Observe);
        s_events.clear();
        g_GameHeader.featureFlags = kFeatureXInput;
        Mapping_FreeAll();
        Mapping_ParseAll(kBuiltinMappings, strlen(kBuiltinMappings));
    }
    void TearDown() override
    {
        for (int32_t id : attached) Platform_GamepadDetachVirtual(id);
        Gamepad_Shutdown();
        Async_Process();
        Async_SetEventObserver(nullptr);
        Mapping_FreeAll();
        g_GameHeader.featureFlags = oldFlags;
    }
    int32_t Attach(bool controller, uint16_t vendor, uint16_t product, int buttons = 4, int axes = 2, int hats = 1)
    {
        const int32_t id = Platform_GamepadAttachVirtual(controller, buttons, axes, hats, vendor, product, "Test Pad");
        EXPECT_GE(id, 0);
        attached.push_back(id);
        return id;
    }
    void Detach(int32_t id)
    {
        Platform_GamepadDetachVirtual(id);
        std::erase(attached, id);
    }
};

TEST_F(GamepadSlotTest, ControllersFillTheFirstSlotsInTheXboxLayout)
{
    Gamepad_Init(false);
    EXPECT_NE(consoles.main.text.find("Attempting to set gamepadcount to 12\n"), std::string::npos);
    EXPECT_EQ(Gamepad_SlotCount(), 12);
    EXPECT_TRUE(TakeEvents().empty());

    const int32_t id = Attach(true, 0x045e, 0x028e);
    Gamepad_Rescan();
    auto events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad discovered");
    EXPECT_EQ(events[0].pad, 0);
    CGamepad* pad = Gamepad_Slot(0);
    ASSERT_TRUE(pad->Connected());
    EXPECT_EQ(pad->ButtonCount(), 16);
    EXPECT_EQ(pad->AxisCount(), 4);
    EXPECT_EQ(pad->guid, "");  // controllers have no mapping GUID

    ASSERT_TRUE(Platform_GamepadSetVirtualButton(id, 12, true));   // A
    ASSERT_TRUE(Platform_GamepadSetVirtualButton(id, 11, true));   // right trigger
    ASSERT_TRUE(Platform_GamepadSetVirtualAxis(id, 1, -32768));    // left stick up
    Gamepad_Update();
    EXPECT_TRUE(pad->ButtonPressed(Gamepad_MapButtonCode(0, 32769)));
    EXPECT_TRUE(pad->ButtonDown(Gamepad_MapButtonCode(0, 32776)));  // gp_shoulderrb
    EXPECT_FALSE(pad->ButtonDown(Gamepad_MapButtonCode(0, 32770)));
    EXPECT_FLOAT_EQ(pad->AxisValue(1), 1.0f);                           // stored up-positive
    EXPECT_FLOAT_EQ(pad->AxisValue(Gamepad_MapAxisCode(0, 32786)), -1.0f);  // gp_axislv up reads negative
    Gamepad_Update();
    EXPECT_FALSE(pad->ButtonPressed(12));
    EXPECT_TRUE(pad->ButtonDown(12));

    // Vibration goes out with the next update.
    pad->SetVibration(0.5f, 2.0f);
    Gamepad_Update();
    uint16_t left = 0, right = 0;
    Platform_GamepadLastRumble(id, &left, &right);
    EXPECT_EQ(left, 32767);
    EXPECT_EQ(right, 65535);

    // Without the focus the pad keeps its values.
    Gamepad_SetFocusQuery([] { return false; });
    Platform_GamepadSetVirtualButton(id, 12, false);
    Gamepad_Update();
    EXPECT_TRUE(pad->ButtonDown(12));
    Gamepad_SetFocusQuery(nullptr);
    Gamepad_Update();
    EXPECT_TRUE(pad->ButtonReleased(12));

    Gamepad_AnnounceAll();
    events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad discovered");

    Detach(id);
    Gamepad_Rescan();
    events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "gamepad lost");
    EXPECT_EQ(events[0].pad, 0);
    EXPECT_FALSE(pad->Connected());
    EXPECT_EQ(pad->AxisValue(1), 0.0f);
}

TEST_F(GamepadSlotTest, ControllersStayOffWithoutTheGamesOption)
{
    g_GameHeader.featureFlags = 0;
    Attach(true, 0x045e, 0x028e);
    Gamepad_Init(true);
    EXPECT_EQ(Gamepad_SlotCount(), 4);
    EXPECT_NE(consoles.main.text.find("Attempting to set gamepadcount to 4\n"), std::string::npos);
    EXPECT_FALSE(Gamepad_Slot(0)->Connected());
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GamepadSlotTest, JoysticksTakePadsFromThePoolWithTheirMapping)
{
    Gamepad_Init(false);
    // No mapping: raw values, hat bits as SDL gives them.
    const int32_t raw = Attach(false, 0x1234, 0x5678, 3, 2, 1);
    Gamepad_Rescan();
    Gamepad_Update();
    auto events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pad, 4);
    CGamepad* pad = Gamepad_Slot(4);
    EXPECT_EQ(pad->guid, "34127856000000000000504944564944");
    EXPECT_EQ(pad->mapping, nullptr);
    EXPECT_EQ(pad->description, "Test Pad");
    EXPECT_EQ(pad->ButtonCount(), 3);
    EXPECT_EQ(pad->HatCount(), 1);
    Platform_GamepadSetVirtualHat(raw, 0, 0x1 | 0x2);  // up-right
    Platform_GamepadSetVirtualAxis(raw, 1, 32767);
    Platform_GamepadSetVirtualButton(raw, 2, true);
    Gamepad_Update();
    EXPECT_EQ(pad->HatValue(0), 3);
    EXPECT_FLOAT_EQ(pad->AxisValue(1), 1.0f);
    EXPECT_TRUE(pad->ButtonDown(Gamepad_MapButtonCode(4, 32771)));  // gp_face3 is raw button 2 here

    // A mapped one: the standard layout, named after its mapping.
    const int32_t mapped = Attach(false, 0x046d, 0xc216, 12, 4, 1);
    Gamepad_Rescan();
    CGamepad* second = Gamepad_Slot(5);
    ASSERT_NE(second->mapping, nullptr);
    EXPECT_EQ(second->description, "Generic DirectInput Controller");
    Platform_GamepadSetVirtualButton(mapped, 1, true);  // a:b1
    Platform_GamepadSetVirtualHat(mapped, 0, 0x4);      // dpdown:h0.4
    Gamepad_Update();
    EXPECT_EQ(second->ButtonCount(), 17);
    EXPECT_TRUE(second->ButtonDown(Gamepad_MapButtonCode(5, 32769)));
    EXPECT_TRUE(second->ButtonDown(Gamepad_MapButtonCode(5, 32782)));
    EXPECT_FALSE(second->ButtonDown(Gamepad_MapButtonCode(5, 32781)));

    // Unplugging frees the pad; the next joystick gets the freed pad first.
    Detach(raw);
    Gamepad_Rescan();
    Attach(false, 0x1111, 0x2222);
    Gamepad_Rescan();
    Gamepad_Update();
    EXPECT_EQ(Gamepad_Slot(4)->guid, "11112222000000000000504944564944");
    events = TakeEvents();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back().type, "gamepad discovered");
    EXPECT_EQ(events.back().pad, 4);
}
