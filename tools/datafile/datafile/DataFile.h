#pragma once
// Writer of the game data file: a "FORM" container of tagged chunks, laid out
// exactly as the engine's loader reads it. Tests build fixtures in memory with
// CDataFileBuilder; lxpack builds the game's file from a JSON manifest.
//
// Container: "FORM", a 32-bit length of everything after it, then chunks of a
// 4-character tag, a 32-bit content length and the content. Integers are
// little-endian. Offsets stored inside chunks are byte offsets from the start
// of the file; 0 means none.
//
// Chunk order (the readers rely on it): the header (GEN8) first, OPTN before any
// sound chunk, TPAG and TGIN before TXTR, the asset chunks (SPRT) before OBJT,
// and OBJT before ROOM (object types exist before rooms name them). The writer's
// fixed order is
//   GEN8 OPTN LANG AGRP SOND AUDO SCPT GLOB LXEN EMBI TPAG TGIN SPRT BGND FONT PATH TMLN OBJT ROOM
//   CODE VARI FUNC STRG TXTR
// followed by raw chunks in the order they were added.
//
// Layout choices where the readers leave the shape open (the engine's readers
// use the same ones):
// - STRG: a count, the count offsets of string records, then the records. A
//   string record is a 32-bit byte length, the text and a NUL byte, starting on
//   a 4-byte boundary. The STRG offset table points at the length word; every
//   other string reference in the file (names, captions, texts) points at the
//   text itself, 4 bytes after it. Equal texts share one record; the string
//   index of a text (the operand of a string push) is its position in the table.
// - CODE, newer layout (format version above 14): a count, the record offsets,
//   the 20-byte records, then the byte-code blocks, each on a 4-byte boundary.
//   A record that shares another's byte code stores the block's length and
//   position and its own non-zero start offset inside the block.
//   Older layout: each record is {name, length} followed by its byte code.
// - Reference chains: a variable's or function's references are chained in
//   ascending file order; the operand after each referencing instruction holds
//   the byte distance to the next reference (the last holds 0). Variable
//   operands keep their top 4 bits (newer layout) or top 3 bits (older) as the
//   author wrote them; function operands are the distance alone.
// - FUNC, newer layout: the code-locals table after the function records is a
//   count of code units, then per unit {locals count m, code-name offset, m
//   local-name offsets in slot order}.
// - TXTR: a count, the page-record offsets, the records, then the image blobs.
//   A page without a blob has data offset 0.
// - Every chunk the writer lays out has a length that is a multiple of 4, so
//   each chunk's content, every record and every blob starts on a 4-byte
//   boundary of the file (raw chunks, written last, are taken as given).
// - TPAG: a count, the record offsets, then the 22-byte records, each starting
//   on a 4-byte boundary.
// - TGIN: version 1, a group count, the group-record offsets, the six-offset
//   group records, then each group's five lists (count, values); every list is
//   written, an empty one as a count of 0.
// - LANG: word 0 is 1.
// - SPRT: a count, the record offsets (0 for an empty slot), then the records,
//   each starting on a 4-byte boundary. A bitmap record's packed masks are rows
//   of ceil(width / 8) bytes, leftmost pixel in the top bit; the writer packs
//   them from one byte per pixel. In a version-2 game a bitmap record whose
//   frame count word is 0 (plain form) or -1 (versioned form) is followed by
//   the frame count. Vector and skeleton records carry their kind's data as
//   given.
// - BGND: a count, the record offsets (0 for an empty slot), then the records,
//   each starting on a 4-byte boundary; the tile-set version word is always
//   written, the tile fields only for a tile set.
// - FONT: a count, the record offsets (0 for an empty slot), then per font
//   its record followed by its glyph records, each starting on a 4-byte
//   boundary.
// - OBJT: a count, the record offsets (0 for an empty slot), then per object
//   its record, directly followed (as the readers require) by the physics
//   block of its format version, the points and the event table. The event
//   table always lists the 15 event types 0 to 14; every type has a list, an
//   empty one as a count of 0. After the table come the lists in type order,
//   each list followed by its event records. An event record has exactly one
//   action: {sub-type, action count 1, action offset}, and the action record
//   follows it: 9 words, all 0 but the code index at offset 32. Events keep the
//   order in which they were given (a repeated key stays; the reader keeps the
//   last).
// - SOND: a count, the entry offsets (0 for an empty slot), then the 36-byte
//   entries {name, kind, extension, file name, effects, volume, pan, group,
//   audio index}; the engine reads word 28 as the audio group, the legacy
//   layer as its preload flag.
// - AGRP: a count, the entry offsets, then per group one word: its name.
//   It precedes SOND and AUDO, so the readers know the groups first.
// - Audio group files "audiogroup%d.dat": "FORM", its length, then one AUDO
//   chunk laid out as below with offsets from the start of the group file.
// - AUDO: a count, the entry offsets, then the entries, each a 32-bit byte
//   length and the bytes, starting on a 4-byte boundary. A sound with data
//   gets the next entry; its audio index is that entry's.
// - ROOM: a count, the record offsets (0 for an empty slot), then per room its
//   92-byte record (the same size for every format version; words the version
//   does not read are 0, offsets 60 to 72 always), followed by its lists in
//   this order: backgrounds, views, instances, tiles, layers. Each list is a
//   count and the record offsets, with its records right behind it; an empty
//   list is written as a count of 0, never as offset 0. The layer-list offset
//   is 0 when the room format is below 2. A layer record is followed by its
//   kind's data (a tilemap's cells inside the record); an asset layer's tile
//   list and its tile records, then its sprite list and sprite records, follow
//   the layer record. Background records are 10 words, view records 14 words,
//   instance and tile records 48 bytes.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datafile {

