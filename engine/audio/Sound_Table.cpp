// The legacy sound table and its LegacySound objects.
#include <cstring>

#include "audio/Audio_Load.h"
#include "audio/Sound_Main.h"
#include "gamedata/Loader_Wad.h"
#include "library/file/File_Names.h"
#include "library/file/Stream_File.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"
#include "runtime/Stream.h"

namespace {
constexpr uint32_t kSondEntryBytes = 36;

LegacySoundState& S() { return Sound_State(); }

char* CopyOrNull(const char* text) { return text ? String_Duplicate(text) : nullptr; }

// The name kept in the table: a cleared block of length + 1.
char* CopyName(const char* text)
{
    const size_t n = text ? strlen(text) : 0;
    auto* copy = static_cast<char*>(LX_ALLOC(n + 1));
    if (n) memcpy(copy, text, n);
    return copy;
}

void ResizeTable(int32_t n)
{
    LegacySoundState& s = S();
    for (size_t i = size_t(n); i < s.objects.size(); ++i) delete s.objects[i];
    for (size_t i = size_t(n); i < s.names.size(); ++i) LX_FREE(s.names[i]);
    s.objects.resize(size_t(n), nullptr);
    s.names.resize(size_t(n), nullptr);
}
}  // namespace

// ---------------------------------------------------------------- LegacySound

LegacySound::LegacySound() { Clear(); }
LegacySound::~LegacySound() { Clear(); }
void* LegacySound::operator new(size_t size) { return LX_ALLOC(size); }
void LegacySound::operator delete(void* p) { LX_FREE(p); }

void LegacySound::Clear()
{
    kind = -1;
    LX_FREE(extension);
    extension = nullptr;
    LX_FREE(fileName);
    fileName = nullptr;
    volume = 1.0;
    effects = 0;
    pan = 0.0;
    preload = 1;
    // The slot's hardware sound may play from this sound's data: it goes
    // before the data does.
    if (handle >= 0) {
        Sound_DropHardware(handle);
        Sound_FreeSlot(handle);
        handle = -1;
    }
    if (stream) stream->Delete();
    stream = nullptr;
}

bool LegacySound::LoadEntry(const uint8_t* entry, const char* extensionText, const char* fileNameText)
{
    Clear();
    kind = int32_t(Wad_Read32(entry + 4));
    extension = CopyOrNull(extensionText);
    fileName = CopyOrNull(fileNameText);
    effects = int32_t(Wad_Read32(entry + 16));
    float v = 0.0f, p = 0.0f;
    memcpy(&v, entry + 20, 4);
    memcpy(&p, entry + 24, 4);
    volume = v;
    pan = p;
    preload = Wad_Read32(entry + 28) != 0 ? 1 : 0;
    waveIndex = int32_t(Wad_Read32(entry + 32));
    return true;
}

bool LegacySound::LoadFile(const char* path, int32_t newKind, bool newPreload)
{
    Clear();
    if (!path || !File_Exists(path)) return false;
    extension = Path_GetExtension(path);
    fileName = Path_GetFileName(path);
    stream = new CStream();
    Stream_LoadFile(stream, path, 0);
    // A file the game may not read (outside its own and its save folders)
    // exists but gives no bytes: that is no sound either.
    if (stream->GetSize() <= 0) {
        Clear();
        return false;
    }
    kind = newKind;
    preload = newPreload ? 1 : 0;
    if (preload) Prepare();
    return true;
}

int32_t LegacySound::GetHandle()
{
    if (handle < 0) Prepare();
    return handle;
}

int32_t LegacySound::ReleaseHandle()
{
    const int32_t old = handle;
    if (handle >= 0) {
        Sound_FreeSlot(handle);
        handle = -1;
    }
    return old;
}

void LegacySound::Restore()
{
    if (preload) Prepare();
}

int32_t LegacySound::Prepare()
{
    S().preparingFileName = fileName;
    if (kind != 0 && extension && strncmp(extension, ".mp3", 4) == 0) {
        handle = Sound_AllocSlot(kind);
        return handle;
    }
    if (kind >= 0 && kind != 3) {
        if (!wave && !stream) return handle;
        handle = wave ? Sound_LoadFromMemory(wave, kind) : Sound_LoadFromStream(stream, kind);
        if (handle == -1) kind = 3;
    } else if (kind == 3) {
        handle = Sound_AllocSlot(3);
    }
    if (handle >= 0) {
        if (effects > 0) Sound_SetEffect(handle, effects);
        Sound_SetVolume(handle, volume, 0);
        Sound_SetPan(handle, pan);
    }
    return handle;
}

// ---------------------------------------------------------------- chunk readers

