// The keyboard and mouse state fed by synthetic SDL events, one merge per step.
#include <string>
#include <vector>

#include "support/Input_Support.h"
#include "platform/Keyboard_Map.h"

using namespace input_test;

namespace {
std::string Flags(int key)
{
    return std::string(IO_KeyDown(key) ? "d" : "-") + (IO_KeyPressed(key) ? "p" : "-") + (IO_KeyReleased(key) ? "r" : "-");
}
std::string ButtonFlags(int button)
{
    return std::string(IO_ButtonDown(button, 0) ? "d" : "-") + (IO_ButtonPressed(button, 0) ? "p" : "-") +
           (IO_ButtonReleased(button, 0) ? "r" : "-");
}
}  // namespace

TEST_F(InputTest, KeyFlagsLiveOneStepWhileDownFollowsTheKey)
{
    struct StepCase {
        std::vector<std::pair<bool, bool>> events;  // (down, repeat) for key A
        const char* flags;
    };
    const StepCase steps[] = {
        {{{true, false}}, "dp-"},               // goes down
        {{{true, true}, {true, true}}, "d--"},  // auto-repeat: pressed only once
        {{}, "d--"},                            // held
        {{{false, false}}, "--r"},              // goes up
        {{}, "---"},
        {{{true, false}, {false, false}}, "-pr"},  // down and up between two steps
        {{}, "---"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (auto [down, repeat] : steps[i].events) Key(SDL_SCANCODE_A, down, repeat);
        Step();
        EXPECT_EQ(Flags('A'), steps[i].flags) << "step " << i;
    }
    EXPECT_EQ(IO_GetLastKey(), 'A');
    EXPECT_EQ(Keyboard_CheckPressed(0), 1);  // no key went down this step
}

TEST_F(InputTest, CurrentKeyFallsBackToTheKeyStillHeld)
{
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_B, true);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'B');
    Key(SDL_SCANCODE_B, false);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'A');
    EXPECT_EQ(IO_GetLastKey(), 'B');
    Key(SDL_SCANCODE_A, false);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    // Released while another key is current: the current key stays.
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_B, true);
    Key(SDL_SCANCODE_A, false);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'B');
}

TEST_F(InputTest, ControlAndAltReportTheGenericThenTheSideCode)
{
    struct Case {
        SDL_Scancode scancode;
        int generic, side, otherSide;
    } cases[] = {{SDL_SCANCODE_LCTRL, 17, 162, 163},
                 {SDL_SCANCODE_RCTRL, 17, 163, 162},
                 {SDL_SCANCODE_LALT, 18, 164, 165},
                 {SDL_SCANCODE_RALT, 18, 165, 164}};
    for (const Case& c : cases) {
        Key(c.scancode, true);
        Step();
        EXPECT_EQ(Flags(c.generic), "dp-") << c.side;
        EXPECT_EQ(Flags(c.side), "dp-") << c.side;
        EXPECT_EQ(Flags(c.otherSide), "---") << c.side;
        EXPECT_EQ(IO_GetLastKey(), c.side);  // the side code comes second
        Key(c.scancode, false);
        Step();
        EXPECT_EQ(Flags(c.generic), "--r") << c.side;
        EXPECT_EQ(Flags(c.side), "--r") << c.side;
    }
}

TEST_F(InputTest, ShiftSidesComeFromThePollOnly)
{
    Key(SDL_SCANCODE_RSHIFT, true);
    ShiftRightDown() = true;
    Step();
    EXPECT_EQ(Flags(16), "dp-");
    EXPECT_EQ(Flags(161), "dp-");
    EXPECT_EQ(Flags(160), "---");
    Step();
    EXPECT_EQ(Flags(161), "d--");  // pressed only when it was up before
    Key(SDL_SCANCODE_RSHIFT, false);
    ShiftRightDown() = false;
    Step();
    EXPECT_EQ(Flags(16), "--r");
    EXPECT_EQ(Flags(161), "--r");
    Step();
    EXPECT_EQ(Flags(161), "---");  // released only when it was down before
    // The poll alone (no message) is enough for the side code.
    ShiftLeftDown() = true;
    Step();
    EXPECT_EQ(Flags(160), "dp-");
    EXPECT_EQ(Flags(16), "---");
    EXPECT_EQ(IO_GetCursorX(), 1000);
}

