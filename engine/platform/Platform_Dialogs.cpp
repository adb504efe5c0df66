#include "platform/Platform_Dialogs.h"

#include <SDL.h>
#include <algorithm>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Platform_Files.h"
#include "platform/Platform_Paths.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Window.h"

namespace {
bool s_headless = false;
std::string s_dialogProgram;
std::deque<int> s_boxAnswers;
std::vector<std::string> s_answeredBoxes;
void (*s_messageWatcher)(const char* title, const char* text) = nullptr;

bool HaveDisplay()
{
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (w && w[0]);
}

bool CanShowBox()
{
    if (!HaveDisplay()) return false;
    // The off-screen and dummy video drivers mean there is no screen.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)) return false;
    return true;
}

// "Images|*.png;*.jpg|All|*.*" -> zenity's "Images | *.png *.jpg", "All | *".
std::vector<std::string> ZenityFilters(const char* filter)
{
    std::vector<std::string> out;
    if (!filter || !filter[0]) return out;
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = filter; *p; ++p) {
        if (*p == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns;
        std::string pat;
        auto flush = [&] {
            if (pat.empty()) return;
            if (pat == "*.*") pat = "*";
            if (!patterns.empty()) patterns += ' ';
            patterns += pat;
            pat.clear();
        };
        for (char c : parts[i + 1]) {
            if (c == ';' || c == ' ') flush();
            else pat += c;
        }
        flush();
        if (patterns.empty()) continue;
        std::string name = parts[i].empty() ? patterns : parts[i];
        // "|" separates name and patterns in zenity's form.
        for (char& c : name)
            if (c == '|') c = ' ';
        out.push_back("--file-filter=" + name + " | " + patterns);
    }
    return out;
}

bool RunFileDialog(bool save, const char* title, const char* filter, const char* initialFolder,
                   const char* initialName, std::string& chosen)
{
    chosen.clear();
    // A run on the off-screen or dummy video driver has no screen to ask on.
    if (s_headless || !CanShowBox()) return false;
    std::string zenity = Process_FindProgram("zenity");
    if (zenity.empty()) return false;
    std::vector<std::string> argv = {zenity, "--file-selection"};
    if (save) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
    }
    if (title && title[0]) argv.push_back(std::string("--title=") + title);
    std::string start;
    if (initialFolder && initialFolder[0]) {
        start = initialFolder;
        if (start.back() != '/') start += '/';
    }
    if (initialName && initialName[0]) start += initialName;
    if (!start.empty()) argv.push_back("--filename=" + start);
    for (std::string& f : ZenityFilters(filter)) argv.push_back(f);
    std::string out;
    int code = -1;
    if (!Process_RunCapture(argv, out, &code) || code != 0) return false;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (out.empty() || out[0] != '/') return false;
    chosen = out;
    return true;
}

Uint32 SdlFlags(int kind)
{
    switch (kind) {
    case PLATFORM_MSG_WARNING: return SDL_MESSAGEBOX_WARNING;
    case PLATFORM_MSG_ERROR: return SDL_MESSAGEBOX_ERROR;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}
}  // namespace

void Platform_SetHeadless(bool headless) { s_headless = headless; }
bool Platform_IsHeadless() { return s_headless; }

bool Platform_CanShowDialogs() { return !s_headless && CanShowBox(); }

void Platform_SetMessageWatcher(void (*watcher)(const char* title, const char* text)) { s_messageWatcher = watcher; }

bool Platform_ShowMessage(const char* title, const char* text, int kind)
{
    if (s_messageWatcher) s_messageWatcher(title ? title : "", text ? text : "");
    if (s_headless || !CanShowBox()) return false;
    return SDL_ShowSimpleMessageBox(SdlFlags(kind), title ? title : "", text ? text : "", nullptr) == 0;
}

void Platform_ShowMessageBox(const char* text)
{
    // The window's caption is the box's title; before one is set, the game's name.
    const char* caption = Platform_WindowTitle();
    Platform_ShowMessage(caption[0] ? caption : Paths_GameName(), text, PLATFORM_MSG_INFO);
}

void Platform_AnswerNextBoxes(const std::vector<int>& buttons) { s_boxAnswers.assign(buttons.begin(), buttons.end()); }

std::vector<std::string> Platform_TakeAnsweredBoxTexts()
{
    std::vector<std::string> texts;
    texts.swap(s_answeredBoxes);
    return texts;
}

int Platform_AskButtons(const char* title, const char* text, const char* const* buttons, int count, int defaultButton)
{
    if (!s_boxAnswers.empty()) {
        const int answer = s_boxAnswers.front();
        s_boxAnswers.pop_front();
        s_answeredBoxes.push_back(std::string(title ? title : "") + "|" + (text ? text : ""));
        return answer >= 0 && answer < count ? answer : -1;
    }
    if (s_headless || !CanShowBox() || !buttons || count <= 0) return -1;
    std::vector<SDL_MessageBoxButtonData> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        data[size_t(i)].flags = i == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        data[size_t(i)].buttonid = i;
        data[size_t(i)].text = buttons[i] ? buttons[i] : "";
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = title ? title : "";
    box.message = text ? text : "";
    box.numbuttons = count;
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed >= 0 && pressed < count ? pressed : -1;
}