// Header option flags (GEN8 offset 68).
enum : uint32_t {
    HEADER_FLAG_FULLSCREEN = 0x1,
    HEADER_FLAG_KEEP_ASPECT = 0x10,
    HEADER_FLAG_SHOW_CURSOR = 0x20,
    HEADER_FLAG_RESIZABLE = 0x40,
    HEADER_FLAG_STEAM = 0x1000,
    HEADER_FLAG_ROAMING_SAVE = 0x2000,
    HEADER_FLAG_BORDERLESS = 0x4000,
    HEADER_FLAG_COLLECTED_OBJECTS = 0x8000,
    HEADER_FLAG_SPLASH = 0x10000,
};

// Feature flags (GEN8 offset 112/116).
enum : uint32_t {
    FEATURE_LOW_XINPUT = 0x4,
    FEATURE_HIGH_OBJECT_LIST = 0x2000000,
};

// The first format version whose CODE, VARI and FUNC use the newer layout.
constexpr int kNewCodeLayoutVersion = 15;

struct SHeader
{
    std::string tag = "GEN8";          // "GEN7" and "GENL" are read the same way
    uint8_t disableDebugger = 0;
    uint8_t formatVersion = kNewCodeLayoutVersion;
    std::optional<std::string> overlayName;
    std::optional<std::string> configName = std::string("Default");
    // The last instance id and last tile id in use (new ones count on from
    // them). Unset: the highest id the rooms' instances / tiles use, at least
    // 100000 / 10000000. A value given lower than an id the rooms use is
    // refused, since new instances would take ids the rooms already hold.
    std::optional<int32_t> firstInstanceId;
    std::optional<int32_t> firstTileId;
    int32_t gameId = 0;
    std::array<uint8_t, 16> afterGameId{};   // kept with the game id
    std::optional<std::string> gameName;
    int32_t majorVersion = 2;                // 2 or more: a version-2 game
    int32_t windowWidth = 640;               // format version above 7
    int32_t windowHeight = 480;
    uint32_t optionFlags = 0;
    std::optional<std::string> displayName;  // format version above 9
    uint32_t featureFlagsLow = 0;            // format version 12 or more
    uint32_t featureFlagsHigh = 0;
    int32_t steamAppId = 0;                  // format version above 12
    std::vector<int32_t> roomOrder;
    float gameSpeed = 60.0f;                 // format version above 13
};

