#include "library/file/File_Handles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/file/File_System.h"
#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"

TextFileEntry g_TextFiles[kFileTableSize];
int32_t g_TextFileState[kFileTableSize];
BinaryFileEntry g_BinaryFiles[kFileTableSize];
uint8_t g_BinaryFileUsed[kFileTableSize];

namespace {

// Files are held in one block; larger ones are refused at open.
constexpr int64_t kMaxFileSize = int64_t(1) << 40;

LoadSaveFile* NewHandle()
{
    return static_cast<LoadSaveFile*>(LX_ALLOC(sizeof(LoadSaveFile)));
}

// Room for `needed` bytes; the block grows by half again so that a file
// written a byte at a time is not copied at every byte.
bool Reserve(LoadSaveFile* f, int64_t needed)
{
    if (needed <= f->capacity) return true;
    if (needed > kMaxFileSize) return false;
    int64_t grown = f->capacity + f->capacity / 2;
    if (grown < needed) grown = needed;
    if (grown < 256) grown = 256;
    if (grown > kMaxFileSize) grown = kMaxFileSize;
    auto* more = static_cast<uint8_t*>(LX_REALLOC(f->data, size_t(grown)));
    if (!more) return false;
    f->data = more;
    f->capacity = grown;
    return true;
}

// Makes the bytes [size, end) exist, zero-filled; false when out of room.
bool Extend(LoadSaveFile* f, int64_t end)
{
    if (end <= f->size) return true;
    if (!Reserve(f, end)) return false;
    memset(f->data + f->size, 0, size_t(end - f->size));
    f->size = end;
    return true;
}

bool Write(LoadSaveFile* f, const void* bytes, int64_t n)
{
    if (n <= 0) return true;
    if (f->position > kMaxFileSize - n) return false;
    if (!Extend(f, f->position + n)) return false;
    memcpy(f->data + f->position, bytes, size_t(n));
    f->position += n;
    return true;
}

void FreeHandle(LoadSaveFile* f)
{
    if (f->data) LX_FREE(f->data);
    if (f->name) LX_FREE(f->name);
    LX_FREE(f);
}

}  // namespace

char* File_CopyText(const char* text)
{
    if (!text) text = "";
    const size_t n = strlen(text);
    auto* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(copy, text, n + 1);
    return copy;
}

LoadSaveFile* LoadSave_fopen(const char* fullName, const char* mode)
{
    if (!fullName || !mode) return nullptr;
    bool text = false, read = false, write = false, append = false;
    for (const char* m = mode; *m; ++m) {
        switch (*m) {
        case 't': text = true; break;
        case 'r': read = true; break;
        case 'w': write = true; break;
        case 'a': append = true; break;
        case '+': write = true; break;
        default: break;
        }
    }
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (read || append) {
        bytes = LoadSave_ReadBundleFile(fullName, &length);
        if (!bytes) bytes = LoadSave_ReadSaveFile(fullName, &length);
        if (bytes && int64_t(length) > kMaxFileSize) {
            LX_FREE(bytes);
            return nullptr;
        }
    }
    if (!bytes && !(write || append)) return nullptr;

    LoadSaveFile* f = NewHandle();
    if (bytes) {
        // The block the reader made (size + 1 bytes) becomes the file's.
        f->data = bytes;
        f->capacity = int64_t(length) + 1;
        f->size = int64_t(length);
    }
    f->text = text ? 1 : 0;
    if (text && f->size > 2 && f->data[0] == 0xEF && f->data[1] == 0xBB && f->data[2] == 0xBF) f->position = 3;
    if (append) f->position = f->size;
    if (write || append) {
        f->name = File_CopyText(fullName);
        f->write = 1;
    }
    return f;
}

LoadSaveFile* LoadSave_OpenMemory(const void* bytes, size_t length)
{
    LoadSaveFile* f = NewHandle();
    if (length > 0 && bytes) {
        if (int64_t(length) > kMaxFileSize || !Reserve(f, int64_t(length))) {
            FreeHandle(f);
            return nullptr;
        }
        memcpy(f->data, bytes, length);
        f->size = int64_t(length);
    }
    return f;
}

bool LoadSave_fclose(LoadSaveFile* f)
{
    if (!f) return false;
    bool ok = true;
    if (f->write && f->name) ok = LoadSave_WriteSaveFile(f->name, f->data, size_t(f->size));
    FreeHandle(f);
    return ok;
}

size_t LoadSave_fread(void* dest, size_t size, size_t count, LoadSaveFile* f)
{
    if (!f || !dest || size == 0 || count == 0 || f->position >= f->size) return 0;
    const int64_t available = f->size - f->position;
    const size_t items = std::min<size_t>(count, size_t(available) / size);
    const size_t n = items * size;
    memcpy(dest, f->data + f->position, n);
    f->position += int64_t(n);
    return items;
}

