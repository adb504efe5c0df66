#include "library/file/File_Search.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {
// The pattern for fnmatch: brackets and backslashes lose their special meaning.
std::string EscapeBrackets(const char* pattern, size_t length)
{
    std::string out;
    out.reserve(length + 8);
    for (size_t i = 0; i < length; ++i) {
        const char c = pattern[i];
        if (c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool FnMatch(const std::string& pattern, const char* name) { return Files_GlobMatchNoCase(pattern.c_str(), name); }

// Attributes of an entry as the game sees them: folders, names starting with
// "." hidden, files the owner may not write read-only, and every regular file
// marked for archiving as a freshly written file is (devices, pipes and
// sockets carry no such mark).
int32_t EntryAttributes(const std::string& fullPath, const char* name, bool* isDirectory)
{
    FileStatus st;
    int32_t a = 0;
    *isDirectory = false;
    if (!Files_Status(fullPath.c_str(), &st) && !Files_LinkStatus(fullPath.c_str(), &st)) return 0;
    if (st.kind == FILE_KIND_FOLDER) {
        a |= kFileAttrDirectory;
        *isDirectory = true;
    } else if (st.kind == FILE_KIND_REGULAR) {
        a |= kFileAttrArchive;
    }
    if (!st.ownerWritable) a |= kFileAttrReadOnly;
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0) a |= kFileAttrHidden;
    return a & kFileAttrMask;
}

bool Accepted(int32_t requested, int32_t entry, bool isDirectory)
{
    if (isDirectory) return (requested & kFileAttrDirectory) != 0;
    return (requested & ~kFileAttrDirectory) == 0 || (requested & entry) != 0;
}

// Lists the entries matching one pattern; the visitor answers false to stop.
template <typename F>
void ScanPattern(const char* pattern, F&& visit)
{
    if (!pattern || !pattern[0]) return;
    std::string native = Files_NativePath(pattern);
    std::string folder, mask;
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        mask = native;
    } else {
        folder = native.substr(0, slash);
        mask = native.substr(slash + 1);
        if (folder.empty()) folder = "/";
    }
    if (mask.empty()) return;
    const std::string dir = File_ResolvedName(folder.c_str());
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    Files_ForEachEntry(dir.c_str(), [&](const char* name) {
        if (!File_WildcardMatch(mask.c_str(), name)) return true;
        bool isDirectory = false;
        const int32_t attributes = EntryAttributes(prefix + name, name, &isDirectory);
        return visit(name, attributes, isDirectory);
    });
}

// Absolute names (leading separator, drive prefix) and ".." parts would
// write outside the destination folder.
bool SafeEntryName(const char* name)
{
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\') return false;
    if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':') return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return true;
}

// Reads the whole entry. The buffer grows with the bytes that actually
// arrive, so a size claimed by the archive is never allocated on trust.
uint8_t* ReadEntry(zip_t* za, zip_uint64_t index, zip_uint64_t size, size_t* length)
{
    *length = 0;
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) return nullptr;
    uint8_t* data = nullptr;
    size_t capacity = 0, got = 0;
    while (got < size) {
        if (got == capacity) {
            size_t grown = capacity ? capacity * 2 : 65536;
            if (grown > size) grown = static_cast<size_t>(size);
            auto* more = static_cast<uint8_t*>(LX_REALLOC(data, grown));
            if (!more) break;
            data = more;
            capacity = grown;
        }
        const size_t ask = capacity - got;
        const zip_int64_t r = zip_fread(f, data + got, ask);
        if (r < 0 || static_cast<size_t>(r) < ask) printf("read underflow detected\n");
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    zip_fclose(f);
    *length = got;
    return data;
}
}  // namespace

bool File_WildcardMatch(const char* pattern, const char* name)
{
    if (!pattern || !name) return false;
    const size_t n = strlen(pattern);
    if (FnMatch(EscapeBrackets(pattern, n), name)) return true;
    // "name.*" also finds "name" with no extension; "*.*" finds every name.
    if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*')
        return FnMatch(EscapeBrackets(pattern, n - 2), name);
    return false;
}

int32_t Command_FindFiles(const char* pattern1, const char* pattern2, int32_t attributes, FileNameSink sink,
                          void* list)
{
    int32_t count = 0;
    for (const char* pattern : {pattern1, pattern2}) {
        ScanPattern(pattern, [&](const char* name, int32_t entry, bool isDirectory) {
            if (Accepted(attributes, entry, isDirectory)) {
                if (sink) sink(name, list);
                ++count;
            }
            return true;
        });
    }
    return count;
}

int32_t Command_FileAttributes(const char* name)
{
    int32_t found = 0;
    ScanPattern(name, [&](const char*, int32_t entry, bool) {
        found = entry & kFileAttrMask;
        return false;
    });
    return found;
}

int32_t Command_Unzip(const char* archive, const char* folder, char* nameTable, int32_t slotSize, int32_t slotCount)
{
    if (!archive) archive = "";
    if (!folder) folder = "";
    int error = 0;
    zip_t* za = zip_open(File_ResolvedName(archive).c_str(), ZIP_RDONLY, &error);
    if (!za) {
        g_DebugConsole->Output("Unable to open %s for decompression\n", archive);
        return 0;
    }
    const zip_int64_t entries = zip_get_num_entries(za, 0);
    const bool table = nameTable && slotSize > 0 && slotCount > 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za, index, 0);
        char* slot = table && i < slotCount ? nameTable + static_cast<size_t>(i) * static_cast<size_t>(slotSize) : nullptr;
        if (slot) slot[0] = '\0';
        zip_stat_t st;
        zip_stat_init(&st);
        if (!name || zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        if (st.size == 0) continue;
        if (!SafeEntryName(name)) {
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
            continue;
        }
        std::string path = std::string(folder) + "/" + name;
        size_t length = 0;
        uint8_t* bytes = ReadEntry(za, index, st.size, &length);
        if (!LoadSave_WriteSaveFile(path.c_str(), bytes, length))
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
        else if (slot)
            snprintf(slot, static_cast<size_t>(slotSize), "%s", path.c_str());
        if (bytes) LX_FREE(bytes);
    }
    zip_close(za);
    return entries > 0 ? static_cast<int32_t>(entries) : 0;
}
