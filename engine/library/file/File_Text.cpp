// Text-file built-ins over the file handles, and the legacy single-file
// built-ins over one C library stream.
#include <cstring>
#include <string>

#include "library/file/File_Builtins.h"
#include "library/file/File_Handles.h"
#include "library/maths/Math_Main.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

namespace {

constexpr const char* kNoFreeIdText = "Cannot open another file (maximum exceeded).";
constexpr const char* kNotReadingText = "File is not opened for reading.";
constexpr const char* kNotWritingText = "File not opened for writing.";
constexpr const char* kFromStringName = "<text>";
constexpr size_t kLegacyLineMax = 1023;

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The lowest closed text id; -1 (reported) when all are in use.
int32_t TakeTextSlot()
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

void FillSlot(int32_t id, const std::string& name, LoadSaveFile* handle, TextFileState state)
{
    g_TextFiles[id].name = File_CopyText(name.c_str());
    g_TextFiles[id].handle = handle;
    g_TextFileState[id] = state;
}

// The handle of an id open in that state; null (reported) otherwise.
LoadSaveFile* OpenText(const RValue* args, TextFileState state)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id >= 1 && id < kFileTableSize && g_TextFileState[id] == state && g_TextFiles[id].handle)
        return g_TextFiles[id].handle;
    Report(state == eTextFile_Read ? kNotReadingText : kNotWritingText);
    return nullptr;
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

void LegacyClose()
{
    if (LegacyStream()) fclose(LegacyStream());
    LegacyStream() = nullptr;
    if (g_TextFiles[0].name) LX_FREE(g_TextFiles[0].name);
    g_TextFiles[0].name = nullptr;
    g_TextFileState[0] = eTextFile_Closed;
}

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

FILE* LegacyFor(TextFileState state)
{
    if (g_TextFileState[0] == state && LegacyStream()) return LegacyStream();
    Report(state == eTextFile_Read ? "File not opened for reading." : kNotWritingText);
    return nullptr;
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

void LegacyPuts(FILE* f, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') fputc('\r', f);
        fputc(*p, f);
    }
}

}  // namespace

// ---------------------------------------------------------------- opening

FILE_BUILTIN(F_FileTextOpenRead)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t id = TakeTextSlot();
    if (id < 0) return Result_SetReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    const std::string resolved = ReadName(name);
    LoadSaveFile* f = resolved.empty() ? nullptr : LoadSave_fopen(resolved.c_str(), "rt");
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return Result_SetReal(result, -1);
    }
    FillSlot(id, resolved, f, eTextFile_Read);
    Result_SetReal(result, id);
}

namespace {
// Opens a text file of the save area for writing ("w") or appending ("a+"),
// an append first taking a copy of a file that only the game folder holds.
void OpenTextForWriting(RValue& result, const char* name, const char* mode)
{
    const int32_t id = TakeTextSlot();
    if (id < 0) return Result_SetReal(result, -1);
    const std::string resolved = LoadSave_SaveName(name);
    LoadSaveFile* f = nullptr;
    if (!resolved.empty()) {
        if (mode[0] == 'a') CopyGameFileForAppend(name);
        File_CreateFolderOf(resolved.c_str());
        f = LoadSave_fopen(resolved.c_str(), mode);
    }
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", resolved.c_str());
        return Result_SetReal(result, -1);
    }
    FillSlot(id, resolved, f, eTextFile_Write);
    Result_SetReal(result, id);
}
}  // namespace

FILE_BUILTIN(F_FileTextOpenWrite)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    OpenTextForWriting(result, Arg_GetString(args, 0), "w");
}

FILE_BUILTIN(F_FileTextOpenAppend)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    OpenTextForWriting(result, Arg_GetString(args, 0), "a+");
}

FILE_BUILTIN(F_FileTextOpenFromString)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t id = TakeTextSlot();
    if (id < 0) return Result_SetReal(result, -1);
    const char* text = RValue_GetStringText(&args[0]);
    if (args[0].Kind() != VALUE_STRING) {
        g_DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return Result_SetReal(result, -1);
    }
    LoadSaveFile* f = LoadSave_OpenMemory(text, text ? strlen(text) : 0);
    if (!f) return Result_SetReal(result, -1);
    FillSlot(id, kFromStringName, f, eTextFile_Read);
    Result_SetReal(result, id);
}

FILE_BUILTIN(F_FileTextClose)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kFileTableSize) return Report("Trying to close text file that has not been opened.");
    if (g_TextFileState[id] == eTextFile_Closed) return;
    TextFileEntry& e = g_TextFiles[id];
    if (e.name) LX_FREE(e.name);
    e.name = nullptr;
    LoadSave_fclose(e.handle);
    e.handle = nullptr;
    g_TextFileState[id] = eTextFile_Closed;
}

