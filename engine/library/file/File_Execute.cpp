#include "library/file/File_Execute.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/file/File_Names.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "runtime/Timing.h"

namespace {
bool IsAddress(const char* s)
{
    if (strncmp(s, "mailto:", 7) == 0) return true;
    const char* colon = strstr(s, "://");
    if (!colon || colon == s) return false;
    for (const char* p = s; p < colon; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
              *p == '-' || *p == '.'))
            return false;
    return true;
}

bool StartDetached(const std::vector<std::string>& argv, const char* folder)
{
    ProcessId pid;
    if (!Process_Spawn(argv, folder, &pid)) return false;
    Process_Detach(pid);
    return true;
}

std::string FolderName(const char* folder)
{
    return folder && folder[0] ? File_ResolvedName(folder) : std::string();
}
}  // namespace

bool File_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait)
{
    if (!program || !program[0]) return false;
    std::vector<std::string> argv;
    std::string native = Files_NativePath(program);
    // A program named with a folder is looked up as a file name; a bare
    // name is looked up on PATH.
    argv.push_back(native.find('/') != std::string::npos ? File_ResolvedName(program) : native);
    for (std::string& a : Process_SplitArguments(arguments)) argv.push_back(std::move(a));
    std::string dir = FolderName(folder);
    ProcessId pid;
    if (!Process_Spawn(argv, dir.empty() ? nullptr : dir.c_str(), &pid)) return false;
    if (wait) Process_Wait(pid, Timing_PumpMessages);
    else Process_Detach(pid);
    return true;
}

bool File_ShellExecute(const char* file, const char* parameters, const char* folder)
{
    if (!file || !file[0]) return false;
    std::string dir = FolderName(folder);
    const char* cwd = dir.empty() ? nullptr : dir.c_str();
    std::string opener = Process_FindProgram("xdg-open");
    if (IsAddress(file)) return !opener.empty() && StartDetached({opener, file}, cwd);

    std::string native = Files_NativePath(file);
    std::string path = native.find('/') != std::string::npos || !dir.empty() ? File_ResolvedName(file) : native;
    if (native.find('/') == std::string::npos && !dir.empty()) path = File_ResolvedName((dir + "/" + native).c_str());
    const FileKind kind = Files_KindOf(path.c_str());
    if (kind != FILE_KIND_NONE) {
        if (kind == FILE_KIND_REGULAR && Process_IsExecutableFile(path)) {
            std::vector<std::string> argv = {path};
            for (std::string& a : Process_SplitArguments(parameters)) argv.push_back(std::move(a));
            return StartDetached(argv, cwd);
        }
        return !opener.empty() && StartDetached({opener, path}, cwd);
    }
    // A bare program name, as the desktop's "open" finds it.
    if (native.find('/') == std::string::npos) {
        std::string program = Process_FindProgram(native.c_str());
        if (!program.empty()) {
            std::vector<std::string> argv = {program};
            for (std::string& a : Process_SplitArguments(parameters)) argv.push_back(std::move(a));
            return StartDetached(argv, cwd);
        }
    }
    return false;
}