TEST_F(InputTest, TypedTextCountsUtf16Units)
{
    Text("h\xC3\xA9");          // h é
    Text("\xE2\x82\xAC");       // €
    Text("\xF0\x9F\x98\x80");   // U+1F600: a surrogate pair
    Step();
    EXPECT_EQ(IO_GetKeyboardStringLength(), 5);
    EXPECT_EQ(IO_GetLastChar(), 0xDE00);
    // Each unit is encoded on its own, as the string built-ins count them.
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "h\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80");
    // Backspace removes one unit; enter and escape are characters but are not kept.
    Key(SDL_SCANCODE_BACKSPACE, true);
    Key(SDL_SCANCODE_RETURN, true);
    Step();
    EXPECT_EQ(IO_GetKeyboardStringLength(), 4);
    EXPECT_EQ(IO_GetLastChar(), 13);
    Key(SDL_SCANCODE_ESCAPE, true);
    Step();
    EXPECT_EQ(IO_GetLastChar(), 27);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "h\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD");
    // With Control held a backspace brings no character.
    Key(SDL_SCANCODE_BACKSPACE, true, false, KMOD_LCTRL);
    SDL_SetModState(KMOD_LCTRL);
    Step();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(IO_GetKeyboardStringLength(), 4);
}

TEST_F(InputTest, KeyboardStringEdges)
{
    struct Case {
        int typed;      // characters typed before the last one
        int last;       // the last character
        int length;     // length afterwards
    } cases[] = {
        {1022, 'x', 1023},  // still room
        {1023, 'x', 2},     // the 1,024th character cuts to the last one first
        {1023, 8, 0},       // a backspace after the cut leaves nothing
        {0, 8, 0},          // a backspace on nothing
        {3, 7, 3},          // other control characters are not added
    };
    for (const Case& c : cases) {
        IO_Clear();
        for (int i = 0; i < c.typed; ++i) IO_OnChar('a' + i % 26);
        IO_OnChar(c.last);
        IO_Update();
        EXPECT_EQ(IO_GetKeyboardStringLength(), c.length) << c.typed << "/" << c.last;
    }
    IO_Clear();
    for (int i = 0; i < 1023; ++i) IO_OnChar(i == 1022 ? 'q' : 'a');
    IO_OnChar('z');
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "qz");

    std::string longText;
    for (int i = 0; i < 1100; ++i) longText += "\xC3\xA9";
    IO_SetKeyboardString(longText.c_str());
    EXPECT_EQ(IO_GetKeyboardStringLength(), 1024);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), longText.substr(0, 2048));
    IO_OnChar('!');  // typing goes on from the set text, in the pending copy too
    IO_Update();
    EXPECT_EQ(IO_GetKeyboardStringLength(), 2);
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(InputTest, MouseButtonsWheelAndPosition)
{
    Move(40, 30);
    Button(SDL_BUTTON_LEFT, true, 40, 30);
    Step();
    EXPECT_EQ(ButtonFlags(1), "dp-");
    EXPECT_EQ(IO_GetMouseButton(0), 1);
    EXPECT_EQ(IO_GetMouseX(0), 40);
    EXPECT_EQ(IO_GetMouseY(0), 30);
    EXPECT_EQ(g_PointerTableLive[0].state, static_cast<int32_t>(0x80000003u));
    Step();
    EXPECT_EQ(ButtonFlags(1), "d--");
    Button(SDL_BUTTON_LEFT, false, 41, 31);
    Step();
    EXPECT_EQ(ButtonFlags(1), "--r");
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    EXPECT_EQ(IO_GetLastButton(0), 1);
    EXPECT_EQ(g_PointerTableLive[0].state, 0);

    // A click between two steps leaves only the release.
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_RIGHT, false);
    Step();
    EXPECT_EQ(ButtonFlags(2), "--r");
    EXPECT_EQ(IO_CheckButtonPressed(-1, 0), 0);
    EXPECT_EQ(IO_GetLastButton(0), 2);

    Wheel(1);
    Step();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    Wheel(-2);
    Step();
    EXPECT_FALSE(IO_WheelUp(0));
    EXPECT_TRUE(IO_WheelDown(0));
    Step();
    EXPECT_FALSE(IO_WheelDown(0));
}

