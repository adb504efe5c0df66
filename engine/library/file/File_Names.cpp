#include "library/file/File_Names.h"

#include <cstring>

#include "platform/Platform_Files.h"
#include "platform/Platform_Paths.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {
char* NewText(const char* s, size_t n)
{
    char* t = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    if (!t) return nullptr;
    if (n) memcpy(t, s, n);
    t[n] = 0;
    return t;
}

std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

const char* LastSeparator(const char* path)
{
    const char* a = strrchr(path, '\\');
    const char* b = strrchr(path, '/');
    return a > b ? a : b;
}
}  // namespace

const char* GetSavePrePend()
{
    bool made = false;
    const char* save = Paths_SaveFolder(&made);
    if (made) g_QuietConsole->Output("SavePrePend = %s\n", save);
    return save;
}

std::string File_GameFolder()
{
    if (!Paths_GamePath()[0]) return std::string();
    const char* dir = Paths_GameFolder();
    return WithSlash(Files_FullPath(dir[0] ? dir : "."));
}

std::string File_SaveFolder()
{
    const char* save = GetSavePrePend();
    if (!save[0]) return std::string();
    return WithSlash(Files_FullPath(save));
}

void File_MatchCase(std::string& fullPath)
{
    // The roots are only worked out for a path that does not exist as written.
    if (fullPath.empty() || fullPath[0] != '/' || Files_LinkStatus(fullPath.c_str(), nullptr)) return;
    Files_MatchCase(fullPath, File_GameFolder(), File_SaveFolder());
}

std::string File_ResolvedName(const char* name)
{
    std::string p = Files_FullPath(name);
    File_MatchCase(p);
    return p;
}

bool File_Exists(const char* path)
{
    if (!path || !path[0]) return false;
    const FileKind kind = Files_KindOf(File_ResolvedName(path).c_str());
    return kind != FILE_KIND_NONE && kind != FILE_KIND_FOLDER && kind != FILE_KIND_DEVICE;
}

bool Directory_Exists(const char* path)
{
    if (!path || !path[0]) return false;
    return Files_KindOf(File_ResolvedName(path).c_str()) == FILE_KIND_FOLDER;
}

bool Directory_CreateOne(const char* path)
{
    if (!path || !path[0]) return false;
    return Files_CreateFolder(File_ResolvedName(path).c_str());
}

bool Directory_Create(const char* path)
{
    if (!path || !path[0]) return false;
    return Files_CreateFolders(File_ResolvedName(path));
}

bool Directory_DeleteTree(const char* path)
{
    if (!path || !path[0]) return false;
    const std::string p = File_ResolvedName(path);
    FileStatus entry;
    if (!Files_LinkStatus(p.c_str(), &entry) || entry.kind != FILE_KIND_FOLDER) return false;
    return Files_DeleteTree(p, File_GameFolder(), File_SaveFolder());
}

bool Directory_Destroy(const char* path)
{
    if (!path) return false;
    return Directory_DeleteTree(path);
}

bool Directory_Remove(const char* path) { return Directory_Destroy(path); }

char* Path_StripTrailingBackslash(char* text)
{
    if (!text) return text;
    size_t n = strlen(text);
    if (n >= 2 && (text[n - 1] == '\\' || text[n - 1] == '/')) text[n - 1] = 0;
    return text;
}

char* Path_GetDirectory(const char* path)
{
    if (!path) return NewText("", 0);
    const char* sep = LastSeparator(path);
    if (!sep || sep == path) return NewText("", 0);
    return NewText(path, size_t(sep - path));
}

char* Path_GetFileName(const char* path)
{
    if (!path) return NewText("", 0);
    const char* sep = LastSeparator(path);
    const char* s = sep ? sep + 1 : path;
    return NewText(s, strlen(s));
}

char* Path_GetExtension(const char* path)
{
    if (!path) return NewText("", 0);
    const char* dot = strrchr(path, '.');
    if (!dot) return NewText("", 0);
    return NewText(dot, strlen(dot));
}

char* Path_GetDrive(const char* path)
{
    if (path && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':')
        return NewText(path, 2);
    return NewText("", 0);
}

char* File_GetCurrentDirectory()
{
    std::string cwd = Files_CurrentFolder();
    return NewText(cwd.data(), cwd.size());
}
