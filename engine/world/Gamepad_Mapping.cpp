#include "world/Gamepad_Mapping.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/Console.h"

const char* const kPadElementNames[kPadElements] = {
    "a",      "b",     "x",        "y",         "leftshoulder", "rightshoulder", "lefttrigger",
    "righttrigger", "guide", "start", "leftstick", "rightstick", "dpup", "dpdown",
    "dpleft", "dpright", "leftx",  "lefty",     "rightx",       "righty",        "back",
};

const char* const kBuiltinMappings =
    "# Windows - DINPUT\n"
    "79000600000000000000504944564944,Acme,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "6f0e1402000000000000504944564944,Afterglow PS3 Controller,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "6f0e0104000000000000504944564944,GameStop Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "6d0416c2000000000000504944564944,Generic DirectInput Controller,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "0d0f5500000000000000504944564944,HORIPAD 4,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:a4,rightx:a2,righty:a5,start:b9,x:b0,y:b3,platform:Windows,\n"
    "6d0419c2000000000000504944564944,Logitech F710 Gamepad,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "4c056802000000000000504944564944,PS3 Controller,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "25096688000000000000504944564944,PS3 Controller,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "88880803000000000000504944564944,PS3 DualShock,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "4c05c405000000000000504944564944,Sony DualShock 4,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:a4,rightx:a2,righty:a5,start:b9,x:b0,y:b3,platform:Windows,\n"
    "4c05cc09000000000000504944564944,Sony DualShock 4,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:a4,rightx:a2,righty:a5,start:b9,x:b0,y:b3,platform:Windows,\n"
    "4c05a00b000000000000504944564944,Sony DualShock 4 Wireless Adaptor,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:a4,rightx:a2,righty:a5,start:b9,x:b0,y:b3,platform:Windows,\n"
    "6d0418c2000000000000504944564944,Logitech RumblePad 2 USB,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "36280100000000000000504944564944,OUYA Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "4f0404b3000000000000504944564944,Thrustmaster Firestorm Dual Power,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "92124346000000000000504944564944,RetroUSB.com RetroPad,a:b1,b:b0,back:b2,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,rightshoulder:b5,start:b3,x:b3,y:b2,leftx:a0,lefty:a1,platform:Windows,\n"
    "00f00300000000000000504944564944,RetroUSB.com Super RetroPort,a:b1,b:b0,back:b2,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,rightshoulder:b5,start:b3,x:b3,y:b2,leftx:a0,lefty:a1,platform:Windows,\n"
    "28040140000000000000504944564944,GamePad Pro USB,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "ff113133000000000000504944564944,SVEN X-PAD,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "ff114133000000000000504944564944,Piranha xtreme,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "10080300000000000000504944564944,Multilaser JS071 USB,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "10080100000000000000504944564944,PS2 USB,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "341a3608000000000000504944564944,G-Shark GS-GP702,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "341a0208000000000000504944564944,NYKO AIRFLO,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "c6240053000000000000504944564944,PowerA Pro Ex,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "a3060cff000000000000504944564944,Saitek P2500,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "4f0415b3000000000000504944564944,Thrustmaster Dual Analog 3.2,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "6f0e1f01000000000000504944564944,Rock Candy Gamepad for PS3,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "83056020000000000000504944564944,iBuffalo USB 2-axis 8-button Gamepad,a:b0,b:b1,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,leftx:a0,lefty:a1,platform:Windows,\n"
    "100801e5000000000000504944564944,PS1 USB,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "49190204000000000000504944564944,Ipega PG-9023,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "66666706000000000000504944564944,Dual Trigger 3-in-1,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "0d0f4900000000000000504944564944,Hatsune Miku Sho Controller,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "79004418000000000000504944564944,Mayflash GameCube Controller Adapter,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "79000018000000000000504944564944,Mayflash WiiU Pro Game Controller Adapter (DInput),a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "25090017000000000000504944564944,Mayflash Wii Classic Controller,a:b0,b:b1,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,leftx:a0,lefty:a1,platform:Windows,\n"
    "a3061af5000000000000504944564944,Saitek P480 Rumble Pad,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "351221ab000000000000504944564944,8Bitdo SFC30 GamePad,a:b0,b:b1,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,leftx:a0,lefty:a1,platform:Windows,\n"
    "66660194000000000000504944564944,USB Vibration Joystick (BM),a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Windows,\n"
    "02200090000000000000504944564944,8Bitdo NES30 PRO Wireless,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b2,y:b3,platform:Windows,\n"
    "20380900000000000000504944564944,8Bitdo NES30 PRO USB,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b2,y:b3,platform:Windows,\n"
    "c911f055000000000000504944564944,Gembird JPD-DualForce,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "79001100000000000000504944564944,EXEQ RF USB Gamepad 8206,a:b0,b:b1,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,leftx:a0,lefty:a1,platform:Windows,\n"
    "8f0e1330000000000000504944564944,Battalife Joystick,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,righttrigger:b5,rightx:a3,righty:a2,start:b9,x:b3,y:b0,platform:Windows,\n"
    "341a0908000000000000504944564944,NEXT Classic USB Game Controller,a:b0,b:b1,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,leftx:a0,lefty:a1,platform:Windows,\n"
    "341a030d000000000000504944564944,NGS Phantom,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Windows,\n"
    "7e050920000000000000504944564944,Nintendo Switch Pro Controller,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b2,y:b3,platform:Windows,\n"
