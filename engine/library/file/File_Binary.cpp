#include "library/file/File_Binary.h"

#include <string>

#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

namespace {

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The entry of an id in use; null (reported with `text`) otherwise.
BinaryFileEntry* UsedEntry(int32_t id, const char* text)
{
    if (id >= 1 && id < kFileTableSize && g_BinaryFileUsed[id] && g_BinaryFiles[id].handle) return &g_BinaryFiles[id];
    Report(text);
    return nullptr;
}

const char* OpenMode(int32_t mode)
{
    switch (mode) {
    case eBinFile_Read: return "rb";
    case eBinFile_Write: return "wb";
    default: return "rw";
    }
}

}  // namespace

int32_t FileBinary_TakeSlot()
{
    for (int32_t i = 1; i < kFileTableSize; ++i)
        if (!g_BinaryFileUsed[i]) return i;
    Report("Cannot open another file (maximum exceeded).");
    return -1;
}

bool FileBinary_Open(int32_t id, const char* name, int32_t mode)
{
    if (mode != eBinFile_Read && mode != eBinFile_Write) mode = eBinFile_ReadWrite;
    // The save area's copy first, then the game's own file; a new file goes
    // into the save area. Written files always end up in the save area.
    std::string resolved;
    if (LoadSave_SaveFileExists(name)) resolved = LoadSave_SaveName(name);
    else if (LoadSave_BundleFileExists(name)) resolved = LoadSave_BundleName(name);
    else resolved = LoadSave_SaveName(name);
    LoadSaveFile* f = nullptr;
    if (!resolved.empty()) {
        if (mode != eBinFile_Read) File_CreateFolderOf(resolved.c_str());
        f = LoadSave_fopen(resolved.c_str(), OpenMode(mode));
    }
    if (!f) {
        g_DebugConsole->Output("Error opening binary file %s\n", name ? name : "");
        return false;
    }
    BinaryFileEntry& e = g_BinaryFiles[id];
    if (e.name) LX_FREE(e.name);
    e.name = File_CopyText(resolved.c_str());
    e.mode = mode;
    e.handle = f;
    g_BinaryFileUsed[id] = 1;
    return true;
}

void FileBinary_Rewrite(int32_t id)
{
    BinaryFileEntry* e = UsedEntry(id, "Trying to rewrite unopened file.");
    if (!e) return;
    LoadSave_fclose(e->handle);
    e->handle = LoadSave_fopen(e->name, "wb+");
    e->mode = eBinFile_Write;
}

void FileBinary_Close(int32_t id)
{
    BinaryFileEntry* e = UsedEntry(id, "Trying to close unopened file.");
    if (!e) return;
    LoadSave_fclose(e->handle);
    e->handle = nullptr;
    if (e->name) LX_FREE(e->name);
    e->name = nullptr;
    g_BinaryFileUsed[e - g_BinaryFiles] = 0;
}

BinaryFileEntry* FileBinary_Entry(int32_t id) { return UsedEntry(id, "File is not opened."); }

bool FileBinary_ReadByte(BinaryFileEntry* e, uint8_t* byte)
{
    *byte = 0;
    if (e->mode == eBinFile_Write || LoadSave_fread(byte, 1, 1, e->handle) != 1) {
        Report("Error reading byte.");
        return false;
    }
    return true;
}

void FileBinary_WriteByte(BinaryFileEntry* e, uint8_t byte)
{
    if (e->mode == eBinFile_Read) return;
    LoadSave_fwrite(&byte, 1, 1, e->handle);
}