TEST_F(InputTest, AnyAndNoneChecks)
{
    struct Case {
        int code, device, noneDown, leftDown;  // result with no button, with the left one held
    } cases[] = {{0, 0, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 0},
                 {4, 0, 0, 0}, {-2, 0, 0, 0}, {0, 10, 1, 1}, {1, 10, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(IO_CheckButtonDown(c.code, c.device), c.noneDown) << c.code << "," << c.device;
    EXPECT_EQ(Keyboard_Check(0), 1);
    EXPECT_EQ(Keyboard_Check(1), 0);
    Button(SDL_BUTTON_LEFT, true);
    Key(SDL_SCANCODE_Q, true);
    Step();
    for (const Case& c : cases) EXPECT_EQ(IO_CheckButtonDown(c.code, c.device), c.leftDown) << c.code << "," << c.device;
    struct KeyCase {
        int key, down, pressed, released;
    } keys[] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {'Q', 1, 1, 0}, {'W', 0, 0, 0}, {256, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const KeyCase& k : keys) {
        EXPECT_EQ(Keyboard_Check(k.key), k.down) << k.key;
        EXPECT_EQ(Keyboard_CheckPressed(k.key), k.pressed) << k.key;
        EXPECT_EQ(Keyboard_CheckReleased(k.key), k.released) << k.key;
    }
}

TEST_F(InputTest, KeyMapTranslatesOrDropsKeys)
{
    IO_SetKeyMap('A', 'B');
    IO_SetKeyMap('C', 300);  // above 255: the key's messages are ignored
    EXPECT_EQ(IO_GetKeyMap('A'), 'B');
    EXPECT_EQ(IO_GetKeyMap(300), 300);
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_C, true);
    Step();
    EXPECT_EQ(Flags('B'), "dp-");
    EXPECT_EQ(Flags('A'), "---");
    EXPECT_EQ(Flags('C'), "---");
    EXPECT_EQ(IO_GetLastKey(), 'B');
    IO_ResetKeyMap();
    EXPECT_EQ(IO_GetKeyMap('C'), 'C');
}

TEST_F(InputTest, ScriptSettersLastUntilTheNextMerge)
{
    Key(SDL_SCANCODE_A, true);
    Step();
    IO_SetCurrentKey('Z');
    IO_SetMouseButton(3, 0);
    IO_SetMouseButton(2, 4);
    IO_SetLastButton(3, 0);
    IO_SetMouseButton(5, 0);  // not a button: ignored
    EXPECT_EQ(IO_GetCurrentKey(), 'Z');
    EXPECT_EQ(IO_GetMouseButton(0), 3);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'A');
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    EXPECT_EQ(IO_GetLastButton(0), 0);
    EXPECT_EQ(IO_GetMouseButton(4), 2);  // devices 1 to 9 keep what was set
    IO_SetLastKey('K');  // also clears the pending current key
    Step();
    EXPECT_EQ(IO_GetLastKey(), 'K');
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    IO_SetLastChar(0xC3);
    EXPECT_EQ(IO_GetLastChar(), 0xC3);
}

