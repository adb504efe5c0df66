#include "shell/OS_Process.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Platform_Process.h"
#include "runtime/MemoryManager.h"
#include "shell/OS_Files.h"
#include "shell/Runner_Messages.h"

namespace {
char* s_tempDirectory = nullptr;
char* s_tempDirectoryCopy = nullptr;

char* NewText(const char* s)
{
    size_t n = strlen(s);
    char* t = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(t, s, n + 1);
    return t;
}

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
    pid_t pid;
    if (!Process_Spawn(argv, folder, &pid)) return false;
    Process_Detach(pid);
    return true;
}

std::string FolderName(const char* folder)
{
    return folder && folder[0] ? OS_FileName(folder) : std::string();
}
}  // namespace

const char* OS_InitTempDirectory()
{
    const char* env = getenv("TMPDIR");
    const char* dir = env && env[0] == '/' ? env : "/tmp";
    if (s_tempDirectory) LX_FREE(s_tempDirectory);
    if (s_tempDirectoryCopy) LX_FREE(s_tempDirectoryCopy);
    s_tempDirectory = NewText(dir);
    s_tempDirectoryCopy = NewText(dir);
    return s_tempDirectory;
}

char* OS_GetTempDirectory()
{
    if (!s_tempDirectory) OS_InitTempDirectory();
    return NewText(s_tempDirectory);
}

bool OS_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait)
{
    if (!program || !program[0]) return false;
    std::vector<std::string> argv;
    std::string native = OS_NativePath(program);
    // A program named with a folder is looked up as a file name; a bare
    // name is looked up on PATH.
    argv.push_back(native.find('/') != std::string::npos ? OS_FileName(program) : native);
    for (std::string& a : Process_SplitArguments(arguments)) argv.push_back(std::move(a));
    std::string dir = FolderName(folder);
    pid_t pid;
    if (!Process_Spawn(argv, dir.empty() ? nullptr : dir.c_str(), &pid)) return false;
    if (wait) Process_Wait(pid, ProcessMessages);
    else Process_Detach(pid);
    return true;
}

bool Shell_Execute(const char* file, const char* parameters, const char* folder)
{
    if (!file || !file[0]) return false;
    std::string dir = FolderName(folder);
    const char* cwd = dir.empty() ? nullptr : dir.c_str();
    std::string opener = Process_FindProgram("xdg-open");
    if (IsAddress(file)) return !opener.empty() && StartDetached({opener, file}, cwd);

    std::string native = OS_NativePath(file);
    std::string path = native.find('/') != std::string::npos || !dir.empty() ? OS_FileName(file) : native;
    if (native.find('/') == std::string::npos && !dir.empty()) path = OS_FileName((dir + "/" + native).c_str());
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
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