size_t LoadSave_fwrite(const void* source, size_t size, size_t count, LoadSaveFile* f)
{
    if (!f || !source || size == 0 || count == 0) return 0;
    if (count > size_t(kMaxFileSize) / size) return 0;
    return Write(f, source, int64_t(size * count)) ? count : 0;
}

int64_t LoadSave_fseek(LoadSaveFile* f, int64_t offset, int origin)
{
    if (!f) return 0;
    int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = f->position; break;
    case SEEK_END: base = f->size; break;
    default: return f->position;
    }
    // Sums beyond the largest file saturate instead of overflowing.
    if (offset > kMaxFileSize) offset = kMaxFileSize;
    if (offset < -kMaxFileSize) offset = -kMaxFileSize;
    int64_t p = base + offset;
    if (p < 0) p = 0;
    f->position = p;
    return p;
}

int64_t LoadSave_ftell(const LoadSaveFile* f) { return f ? f->position : 0; }

int LoadSave_fgetc(LoadSaveFile* f)
{
    if (!f) return kLoadSaveEndMarker;
    const int64_t p = f->position;
    if (p < kMaxFileSize) f->position = p + 1;
    return p < f->size ? f->data[p] : kLoadSaveEndMarker;
}

bool LoadSave_feof(const LoadSaveFile* f) { return !f || f->position >= f->size; }

bool LoadSave_feoln(const LoadSaveFile* f)
{
    if (LoadSave_feof(f)) return true;
    const uint8_t c = f->data[f->position];
    return c == '\r' || c == '\n';
}

int64_t LoadSave_fputs(LoadSaveFile* f, const char* text)
{
    if (!f || !text) return 0;
    int64_t written = 0;
    const char* run = text;
    for (const char* p = text;; ++p) {
        if (*p != '\n' && *p != '\0') continue;
        const bool bareLf = *p == '\n' && (p == text || p[-1] != '\r');
        // The run ends before a bare LF, which is written as CR LF.
        if (!Write(f, run, p - run)) return written;
        written += p - run;
        if (*p == '\0') break;
        if (bareLf) {
            if (!Write(f, "\r\n", 2)) return written;
            written += 2;
        } else {
            if (!Write(f, "\n", 1)) return written;
            written += 1;
        }
        run = p + 1;
    }
    return written;
}

int32_t LoadSave_ReadReal(LoadSaveFile* f, double* value)
{
    if (value) *value = 0;
    if (!f) return 0;
    int64_t p = f->position;
    while (p < f->size && isspace(f->data[p])) ++p;
    f->position = p;
    // A number ends at the next blank, so only the bytes up to there can take
    // part in the parse; they are copied so that it stops at the file's end.
    int64_t end = p;
    while (end < f->size && !isspace(f->data[end]) && f->data[end] != 0) ++end;
    if (end == p) return 0;
    std::string token(reinterpret_cast<const char*>(f->data + p), size_t(end - p));
    char* stop = nullptr;
    const double d = strtod(token.c_str(), &stop);
    const int64_t used = stop - token.c_str();
    if (used <= 0) return 0;
    if (value) *value = d;
    f->position = p + used;
    return used > INT32_MAX ? INT32_MAX : int32_t(used);
}

// ---------------------------------------------------------------- tables

void File_ClearTables()
{
    for (int i = 0; i < kFileTableSize; ++i) {
        TextFileEntry& t = g_TextFiles[i];
        if (t.stream) fclose(t.stream);
        if (t.handle) {
            t.handle->write = 0;
            LoadSave_fclose(t.handle);
        }
        if (t.name) LX_FREE(t.name);
        t = TextFileEntry{};
        g_TextFileState[i] = eTextFile_Closed;

        BinaryFileEntry& b = g_BinaryFiles[i];
        if (b.handle) {
            b.handle->write = 0;
            LoadSave_fclose(b.handle);
        }
        if (b.name) LX_FREE(b.name);
        b = BinaryFileEntry{};
        g_BinaryFileUsed[i] = 0;
    }
}

void File_FreeAll()
{
    for (int i = 0; i < kFileTableSize; ++i) {
        // A file left open for writing keeps what was written to it.
        TextFileEntry& t = g_TextFiles[i];
        if (t.handle && g_TextFileState[i] == eTextFile_Write) {
            LoadSave_fclose(t.handle);
            t.handle = nullptr;
        }
        BinaryFileEntry& b = g_BinaryFiles[i];
        if (b.handle && g_BinaryFileUsed[i]) {
            LoadSave_fclose(b.handle);
            b.handle = nullptr;
        }
    }
    File_ClearTables();
    FileFind_Close();
}
