#include "platform/Keyboard_Map.h"

#include <SDL.h>

namespace {
struct ScanRow {
    SDL_Scancode scancode;
    int vk;
};

// Keys whose code does not depend on the layout, by position. The side
// modifier keys report their generic code; the window procedure adds the side
// code where Windows does.
constexpr ScanRow kFixed[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},   {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_KP_CLEAR, 0x0C},    {SDL_SCANCODE_RETURN, 0x0D},       {SDL_SCANCODE_RETURN2, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},    {SDL_SCANCODE_LSHIFT, 0x10},       {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},       {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},        {SDL_SCANCODE_PAUSE, 0x13},        {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_LANG1, 0x15},       {SDL_SCANCODE_INTERNATIONAL2, 0x15}, {SDL_SCANCODE_LANG2, 0x19},
    {SDL_SCANCODE_ESCAPE, 0x1B},      {SDL_SCANCODE_INTERNATIONAL4, 0x1C}, {SDL_SCANCODE_INTERNATIONAL5, 0x1D},
    {SDL_SCANCODE_SPACE, 0x20},       {SDL_SCANCODE_PAGEUP, 0x21},       {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},         {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},          {SDL_SCANCODE_RIGHT, 0x27},        {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_SELECT, 0x29},      {SDL_SCANCODE_EXECUTE, 0x2B},      {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SYSREQ, 0x2C},      {SDL_SCANCODE_INSERT, 0x2D},       {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_HELP, 0x2F},        {SDL_SCANCODE_LGUI, 0x5B},         {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_MENU, 0x5D},         {SDL_SCANCODE_SLEEP, 0x5F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},      {SDL_SCANCODE_KP_COMMA, 0x6C},
    {SDL_SCANCODE_KP_MINUS, 0x6D},    {SDL_SCANCODE_KP_DIVIDE, 0x6F},    {SDL_SCANCODE_F1, 0x70},
    {SDL_SCANCODE_F2, 0x71},          {SDL_SCANCODE_F3, 0x72},           {SDL_SCANCODE_F4, 0x73},
    {SDL_SCANCODE_F5, 0x74},          {SDL_SCANCODE_F6, 0x75},           {SDL_SCANCODE_F7, 0x76},
    {SDL_SCANCODE_F8, 0x77},          {SDL_SCANCODE_F9, 0x78},           {SDL_SCANCODE_F10, 0x79},
    {SDL_SCANCODE_F11, 0x7A},         {SDL_SCANCODE_F12, 0x7B},          {SDL_SCANCODE_F13, 0x7C},
    {SDL_SCANCODE_F14, 0x7D},         {SDL_SCANCODE_F15, 0x7E},          {SDL_SCANCODE_F16, 0x7F},
    {SDL_SCANCODE_F17, 0x80},         {SDL_SCANCODE_F18, 0x81},          {SDL_SCANCODE_F19, 0x82},
    {SDL_SCANCODE_F20, 0x83},         {SDL_SCANCODE_F21, 0x84},          {SDL_SCANCODE_F22, 0x85},
    {SDL_SCANCODE_F23, 0x86},         {SDL_SCANCODE_F24, 0x87},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},  {SDL_SCANCODE_KP_EQUALS, 0x92},    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},  {SDL_SCANCODE_AC_REFRESH, 0xA8},   {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},   {SDL_SCANCODE_AC_BOOKMARKS, 0xAB}, {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_MUTE, 0xAD},        {SDL_SCANCODE_AUDIOMUTE, 0xAD},    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},    {SDL_SCANCODE_AUDIONEXT, 0xB0},    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},   {SDL_SCANCODE_AUDIOPLAY, 0xB3},    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, 0xB5}, {SDL_SCANCODE_COMPUTER, 0xB6},     {SDL_SCANCODE_CALCULATOR, 0xB7},
    {SDL_SCANCODE_INTERNATIONAL1, 0xC1}, {SDL_SCANCODE_INTERNATIONAL3, 0xDC}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// The keypad's digit keys with Num Lock on, and the keys Windows reports for
