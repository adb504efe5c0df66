#include "library/file/File_Text.h"

#include <cstring>

#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

namespace {

constexpr const char* kNoFreeIdText = "Cannot open another file (maximum exceeded).";
constexpr const char* kNotReadingText = "File is not opened for reading.";
constexpr const char* kNotWritingText = "File not opened for writing.";
constexpr const char* kFromStringName = "<text>";
constexpr size_t kLegacyLineMax = 1023;

void Report(const char* text) { Error_ReportRuntime(text, false); }

void FillSlot(int32_t id, const std::string& name, LoadSaveFile* handle, TextFileState state)
{
    g_TextFiles[id].name = File_CopyText(name.c_str());
    g_TextFiles[id].handle = handle;
    g_TextFileState[id] = state;
}

// The name a reader opens: the save area's copy when there is one, else the
// game's own file; empty when neither exists.
std::string ReadName(const char* name)
{
    if (LoadSave_SaveFileExists(name)) return LoadSave_SaveName(name);
    if (LoadSave_BundleFileExists(name)) return LoadSave_BundleName(name);
    return std::string();
}

// Before appending to a file that exists only in the game folder, the save
// area gets a copy of it, so that appending extends the file the game reads.
void CopyGameFileForAppend(const char* name)
{
    if (LoadSave_SaveFileExists(name) || !LoadSave_BundleFileExists(name)) return;
    size_t length = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(name, &length);
    if (!bytes) return;
    LoadSave_WriteSaveFile(name, bytes, length);
    LX_FREE(bytes);
}

// ---------------------------------------------------------------- legacy stream

FILE*& LegacyStream() { return g_TextFiles[0].stream; }

void LegacyOpen(const std::string& resolved, const char* mode, TextFileState state)
{
    if (resolved.empty()) return;
    if (state == eTextFile_Write) File_CreateFolderOf(resolved.c_str());
    FILE* f = File_OpenUtf8(resolved.c_str(), mode);
    if (!f) return;
    LegacyStream() = f;
    g_TextFiles[0].name = File_CopyText(resolved.c_str());
    g_TextFileState[0] = state;
}

// The streams are read and written as the game's home system does in text
// mode: a CR LF pair reads as one LF, and an LF is written as CR LF.
int LegacyGetc(FILE* f)
{
    int c = fgetc(f);
    if (c == '\r') {
        const int next = fgetc(f);
        if (next == '\n') return '\n';
        if (next != EOF) ungetc(next, f);
    }
    return c;
}

}  // namespace

// ---------------------------------------------------------------- opening

int32_t FileText_TakeSlot()
{
    for (int32_t id = 1; id < kFileTableSize; ++id) {
        if (g_TextFileState[id] != eTextFile_Closed) continue;
        if (g_TextFiles[id].name) {
            LX_FREE(g_TextFiles[id].name);
            g_TextFiles[id].name = nullptr;
        }
        return id;
    }
    Report(kNoFreeIdText);
    return -1;
}

bool FileText_OpenRead(int32_t id, const char* name)
{
    const std::string resolved = ReadName(name);
    LoadSaveFile* f = resolved.empty() ? nullptr : LoadSave_fopen(resolved.c_str(), "rt");
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return false;
    }
    FillSlot(id, resolved, f, eTextFile_Read);
    return true;
}

bool FileText_OpenWrite(int32_t id, const char* name, bool append)
{
    const std::string resolved = LoadSave_SaveName(name);
    LoadSaveFile* f = nullptr;
    if (!resolved.empty()) {
        if (append) CopyGameFileForAppend(name);
        File_CreateFolderOf(resolved.c_str());
        f = LoadSave_fopen(resolved.c_str(), append ? "a+" : "w");
    }
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", resolved.c_str());
        return false;
    }
    FillSlot(id, resolved, f, eTextFile_Write);
    return true;
}

bool FileText_OpenFromString(int32_t id, const char* text)
{
    LoadSaveFile* f = LoadSave_OpenMemory(text, text ? strlen(text) : 0);
    if (!f) return false;
    FillSlot(id, kFromStringName, f, eTextFile_Read);
    return true;
}

