#include "library/file/Stream_File.h"

#include <cstring>

#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"

void Stream_LoadFile(CStream* stream, const char* name, int64_t skip)
{
    stream->FreeBuffer();
    stream->SetPosition(0);
    size_t size = 0;
    uint8_t* block = nullptr;
    if (LoadSave_SaveFileExists(name)) block = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) block = LoadSave_ReadBundleFile(name, &size);
    if (!block) return;
    if (skip < 0) skip = 0;
    if (uint64_t(skip) >= size) {
        LX_FREE(block);
        return;
    }
    size -= size_t(skip);
    memmove(block, block + skip, size);
    stream->Attach(block, int64_t(size));
}