// Byte offset of the room-order count inside the header content.
uint32_t Header_RoomOrderOffset(int formatVersion);

enum class EOptionsLayout { Old, New };

// Flag bits of the newer options layout.
enum : uint32_t {
    OPTN_FULLSCREEN = 0x1,
    OPTN_NEW_AUDIO = 0x4,
    OPTN_SHOW_CURSOR = 0x10,
    OPTN_CHANGE_DISPLAY_MODE = 0x80,
    OPTN_ALT_ENTER_FULLSCREEN = 0x200,
    OPTN_FREEZE_INACTIVE = 0x8000,
    OPTN_ABORT_ON_ERROR = 0x200000,
    OPTN_COLLISION_TREE = 0x4000000,
    OPTN_BOUNDING_BOX_MODE = 0x8000000,
    // Bits the engine keeps without further use.
    OPTN_KEPT_BITS = 0x2 | 0x8 | 0x20 | 0x40 | 0x100 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x10000 |
                     0x20000 | 0x40000 | 0x100000 | 0x400000 | 0x800000 | 0x1000000 | 0x2000000,
};

struct SOptions
{
    EOptionsLayout layout = EOptionsLayout::New;
    bool fullscreen = false;
    bool newAudio = false;
    bool showCursor = true;
    bool changeDisplayMode = false;
    bool altEnterFullscreen = true;
    bool freezeWhileInactive = false;
    bool abortOnError = false;
    bool collisionTree = false;     // newer layout only
    bool boundingBoxMode = false;   // newer layout only
    uint32_t windowColour = 0xFFFFFF;
    int32_t colourDepth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    int32_t marker = -1;            // newer layout: must be negative
    int32_t layoutVersion = 2;      // newer layout: the reader accepts only 2
    uint32_t keptFlags = 0;         // newer layout: kept bits (OPTN_KEPT_BITS) OR-ed in
    // Kept words of either layout by byte offset, replacing their defaults; only
    // offsets of kept or unread words are accepted.
    std::map<uint32_t, uint32_t> keptWords;
    std::optional<std::string> keptString;
    std::vector<std::pair<std::string, std::string>> constants;   // {name, value text}
};

// Byte offsets of the fixed fields, and the default of every word of the fixed
// part (up to the constant count). Kept words are those that are neither named
// fields, the string offset nor the count.
std::vector<uint32_t> Options_DefaultWords(EOptionsLayout layout);
bool Options_IsKeptOffset(EOptionsLayout layout, uint32_t offset);

// A reference from byte code to a variable or a function: the instruction at
// byte offset `at` of code entry `code`; its operand is the word after it.
struct SCodeRef
{
    int32_t code = 0;
    uint32_t at = 0;
};

struct SCodeEntry
{
    std::string name;
    std::vector<uint8_t> bytecode;   // empty for an entry sharing its parent's
    uint16_t localsCount = 0;        // newer layout
    uint16_t argumentCount = 0;      // newer layout, below 8192
    uint8_t argumentFlags = 0;       // newer layout, below 8
    int32_t parent = -1;             // newer layout: the entry whose byte code this one shares
    uint32_t offsetInParent = 0;     // non-zero when parent is set
};

struct SVariable
{
    std::string name;
    int32_t scope = -1;   // newer layout
    int32_t slot = 0;     // newer layout
    std::vector<SCodeRef> refs;
};

struct SFunction
{
    std::string name;
    std::vector<SCodeRef> refs;
};

struct SCodeLocals
{
    std::string codeName;
    std::vector<std::string> locals;   // in slot order
};

struct SScript
{
    bool empty = false;             // an empty slot (offset 0)
    std::string name;
    int32_t codeIndex = -1;         // when the file has code
    std::optional<std::string> text;   // when it has none
};

struct STexturePage
{
    uint32_t flags = 0;             // bit 0 goes to the texture layer
    uint32_t extra = 0;             // version-2 games: mip levels wanted
    std::vector<uint8_t> blob;      // "RAW " or PNG image; empty: no image (offset 0)
};