// ---------------------------------------------------------------- reading

FILE_BUILTIN(F_FileTextReadString)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Read);
    if (!f) return;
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
    Result_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileTextReadReal)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Read);
    if (!f) return;
    double value = 0;
    LoadSave_ReadReal(f, &value);
    Result_SetReal(result, value);
}

FILE_BUILTIN(F_FileTextReadln)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Read);
    if (!f) return;
    std::string text;
    while (!LoadSave_feof(f)) {
        const int c = LoadSave_fgetc(f);
        text += char(c);
        if (c == '\n') break;
    }
    Result_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileTextEof)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Read);
    if (f) Result_SetReal(result, LoadSave_feof(f) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextEoln)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Read);
    if (f) Result_SetReal(result, LoadSave_feoln(f) ? 1 : 0);
}

// ---------------------------------------------------------------- writing

FILE_BUILTIN(F_FileTextWriteString)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    LoadSaveFile* f = OpenText(args, eTextFile_Write);
    if (!f) return;
    const char* text = Arg_GetString(args, 1);
    if (text) LoadSave_fputs(f, text);
}

FILE_BUILTIN(F_FileTextWriteReal)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    LoadSaveFile* f = OpenText(args, eTextFile_Write);
    if (!f) return;
    char text[64];
    snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
    LoadSave_fputs(f, text);
}

FILE_BUILTIN(F_FileTextWriteln)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LoadSaveFile* f = OpenText(args, eTextFile_Write);
    if (f) LoadSave_fputs(f, "\n");
}

// ---------------------------------------------------------------- legacy

FILE_BUILTIN(F_FileOpenRead)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LegacyClose();
    LegacyOpen(ReadName(Arg_GetString(args, 0)), "r", eTextFile_Read);
}

FILE_BUILTIN(F_FileOpenWrite)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LegacyClose();
    LegacyOpen(LoadSave_SaveName(Arg_GetString(args, 0)), "w+", eTextFile_Write);
    if (!LegacyStream()) Report("Error opening file for writing.");
}

FILE_BUILTIN(F_FileOpenAppend)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    LegacyClose();
    const char* name = Arg_GetString(args, 0);
    const std::string resolved = LoadSave_SaveName(name);
    if (!resolved.empty()) CopyGameFileForAppend(name);
    LegacyOpen(resolved, "a+", eTextFile_Write);
    if (!LegacyStream()) Report("Error opening file for appending.");
}

FILE_BUILTIN(F_FileClose)
{
    (void)result;
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    LegacyClose();
}

FILE_BUILTIN(F_FileEof)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    (void)args;
    if (g_TextFileState[0] != eTextFile_Read || !LegacyStream()) return Report(kNotReadingText);
    FILE* f = LegacyStream();
    const int c = fgetc(f);
    if (c != EOF) ungetc(c, f);
    Result_SetReal(result, c == EOF ? 1 : 0);
}

FILE_BUILTIN(F_FileReadString)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    (void)args;
    FILE* f = LegacyFor(eTextFile_Read);
    if (!f) return;
    std::string text;
    while (text.size() < kLegacyLineMax) {
        const int c = LegacyGetc(f);
        if (c == EOF || c == '\n' || c == '\r') break;
        text += char(c);
    }
    Result_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileReadln)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    (void)args;
    FILE* f = LegacyFor(eTextFile_Read);
    if (!f) return;
    std::string text;
    while (text.size() < kLegacyLineMax) {
        const int c = LegacyGetc(f);
        if (c == EOF) break;
        text += char(c);
        if (c == '\n') break;
    }
    Result_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileReadReal)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    (void)args;
    FILE* f = LegacyFor(eTextFile_Read);
    if (!f) return;
    double value = 0;
    if (fscanf(f, "%lf", &value) != 1) value = 0;
    Result_SetReal(result, value);
}

FILE_BUILTIN(F_FileWriteString)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FILE* f = LegacyFor(eTextFile_Write);
    if (!f) return;
    const char* text = Arg_GetString(args, 0);
    if (text) LegacyPuts(f, text);
}

FILE_BUILTIN(F_FileWriteReal)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FILE* f = LegacyFor(eTextFile_Write);
    if (f) fprintf(f, "%10.4f", Arg_GetReal(args, 0));
}

FILE_BUILTIN(F_FileWriteln)
{
    (void)result;
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    FILE* f = LegacyFor(eTextFile_Write);
    if (f) LegacyPuts(f, "\n");
}
