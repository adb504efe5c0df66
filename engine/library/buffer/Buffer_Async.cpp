#include "library/buffer/Buffer_Async.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Script_Error.h"

namespace {

struct AsyncState {
    char* group = nullptr;  // the open group, or null
    BufferAsyncEntry* saves = nullptr;
    BufferAsyncEntry* loads = nullptr;
    BufferAsyncOptions options;
};
AsyncState s_async;

char* CopyText(const char* text)
{
    if (!text) text = "";
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

void FreeEntries(BufferAsyncEntry* e)
{
    while (e) {
        BufferAsyncEntry* next = e->next;
        LX_FREE(e->fileName);
        if (e->bytes) LX_FREE(e->bytes);
        LX_FREE(e);
        e = next;
    }
}

BufferAsyncEntry* NewEntry(const char* fileName)
{
    auto* e = static_cast<BufferAsyncEntry*>(LX_ALLOC(sizeof(BufferAsyncEntry)));
    e->fileName = CopyText(fileName);
    return e;
}

bool GroupNameAllowed(const char* name)
{
    return std::strpbrk(name, " \t\r\n\\/") == nullptr;
}

// The whole file from the save area when it is there, else from the game
// folder; null when neither has it.
uint8_t* ReadSaveOrBundle(const char* name, size_t* length)
{
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, length);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, length);
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- queues and groups

int32_t BufferAsync_QueueSave(IBuffer* b, const char* name, int32_t offset, int32_t size)
{
    const int32_t at = std::clamp(offset, 0, b->m_Size);
    const int32_t n = size < 0 ? b->m_Size - at : std::min(size, b->m_Size - at);
    BufferAsyncEntry* e = NewEntry(name);
    if (n > 0 && b->m_pData) {
        e->bytes = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR((size_t)n));
        std::memcpy(e->bytes, b->m_pData + at, (size_t)n);
        e->size = n;
    }
    e->offset = at;
    e->bufferIndex = -1;
    e->next = s_async.saves;
    s_async.saves = e;
    return s_async.group ? -1 : BufferAsync_Start(true, "default", false);
}

int32_t BufferAsync_QueueLoad(int32_t index, const char* name, int32_t offset, int32_t size)
{
    BufferAsyncEntry* e = NewEntry(name);
    e->size = size < 0 ? -1 : size;
    e->offset = std::max(0, offset);
    e->bufferIndex = index;
    e->stamp = Buffer_Stamp(index);
    e->next = s_async.loads;
    s_async.loads = e;
    return s_async.group ? -1 : BufferAsync_Start(false, "default", false);
}

bool BufferAsync_CanQueue(bool isSave)
{
    if (!(isSave ? s_async.loads : s_async.saves)) return true;
    Script_Error("mixing async save and loads in the same group");
    return false;
}

void BufferAsync_GroupBegin(const char* name)
{
    if (s_async.group) {
        Script_Error("only one buffer group at a time");
        return;
    }
    if (!name) return;
    if (!GroupNameAllowed(name)) {
        Script_Error("Group name should not contain whitespace or slash characters.");
        return;
    }
    s_async.group = CopyText(name);
}

int32_t BufferAsync_GroupEnd()
{
    if (!s_async.group) {
        Script_Error("no matching buffer_group_begin");
        return -1;
    }
    int32_t id = -1;
    if (s_async.loads)
        id = BufferAsync_Start(false, s_async.group, true);
    else if (s_async.saves)
        id = BufferAsync_Start(true, s_async.group, true);
    else
        Script_Error("no content in group to save");
    s_async.options.accountIndex = -1;
    LX_FREE(s_async.group);
    s_async.group = nullptr;
    return id;
}

BufferAsyncOptions& BufferAsync_Options() { return s_async.options; }

void BufferAsync_SetOptionText(char** slot, const char* text)
{
    if (*slot) LX_FREE(*slot);
    *slot = CopyText(text);
}

// ---------------------------------------------------------------- requests

