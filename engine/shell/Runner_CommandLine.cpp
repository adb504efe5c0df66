#include "shell/Runner_CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "physics/Physics_Main.h"
#include "runtime/Timing.h"
#include "runtime/vm/VM_Switches.h"
#include "platform/Platform_Paths.h"

namespace {
char s_token[kCommandLineMaxToken + 1];

// Option values that are texts. An earlier value of the same option is
// replaced.
std::string s_dir, s_debugPath, s_recordFile, s_playbackFile, s_outputFile,
    s_debugOutputFile, s_profileDumpFile, s_launchParameter;
std::string s_error;

// An empty value reads 0 as always; text that does not start with a number
// is refused so a typo does not silently become 0.
bool IsNumberOrEmpty(const std::string& v)
{
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    if (i == v.size()) return true;
    if (v[i] == '+' || v[i] == '-') ++i;
    return i < v.size() && v[i] >= '0' && v[i] <= '9';
}

void CheckNumber(const char* option, const std::string& v)
{
    if (s_error.empty() && !IsNumberOrEmpty(v))
        s_error = std::string(option) + " expects a number, got '" + v + "'";
}

bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

bool StartsWith(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }
}  // namespace

const char* Runner_NextToken(const char* pos, const char* text)
{
    s_token[0] = 0;
    if (!text || !pos || !*pos) return pos;
    while (*pos && IsSeparator((unsigned char)*pos)) ++pos;
    if (!*pos) return pos;

    // Bytes past the buffer's capacity are consumed but not kept, so an
    // over-long token cannot spill into what follows.
    size_t len = 0;
    bool quoted = false;
    while (*pos) {
        unsigned char c = (unsigned char)*pos;
        if (c == '"') {
            quoted = !quoted;
            ++pos;
            continue;
        }
        if (!quoted && IsSeparator(c)) break;
        if (len < kCommandLineMaxToken) s_token[len++] = (char)c;
        ++pos;
    }
    s_token[len] = 0;
    Runner_AddParameter(s_token);
    return pos;
}

const char* Runner_CurrentToken() { return s_token; }

namespace {
void ResetSwitches()
{
    g_CommandLine.extensionCallsOff = false;
    g_CommandLine.record = false;
    g_CommandLine.playback = false;
    g_CommandLine.executeCode = true;
    g_CommandLine.noAudio = false;
    g_CommandLine.inAWindow = false;
    g_CommandLine.debugOverlayFlags = 0;
    s_error.clear();
}

// Where the tokens come from: the text's tokenizer, or words that arrived
// separately (each one token, its bytes kept).
struct TokenSource {
    const char* text = nullptr;
    const char* pos = nullptr;
    const std::vector<std::string>* words = nullptr;
    size_t next = 0;

    bool More() const { return words ? next < words->size() : *pos != 0; }
    // Reads the next token into the token buffer and the parameter list (an
    // end of the words leaves the buffer empty, as the end of a text does).
    void Take()
    {
        if (!words) {
            pos = Runner_NextToken(pos, text);
            return;
        }
        s_token[0] = 0;
        if (next >= words->size()) return;
        const std::string& w = (*words)[next++];
        const size_t len = w.size() < size_t(kCommandLineMaxToken) ? w.size() : size_t(kCommandLineMaxToken);
        memcpy(s_token, w.data(), len);
        s_token[len] = 0;
        Runner_AddParameter(s_token);
    }
};

void ParseTokens(TokenSource& src);
}  // namespace

void Runner_ParseCommandLine(const char* cmd)
{
    ResetSwitches();
    if (!cmd) return;
    Runner_FreeParameters();
    TokenSource src;
    src.text = src.pos = cmd;
    ParseTokens(src);
}

void Runner_ParseCommandWords(const std::vector<std::string>& words)
{
    ResetSwitches();
    Runner_FreeParameters();
    TokenSource src;
    src.words = &words;
    ParseTokens(src);
}

