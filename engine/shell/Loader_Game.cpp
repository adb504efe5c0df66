#include "shell/Debug_Overlay.h"
#include "shell/Loader_Game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gamedata/Chunk_Readers.h"
#include "audio/Audio_Load.h"
#include "audio/Audio_Main.h"
#include "audio/Sound_Main.h"
#include "assets/Background_Load.h"
#include "assets/Background_Main.h"
#include "world/Camera_Default.h"
#include "world/Game_Control.h"
#include "assets/Font_Load.h"
#include "assets/Sprite_Load.h"
#include "assets/Sprite_Main.h"
#include "ext/Extension_Load.h"
#include "ext/Steam_Main.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Global.h"
#include "js/JS_Library_Load.h"
#include "library/ini/IniFile.h"
#include "library/file/LoadSave.h"
#include "physics/Particle_Main.h"
#include "render/Display_Mode.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Load.h"
#include "render/Texture_QuadHandles.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "runtime/Constants.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Object.h"
#include "gamedata/DebugInfo_Main.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Language_Main.h"
#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Script.h"
#include "gamedata/Loader_Wad.h"
#include "shell/Mainloop.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "shell/OS_Dialogs.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Options_Ini.h"
#include "gamedata/Options_Constants.h"
#include "shell/Window_Main.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Functions.h"
#include "platform/Platform_Paths.h"
#include "shell/Runner_State.h"
#include "shell/VirtualKey_Ini.h"
#include "world/Camera_Manager.h"
#include "world/Instance.h"
#include "world/Frame_RateTimer.h"
#include "world/Object_Load.h"
#include "world/Object_Main.h"
#include "world/Path_Main.h"
#include "world/Room_Load.h"
#include "world/Timeline_Load.h"
#include "world/Timeline_Main.h"
#include "world/Variable_Builtin.h"