int32_t BufferAsync_Start(bool isSave, const char* groupName, bool byGroup)
{
    // The request takes the entries; both pending lists are emptied.
    BufferAsyncEntry* entries = isSave ? s_async.saves : s_async.loads;
    FreeEntries(isSave ? s_async.loads : s_async.saves);
    s_async.saves = s_async.loads = nullptr;

    if (!isSave && entries && entries->next) {
        // One group reads either the game's own files or the player's saved
        // ones, never both.
        int files = 0, bundleFiles = 0;
        for (const BufferAsyncEntry* e = entries; e; e = e->next) {
            g_DebugConsole->Output("LOAD: checking file %s\n", e->fileName);
            ++files;
            if (LoadSave_BundleFileExists(e->fileName)) ++bundleFiles;
        }
        g_DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, bundleFiles);
        if (bundleFiles != 0 && bundleFiles != files) {
            FreeEntries(entries);
            Script_Error("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }

    return (new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, groupName, isSave, byGroup))->m_id;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsyncEntry* entries, const char* groupName, bool isSave,
                                                         bool byGroup)
    : HTTP_REQ_CONTEXT(nullptr, 0, BufferAsync_MakeEventMap, nullptr, nullptr, true),
      m_entries(entries),
      m_groupName(CopyText(groupName)),
      m_isSave(isSave),
      m_byGroup(byGroup)
{
    m_tick = BufferAsync_Process;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT()
{
    FreeEntries(m_entries);
    if (m_groupName) LX_FREE(m_groupName);
}

void BufferAsync_Process(HTTP_REQ_CONTEXT* base)
{
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (!request || request->m_status.load() == eHttpStatus_Complete) return;
    if (request->m_isSave) {
        const std::string folder = LoadSave_SaveName(request->m_groupName);
        for (const BufferAsyncEntry* e = request->m_entries; e; e = e->next) {
            const std::string path = folder + "/" + e->fileName;
            if (folder.empty() || !LoadSave_WriteSaveFile(path.c_str(), e->bytes, (size_t)e->size))
                request->m_resultStatus = 0;
        }
    } else {
        for (const BufferAsyncEntry* e = request->m_entries; e; e = e->next) {
            // The buffer must still be the one the request was made for.
            IBuffer* b = Buffer_Get(e->bufferIndex);
            if (!b || Buffer_Stamp(e->bufferIndex) != e->stamp) {
                request->m_resultStatus = 0;
                continue;
            }
            size_t length = 0;
            const std::string grouped = std::string(request->m_groupName) + "/" + e->fileName;
            uint8_t* bytes = ReadSaveOrBundle(grouped.c_str(), &length);
            if (!bytes) bytes = ReadSaveOrBundle(e->fileName, &length);
            if (!bytes) {
                request->m_resultStatus = 0;
                continue;
            }
            if (length > (size_t)BUFFER_MAX_SIZE) {
                request->m_resultStatus = 0;
            } else if (length > 0) {
                // Even a fixed buffer grows to hold what was asked for.
                Buffer_CopyMemory(b, bytes, (int32_t)length, 0, e->size, e->offset, true, false, false);
            }
            LX_FREE(bytes);
        }
    }
    request->m_status.store(eHttpStatus_Complete);
}

int32_t BufferAsync_MakeEventMap(HTTP_REQ_CONTEXT* base, void*, int32_t* asyncMap)
{
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    MutexLock lock(Ds_Mutex());
    *asyncMap = DsMap_NewIndex();
    CDS_Map* map = DsMap_Get(*asyncMap);
    map->AddNamed("id", request->m_id);
    map->AddNamed("status", request->m_resultStatus);
    map->AddNamed("error", request->m_error);
    return ASYNC_EVENT_SAVE_LOAD;
}

void BufferAsync_FreePending()
{
    FreeEntries(s_async.saves);
    FreeEntries(s_async.loads);
    for (char** text : {&s_async.group, &s_async.options.subtitle, &s_async.options.slotTitle})
        if (*text) LX_FREE(*text);
    s_async = AsyncState();
}