struct STextureItem
{
    int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    int16_t boundingWidth = 0, boundingHeight = 0;
    int16_t page = 0;
};

struct STextureGroup
{
    std::string name;
    std::vector<int32_t> pages;
    std::vector<int32_t> sprites;
    std::vector<int32_t> skeletonSprites;
    std::vector<int32_t> fonts;
    std::vector<int32_t> tilesets;
};

struct SEmbeddedImage
{
    std::string name;
    int32_t item = 0;   // index of a texture item
};

struct SLanguageEntry
{
    std::optional<std::string> name;
    std::optional<std::string> second;
    std::vector<std::optional<std::string>> texts;   // one per language
};

// A sprite of the SPRT chunk.
struct SSprite
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;               // 0 automatic, 1 full image, 2 manual
    int32_t collisionKind = 0;          // 1 precise, 2 rotated rectangle, else rectangle
    int32_t xOrigin = 0, yOrigin = 0;
    bool versioned = false;             // frame count word -1, then version and kind
    uint32_t version = 1;               // versioned form: not interpreted by the engine
    int32_t kind = 0;                   // versioned form: 0 bitmap, 1 vector, 2 skeleton
    float playbackSpeed = 30.0f;        // versioned form in a version-2 game
    int32_t playbackSpeedType = 0;
    // Bitmap kind: texture item index per frame (-1: no entry). A versioned
    // record of a game below major version 2 has no frame count: no frames.
    std::vector<int32_t> frames;
    // Bitmap kind: collision masks, width x height bytes each (non-zero = solid).
    std::vector<std::vector<uint8_t>> masks;
    // Vector and skeleton kinds: the kind's data, written as given.
    std::vector<uint8_t> kindData;
};

// A background (or, in a version-2 game, a tile set) of the BGND chunk. Its
// size is its texture item's bounding size. The record is the name, the three
// flags, the item's offset and the tile-set version; a tile-set version above
// 1 (version-2 games only) adds the tile fields, the frame time and the
// tile-frame table (frames per tile entries per tile).
struct SBackgroundAsset
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    bool transparent = false, smooth = false, preload = true;
    int32_t item = -1;                  // texture item index, -1 for none
    int32_t tilesetVersion = 0;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t borderX = 0, borderY = 0;
    int32_t tileColumns = 0;
    int32_t framesPerTile = 0;
    int32_t keptValue = 0;              // stored by the engine, not interpreted
    int32_t unreadValue = 0;            // not read by the engine
    int64_t frameTime = 0;              // microseconds per animation frame
    std::vector<int32_t> tileFrames;
};

// A glyph of a font: its place on the font's texture item, advance (shift),
// x offset from the pen and kerning pairs {other character, amount}.
struct SFontGlyph
{
    uint16_t character = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t shift = 0, offset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;
};

// A font of the FONT chunk. The record layout follows the header's format
// version: from 17 on it carries the ascender offset, and a fractional size
// is stored as the bits of the negated float (earlier versions take integral
// sizes only). Glyphs are written sorted by character.
struct SFontAsset
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    std::string faceName;
    float size = 12;
    bool bold = false, italic = false;
    int32_t first = 32, last = 127;
    int32_t charset = 0;                // 0: not stored
    int32_t antialias = -1;             // -1: not stored (the loader keeps its default)
    int32_t item = -1;                  // texture item index, -1 for none
    float xscale = 1, yscale = 1;
    int32_t ascenderOffset = 0;
    std::vector<SFontGlyph> glyphs;
};

// An event of an object type: type 0 to 14, its sub-type and the CODE entry
// that runs it.
// A sound asset. `data` (a RIFF WAVE image, or whatever the kind plays)
// becomes its AUDO entry; without data the entry's audio index is
// `audioIndex` as given.
struct SSound
{
    bool empty = false;                      // an empty slot (offset 0)
    std::string name;
    int32_t kind = 0;                        // flags word: engine kind, or legacy kind
    std::optional<std::string> extension = std::string(".wav");
    std::optional<std::string> fileName;
    int32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    uint32_t groupOrPreload = 0;             // audio group (engine), preload (legacy)
    int32_t audioIndex = 0;
    std::vector<uint8_t> data;
};