// them with Num Lock off.
struct PadRow {
    SDL_Scancode scancode;
    int on, off;
};
constexpr PadRow kPad[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D}, {SDL_SCANCODE_KP_1, 0x61, 0x23}, {SDL_SCANCODE_KP_2, 0x62, 0x28},
    {SDL_SCANCODE_KP_3, 0x63, 0x22}, {SDL_SCANCODE_KP_4, 0x64, 0x25}, {SDL_SCANCODE_KP_5, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x66, 0x27}, {SDL_SCANCODE_KP_7, 0x67, 0x24}, {SDL_SCANCODE_KP_8, 0x68, 0x26},
    {SDL_SCANCODE_KP_9, 0x69, 0x21}, {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
};

// The punctuation keys: the character a US layout gives, the key's position
// there and its code.
struct OemRow {
    char character;
    SDL_Scancode scancode;
    int vk;
};
constexpr OemRow kOem[] = {
    {';', SDL_SCANCODE_SEMICOLON, 0xBA},     {'=', SDL_SCANCODE_EQUALS, 0xBB},
    {',', SDL_SCANCODE_COMMA, 0xBC},         {'-', SDL_SCANCODE_MINUS, 0xBD},
    {'.', SDL_SCANCODE_PERIOD, 0xBE},        {'/', SDL_SCANCODE_SLASH, 0xBF},
    {'`', SDL_SCANCODE_GRAVE, 0xC0},         {'[', SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {'\\', SDL_SCANCODE_BACKSLASH, 0xDC},    {']', SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {'\'', SDL_SCANCODE_APOSTROPHE, 0xDE},   {'\\', SDL_SCANCODE_NONUSHASH, 0xDC},
};
}  // namespace

int Keyboard_VirtualKeyOf(int scancode, int keycode, int modState)
{
    // Letters and punctuation follow the layout; the digit row gives the
    // digits on every layout; a key whose character has no code of its own
    // (a layout without Latin letters, a national letter) keeps the code of
    // its position.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const PadRow& p : kPad)
        if (p.scancode == scancode) return (modState & KMOD_NUM) ? p.on : p.off;
    for (const ScanRow& r : kFixed)
        if (r.scancode == scancode) return r.vk;
    for (const OemRow& o : kOem)
        if (keycode == static_cast<unsigned char>(o.character)) return o.vk;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    for (const OemRow& o : kOem)
        if (o.scancode == scancode) return o.vk;
    return 0;
}

int Keyboard_ScancodeOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z') return SDL_SCANCODE_A + (vk - 'A');
    if (vk >= '1' && vk <= '9') return SDL_SCANCODE_1 + (vk - '1');
    if (vk == '0') return SDL_SCANCODE_0;
    switch (vk) {
    case 0xA0: return SDL_SCANCODE_LSHIFT;
    case 0xA1: return SDL_SCANCODE_RSHIFT;
    case 0xA2: return SDL_SCANCODE_LCTRL;
    case 0xA3: return SDL_SCANCODE_RCTRL;
    case 0xA4: return SDL_SCANCODE_LALT;
    case 0xA5: return SDL_SCANCODE_RALT;
    default: break;
    }
    for (const PadRow& p : kPad)
        if (p.on == vk) return p.scancode;
    for (const ScanRow& r : kFixed)
        if (r.vk == vk) return r.scancode;
    for (const OemRow& o : kOem)
        if (o.vk == vk) return o.scancode;
    return 0;
}

bool Keyboard_IsDownNow(int vk)
{
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    auto down = [&](int scancode) { return scancode > 0 && scancode < count && state[scancode] != 0; };
    switch (vk) {
    case 0x10: return down(SDL_SCANCODE_LSHIFT) || down(SDL_SCANCODE_RSHIFT);
    case 0x11: return down(SDL_SCANCODE_LCTRL) || down(SDL_SCANCODE_RCTRL);
    case 0x12: return down(SDL_SCANCODE_LALT) || down(SDL_SCANCODE_RALT);
    default: return down(Keyboard_ScancodeOf(vk));
    }
}

int Keyboard_ControlCharacterOf(int vk, int modState)
{
    if (modState & (KMOD_CTRL | KMOD_ALT)) return 0;
    switch (vk) {
    case 0x08: return 8;
    case 0x09: return 9;
    case 0x0D: return 13;
    case 0x1B: return 27;
    default: return 0;
    }
}