;

namespace {
// The standard layout: buttons 0 to 15 from elements 0 to 15, button 16 from
// "back"; axes 0 to 3 from the stick elements.
constexpr int kStandardButtons = 17;
constexpr int kStandardAxes = 4;
constexpr int kFirstAxisElement = 16;
constexpr int kBackElement = 20;

GamepadMapping* s_list = nullptr;

bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int32_t PlatformCode(const std::string& value)
{
    if (EqualNoCase(value, "windows")) return kPadPlatformWindows;
    if (EqualNoCase(value, "mac os x")) return kPadPlatformMac;
    if (EqualNoCase(value, "linux")) return kPadPlatformLinux;
    if (EqualNoCase(value, "android")) return kPadPlatformAndroid;
    return kPadPlatformWindows;
}

const char* PlatformName(int32_t code)
{
    switch (code) {
    case kPadPlatformMac: return "Mac OS X";
    case kPadPlatformAndroid: return "android";
    case kPadPlatformLinux: return "linux";
    default: return "Windows";
    }
}

bool StartsWithDigit(const char* s) { return isdigit(static_cast<unsigned char>(s[0])) != 0; }

// One element value ("b3", "-a1~", "h0.4"); false when it cannot be read.
bool ParseElement(const std::string& text, GamepadElement& out)
{
    GamepadElement e;
    const char* v = text.c_str();
    if (*v == '+') {
        e.flags |= PAD_FLAG_POSITIVE;
        ++v;
    } else if (*v == '-') {
        e.flags |= PAD_FLAG_NEGATIVE;
        ++v;
    }
    const size_t n = strlen(v);
    if (v[0] == 'a' && StartsWithDigit(v + 1)) {
        e.kind = PAD_ELEMENT_AXIS;
        e.index = atoi(v + 1);
        // Only the third character is looked at: "a12~" is not inverted.
        if (n > 2 && v[2] == '~') e.flags |= PAD_FLAG_INVERTED;
    } else if (v[0] == 'b' && StartsWithDigit(v + 1)) {
        e.kind = PAD_ELEMENT_BUTTON;
        e.index = atoi(v + 1);
    } else if (v[0] == 'h' && StartsWithDigit(v + 1) && strchr(v, '.')) {
        e.kind = PAD_ELEMENT_HAT;
        e.index = atoi(v + 1);
        e.hatMask = n > 3 ? atoi(v + 3) : 0;
    } else {
        return false;
    }
    out = e;
    return true;
}

int ElementOf(const std::string& key)
{
    for (int i = 0; i < kPadElements; ++i)
        if (EqualNoCase(key, kPadElementNames[i])) return i;
    return -1;
}

// The value an element gives from the raw arrays, marking raw buttons and
// axes it uses; `asButton` turns an axis into 0 to 1.
float ElementValue(const GamepadElement& e, const std::vector<float>& rawButtons, const std::vector<float>& rawAxes,
                   const std::vector<int32_t>& rawHats, std::vector<bool>& usedButtons, std::vector<bool>& usedAxes,
                   bool asButton)
{
    const auto in = [](int32_t i, size_t n) { return i >= 0 && size_t(i) < n; };
    switch (e.kind) {
    case PAD_ELEMENT_AXIS:
        if (!in(e.index, rawAxes.size())) return 0;
        if (!asButton) usedAxes[size_t(e.index)] = true;
        return asButton ? (rawAxes[size_t(e.index)] + 1.0f) * 0.5f : rawAxes[size_t(e.index)];
    case PAD_ELEMENT_BUTTON:
        if (!in(e.index, rawButtons.size())) return 0;
        if (asButton) usedButtons[size_t(e.index)] = true;
        return rawButtons[size_t(e.index)];
    case PAD_ELEMENT_HAT:
        if (!in(e.index, rawHats.size())) return 0;
        return (rawHats[size_t(e.index)] & e.hatMask) != 0 ? 1.0f : 0.0f;
    default: return 0;
    }
}
}  // namespace