TEST_F(InputTest, LosingTheFocusClearsKeysAndMouse)
{
    Key(SDL_SCANCODE_A, true);
    Button(SDL_BUTTON_MIDDLE, true);
    Text("ab");
    Step();
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = WindowId();
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(ev);
    Step();
    EXPECT_EQ(Keyboard_Check(1), 0);
    EXPECT_EQ(IO_CheckButtonDown(-1, 0), 0);
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    EXPECT_EQ(IO_GetLastChar(), 0);
    EXPECT_STREQ(IO_GetKeyboardString(), "ab");  // the typed text stays
    IO_Clear();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST(KeyboardMap, VirtualKeyCodes)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int mod;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 0, 'A'},
        {SDL_SCANCODE_Q, SDLK_a, 0, 'A'},                  // AZERTY: the layout's letter
        {SDL_SCANCODE_F, 0x430, 0, 'F'},                    // Cyrillic: the position's letter
        {SDL_SCANCODE_1, '&', 0, '1'},                      // AZERTY digit row
        {SDL_SCANCODE_0, SDLK_0, 0, '0'},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0x60},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 0x69},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, 0x24},            // Num Lock off: Home
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 0x0C},            // Clear
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 0, 0x2D},            // Insert
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, 0x2E},  // Delete
        {SDL_SCANCODE_KP_3, SDLK_KP_3, 0, 0x22},            // Page Down
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, 0x6A},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, 0x6B},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, 0x6D},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, 0x6F},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x0D},
        {SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, 0, 0x92},
        {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, 0x90},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x0D},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x08},
        {SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x09},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x1B},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x20},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 0x21},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 0x22},
        {SDL_SCANCODE_END, SDLK_END, 0, 0x23},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0, 0x24},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x25},
        {SDL_SCANCODE_UP, SDLK_UP, 0, 0x26},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x27},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 0x28},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 0x2D},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0x2E},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, 0x2C},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, 0x13},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, 0x14},
        {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, 0x91},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, 0x10},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0, 0x10},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, 0x11},
        {SDL_SCANCODE_LALT, SDLK_LALT, 0, 0x12},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, 0, 0x5B},
        {SDL_SCANCODE_RGUI, SDLK_RGUI, 0, 0x5C},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0x5D},
        {SDL_SCANCODE_F1, SDLK_F1, 0, 0x70},
        {SDL_SCANCODE_F12, SDLK_F12, 0, 0x7B},
        {SDL_SCANCODE_F13, SDLK_F13, 0, 0x7C},
        {SDL_SCANCODE_F24, SDLK_F24, 0, 0x87},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, 0xBA},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, 0xBB},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, 0, 0xBC},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 0xBD},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0, 0xBE},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, 0, 0xBF},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, 0xC0},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, 0xDB},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, 0xDC},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0, 0xDD},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, 0xDE},
        {SDL_SCANCODE_NONUSBACKSLASH, '<', 0, 0xE2},
        {SDL_SCANCODE_M, ',', 0, 0xBC},                     // AZERTY comma key: by its character
        {SDL_SCANCODE_MINUS, 0xDF, 0, 0xBD},                // ß: by its position
        {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, 0xAF},
        {SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, 0xB3},
        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, 0, 0xA6},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keyboard_VirtualKeyOf(c.scancode, c.keycode, c.mod), c.vk) << SDL_GetScancodeName(c.scancode);
}

TEST(KeyboardMap, ScancodesOfCodesGoBackToTheirKeys)
{
    struct Case {
        int vk;
        SDL_Scancode scancode;
    } cases[] = {{'A', SDL_SCANCODE_A}, {'7', SDL_SCANCODE_7},       {0x10, SDL_SCANCODE_LSHIFT},
                 {0xA1, SDL_SCANCODE_RSHIFT}, {0xA3, SDL_SCANCODE_RCTRL}, {0xA5, SDL_SCANCODE_RALT},
                 {0x63, SDL_SCANCODE_KP_3}, {0x25, SDL_SCANCODE_LEFT},   {0xDE, SDL_SCANCODE_APOSTROPHE},
                 {0x90, SDL_SCANCODE_NUMLOCKCLEAR}, {0xFF, SDL_SCANCODE_UNKNOWN}};
    for (const Case& c : cases) EXPECT_EQ(Keyboard_ScancodeOf(c.vk), c.scancode) << c.vk;
    // Every code the table gives leads back to a key that gives that code.
    for (int vk = 1; vk < 256; ++vk) {
        const int sc = Keyboard_ScancodeOf(vk);
        if (sc <= 0 || (vk >= 0xA0 && vk <= 0xA5)) continue;
        EXPECT_EQ(Keyboard_VirtualKeyOf(sc, 0, KMOD_NUM), vk) << vk;
    }
}
