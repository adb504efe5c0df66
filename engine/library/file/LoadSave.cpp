#include "library/file/LoadSave.h"

#include <cstring>

#include "library/file/File_Names.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

WhitelistEntry* OpenWhitelist = nullptr;
WhitelistEntry* SaveWhitelist = nullptr;

namespace {
std::string s_workingFolder;
std::string s_launchingSaveFolder;

std::string FolderText(const char* folder)
{
    if (!folder || !folder[0]) return std::string();
    std::string f = Files_FullPath(folder);
    if (f.back() != '/') f += '/';
    return f;
}

// The working folder as set by the loader; until then the game folder, which
// is what the loader sets it to on this platform.
std::string WorkingFolder() { return s_workingFolder.empty() ? File_GameFolder() : s_workingFolder; }

std::string CwdFolder()
{
    std::string c = Files_CurrentFolder();
    if (c.back() != '/') c += '/';
    return c;
}

bool IsAbsolute(const char* name)
{
    std::string n = Files_NativePath(name);
    return !n.empty() && n[0] == '/';
}

// A full path inside the working folder is mapped from there, not from the
// current directory, when the current directory is an ancestor of the
// working folder (running from "/" or from home): otherwise the working
// folder's own path would be repeated below the target.
bool WorkingFolderCloser(const std::string& full)
{
    std::string working = WorkingFolder();
    return !working.empty() && Files_PathInside(full, working) && working.size() > CwdFolder().size();
}

void PutResult(char* out, size_t size, const std::string& r)
{
    if (!out || size == 0) return;
    if (r.size() + 1 > size) {
        out[0] = 0;
        return;
    }
    memcpy(out, r.c_str(), r.size() + 1);
}

bool Readable(const std::string& full) { return Files_Readable(full.c_str()); }
}  // namespace

void Whitelist_Add(WhitelistEntry** list, const char* text, bool prefix)
{
    if (!list || !text) return;
    auto* e = static_cast<WhitelistEntry*>(LX_ALLOC(sizeof(WhitelistEntry)));
    size_t n = strlen(text);
    e->text = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(e->text, text, n + 1);
    e->prefix = prefix ? 1 : 0;
    e->next = *list;
    *list = e;
}

static bool PrefixCovers(const WhitelistEntry* e, const char* path, size_t plen)
{
    size_t n = strlen(e->text);
    if (n == 0 || plen < n || memcmp(path, e->text, n) != 0) return false;
    // Only at a folder boundary: "/a/b" covers "/a/b/c", not "/a/bc".
    return plen == n || e->text[n - 1] == '/' || path[n] == '/';
}

bool Whitelist_Allows(const WhitelistEntry* list, const char* path)
{
    if (!path) return false;
    size_t plen = strlen(path);
    for (const WhitelistEntry* e = list; e; e = e->next) {
        if (e->prefix) {
            if (PrefixCovers(e, path, plen)) return true;
        } else if (Files_Utf8CaseEqual(e->text, strlen(e->text), path, plen)) {
            return true;
        }
    }
    return false;
}

bool Whitelist_HasPrefixEntry(const WhitelistEntry* list, const char* path)
{
    if (!path) return false;
    size_t plen = strlen(path);
    for (const WhitelistEntry* e = list; e; e = e->next)
        if (e->prefix && PrefixCovers(e, path, plen)) return true;
    return false;
}

void Whitelist_FreeAll()
{
    for (WhitelistEntry** list : {&OpenWhitelist, &SaveWhitelist}) {
        while (WhitelistEntry* e = *list) {
            *list = e->next;
            LX_FREE(e->text);
            LX_FREE(e);
        }
    }
}

void LoadSave_SetWorkingFolder(const char* folder) { s_workingFolder = FolderText(folder); }
const char* LoadSave_GetWorkingFolder() { return s_workingFolder.c_str(); }
void LoadSave_SetLaunchingSaveFolder(const char* folder) { s_launchingSaveFolder = FolderText(folder); }

std::string LoadSave_BundleName(const char* name)
{
    std::string full = Files_FullPath(name);
    if (full.empty()) return full;
    std::string game = File_GameFolder();
    if (game.empty()) return std::string();
    std::string result, rest;
    if (IsAbsolute(name) && Files_PathInside(full, File_SaveFolder())) {
        // A full path into the save area is never read as a game file; only a
        // file the user picked is let through.
        if (Whitelist_Allows(OpenWhitelist, full.c_str())) result = full;
    } else if (Files_PathInside(full, CwdFolder(), &rest) && !(IsAbsolute(name) && WorkingFolderCloser(full))) {
        result = Files_PathInside(full, game) ? full : game + rest;
    } else if (Files_PathInside(full, WorkingFolder(), &rest)) {
        result = game + rest;
    } else if (Whitelist_Allows(OpenWhitelist, full.c_str())) {
        result = full;
    }
    File_MatchCase(result);
    return result;
}

