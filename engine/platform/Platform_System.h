#pragma once
// What the platform built-ins ask of the machine: the screen's density, the
// kernel's version, the user's locale, whether a network is up, the name of
// the graphics adapter, and handing a web address to the desktop's browser.
// Each query falls back to a neutral answer instead of failing.
#include <string>

// Pixels per inch of the first display horizontally and vertically; 96 when
// the video system cannot tell.
double PlatformSys_DpiX();
double PlatformSys_DpiY();

// The kernel release ("6.8.0-...") as major * 65536 + minor; -1 when it
// cannot be read.
double PlatformSys_OSVersion();
// The same number from a release text ("6.8.0" gives 6 * 65536 + 8); -1 when
// the text does not begin with a number.
double PlatformSys_VersionFromRelease(const char* release);

// The user's message locale: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty ("da_DK.UTF-8"); empty when none is.
std::string PlatformSys_LocaleName();

// True when an interface other than loopback is up and running.
bool PlatformSys_IsNetworkConnected();

// The renderer text of the current OpenGL context; empty without one.
std::string PlatformSys_GraphicsDescription();

// Whether a desktop can be shown things: not headless, a display is named,
// and the video driver is not the off-screen or dummy one.
bool PlatformSys_HasDesktop();

// Starts xdg-open with the address as its one argument (no shell) and leaves
// it running on its own. False when xdg-open is missing (*found false) or
// cannot be started.
bool PlatformSys_OpenInBrowser(const char* address, bool* found);