namespace {
IniFile* s_optionsIni = nullptr;
int32_t s_stringCount = 0;
const uint8_t* s_stringOffsets = nullptr;

// The version-2 game speed reader and the header's texts.
const char* HeaderText(const WadChunk& c, uint32_t at)
{
    const char* text = nullptr;
    Wad_Text(c, at, Wad_Read32(c.content + at), &text);
    return text;
}

// The bytes the header must hold for its format version.
uint64_t HeaderBytesNeeded(const WadChunk& c, uint8_t v, uint32_t* roomCount)
{
    uint64_t need = 48;
    if (v > 7) need = 72;
    if (v > 9) need = 104;
    if (v >= 12) need = 120;
    if (v > 12) need = 124;
    const uint32_t r = Header_RoomOrderOffset(v);
    if (need < r + 4ull) need = r + 4ull;
    *roomCount = 0;
    if (c.length >= r + 4ull) *roomCount = Wad_Read32(c.content + r);
    return need;
}

// Checks the header chunk's size for its fields and room order.
bool CheckHeader(const WadChunk& c)
{
    if (c.length < 2) return Loader_Fail(c.tag, c.offset, "the header holds %u bytes", c.length);
    uint32_t n;
    const uint64_t need = HeaderBytesNeeded(c, c.content[1], &n);
    if (c.length < need)
        return Loader_Fail(c.tag, c.offset, "the header holds %u bytes, its format needs %llu", c.length,
                           (unsigned long long)need);
    const uint32_t r = Header_RoomOrderOffset(c.content[1]);
    if (!Chunk_Table(c, r + 4ull, n, 4)) return false;
    return true;
}

void ReadWindowAndFlags(const WadChunk& c)
{
    if (g_GameHeader.formatVersion <= 7) return;
    g_GameHeader.windowWidth = (int32_t)Wad_Read32(c.content + 60);
    g_GameHeader.windowHeight = (int32_t)Wad_Read32(c.content + 64);
    uint32_t flags = Wad_Read32(c.content + 68);
    if (g_CommandLine.inAWindow) flags &= ~kHeaderFlagFullscreen;
    g_GameHeader.optionFlags = flags;
}

bool PreScanHeader(const WadChunk& c)
{
    g_QuietConsole->Output("Get Header Information\n");
    if (!CheckHeader(c)) return false;
    GameHeader& h = g_GameHeader;
    const uint8_t v = c.content[1];
    h.location = c.content;
    h.formatVersion = v;
    h.disableDebugger = c.content[0];
    const char* text;
    if ((text = HeaderText(c, 4))) h.overlayName = text;
    if ((text = HeaderText(c, 8))) h.configName = text;
    if ((text = HeaderText(c, 40))) h.gameName = text;
    if (Loader_Failed()) return false;
    h.gameId = (int32_t)Wad_Read32(c.content + 20);
    h.majorVersion = (int32_t)Wad_Read32(c.content + 44);
    if (v > 9) {
        h.displayName = "";
        if ((text = HeaderText(c, 100))) h.displayName = text;
        if (Loader_Failed()) return false;
    }
    if (v >= 12) {
        const int64_t low = (int32_t)Wad_Read32(c.content + 112);
        const uint64_t high = Wad_Read32(c.content + 116);
        h.featureFlags = low | (int64_t)(high << 32);
    } else {
        h.featureFlags = -1;
    }
    if (v > 12) h.steamAppId = (int32_t)Wad_Read32(c.content + 120);
    Steam_SetAppId(h.steamAppId);
    ReadWindowAndFlags(c);
    Paths_SetGameName(h.gameName);
    Paths_SetSaveRoaming((h.optionFlags & kHeaderFlagRoamingSave) != 0);
    g_GameFormatMark = 800;
    g_NewCodeLayout = v > 14;
    g_VariableByteCodeVersion = v;
    g_QuietConsole->Output("InitLXSFunctions\n");
    g_GameHeader.version2 = h.majorVersion >= 2;
    Console_SetStdoutNewlines(Header_IsVersion2());
    InitLXSFunctions();
    return true;
}

bool IsHeaderTag(const char* tag)
{
    return strcmp(tag, "GEN8") == 0 || strcmp(tag, "GEN7") == 0 || strcmp(tag, "GENL") == 0;
}

// Under the collected object model the global object joins the collector's
// root set and the "GC Thread" starts; otherwise the collector stays off.
void StartCollector()
{
    GC_SetEnabled(Header_CollectedObjects());
    if (!Header_CollectedObjects()) return;
    GC_GameLoad(g_pGlobal);
    GC_StartThread();
}

// The variable tables and the global object from the compiled code's descriptor.
void PrepareVariablesFromDescriptor()
{
    CompiledCodeDescriptor* d = g_CompiledCode;
    // Without compiled code the tables stay as the variable chunk made them.
    if (!d || (d->globalVariableCount < 1 && d->instanceVariableCount < 1 && !d->variableRefs)) {
        const int32_t globals = g_VariableGlobalCount, instances = g_InstanceNames.size;
        Object_CreateGlobal(globals > instances ? globals : instances);
        StartCollector();
        return;
    }
    int32_t globals = g_VariableGlobalCount;
    int32_t instances = g_InstanceNames.size;
    if (d && d->globalVariableCount >= 1) globals = (int32_t)d->globalVariableCount;
    if (d && d->instanceVariableCount >= 1) instances = (int32_t)d->instanceVariableCount;
    if (globals < 0) globals = 0;
    if (instances < 0) instances = 0;
    Variable_InitTables(globals, instances);
    g_VariableGlobalCount = globals;
    if (d && d->variableRefs) {
        CompiledNameRef* refs = d->variableRefs;
        for (int32_t i = 0; i < instances && refs[i].name; ++i) Variable_DefineName(refs[i].name, -1, i);
        for (int32_t i = 0; i < globals && refs[i].name; ++i) Variable_DefineName(refs[i].name, -5, i);
        for (CompiledNameRef* r = refs; r->name; ++r)
            if (r->id == -1) r->id = Variable_FindBuiltin(r->name);
    }
    // The global object: as many slots as the larger count, in the collector's
    // oldest generation, with no scope link.
    Object_CreateGlobal(globals > instances ? globals : instances);
    StartCollector();
}

// Every name of the compiled code bound to its id.
void BindDescriptorNames()
{
    CompiledCodeDescriptor* d = g_CompiledCode;
    if (!d) return;
    if (d->variableRefs)
        for (CompiledNameRef* r = d->variableRefs; r->name; ++r) r->id = Variable_FindOrAdd(r->name);
    if (d->functionRefs)
        for (CompiledNameRef* r = d->functionRefs; r->name; ++r) {
            int32_t id = -1;
            Function_Find(r->name, &id);
            r->id = id;
        }
}

// The game file's folder, with its separator ("" when the path has none).
std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// No game: the process ends with code 1, or a sub-game ends and the first
// game starts again.
void NoGame(const std::string& path)
{
    std::string text = "Unable to find game!!: " + path;
    Platform_ShowMessageBox(text.c_str());
    g_MainConsole->Output("%s\n", text.c_str());
    std::string why;
    if (!path.empty() && Files_KindOf(path.c_str()) == FILE_KIND_FOLDER) why = ": it is a folder";
    fprintf(stderr, "ludaxis: no game data file%s%s%s\n", path.empty() ? " found" : " at ", path.c_str(),
            why.c_str());
    Loader_Exit(1);
}

// A game data file that exists but cannot be used: one line naming it and
// why, and the process ends with code 1 (a sub-game returns to the first).
void RefuseGameFile(const std::string& path, const std::string& why)
{
    const std::string text = "cannot read the game data file " + path + ": " + why;
    Platform_ShowMessageBox(text.c_str());
    fprintf(stderr, "ludaxis: %s\n", text.c_str());
    Loader_Exit(1);
}

// The size of an open file; -1 when it cannot be told.
int64_t SizeOf(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) return -1;
    return size;
}

