#include "shell/Runner_Main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Events.h"
#include "runtime/MemoryManager.h"
#include "shell/Engine_Hooks.h"
#include "world/IO_Main.h"
#include "shell/Mainloop.h"
#include "shell/Runner_AtFiles.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Crash.h"
#include "shell/Runner_Messages.h"
#include "platform/Platform_Paths.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"
#include "shell/Window_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"

namespace {
// The process command line as one text, quoted so the tokenizer gives the
// same tokens back (a word holding a quote does not come back whole, hence
// the first pass reads the words themselves).
std::string JoinArguments(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i) line += ' ';
        const char* a = argv[i];
        bool quote = !*a;
        for (const char* p = a; *p; ++p) {
            if ((unsigned char)*p <= 32) quote = true;
        }
        if (quote) line += '"';
        line += a;
        if (quote) line += '"';
    }
    return line;
}

// An output file named on the command line must be writable; say which one
// is not, rather than silently dropping its lines.
bool CheckWritable(const char* option, const char* path)
{
    if (!*path) return true;
    FILE* f = fopen(path, "a+");
    if (!f) {
        fprintf(stderr, "ludaxis: cannot write the %s file '%s': %s\n", option, path, strerror(errno));
        return false;
    }
    fclose(f);
    return true;
}

// A headless run ends right after the first room's creation code. It ends as
// every run ends, its game and subsystems shut down, and only then does the
// process exit with the game's code: nothing it made is left behind. No
// further event runs: the rooms go with their instances, as at a game's end,
// before the subsystems that would otherwise free those instances twice.
[[noreturn]] void EndHeadlessRun(int exitCode)
{
    RoomArray_FreeAll();
    Room_SetCurrent(nullptr);
    g_RoomIndex = -1;
    Runner_Finish();
    Platform_PostQuit();
    Runner_Shutdown();
    Runner_FinalCleanup();
    fflush(stdout);
    exit(exitCode & 0xFF);
}

void ApplyCommandLine()
{
    Console_SetOutputFile(*CommandLine_OutputFile() ? CommandLine_OutputFile() : nullptr);
    Console_SetDebugOutputFile(*CommandLine_DebugOutputFile() ? CommandLine_DebugOutputFile() : nullptr);
    Error_SetHeadless(g_CommandLine.headless);
    Platform_SetHeadless(g_CommandLine.headless);
    MemoryManager::SetHeadless(g_CommandLine.headless);
    if (g_CommandLine.noErrors) Error_SetDialogsEnabled(false);
}
}  // namespace

int Runner_Main(int argc, char** argv)
{
    Engine_InstallHooks();
    g_ExitCode = 0;
    Runner_RecordMainThread();
    Runner_SetCommandLine(JoinArguments(argc, argv).c_str());
    Runner_SetCommandWords(argc, argv);
    Runner_MoveAtFiles();

    do {
        g_RestartRequested = false;

        std::string beside = std::string(Paths_ExecutableFolder()) + "data.win";
        if (FILE* f = fopen(beside.c_str(), "rb")) {
            fclose(f);
            Paths_SetGamePath(beside.c_str());
        }

        // The first pass reads the arguments as they arrived; a game change
        // gives a text.
        if (const std::vector<std::string>* words = Runner_GetCommandWords()) Runner_ParseCommandWords(*words);
        else Runner_ParseCommandLine(Runner_GetCommandLine());
        if (const char* bad = CommandLine_Error()) {
            fprintf(stderr, "ludaxis: %s\n", bad);
            return 1;
        }
        if (!CheckWritable("-output", CommandLine_OutputFile()) ||
            !CheckWritable("-debugoutput", CommandLine_DebugOutputFile()))
            return 1;
        ApplyCommandLine();
        if (g_CommandLine.headless) Runner_InstallHeadlessCrashHandlers();
        Room_SetHeadlessExitHandler(EndHeadlessRun);

        if (*Paths_GamePath()) {
            std::error_code ec;
            std::filesystem::path abs = std::filesystem::absolute(Paths_GamePath(), ec);
            if (!ec) Paths_SetGamePath(abs.lexically_normal().c_str());
        }

        if (!Runner_InitSubsystems()) return 0;
        bool started = Runner_StartUp();

        while (g_Running == 1) {
            IO_CopyPointerTable();
            Mainloop_Process();
            ProcessMessages();
        }
        if (g_Running == 0) EndGame();

        Runner_Finish();
        Platform_PostQuit();
        Runner_Shutdown();
        Runner_ChangeGame();
        // A start that stopped early is a failure: the process must not
        // report success (a sub-game's failure returns to the first game).
        if (!started && !g_RestartRequested && g_ExitCode == 0) {
            fprintf(stderr, "ludaxis: %s\n", Runner_StartFailure());
            g_ExitCode = 1;
        }
        Runner_FinalCleanup();
        g_FirstPass = false;
    } while (g_RestartRequested);

    return g_ExitCode & 0xFF;
}