std::string LoadSave_SaveName(const char* name)
{
    std::string full = Files_FullPath(name);
    if (full.empty()) return full;
    std::string save = File_SaveFolder();
    if (save.empty()) {
        g_DebugConsole->Output("Error! not allowing save with filename '%s'.\n", full.c_str());
        return std::string();
    }
    bool allowed = Whitelist_Allows(SaveWhitelist, full.c_str());
    bool absolute = IsAbsolute(name);
    std::string result, rest;
    int step = 0;
    // A full path already inside the save area is taken as it is before the
    // current directory is looked at: the current directory is often an
    // ancestor of the save area (the home folder), and mapping such a path
    // again would nest it one level deeper at every write-back.
    if (absolute && Files_PathInside(full, save)) {
        result = full;
        step = 3;
    } else if (absolute && Files_PathInside(full, s_launchingSaveFolder)) {
        result = full;
        step = 4;
    } else if (Files_PathInside(full, CwdFolder(), &rest) && !(absolute && WorkingFolderCloser(full))) {
        result = save + rest;
        step = 1;
    } else if (Files_PathInside(full, WorkingFolder(), &rest)) {
        result = save + rest;
        step = 2;
    } else if (Files_PathInside(full, save)) {
        result = full;
        step = 3;
    } else if (Files_PathInside(full, s_launchingSaveFolder)) {
        result = full;
        step = 4;
    } else if (allowed) {
        result = full;
        step = 5;
    } else {
        g_DebugConsole->Output("Error! not allowing save with filename '%s'.\n", full.c_str());
        return std::string();
    }
    File_MatchCase(result);
    if (allowed && step <= 3) g_DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
    if (allowed && step == 4)
        g_DebugConsole->Output("Warning! Save location - redirected to  parent app working dir: '%s'\n", result.c_str());
    return result;
}

std::string LoadSave_WritableSaveName(const char* name)
{
    std::string full = LoadSave_SaveName(name);
    if (full.empty()) return full;
    const std::string save = File_SaveFolder();
    for (const std::string& root : {save, s_launchingSaveFolder}) {
        if (!Files_PathInside(full, root)) continue;
        if (Files_FolderInside(full, root)) return full;
        g_DebugConsole->Output("Error! not allowing save with filename '%s': a link leads out of the save area.\n",
                               full.c_str());
        return std::string();
    }
    return full;
}

void LoadSave_BundlePath(char* out, size_t size, const char* name) { PutResult(out, size, LoadSave_BundleName(name)); }
void LoadSave_SavePath(char* out, size_t size, const char* name) { PutResult(out, size, LoadSave_SaveName(name)); }

bool LoadSave_BundleFileExists(const char* name) { return Readable(LoadSave_BundleName(name)); }
bool LoadSave_SaveFileExists(const char* name) { return Readable(LoadSave_SaveName(name)); }

FILE* File_OpenUtf8(const char* name, const char* mode)
{
    if (!name || !mode) return nullptr;
    std::string n = File_ResolvedName(name);
    if (n.empty()) return nullptr;
    return fopen(n.c_str(), mode);
}

uint8_t* LoadSave_ReadWholeFile(const char* fullName, size_t* size, size_t limit, FileReadResult* why)
{
    FileReadResult reason = FILE_READ_MISSING;
    FILE* f = fullName ? Files_OpenRegular(File_ResolvedName(fullName).c_str(), limit, &reason) : nullptr;
    if (why) *why = reason;
    if (!f) return nullptr;
    setvbuf(f, nullptr, _IOFBF, 32 * 1024);
    long len = -1;
    if (fseek(f, 0, SEEK_END) == 0) len = ftell(f);
    if (len < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(len) + 1));
    if (!block) {
        fclose(f);
        return nullptr;
    }
    // A file that shrank meanwhile gives what was there.
    size_t got = len ? fread(block, 1, size_t(len), f) : 0;
    fclose(f);
    block[got] = 0;
    if (size) *size = got;
    return block;
}

uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* size, size_t limit, FileReadResult* why)
{
    std::string full = LoadSave_BundleName(name);
    if (why) *why = FILE_READ_MISSING;
    return full.empty() ? nullptr : LoadSave_ReadWholeFile(full.c_str(), size, limit, why);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* size, size_t limit, FileReadResult* why)
{
    std::string full = LoadSave_SaveName(name);
    if (why) *why = FILE_READ_MISSING;
    return full.empty() ? nullptr : LoadSave_ReadWholeFile(full.c_str(), size, limit, why);
}

void File_CreateFolderOf(const char* path)
{
    std::string p = Files_NativePath(path);
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    Directory_Create(p.substr(0, slash).c_str());
}

bool LoadSave_WriteSaveFile(const char* name, const void* bytes, size_t length, FileDurability durability)
{
    std::string full = LoadSave_WritableSaveName(name);
    if (full.empty()) return false;
    File_CreateFolderOf(full.c_str());
    return Files_WriteWhole(full.c_str(), bytes, length, durability);
}

bool LoadSave_DeleteSaveFile(const char* name)
{
    std::string full = LoadSave_WritableSaveName(name);
    if (full.empty()) return false;
    return Files_DeleteFile(full.c_str());
}

void LoadSave_Init() {}
