#pragma once
// Message boxes and file dialogs. Message boxes are SDL's; the open and save
// dialogs are zenity's, started without a shell when it is installed. In a
// headless run, without a display, or on SDL's off-screen or dummy video
// driver, nothing is shown: a message box counts as acknowledged and a file
// dialog as cancelled, so nothing ever blocks.
#include <cstddef>
#include <string>

void Platform_SetHeadless(bool headless);
bool Platform_IsHeadless();
// Whether boxes and dialogs can be shown at all (see above).
bool Platform_CanShowDialogs();

enum PlatformMessageKind { PLATFORM_MSG_INFO = 0, PLATFORM_MSG_WARNING = 1, PLATFORM_MSG_ERROR = 2 };

// Shows a modal message box; false when none was shown (the caller goes on as
// if it had been acknowledged).
bool Platform_ShowMessage(const char* title, const char* text, int kind);

// A message box titled with the game's name (see Platform_Paths.h).
void Platform_ShowMessageBox(const char* text);

// A modal box with buttons; the index of the button pressed, or -1 when the
// box was closed or could not be shown.
int Platform_AskButtons(const char* title, const char* text, const char* const* buttons, int count, int defaultButton);

// File dialogs. filter is in the game's form, pairs of a description and
// patterns separated by "|" ("Images|*.png;*.jpg|All Files (*.*)|*.*"). True
// with the chosen full path; false when cancelled or not available.
bool Platform_OpenFileDialog(const char* title, const char* filter, const char* initialFolder,
                             const char* initialName, std::string& chosen);
bool Platform_SaveFileDialog(const char* title, const char* filter, const char* initialFolder,
                             const char* initialName, std::string& chosen);

// The open-file dialog asking for an existing file: writes the chosen path into
// buffer (cleared first). False when cancelled, not available, when the file
// does not exist or is a folder, or when the path does not fit.
bool Platform_PickExistingFile(const char* filter, char* buffer, size_t bufferLength);