// The game data file read whole, or why not.
struct GameFileRead {
    uint8_t* data = nullptr;  // size + 1 bytes, a NUL after the data
    size_t size = 0;
    bool missing = false;  // no file there (or a folder)
    bool damaged = false;  // refused by the container check (failure recorded)
    std::string refusal;   // any other reason
};

// Whether no entry has the name; one that cannot be looked at (a folder on
// the way without permission) is there but cannot be read.
bool Absent(const FileStatus& s)
{
    return s.kind == FILE_KIND_NONE && (s.error == ENOENT || s.error == ENOTDIR || s.error == 0);
}

// Only a regular file is opened (a pipe or a device could block or never
// end), and its container length word is compared with its size before
// anything is allocated for it.
GameFileRead ReadGameFile(const std::string& path)
{
    GameFileRead r;
    FileStatus status;
    Files_Status(path.c_str(), &status);
    if (Absent(status) || status.kind == FILE_KIND_FOLDER) {
        r.missing = true;
        return r;
    }
    if (status.kind == FILE_KIND_NONE) {
        r.refusal = strerror(status.error);
        return r;
    }
    if (status.kind != FILE_KIND_REGULAR) {
        r.refusal = "it is not a regular file";
        return r;
    }
    FILE* f = File_OpenUtf8(path.c_str(), "rb");
    if (!f) {
        r.refusal = strerror(errno);
        return r;
    }
    const int64_t fileSize = Files_OpenKind(f) == FILE_KIND_REGULAR ? SizeOf(f) : -1;
    uint8_t head[8] = {};
    const size_t headBytes = fileSize > 0 ? fread(head, 1, sizeof head, f) : 0;
    if (fileSize < 0 || fseek(f, 0, SEEK_SET) != 0) {
        r.refusal = "its size cannot be told";
    } else if (headBytes == sizeof head && !Wad_CheckSize(head, (uint64_t)fileSize)) {
        r.damaged = true;
    } else if (!(r.data = static_cast<uint8_t*>(MemoryManager::TryAlloc((size_t)fileSize + 1)))) {
        r.refusal = "not enough memory for its " + std::to_string(fileSize) + " bytes";
    } else {
        // A file that shrank meanwhile gives what was there; the walk refuses it.
        r.size = fileSize ? fread(r.data, 1, (size_t)fileSize, f) : 0;
        r.data[r.size] = 0;
    }
    fclose(f);
    return r;
}