// Sound kinds whose data the builder encodes to Ogg Vorbis: 1 to 100 (a file
// beside the data file), 102 (streamed from memory), 103 (decoded at load).
inline bool Sound_KindIsOgg(int32_t kind) { return (kind >= 1 && kind <= 100) || kind == 102 || kind == 103; }

// The Ogg Vorbis encoder the manifest uses for those kinds; installed by the
// command-line tools (null: such sounds are refused).
using OggEncoder = bool (*)(const std::vector<uint8_t>& wav, std::vector<uint8_t>& ogg, std::string& error);
void DataFile_SetOggEncoder(OggEncoder encoder);
OggEncoder DataFile_GetOggEncoder();

struct SObjectEvent
{
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t code = 0;
};

// An object type of the OBJT chunk.
struct SObject
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    int32_t sprite = -1;
    bool spriteMarker = false;          // sets the sprite word's top bit (needs a sprite of 0 or more)
    bool visible = true, solid = false, persistent = false;
    int32_t depth = 0;
    int32_t parent = -1;                // -1 or an object of the file (no cycles)
    int32_t mask = -1;
    // Physics, stored from format version 6; friction, awake and kinematic from 9.
    bool usesPhysics = false, sensor = false;
    int32_t physicsShape = 1;           // 0 circle, 1 box, 2 polygon
    float density = 0.0f, restitution = 0.0f;
    int32_t physicsGroup = 0;
    float linearDamping = 0.0f, angularDamping = 0.0f;
    float friction = 0.2f;
    bool awake = true, kinematic = false;
    std::vector<std::pair<float, float>> physicsPoints;
    std::vector<SObjectEvent> events;
};

// A moment of a timeline: its step and the CODE entry its event runs.
struct STimelineMoment
{
    int32_t step = 0;
    int32_t code = 0;
};

// A timeline of the TMLN chunk: moments in ascending steps, no step twice.
struct STimeline
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    std::vector<STimelineMoment> moments;
};

// A path of the PATH chunk: kind 0 straight or 1 smooth, the closed flag, the
// precision (written as given) and the points {x, y, speed}.
struct SPathPoint
{
    float x = 0, y = 0, speed = 100;
};

struct SPath
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    int32_t kind = 0;
    bool closed = true;
    int32_t precision = 4;
    std::vector<SPathPoint> points;
};

// A function of an extension file: the name scripts call, its index in the
// extension dispatch table, the declared convention (12: cdecl), the result's
// kind (1: text), the library's export name and one kind per argument (1:
// text, any other: number).
struct SExtensionFunction
{
    std::string name;
    int32_t id = 0;
    int32_t kind = 12;
    int32_t returnKind = 2;
    std::string externalName;
    std::vector<int32_t> arguments;
};

// A native library of an extension package with its start and end functions.
struct SExtensionFile
{
    std::string fileName;
    std::optional<std::string> finalFunction, initFunction;
    int32_t kind = 1;
    std::vector<SExtensionFunction> functions;
};

// A package of the EXTN chunk.
struct SExtensionPackage
{
    bool empty = false;                 // an empty slot (offset 0)
    std::optional<std::string> name, second, third;
    std::vector<SExtensionFile> files;
};

// A legacy background slot of a room.
struct SRoomBackground
{
    bool visible = false, foreground = false;
    int32_t background = -1;
    int32_t x = 0, y = 0;
    bool tileH = true, tileV = true;
    int32_t speedH = 0, speedV = 0;
    bool stretch = false;
};

// A view of a room (all values are stored as 32-bit integers).
struct SRoomView
{
    bool visible = false;
    int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t object = -1;
};