bool Platform_OpenFileDialog(const char* title, const char* filter, const char* initialFolder,
                             const char* initialName, std::string& chosen)
{
    return RunFileDialog(false, title, filter, initialFolder, initialName, chosen);
}

bool Platform_SaveFileDialog(const char* title, const char* filter, const char* initialFolder,
                             const char* initialName, std::string& chosen)
{
    return RunFileDialog(true, title, filter, initialFolder, initialName, chosen);
}

bool Platform_PickExistingFile(const char* filter, char* buffer, size_t bufferLength)
{
    if (!buffer || bufferLength == 0) return false;
    memset(buffer, 0, bufferLength);
    std::string chosen;
    if (!Platform_OpenFileDialog(nullptr, filter, nullptr, nullptr, chosen)) return false;
    const FileKind kind = Files_KindOf(chosen.c_str());
    if (kind == FILE_KIND_NONE || kind == FILE_KIND_FOLDER) return false;
    if (chosen.size() + 1 > bufferLength) return false;
    memcpy(buffer, chosen.c_str(), chosen.size() + 1);
    return true;
}

// ---------------------------------------------------------------- questions and text input

bool Platform_AskYesNo(const char* title, const char* text)
{
    static const char* const kButtons[] = {"Yes", "No"};
    return Platform_AskButtons(title, text, kButtons, 2, 0) == 0;
}

void Platform_SetDialogProgram(const char* path) { s_dialogProgram = path ? path : ""; }

namespace {
// The program to run, or empty when no dialog can be shown.
std::string DialogProgram()
{
    if (!s_dialogProgram.empty()) return s_dialogProgram;
    if (s_headless || !CanShowBox()) return std::string();
    return Process_FindProgram("zenity");
}

std::vector<std::string> DialogArguments(const std::string& program, int kind, const char* caption, const char* text,
                                         const char* defaultText)
{
    std::vector<std::string> argv = {program};
    switch (kind) {
    case PLATFORM_DIALOG_INPUT:
        argv.push_back("--entry");
        argv.push_back(std::string("--text=") + (text ? text : ""));
        argv.push_back(std::string("--entry-text=") + (defaultText ? defaultText : ""));
        break;
    case PLATFORM_DIALOG_QUESTION:
        argv.push_back("--question");
        argv.push_back("--no-markup");
        argv.push_back(std::string("--text=") + (text ? text : ""));
        break;
    case PLATFORM_DIALOG_MESSAGE:
        argv.push_back("--info");
        argv.push_back("--no-markup");
        argv.push_back(std::string("--text=") + (text ? text : ""));
        break;
    default:
        argv.push_back("--password");
        argv.push_back("--username");
        break;
    }
    argv.push_back(std::string("--title=") + (caption ? caption : ""));
    return argv;
}

void CutLineEnd(std::string& text)
{
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
}
}  // namespace

bool Platform_DialogStart(int kind, const char* caption, const char* text, const char* defaultText,
                          PlatformDialog* dialog)
{
    *dialog = PlatformDialog{};
    const std::string program = DialogProgram();
    if (program.empty()) return false;
    ProcessId pid = -1;
    int fd = -1;
    if (!Process_Spawn(DialogArguments(program, kind, caption, text, defaultText), nullptr, &pid, &fd)) return false;
    dialog->pid = pid;
    dialog->outputFd = fd;
    dialog->kind = kind;
    return true;
}

bool Platform_DialogPoll(PlatformDialog* dialog, bool* confirmed, std::string* text, std::string* password)
{
    int code = -1;
    if (!Process_Poll(dialog->pid, dialog->outputFd, dialog->output, &code)) return false;
    dialog->outputFd = -1;
    *confirmed = code == 0;
    std::string answer = *confirmed ? dialog->output : std::string();
    CutLineEnd(answer);
    if (dialog->kind == PLATFORM_DIALOG_LOGIN) {
        // "user|password"
        const size_t bar = answer.find('|');
        *text = answer.substr(0, bar);
        *password = bar == std::string::npos ? std::string() : answer.substr(bar + 1);
    } else {
        *text = answer;
        password->clear();
    }
    // The answer is the caller's now; nothing of it stays here.
    std::fill(dialog->output.begin(), dialog->output.end(), '\0');
    dialog->output.clear();
    return true;
}

bool Platform_DialogInput(const char* caption, const char* prompt, const char* defaultText, std::string& text)
{
    PlatformDialog dialog;
    if (!Platform_DialogStart(PLATFORM_DIALOG_INPUT, caption, prompt, defaultText, &dialog)) return false;
    bool confirmed = false;
    std::string answer, unused;
    while (!Platform_DialogPoll(&dialog, &confirmed, &answer, &unused)) SDL_Delay(20);
    if (confirmed) text = answer;
    return confirmed;
}