bool ReadOptionsIni(const std::string& gamePath)
{
    const std::string folder = FolderOf(gamePath);
    if (folder.empty()) return false;
    const std::string ini = folder + "options.ini";
    g_QuietConsole->Output("Checking if INIFile exists at %s\n", ini.c_str());
    if (Files_KindOf(ini.c_str()) != FILE_KIND_REGULAR) return false;
    g_QuietConsole->Output("INIFile %s Exists, loading....\n", ini.c_str());
    IniFile* file = new IniFile(ini.c_str(), true);
    if (g_SubGame && s_optionsIni) {
        delete file;  // the first game's options stay in use
    } else {
        delete s_optionsIni;
        s_optionsIni = file;
    }
    IO_LoadVirtualKeys(s_optionsIni);
    OptionsIni_ReadKeys(s_optionsIni);
    return true;
}

void ReadDebugInfo(const std::string& gamePath)
{
    const size_t dot = gamePath.find_last_of('.');
    const size_t slash = gamePath.find_last_of("/\\");
    std::string path = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? gamePath.substr(0, dot) + ".trdebug"
                           : gamePath + ".trdebug";
    if (!LoadSave_BundleFileExists(path.c_str())) return;
    size_t size = 0;
    uint8_t* image = LoadSave_ReadBundleFile(path.c_str(), &size);
    if (image) DebugInfo_Load(image, size);
}

// Each built-in instance variable, as an accessor pair over its getter and
// setter, becomes an enumerable property of a new instance (the global ones
// are the global object's).
void AddInstanceAccessors(CInstance* instance)
{
    for (int32_t i = 0; i < g_BuiltinVariableCount; ++i) {
        const BuiltinVariableEntry& v = g_BuiltinVariables[i];
        if (!v.name || Variable_IsGlobalBuiltin(v.name)) continue;
        TRObjectBase* pair =
            JS_CreateBuiltinAccessor(reinterpret_cast<void*>(v.getter), reinterpret_cast<void*>(v.setter));
        instance->AddObjectProperty(v.name, pair, PROP_ENUMERABLE);
    }
}
}  // namespace

// ---------------------------------------------------------------- RunnerLoadGame

bool RunnerLoadGame()
{
    g_QuietConsole->Output("RunnerLoadGame: %s\n", Paths_GamePath());
    if (g_CompiledCode) LX_FREE(g_CompiledCode);
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    CompiledCode_Fill(g_CompiledCode);

    std::string path;
    const bool embedded = g_CompiledCode->gameData != nullptr;
    if (embedded) {
        path = Paths_Executable();
    } else {
        std::string given = Paths_GamePath();
        if (given.empty() && !g_CommandLine.headless) {
            if (char* picked = OS_PickGameFile()) {
                given = picked;
                LX_FREE(picked);
            }
        }
        if (given.empty()) {
            NoGame("");
            return false;
        }
        char resolved[4096];
        // Any entry in the game folder is the one meant, readable or not: the
        // read names what is wrong with it.
        FileStatus inGameFolder;
        Files_Status(LoadSave_BundleName(given.c_str()).c_str(), &inGameFolder);
        if (!Absent(inGameFolder)) {
            LoadSave_BundlePath(resolved, sizeof resolved, given.c_str());
        } else {
            LoadSave_SavePath(resolved, sizeof resolved, given.c_str());
        }
        path = resolved[0] ? resolved : given;
        g_QuietConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
    }
    Paths_SetGamePath(path.c_str());
    Variable_BuiltIn_SetWorkingDirectory();
    if (!*LoadSave_GetWorkingFolder()) LoadSave_SetWorkingFolder(FolderOf(path).c_str());

    g_QuietConsole->Output("TRG Game launching. Game file: %s\n", path.c_str());
    ReadOptionsIni(path);
    ReadDebugInfo(path);

    g_QuietConsole->Output("Reading File %s\n", path.c_str());
    uint8_t* data = nullptr;
    size_t size = 0;
    GameFileRead read;
    MemoryManager::PushTag("WAD file");
    if (embedded) {
        // The loader patches the image in place: it works on its own copy.
        size = g_CompiledCode->gameDataSize > 0 ? (size_t)g_CompiledCode->gameDataSize : 0;
        data = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size ? size : 1));
        if (size) memcpy(data, g_CompiledCode->gameData, size);
    } else {
        read = ReadGameFile(path);
        data = read.data;
        size = read.size;
    }
    MemoryManager::PopTag();
    if (!data) {
        g_MainConsole->Output("FAILED to load File %s\n", path.c_str());
        if (read.damaged) Loader_Abort();
        else if (!read.refusal.empty()) RefuseGameFile(path, read.refusal);
        else NoGame(Paths_GamePath());
        return false;
    }
    g_QuietConsole->Output("Loaded File %s(%d)\n", path.c_str(), (int)size);
    Game_SetImage(data, size);
    if (!*Runner_GetFirstGamePath()) Runner_SetFirstGamePath(path.c_str());
    return false;
}