struct SRoomInstance
{
    int32_t x = 0, y = 0;
    int32_t object = 0;                 // negative: the reader skips the record
    int32_t id = 0;                     // unique in the file
    int32_t creationCode = -1;          // CODE entry or -1
    float scaleX = 1.0f, scaleY = 1.0f;
    float imageSpeed = 1.0f;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;       // low 24 bits blend, top byte alpha
    float rotation = 0.0f;
    int32_t preCreateCode = -1;         // CODE entry or -1
};

// A tile record: a legacy tile of a room (index = background) or a tile of an
// asset layer (index = sprite; depth and id are then not read).
struct STileRecord
{
    int32_t x = 0, y = 0;
    int32_t index = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
};

// A sprite of an asset layer.
struct SLayerSprite
{
    std::optional<std::string> name;
    int32_t sprite = -1;
    int32_t x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;              // 1 frames per game frame, else frames per second
    float imageIndex = 0.0f;
    float angle = 0.0f;
};

enum : int32_t {
    LAYER_KIND_BACKGROUND = 1,
    LAYER_KIND_INSTANCES = 2,
    LAYER_KIND_ASSETS = 3,
    LAYER_KIND_TILEMAP = 4,
};

// A layer of a room. Only the data of its kind is written; any other kind
// (no elements) has none and must carry none.
struct SRoomLayer
{
    std::optional<std::string> name;
    int32_t id = 0;
    int32_t kind = LAYER_KIND_INSTANCES;
    int32_t depth = 0;
    float xOffset = 0.0f, yOffset = 0.0f;
    float speedH = 0.0f, speedV = 0.0f;
    bool visible = true;
    // Kind 1.
    struct SBackground
    {
        bool visible = true;
        bool secondFlag = false;
        int32_t sprite = -1;
        bool tileH = false, tileV = false, stretch = false;
        uint32_t colour = 0xFFFFFFFF;
        float imageIndex = 0.0f, imageSpeed = 1.0f;
        int32_t speedType = 0;
        bool operator==(const SBackground&) const = default;
    } background;
    // Kind 2: instance ids.
    std::vector<int32_t> instances;
    // Kind 3.
    std::vector<STileRecord> tiles;
    std::vector<SLayerSprite> sprites;
    // Kind 4: width x height cell words, row by row.
    int32_t tileset = -1;
    int32_t tilemapWidth = 0, tilemapHeight = 0;
    std::vector<uint32_t> cells;
};

// A room of the ROOM chunk.
struct SRoom
{
    bool empty = false;                 // an empty slot (offset 0)
    std::string name;
    std::optional<std::string> caption = std::string();
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;         // 0x00BBGGRR
    bool showColour = true;
    int32_t creationCode = -1;          // CODE entry or -1
    bool viewsEnabled = false;
    bool clearViewBackground = false;   // clear the window before the views are drawn
    bool clearDisplayBuffer = true;
    // Room format (upper half of the flags word); unset: 2 in a version-2 game,
    // else 0. 2 or more: the room has a layer list.
    std::optional<int16_t> roomFormat;
    // Physics, stored from format version 6.
    bool physicsWorld = false;
    float gravityX = 0.0f, gravityY = 10.0f;
    float pixelsToMetres = 0.1f;
    std::vector<SRoomBackground> backgrounds;   // at most 8
    std::vector<SRoomView> views;               // at most 8
    std::vector<SRoomInstance> instances;
    std::vector<STileRecord> tiles;
    std::vector<SRoomLayer> layers;
};

// "RAW " blob formats.
enum : uint32_t { RAW_FORMAT_RGBA8 = 0, RAW_FORMAT_B5G6R5 = 1 };
// A "RAW " blob: header and pixels (4 bytes R, G, B, A per pixel, or 2 bytes of
// B5G6R5 for RAW_FORMAT_B5G6R5), top row first.
std::vector<uint8_t> Blob_MakeRaw(uint32_t width, uint32_t height, uint32_t format, const std::vector<uint8_t>& pixels);
bool Blob_IsPng(const std::vector<uint8_t>& blob);
// Checks a page blob: empty, a complete "RAW " image or a PNG image.
bool Blob_Check(const std::vector<uint8_t>& blob, std::string& error);