bool Sound_Init(const uint8_t* content, uint32_t length)
{
    g_DebugConsole->Output("Sound_Init()\n");
    const uint64_t at = content && content >= g_WadBase ? uint64_t(content - g_WadBase) : 0;
    if (!content || content < g_WadBase || !Wad_Holds(at, length))
        return Loader_Fail("SOND", at, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail("SOND", at, "the chunk has no entry count");
    const uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4 || n > 0x7FFFFFFFu)
        return Loader_Fail("SOND", at, "%u entry offsets do not fit a chunk of %u bytes", n, length);
    WadChunk c{};
    memcpy(c.tag, "SOND", 4);
    c.offset = uint32_t(at);
    c.length = length;
    c.content = content;
    LegacySoundState& s = S();
    ResizeTable(int32_t(n));
    s.count = int32_t(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t field = 4 + 4ull * i;
        const uint32_t offset = Wad_Read32(content + field);
        LegacySound* sound = nullptr;
        char* name = nullptr;
        if (offset != 0) {
            uint8_t* entry = nullptr;
            const char *nameText = nullptr, *ext = nullptr, *file = nullptr;
            if (!Wad_Record(c, field, offset, kSondEntryBytes, &entry) || !Wad_Text(c, field, Wad_Read32(entry), &nameText) ||
                !Wad_Text(c, field, Wad_Read32(entry + 8), &ext) || !Wad_Text(c, field, Wad_Read32(entry + 12), &file))
                return false;
            sound = new LegacySound();
            sound->LoadEntry(entry, ext, file);
            name = CopyName(nameText);
        }
        delete s.objects[i];
        LX_FREE(s.names[i]);
        s.objects[i] = sound;
        s.names[i] = name;
    }
    return true;
}

bool Wave_Init(const uint8_t* content, uint32_t length)
{
    g_DebugConsole->Output("Wave_Init()\n");
    uint32_t n = 0;
    if (!Audio_CheckAudoTable(content, length, g_WadBase, g_WadSize, &n)) return false;
    for (LegacySound* sound : S().objects) {
        if (!sound) continue;
        sound->wave = nullptr;
        // A wave index outside the table leaves the sound without data.
        if (sound->waveIndex < 0 || uint32_t(sound->waveIndex) >= n) continue;
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * uint32_t(sound->waveIndex));
        if (offset != 0) sound->wave = g_WadBase + offset;
    }
    return true;
}

// ---------------------------------------------------------------- table operations

void Sound_ClearAll()
{
    ResizeTable(0);
    S().count = 0;
}

int32_t Sound_Add(const char* fileName, int32_t kind, bool preload)
{
    LegacySoundState& s = S();
    const int32_t index = s.count++;
    ResizeTable(s.count);
    s.names[size_t(index)] = CopyName(fileName);
    LegacySound* sound = new LegacySound();
    s.objects[size_t(index)] = sound;
    return sound->LoadFile(fileName, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* fileName, int32_t kind, bool preload)
{
    LegacySoundState& s = S();
    if (index < 0 || index >= s.count || index >= int32_t(s.objects.size())) return false;
    delete s.objects[size_t(index)];
    LegacySound* sound = new LegacySound();
    s.objects[size_t(index)] = sound;
    return sound->LoadFile(fileName, kind, preload);
}

bool Sound_Delete(int32_t index)
{
    if (!Sound_Exists(index)) return false;
    LegacySoundState& s = S();
    delete s.objects[size_t(index)];
    LX_FREE(s.names[size_t(index)]);
    s.objects[size_t(index)] = nullptr;
    s.names[size_t(index)] = nullptr;
    return true;
}

LegacySound* Sound_Get(int32_t index)
{
    const LegacySoundState& s = S();
    if (index < 0 || index >= s.count || index >= int32_t(s.objects.size())) return nullptr;
    return s.objects[size_t(index)];
}

bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }

const char* Sound_GetName(int32_t index)
{
    return Sound_Exists(index) && S().names[size_t(index)] ? S().names[size_t(index)] : "<undefined>";
}

int32_t Sound_Find(const char* name)
{
    if (!name) return -1;
    const LegacySoundState& s = S();
    for (int32_t i = 0; i < s.count && i < int32_t(s.objects.size()); ++i)
        if (s.objects[size_t(i)] && s.names[size_t(i)] && strcmp(s.names[size_t(i)], name) == 0) return i;
    return -1;
}

int32_t Sound_Count() { return S().count; }

void Sound_FreeAll()
{
    LegacySoundState& s = S();
    for (LegacySound*& sound : s.objects) {
        delete sound;
        sound = nullptr;
    }
    s.objects.clear();
}

bool Sound_PrepareAll()
{
    const LegacySoundState& s = S();
    for (int32_t i = 0; i < s.count && i < int32_t(s.objects.size()); ++i)
        if (s.objects[size_t(i)]) s.objects[size_t(i)]->Restore();
    return true;
}