// ---------------------------------------------------------------- pre-scan

void Wad_PreScan(uint8_t* image, size_t size)
{
    if (!image) return;
    g_WadBase = image;
    g_WadSize = size;
    Loader_ClearFailure();
    WadChunk* chunks = nullptr;
    int32_t count = 0;
    bool ok = Wad_ListChunks(image, size, &chunks, &count);
    const WadChunk* header = nullptr;
    for (int32_t i = 0; ok && i < count && !header; ++i)
        if (IsHeaderTag(chunks[i].tag)) header = &chunks[i];
    if (ok && !header) ok = Loader_Fail("FORM", 8, "the file has no header chunk");
    if (ok) ok = PreScanHeader(*header);
    for (int32_t i = 0; ok && i < count; ++i) {
        const WadChunk& c = chunks[i];
        if (strcmp(c.tag, "CODE") == 0) {
            g_QuietConsole->Output("Code_Load()\n");
            ok = Code_ScanEntries(c) && Code_CheckCarried();
        } else if (strcmp(c.tag, "STRG") == 0) {
            g_QuietConsole->Output("ID_STRG\n");
            uint32_t n;
            ok = Chunk_Word(c, 0, &n) && Chunk_Table(c, 4, n, 4);
            if (ok) {
                s_stringCount = (int32_t)n;
                s_stringOffsets = c.content + 4;
            }
        }
    }
    // Variables after the code, whose range their references must lie in.
    for (int32_t i = 0; ok && i < count; ++i) {
        if (strcmp(chunks[i].tag, "VARI") != 0) continue;
        g_QuietConsole->Output("VARI_Load()\n");
        LoaderCode_ResetReferenceBudget();
        Vari_Read(chunks[i]);
        ok = !Loader_Failed();
    }
    LX_FREE(chunks);
    if (!ok) Loader_Abort();
}

// ---------------------------------------------------------------- the walk

bool Wad_ReadHeader(const WadChunk& c)
{
    if (!CheckHeader(c)) return false;
    GameHeader& h = g_GameHeader;
    const uint8_t v = c.content[1];
    h.location = c.content;
    h.formatVersion = v;
    h.gameId = (int32_t)Wad_Read32(c.content + 20);
    memcpy(h.afterGameId, c.content + 24, 16);
    h.firstInstanceId = (int32_t)Wad_Read32(c.content + 12);
    h.firstTileId = (int32_t)Wad_Read32(c.content + 16);
    Instance_SetNextId(h.firstInstanceId);
    Tile_SetNextId(h.firstTileId);
    ReadWindowAndFlags(c);
    const uint32_t r = Header_RoomOrderOffset(v);
    const uint32_t n = Wad_Read32(c.content + r);
    h.roomOrderCount = (int32_t)n;
    h.roomOrder = reinterpret_cast<const int32_t*>(c.content + r + 4);
    Room_ReadOrder(c.content + r + 4, (int32_t)n);
    if (Header_CollectedObjects()) JS_InitLibrary();
    Instance_SetAccessorHook(Header_CollectedObjects() ? AddInstanceAccessors : nullptr);
    h.hasGameSpeed = false;
    if (v > 13 && Header_IsVersion2()) {
        const uint64_t at = r + 44ull + 4ull * n;
        uint32_t bits;
        if (!Chunk_Word(c, at, &bits)) return false;
        memcpy(&h.gameSpeed, &bits, 4);
        h.hasGameSpeed = true;
        g_FrameRateTimer.SetFrameRate(h.gameSpeed);
    }
    return true;
}

