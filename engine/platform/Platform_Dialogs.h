#pragma once
// Message boxes and file dialogs. Message boxes are SDL's; the open and save
// dialogs are zenity's, started without a shell when it is installed. In a
// headless run, without a display, or on SDL's off-screen or dummy video
// driver, nothing is shown: a message box counts as acknowledged and a file
// dialog as cancelled, so nothing ever blocks.
#include <cstddef>
#include <string>
#include <vector>

void Platform_SetHeadless(bool headless);
bool Platform_IsHeadless();
// Whether boxes and dialogs can be shown at all (see above).
bool Platform_CanShowDialogs();

enum PlatformMessageKind { PLATFORM_MSG_INFO = 0, PLATFORM_MSG_WARNING = 1, PLATFORM_MSG_ERROR = 2 };

// Shows a modal message box; false when none was shown (the caller goes on as
// if it had been acknowledged).
bool Platform_ShowMessage(const char* title, const char* text, int kind);

// Tests watch the message boxes asked for, whether or not one can be shown
// (null: none). The watcher runs before the box, so it sees a box even in a
// process that ends right after it.
void Platform_SetMessageWatcher(void (*watcher)(const char* title, const char* text));

// A message box titled with the game's name (see Platform_Paths.h).
void Platform_ShowMessageBox(const char* text);

// A modal box with buttons; the index of the button pressed, or -1 when the
// box was closed or could not be shown.
int Platform_AskButtons(const char* title, const char* text, const char* const* buttons, int count, int defaultButton);

// Tests answer the next boxes with buttons of their choice (first in, first
// used) instead of showing them; the texts of the boxes answered so are kept
// for them to read.
void Platform_AnswerNextBoxes(const std::vector<int>& buttons);
std::vector<std::string> Platform_TakeAnsweredBoxTexts();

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

// ---------------------------------------------------------------- questions and text input

// A Yes/No box: true for Yes; false for No, a closed box or none shown.
bool Platform_AskYesNo(const char* title, const char* text);

// The dialogs that ask for text, and the asynchronous ones, are zenity's,
// each run as a process started with an argument vector.
enum PlatformDialogKind {
    PLATFORM_DIALOG_INPUT = 0,
    PLATFORM_DIALOG_QUESTION = 1,
    PLATFORM_DIALOG_MESSAGE = 2,
    PLATFORM_DIALOG_LOGIN = 3,
};

// The program the dialogs run instead of zenity found on PATH (empty: zenity
// again). A program set here runs even without a display, so tests can answer
// dialogs through a stand-in of their own.
void Platform_SetDialogProgram(const char* path);

// A dialog running as a process.
struct PlatformDialog {
    int pid = -1;
    int outputFd = -1;
    int kind = 0;
    std::string output;
};
// Starts the dialog of a kind: the caption, the text (prompt or message) and,
// for an input, its default text. False when none can be shown (no program,
// no display, a headless run).
bool Platform_DialogStart(int kind, const char* caption, const char* text, const char* defaultText,
                          PlatformDialog* dialog);
// Without blocking: true once the dialog has ended, with whether it was
// confirmed (OK or Yes) and its answer: the text entered, or for a login the
// user name and the password.
bool Platform_DialogPoll(PlatformDialog* dialog, bool* confirmed, std::string* text, std::string* password);
// Runs the input dialog to its end (the modal form): true with the text on
// OK; false when cancelled or none can be shown.
bool Platform_DialogInput(const char* caption, const char* prompt, const char* defaultText, std::string& text);