void FileText_Close(int32_t id)
{
    if (id < 1 || id >= kFileTableSize) return Report("Trying to close text file that has not been opened.");
    if (g_TextFileState[id] == eTextFile_Closed) return;
    TextFileEntry& e = g_TextFiles[id];
    if (e.name) LX_FREE(e.name);
    e.name = nullptr;
    LoadSave_fclose(e.handle);
    e.handle = nullptr;
    g_TextFileState[id] = eTextFile_Closed;
}

LoadSaveFile* FileText_Handle(int32_t id, TextFileState state)
{
    if (id >= 1 && id < kFileTableSize && g_TextFileState[id] == state && g_TextFiles[id].handle)
        return g_TextFiles[id].handle;
    Report(state == eTextFile_Read ? kNotReadingText : kNotWritingText);
    return nullptr;
}

// ---------------------------------------------------------------- reading and writing

std::string FileText_ReadString(LoadSaveFile* f)
{
    std::string text;
    while (!LoadSave_feof(f)) {
        const int c = LoadSave_fgetc(f);
        if (c == '\r' || c == '\n') {
            // The line end stays for file_text_readln.
            LoadSave_fseek(f, -1, SEEK_CUR);
            break;
        }
        if (c == kLoadSaveEndMarker) continue;
        text += char(c);
    }
    return text;
}

double FileText_ReadReal(LoadSaveFile* f)
{
    double value = 0;
    LoadSave_ReadReal(f, &value);
    return value;
}

std::string FileText_ReadLine(LoadSaveFile* f)
{
    std::string text;
    while (!LoadSave_feof(f)) {
        const int c = LoadSave_fgetc(f);
        text += char(c);
        if (c == '\n') break;
    }
    return text;
}

void FileText_WriteReal(LoadSaveFile* f, double value)
{
    char text[64];
    snprintf(text, sizeof text, "%g ", value);
    LoadSave_fputs(f, text);
}

// ---------------------------------------------------------------- the legacy stream

void FileLegacy_Close()
{
    if (LegacyStream()) fclose(LegacyStream());
    LegacyStream() = nullptr;
    if (g_TextFiles[0].name) LX_FREE(g_TextFiles[0].name);
    g_TextFiles[0].name = nullptr;
    g_TextFileState[0] = eTextFile_Closed;
}

void FileLegacy_OpenRead(const char* name) { LegacyOpen(ReadName(name), "r", eTextFile_Read); }

void FileLegacy_OpenWrite(const char* name)
{
    LegacyOpen(LoadSave_SaveName(name), "w+", eTextFile_Write);
    if (!LegacyStream()) Report("Error opening file for writing.");
}

void FileLegacy_OpenAppend(const char* name)
{
    const std::string resolved = LoadSave_SaveName(name);
    if (!resolved.empty()) CopyGameFileForAppend(name);
    LegacyOpen(resolved, "a+", eTextFile_Write);
    if (!LegacyStream()) Report("Error opening file for appending.");
}

FILE* FileLegacy_Stream(TextFileState state)
{
    if (g_TextFileState[0] == state && LegacyStream()) return LegacyStream();
    Report(state == eTextFile_Read ? "File not opened for reading." : kNotWritingText);
    return nullptr;
}

bool FileLegacy_AtEnd(bool* atEnd)
{
    if (g_TextFileState[0] != eTextFile_Read || !LegacyStream()) {
        Report(kNotReadingText);
        return false;
    }
    FILE* f = LegacyStream();
    const int c = fgetc(f);
    if (c != EOF) ungetc(c, f);
    *atEnd = c == EOF;
    return true;
}

std::string FileLegacy_ReadString(FILE* f)
{
    std::string text;
    while (text.size() < kLegacyLineMax) {
        const int c = LegacyGetc(f);
        if (c == EOF || c == '\n' || c == '\r') break;
        text += char(c);
    }
    return text;
}

std::string FileLegacy_ReadLine(FILE* f)
{
    std::string text;
    while (text.size() < kLegacyLineMax) {
        const int c = LegacyGetc(f);
        if (c == EOF) break;
        text += char(c);
        if (c == '\n') break;
    }
    return text;
}

double FileLegacy_ReadReal(FILE* f)
{
    double value = 0;
    if (fscanf(f, "%lf", &value) != 1) value = 0;
    return value;
}

void FileLegacy_Write(FILE* f, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') fputc('\r', f);
        fputc(*p, f);
    }
}

void FileLegacy_WriteReal(FILE* f, double value) { fprintf(f, "%10.4f", value); }