namespace {
void ReadHeader(const WadChunk& c) { Wad_ReadHeader(c); }
void ReadOldHeader(const WadChunk& c)
{
    g_GameFormatMark = 700;
    Wad_ReadHeader(c);
}
void ReadExtensions(const WadChunk& c) { Extension_Load(c); }
void ReadEmbeddedImages(const WadChunk& c)
{
    EmbeddedImage_Load(c.content, c.length);
    Particles_FindShapeImages();
}
}  // namespace

void Loader_RegisterChunkReaders()
{
    Chunk_RegisterReader("GEN8", ReadHeader);
    Chunk_RegisterReader("GEN7", ReadOldHeader);
    Chunk_RegisterReader("GENL", ReadOldHeader);
    Chunk_RegisterReader("EXTN", ReadExtensions);
    Chunk_RegisterReader("EMBI", ReadEmbeddedImages);
}

bool Wad_ProcessChunks(uint8_t* image, size_t size)
{
    g_QuietConsole->Output("initialise everything!\n");
    Sound_ClearAll();
    Sprite_FreeAll();
    Background_FreeAll();
    Path_FreeAll();
    Script_FreeAll();
    Font_Init();
    TimeLine_FreeAll();
    Object_Init();
    Room_Init();
    Options_SetDefaults();
    if (Header_IsVersion2()) CameraManager_Clear();
    PrepareVariablesFromDescriptor();
    if (!image) return false;

    g_WadBase = image;
    g_WadSize = size;
    Loader_ClearFailure();
    WadChunk* chunks = nullptr;
    int32_t count = 0;
    if (!Wad_ListChunks(image, size, &chunks, &count)) {
        Loader_Abort();
        return false;
    }
    bool result = true;
    for (int32_t i = 0; i < count && !Loader_Failed(); ++i) {
        const WadChunk& c = chunks[i];
        g_QuietConsole->Output("Process Chunk: %s   %d\n", c.tag, (int)c.length);
        if (c.length == 0) continue;
        MemoryManager::PushTag(c.tag);
        if (ChunkReader reader = Chunk_FindReader(c.tag)) {
            reader(c);
        } else {
            uint32_t word;
            memcpy(&word, image + c.offset - 8, 4);
            g_DebugConsole->Output("unknown Chunk %s:%d\n", c.tag, (int)word);
            result = false;
        }
        MemoryManager::PopTag();
    }
    LX_FREE(chunks);
    if (Loader_Failed()) {
        Loader_Abort();
        return false;
    }
    Room_RaiseIdCounters();
    if (Header_CollectedObjects()) JS_InitResourceObject();
    BindDescriptorNames();
    // The default camera comes after the rooms' view cameras.
    if (Header_IsVersion2()) Camera_CreateDefault();
    return result;
}

bool Wad_CheckRoomOrder()
{
    const GameHeader& h = g_GameHeader;
    if (!h.location || !IsWadPointer(h.location)) return true;
    char tag[5] = {};
    memcpy(tag, h.location - 8, 4);
    const uint64_t orderAt = (uint64_t)(h.location - g_WadBase) + Header_RoomOrderOffset(h.formatVersion);
    if (h.roomOrderCount <= 0) return Loader_Fail(tag, orderAt, "the room order is empty");
    for (int32_t i = 0; i < h.roomOrderCount; ++i) {
        const uint64_t at = orderAt + 4 + 4ull * (uint64_t)i;
        const int32_t room = (int32_t)Wad_Read32(g_WadBase + at);
        if (!Room_Exists(room))
            return Loader_Fail(tag, at, "room order entry %d names room %d, which the file does not hold", i, room);
    }
    return true;
}

bool LoadGameData()
{
    g_QuietConsole->Output("LoadGameData()\n");
    return Wad_ProcessChunks(Game_Image(), Game_ImageSize());
}