// Where things landed in the last built file (byte offsets from its start).
struct SLayout
{
    std::map<std::string, uint32_t> chunkContent;    // tag -> offset of its content
    std::map<std::string, uint32_t> chunkLength;
    std::vector<uint32_t> stringRecords;             // STRG record (length word) per string index
    std::vector<uint32_t> codeRecords;
    std::vector<uint32_t> codeBlocks;                // first byte-code byte per entry
    std::vector<uint32_t> textureItems;
    std::vector<uint32_t> texturePageRecords;
    std::vector<uint32_t> textureBlobs;              // 0 for a page without a blob
    std::vector<uint32_t> spriteRecords;             // 0 for an empty slot
    std::vector<uint32_t> fontRecords;               // 0 for an empty slot
    std::vector<uint32_t> backgroundRecords;         // 0 for an empty slot
    std::vector<uint32_t> objectRecords;             // 0 for an empty slot
    std::vector<uint32_t> roomRecords;               // 0 for an empty slot
    uint32_t TextOffset(int32_t stringIndex) const { return stringRecords[stringIndex] + 4; }
};

class CDataFileBuilder
{
public:
    SHeader& Header() { return m_Header; }
    void SetOptions(const SOptions& options) { m_Options = options; }
    const std::optional<SOptions>& Options() const { return m_Options; }

    // Strings: the index in the string table; equal texts share one index.
    int32_t AddString(std::string_view text);
    int32_t StringCount() const { return static_cast<int32_t>(m_Strings.size()); }

    // Code. A file has CODE, VARI and FUNC when it has a code entry or EnableCode was called.
    int32_t AddCode(const SCodeEntry& entry);
    void EnableCode() { m_ForceCode = true; }
    bool HasCode() const { return m_ForceCode || !m_Code.empty(); }
    void SetVariableCounts(int32_t globals, int32_t instances, int32_t locals);
    int32_t AddVariable(const std::string& name, int32_t scope, int32_t slot);
    void AddVariableRef(int32_t variable, int32_t code, uint32_t at);
    int32_t AddFunction(const std::string& name);
    void AddFunctionRef(int32_t function, int32_t code, uint32_t at);
    void AddCodeLocals(const SCodeLocals& locals) { m_CodeLocals.push_back(locals); }

    // Scripts: each returns the script index.
    int32_t AddScript(const std::string& name, int32_t codeIndex);
    int32_t AddScriptText(const std::string& name, const std::string& text);
    int32_t AddEmptyScript();
    void AddGlobalScript(int32_t codeIndex) { m_GlobalScripts.push_back(codeIndex); }
    void AddEndScript(int32_t codeIndex) { m_EndScripts.push_back(codeIndex); }

    // Textures.
    int32_t AddTexturePage(const STexturePage& page);
    int32_t AddTextureItem(const STextureItem& item);
    int32_t AddTextureGroup(const STextureGroup& group);
    int32_t AddEmbeddedImage(const SEmbeddedImage& image);

    // Sprites: each returns the sprite index.
    int32_t AddSprite(const SSprite& sprite);
    int32_t SpriteCount() const { return static_cast<int32_t>(m_Sprites.size()); }

    // Backgrounds and tile sets: each returns the background index.
    int32_t AddBackground(const SBackgroundAsset& background);
    int32_t BackgroundCount() const { return static_cast<int32_t>(m_Backgrounds.size()); }

    // Audio groups (the AGRP chunk), named in index order; group 0 is the
    // data file's own. Sounds of a later group keep their data in that
    // group's file, which Build makes beside the data file's bytes.
    int32_t AddAudioGroup(const std::string& name) { m_AudioGroups.push_back(name); return static_cast<int32_t>(m_AudioGroups.size()) - 1; }
    // After Build: each group file's name ("audiogroup%d.dat") and bytes.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& AudioGroupFiles() const { return m_AudioGroupFiles; }