namespace {
void ParseTokens(TokenSource& src)
{
    // Reads the value token of an option into a kept text.
    auto value = [&](std::string& out) {
        src.Take();
        out = s_token;
    };

    while (src.More()) {
        src.Take();
        const char* t = s_token;
        if (!*t) continue;

        if (!strcmp(t, "-debug")) {
            if (!*Paths_GamePath()) {
                g_CommandLine.debug = true;
                g_CommandLine.debugOverlayFlags = 2;
                Physics_EnableAsserts();
            }
        } else if (!strcmp(t, "-trace")) {
            g_CommandLine.trace = true;
            g_VMSwitches.trace = true;
        } else if (!strcmp(t, "-vmtrace")) {
        } else if (!strcmp(t, "-ext")) {
            g_CommandLine.extensionCallsOff = true;
        } else if (!strcmp(t, "-noerrors")) {
            g_CommandLine.noErrors = true;
        } else if (!strcmp(t, "-oldexec")) {
            g_CommandLine.executeCode = false;
        } else if (!strcmp(t, "-noaudio")) {
            g_CommandLine.noAudio = true;
        } else if (!strcmp(t, "-inawindow")) {
            g_CommandLine.inAWindow = true;
        } else if (!strcmp(t, "-game")) {
            std::string path;
            value(path);
            Paths_SetGamePath(path.c_str());
        } else if (!strcmp(t, "-exit")) {
            std::string exitGame;
            value(exitGame);
            CommandLine_SetExitGame(exitGame.c_str());
        } else if (!strcmp(t, "-dir")) {
            value(s_dir);
        } else if (!strcmp(t, "-trdebugpath")) {
            value(s_debugPath);
        } else if (!strcmp(t, "-record")) {
            g_CommandLine.record = true;
            value(s_recordFile);
        } else if (!strcmp(t, "-steam")) {
            g_CommandLine.steam = true;
        } else if (!strcmp(t, "-software") || !strcmp(t, "-intel")) {
        } else if (!strcmp(t, "-audiodebug")) {
            g_CommandLine.debugOverlayFlags |= 0x10;
        } else if (!strcmp(t, "-networkdebug")) {
            g_CommandLine.networkDebug = true;
        } else if (!strcmp(t, "-vanillaGFX")) {
        } else if (!strcmp(t, "-playback")) {
            g_CommandLine.playback = true;
            value(s_playbackFile);
        } else if (!strcmp(t, "-output")) {
            value(s_outputFile);
        } else if (!strcmp(t, "-debugoutput")) {
            value(s_debugOutputFile);
        } else if (!strcmp(t, "-headless")) {
            g_CommandLine.headless = true;
        } else if (!strcmp(t, "-profiledump")) {
            value(s_profileDumpFile);
            std::string period;
            value(period);
            CheckNumber("-profiledump", period);
            g_CommandLine.profileDumpPeriod = CommandLine_ReadInt(period.c_str());
        } else if (StartsWith(t, "lxplayer:")) {
            std::string launch = t;
            if (!launch.empty() && launch.back() == '/') launch.pop_back();
            size_t skip = StartsWith(t, "lxplayer://") ? 11 : 9;
            s_launchParameter = launch.size() > skip ? launch.substr(skip) : std::string();
        } else if (!strcmp(t, "-sleepmargin")) {
            std::string margin;
            value(margin);
            CheckNumber("-sleepmargin", margin);
            g_SleepMargin = CommandLine_ReadInt(margin.c_str());
            g_CommandLine.sleepMarginGiven = true;
        } else if (!strcmp(t, "-multivb") || !strcmp(t, "-novb")) {
            g_CommandLine.vertexBufferMethodGiven = true;
        } else if (!strcmp(t, "-compresstextures")) {
        } else if (!strcmp(t, "-manualvsync")) {
            g_CommandLine.alternateSync = true;
        } else if (!strcmp(t, "-nodirectinput")) {
            g_CommandLine.noDirectInput = true;
        }
    }
}
}  // namespace

const char* CommandLine_Dir() { return s_dir.c_str(); }
const char* CommandLine_DebugPath() { return s_debugPath.c_str(); }
const char* CommandLine_RecordFile() { return s_recordFile.c_str(); }
const char* CommandLine_PlaybackFile() { return s_playbackFile.c_str(); }
const char* CommandLine_OutputFile() { return s_outputFile.c_str(); }
const char* CommandLine_DebugOutputFile() { return s_debugOutputFile.c_str(); }
const char* CommandLine_ProfileDumpFile() { return s_profileDumpFile.c_str(); }
const char* CommandLine_LaunchParameter() { return s_launchParameter.c_str(); }

const char* CommandLine_Error() { return s_error.empty() ? nullptr : s_error.c_str(); }