DisplayModeRequest Runner_DisplayModeRequest(int32_t resolution, int32_t frequency, int32_t colourDepth)
{
    static const int32_t kSizes[6][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    static const int32_t kRates[5] = {60, 70, 85, 100, 120};
    DisplayModeRequest m{-1, -1, -1, -1};
    if (resolution >= 1 && resolution <= 6) {
        m.width = kSizes[resolution - 1][0];
        m.height = kSizes[resolution - 1][1];
    }
    if (frequency >= 1 && frequency <= 5) m.frequency = kRates[frequency - 1];
    if (colourDepth == 1) m.bits = 16;
    if (colourDepth == 2) m.bits = 32;
    return m;
}

// Starts the graphics device on the game window, then the textures of
// sprites, backgrounds and fonts.
bool Runner_InitGraphics()
{
    if (g_Options.changeDisplayMode) {
        const DisplayModeRequest m =
            Runner_DisplayModeRequest(g_Options.resolution, g_Options.frequency, g_Options.colourDepth);
        Display_SetAll(m.width, m.height, m.frequency, m.bits);
    }
    g_QuietConsole->Output("GR_D3D_Init()\n");
    if (!Window_Exists()) return false;
    // The header's option flags, with the vsync switch as bit 1.
    uint32_t flags = g_GameHeader.optionFlags & ~kDisplayVSync;
    if (g_FrameTiming.vsync) flags |= kDisplayVSync;
    if (!GR_D3D_Init(Window_Handle(), Window_GetWidth(), Window_GetHeight(), flags)) return false;
    Sprite_InitTextures();
    Background_InitTextures();
    g_QuietConsole->Output("Font_InitTextures()\n");
    Font_InitTextures();
    DebugOverlay_Init();
    return true;
}

bool Runner_PrepareChain()
{
    struct Step {
        const char* line;
        bool (*run)();
        const char* failure;
    };
    static const Step kSteps[] = {
        {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
        {"Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants."},
        {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    };
    for (const Step& s : kSteps) {
        g_QuietConsole->Output("%s", s.line);
        if (s.run() != true) {
            Platform_ShowMessageBox(s.failure);
            return false;
        }
    }
    g_QuietConsole->Output("Room_Prepare() \n");
    Room_Prepare();
    g_QuietConsole->Output("Sound_Prepare() \n");
    SoundHardware_Create();
    if (Sound_PrepareAll() != true) {
        Platform_ShowMessageBox("Failed to prepare the sounds.");
        return false;
    }
    Audio_PrepareSounds();
    g_QuietConsole->Output("InitGraphics() \n");
    g_QuietConsole->Output("Finished PrepareGame() \n");
    return true;
}

// ---------------------------------------------------------------- state

void Game_SetImage(uint8_t* image, size_t size)
{
    if (g_WadBase && g_WadBase != image) LX_FREE(g_WadBase);
    g_WadBase = image;
    g_WadSize = image ? size : 0;
}

void Game_FreeData()
{
    Path_FreeAll();
    DebugInfo_Free();
    Language_FreeAll();
    Script_SetGlobalList(nullptr, 0);
    LoaderCode_Reset();
    // Group names, embedded images and the page entries handed to scripts
    // point into the file.
    TextureTables_Reset();
    TPE_RevokeAll();
    LX_FREE(g_WadBase);
    g_WadBase = nullptr;
    g_WadSize = 0;
    LX_FREE(g_CompiledCode);
    g_CompiledCode = nullptr;
    s_stringCount = 0;
    s_stringOffsets = nullptr;
    GameControl_SetLoadedEndList(nullptr, 0);
    delete s_optionsIni;
    s_optionsIni = nullptr;
    Header_Reset();
    Console_SetStdoutNewlines(Header_IsVersion2());
}

uint8_t* Game_Image() { return g_WadBase; }
size_t Game_ImageSize() { return g_WadSize; }
int Game_WindowWidth() { return g_GameHeader.windowWidth; }
int Game_WindowHeight() { return g_GameHeader.windowHeight; }
IniFile* Game_OptionsIni() { return s_optionsIni; }
int32_t Game_StringCount() { return s_stringCount; }
const uint8_t* Game_StringOffsets() { return s_stringOffsets; }