GamepadMapping* Mapping_Parse(const char* line)
{
    if (!line) return nullptr;
    const char* first = strchr(line, ',');
    const char* second = first ? strchr(first + 1, ',') : nullptr;
    if (!second) return nullptr;
    auto* m = new GamepadMapping;
    m->guid.assign(line, size_t(first - line));
    m->name.assign(first + 1, size_t(second - first - 1));
    const char* p = second + 1;
    while (*p) {
        const char* end = strchr(p, ',');
        std::string field = end ? std::string(p, size_t(end - p)) : std::string(p);
        const size_t colon = field.find(':');
        if (colon == std::string::npos) break;
        const std::string key = field.substr(0, colon);
        const std::string value = field.substr(colon + 1);
        if (EqualNoCase(key, "platform")) {
            m->platform = PlatformCode(value);
        } else if (const int element = ElementOf(key); element >= 0 && !value.empty()) {
            if (!ParseElement(value, m->elements[element]))
                g_MainConsole->Output("Unable to parse gamepad mapping value - %s", value.c_str());
        }
        if (!end) break;
        p = end + 1;
    }
    return m;
}

std::string Mapping_ToString(const GamepadMapping* m)
{
    std::string out = m->guid + "," + m->name + ",platform:" + PlatformName(m->platform) + ",";
    char value[32];
    for (int i = 0; i < kPadElements; ++i) {
        const GamepadElement& e = m->elements[i];
        switch (e.kind) {
        case PAD_ELEMENT_AXIS: snprintf(value, sizeof value, "a%d", e.index); break;
        case PAD_ELEMENT_BUTTON: snprintf(value, sizeof value, "b%d", e.index); break;
        case PAD_ELEMENT_HAT: snprintf(value, sizeof value, "h%d.%d", e.index, e.hatMask); break;
        default: continue;
        }
        out += kPadElementNames[i];
        out += ":";
        out += value;
        out += ",";
    }
    return out;
}

void Mapping_DeleteIfOwn(GamepadMapping* mapping)
{
    if (mapping && !mapping->listed) delete mapping;
}

void Mapping_AddToList(GamepadMapping* mapping)
{
    mapping->listed = true;
    mapping->next = s_list;
    s_list = mapping;
}

int Mapping_ParseAll(const char* text, size_t length)
{
    if (!text) return 0;
    const std::string copy(text, length);
    int added = 0;
    size_t pos = 0;
    while (pos < copy.size()) {
        size_t end = copy.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = copy.size();
        const std::string line = copy.substr(pos, end - pos);
        pos = copy.find_first_not_of("\r\n", end);
        if (pos == std::string::npos) pos = copy.size();
        if (line.empty() || line[0] == '#') continue;
        GamepadMapping* m = Mapping_Parse(line.c_str());
        if (!m) {
            g_DebugConsole->Output("Unable to parse mapping string - %s\n", line.c_str());
            continue;
        }
        Mapping_AddToList(m);
        ++added;
    }
    return added;
}

GamepadMapping* Mapping_Find(const char* guid)
{
    g_MainConsole->Output("checking for mapping for %s on %d\n", guid, kPadRunningPlatform);
    for (GamepadMapping* m = s_list; m; m = m->next) {
        g_MainConsole->Output("checking against os=%d, guid=%s\n", m->platform, m->guid.c_str());
        if (m->platform == kPadRunningPlatform && EqualNoCase(m->guid, guid)) return m;
    }
    return nullptr;
}

std::string Mapping_ListText()
{
    std::string out;
    for (const GamepadMapping* m = s_list; m; m = m->next) out += Mapping_ToString(m) + "\n";
    return out;
}

const GamepadMapping* Mapping_ListHead() { return s_list; }

void Mapping_FreeAll()
{
    while (s_list) {
        GamepadMapping* next = s_list->next;
        delete s_list;
        s_list = next;
    }
}

std::string Mapping_GuidOf(uint16_t vendor, uint16_t product)
{
    char text[33];
    snprintf(text, sizeof text, "%02x%02x%02x%02x000000000000504944564944", vendor & 0xFF, vendor >> 8,
             product & 0xFF, product >> 8);
    return text;
}

void Mapping_Apply(const GamepadMapping* mapping, const std::vector<float>& rawButtons,
                   const std::vector<float>& rawAxes, const std::vector<int32_t>& rawHats,
                   std::vector<float>& buttons, std::vector<float>& axes)
{
    std::vector<bool> usedButtons(rawButtons.size()), usedAxes(rawAxes.size());
    buttons.assign(kStandardButtons, 0.0f);
    axes.assign(kStandardAxes, 0.0f);
    for (int b = 0; b < kStandardButtons; ++b) {
        const GamepadElement& e = mapping->elements[b < 16 ? b : kBackElement];
        buttons[size_t(b)] = ElementValue(e, rawButtons, rawAxes, rawHats, usedButtons, usedAxes, true);
    }
    for (int a = 0; a < kStandardAxes; ++a) {
        const GamepadElement& e = mapping->elements[kFirstAxisElement + a];
        axes[size_t(a)] = ElementValue(e, rawButtons, rawAxes, rawHats, usedButtons, usedAxes, false);
    }
    for (size_t b = 0; b < rawButtons.size(); ++b)
        if (!usedButtons[b]) buttons.push_back(rawButtons[b]);
    for (size_t a = 0; a < rawAxes.size(); ++a)
        if (!usedAxes[a]) axes.push_back(rawAxes[a]);
}