    // Sound assets: each returns the sound index.
    int32_t AddSound(const SSound& sound);
    int32_t SoundCount() const { return static_cast<int32_t>(m_Sounds.size()); }
    // Fonts: each returns the font index.
    int32_t AddFont(const SFontAsset& font);
    int32_t FontCount() const { return static_cast<int32_t>(m_Fonts.size()); }

    // Object types and rooms: each returns the index.
    int32_t AddObject(const SObject& object);
    int32_t ObjectCount() const { return static_cast<int32_t>(m_Objects.size()); }
    int32_t AddRoom(const SRoom& room);
    int32_t AddTimeline(const STimeline& timeline);
    int32_t AddPath(const SPath& path);
    int32_t RoomCount() const { return static_cast<int32_t>(m_Rooms.size()); }

    // Extension packages, in slot order.
    void AddExtension(const SExtensionPackage& package) { m_Extensions.push_back(package); }

    // Language table.
    void SetLanguages(const std::vector<std::optional<std::string>>& names) { m_LanguageNames = names; m_HasLanguages = true; }
    void AddLanguageEntry(const SLanguageEntry& entry) { m_LanguageEntries.push_back(entry); m_HasLanguages = true; }

    // A chunk written as given, after the others (zero-length and unknown tags included).
    void AddRawChunk(std::string_view tag, const std::vector<uint8_t>& content);

    // Files that go beside the data file (a streamed sound's Ogg file), by
    // name relative to the data file's folder.
    void AddSideFile(const std::string& name, const std::vector<uint8_t>& bytes) { m_SideFiles.emplace_back(name, bytes); }
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& SideFiles() const { return m_SideFiles; }

    // Lays out and writes the whole file. On failure returns false with a
    // message in error and leaves out untouched.
    bool Build(std::vector<uint8_t>& out, std::string& error, SLayout* layout = nullptr);

    int32_t CodeCount() const { return static_cast<int32_t>(m_Code.size()); }
    int32_t TexturePageCount() const { return static_cast<int32_t>(m_Pages.size()); }
    int32_t TextureItemCount() const { return static_cast<int32_t>(m_Items.size()); }
    int32_t VariableCount() const { return static_cast<int32_t>(m_Variables.size()); }
    int32_t FunctionCount() const { return static_cast<int32_t>(m_Functions.size()); }
    int32_t ScriptCount() const { return static_cast<int32_t>(m_Scripts.size()); }

private:
    friend class CFileLayout;

    SHeader m_Header;
    std::optional<SOptions> m_Options;
    std::vector<std::string> m_Strings;
    std::map<std::string, int32_t, std::less<>> m_StringIndex;
    std::vector<SCodeEntry> m_Code;
    bool m_ForceCode = false;
    int32_t m_GlobalCount = 0, m_InstanceCount = 0, m_LocalCount = 0;
    std::vector<SVariable> m_Variables;
    std::vector<SFunction> m_Functions;
    std::vector<SCodeLocals> m_CodeLocals;
    std::vector<SScript> m_Scripts;
    std::vector<int32_t> m_GlobalScripts;
    std::vector<int32_t> m_EndScripts;
    std::vector<STexturePage> m_Pages;
    std::vector<STextureItem> m_Items;
    std::vector<STextureGroup> m_Groups;
    std::vector<SEmbeddedImage> m_EmbeddedImages;
    std::vector<SSprite> m_Sprites;
    std::vector<SBackgroundAsset> m_Backgrounds;
    std::vector<SSound> m_Sounds;
    std::vector<std::string> m_AudioGroups;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_AudioGroupFiles;
    std::vector<SFontAsset> m_Fonts;
    std::vector<SObject> m_Objects;
    std::vector<SRoom> m_Rooms;
    std::vector<STimeline> m_Timelines;
    std::vector<SPath> m_Paths;
    std::vector<SExtensionPackage> m_Extensions;
    bool m_HasLanguages = false;
    std::vector<std::optional<std::string>> m_LanguageNames;
    std::vector<SLanguageEntry> m_LanguageEntries;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_RawChunks;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_SideFiles;
    std::string m_PendingError;   // first misuse of an Add call, reported by Build
};

} // namespace datafile
