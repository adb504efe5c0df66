// The tilemap built-ins (layer_tilemap_*, tilemap_*) and the tile data word
// (tile_set_* and tile_get_*). A tilemap is named by its element id in the
// target room; its cells keep the words as written, and the masks act only
// where a tile index is checked or drawn.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "runtime/Arg_Quick.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "world/Layer_BuiltinArgs.h"
#include "world/Room_Main.h"

namespace {

using Tilemap = CLayerTilemapElement;

// The head of the silent rows: result `answer`, the count, the tilemap.
Tilemap* Head(RValue& result, double answer, int argc, int want, const char* name, const RValue* args)
{
    Result_SetReal(result, answer);
    if (!LayerArgs_Count(argc, want, name)) return nullptr;
    return LayerArgs_ElementAs<Tilemap>(args, 0, eLayerElement_Tilemap);
}

// The tilemap with its layer, or the "couldn't find" line of `name`.
Tilemap* Find(const RValue* args, const char* name, CLayer** layer = nullptr)
{
    CLayer* l = nullptr;
    CLayerElementBase* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), &l);
    if (!e || e->kind != eLayerElement_Tilemap) {
        g_DebugConsole->Output("%s() - couldn't find specified tilemap\n", name);
        return nullptr;
    }
    if (layer) *layer = l;
    return static_cast<Tilemap*>(e);
}

// Argument `index` as Arg_GetInt32 reads it, the plain real of a script
// number converted inline: cell reads and writes run in tight loops.
inline int32_t CellArg(const RValue* args, int index)
{
    const RValue& a = args[index];
    if ((a.kind & MASK_KIND_RVALUE) == VALUE_REAL && a.val > -2147483649.0 && a.val < 2147483648.0) [[likely]]
        return static_cast<int32_t>(a.val);
    return Arg_GetInt32(args, index);
}

[[gnu::noinline]] void NoTilemap(const char* name) { g_DebugConsole->Output("%s() - couldn't find specified tilemap\n", name); }

// Find() for the cell rows, which need no layer: the last element found in
// the room is answered inline.
inline Tilemap* FindForCell(const RValue* args, const char* name)
{
    CRoom* room = LayerTargetRoom == -1 ? g_RunRoom : Layer_GetTargetRoom();
    CLayerElementBase* e = Layer_FindElementQuick(room, CellArg(args, 0));
    if (!e || e->kind != eLayerElement_Tilemap) {
        NoTilemap(name);
        return nullptr;
    }
    return static_cast<Tilemap*>(e);
}

// The cell rows' common case, answered inline: a result holding nothing to
// release, plain numbers naming the tilemap a cell row found last in the
// running room, and a cell inside its grid. Anything else (a null answer, a
// false test) goes down the full path, which repeats every check in order
// and reports what is wrong; the quick tests have no effect of their own.
// These rows do a load and a store of real work, so every instruction of
// the tests counts: an index is truncated in one instruction whose answer
// for a real outside the int32 range can never pass for an index.

inline bool IsReal(const RValue& a) { return (a.kind & MASK_KIND_RVALUE) == VALUE_REAL; }

uint64_t BitsOf(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Called by the full paths with the tilemap they found for `args`.
void RememberCellTilemap(const RValue* args, Tilemap* t)
{
    if (LayerTargetRoom != -1 || !g_RunRoom || !IsReal(args[0]) || !t->cells) return;
    g_LayerCellCache = {BitsOf(args[0].val), t};
}

// The remembered tilemap into *t when it is the one `args` name. `kinds`:
// the kinds of the cell arguments after the id, OR-ed together, so that one
// test turns away any argument that is not a real. (The answers are given
// apart from the tests, which a null pointer would only repeat.)
inline bool QuickTilemap(const RValue& result, const RValue* args, uint32_t kinds, Tilemap** t)
{
    // Whatever Result_SetReal and Result_SetBool release first (a string,
    // an array, a pointer, a vector) takes the full path.
    if ((((result.kind & MASK_KIND_RVALUE) - 1) & MASK_KIND_RVALUE) < 4) return false;
    const RValue& id = args[0];
    if (!Arg_AllReal(id.kind | kinds)) return false;
    // Neither the running room nor a target room needs a test of its own:
    // only a call in the running room without a target room is remembered,
    // and changing either forgets it.
    const LayerCellCache& c = g_LayerCellCache;
    if (BitsOf(id.val) != c.idBits) return false;
    *t = c.tilemap;
    return true;
}

// A real's truncation to int32 as an unsigned index, zero-extended: for NaN
// and for reals outside the int32 range the processor answers INT32_MIN, at
// or past 2^31, which no grid's side reaches. The instruction's 32-bit form
// clears the upper half itself; said in C++, the widening costs a move.
inline uint64_t IndexOf(double v)
{
#if defined(__x86_64__)
    uint64_t index;
    asm("cvttsd2si %1, %k0" : "=r"(index) : "xm"(v));
    return index;
#else
    return static_cast<uint32_t>(Arg_TruncOrMin(v));
#endif
}

// The cell named by arguments `x` and `y`, reals (QuickTilemap tested
// their kinds) whose truncations (as CellArg reads them) lie inside the
// grid, into *cell; false otherwise. One unsigned test per index turns
// away the negatives, NaN and the reals past the int32 range alike; the
// width is loaded once for the test and the row, the height is tested
// where it lies.
inline bool QuickCellOf(Tilemap* t, const RValue& x, const RValue& y, uint32_t** cell)
{
    const uint64_t cx = IndexOf(x.val), cy = IndexOf(y.val);
    const uint64_t width = static_cast<uint32_t>(t->width);
    if (cx >= width || static_cast<uint32_t>(cy) >= static_cast<uint32_t>(t->height)) return false;
    *cell = &t->cells[cy * width + cx];
    return true;
}

[[gnu::noinline]] void Corrupted(const char* name, const char* end = "")
{
    char text[128];
    snprintf(text, sizeof text, "%s() - tilemap element corrupted%s", name, end);
    Error_Show(text, false);
}

CBackground* Tileset(const Tilemap* t, const char* name, const char* end = "")
{
    CBackground* ts = Background_Get(t->tileset);
    if (!ts) {
        char text[128];
        snprintf(text, sizeof text, "%s() - could not find tileset for this map%s", name, end);
        Error_Show(text, false);
    }
    return ts;
}

uint32_t& Cell(Tilemap* t, int32_t cx, int32_t cy)
{
    return t->cells[static_cast<size_t>(cy) * static_cast<size_t>(t->width) + static_cast<size_t>(cx)];
}

// The cell under room position (x, y): false outside the grid.
bool CellAt(const Tilemap* t, const CLayer* layer, const CBackground* ts, float x, float y, int32_t* cx, int32_t* cy)
{
    const float px = x - (t->x + (layer ? layer->xOffset : 0.0f));
    const float py = y - (t->y + (layer ? layer->yOffset : 0.0f));
    const int32_t tw = ts->GetTileWidth(), th = ts->GetTileHeight();
    if (px < 0 || px >= static_cast<float>(tw * t->width) || py < 0 || py >= static_cast<float>(th * t->height))
        return false;
    const float fx = static_cast<float>(std::floor(static_cast<double>((1.0f / static_cast<float>(tw)) * px)));
    const float fy = static_cast<float>(std::floor(static_cast<double>((1.0f / static_cast<float>(th)) * py)));
    *cx = static_cast<int32_t>(fx);
    *cy = static_cast<int32_t>(fy);
    // Rounding near the far edge must not step past the grid.
    if (*cx > t->width - 1) *cx = t->width - 1;
    if (*cy > t->height - 1) *cy = t->height - 1;
    if (*cx < 0) *cx = 0;
    if (*cy < 0) *cy = 0;
    return true;
}

uint32_t EffectiveMask(const Tilemap* t) { return t->mask & TilemapGlobalMask; }

// ---------------------------------------------------------------- elements

void F_LayerTilemapGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_tilemap_get_id")) return;
    CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    // Room-data tilemaps carry their layer's name.
    CLayerElementBase* e = Layer_FindElementInLayerByName(l, l->name);
    if (e && e->kind == eLayerElement_Tilemap) Result_SetReal(result, e->id);
}

void F_LayerTilemapExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!LayerArgs_Count(argc, 2, "layer_tilemap_exists")) return;
    CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    CLayerElementBase* e = Layer_FindElementInLayer(l, Arg_GetInt32(args, 1));
    if (e && e->kind == eLayerElement_Tilemap) Result_SetReal(result, 1);
}

void F_LayerTilemapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 6, "layer_tilemap_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    const int32_t width = Arg_GetInt32(args, 4), height = Arg_GetInt32(args, 5);
    // An empty or negative grid cannot be allocated: nothing is made.
    if (width < 1 || height < 1) {
        g_DebugConsole->Output("layer_tilemap_create() - width and height must be at least 1\n");
        return;
    }
    Tilemap* t = Layer_NewTilemapElement();
    t->x = Arg_GetFloat(args, 1);
    t->y = Arg_GetFloat(args, 2);
    t->tileset = Arg_GetInt32(args, 3);
    t->width = width;
    t->height = height;
    t->cells = static_cast<uint32_t*>(
        LX_ALLOC(sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height)));
    Result_SetReal(result, Layer_AddElement(room, l, t, room == g_RunRoom));
}

void F_LayerTilemapDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_tilemap_destroy")) return;
    LayerArgs_DestroyElement(args, 0);
}

#define TILEMAP_SET(fn, name, field, read)                                  \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (Tilemap* t = Head(result, -1, argc, 2, name, args)) t->field = read(args, 1); \
    }
TILEMAP_SET(F_TilemapTileset, "tilemap_tileset", tileset, Arg_GetInt32)
TILEMAP_SET(F_TilemapX, "tilemap_x", x, Arg_GetFloat)
TILEMAP_SET(F_TilemapY, "tilemap_y", y, Arg_GetFloat)

// The failure reports of the cell rows stay out of line, off their fast path.
[[gnu::noinline]] void CellCountWrong(int argc, int want, const char* name) { LayerArgs_Count(argc, want, name); }
[[gnu::noinline]] void SetCountWrong() { Error_Show("tilemap_set() - wrong number of arguments\n", false); }
[[gnu::noinline]] void SetOnEmpty()
{
    g_DebugConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
}
[[gnu::noinline]] void SetOutsideTileset()
{
    g_DebugConsole->Output("tilemap_set() - tile index outside tile set size\n");
}

[[gnu::noinline, gnu::noclone]] void TilemapSetFull(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, false);
    if (argc != 4) [[unlikely]]
        return SetCountWrong();
    Tilemap* t = FindForCell(args, "tilemap_set");
    if (!t) [[unlikely]]
        return;
    if (!t->cells) [[unlikely]]
        return SetOnEmpty();
    RememberCellTilemap(args, t);
    const int32_t cx = CellArg(args, 2), cy = CellArg(args, 3);
    if (cx < 0 || cx >= t->width || cy < 0 || cy >= t->height) return;
    const uint32_t data = static_cast<uint32_t>(CellArg(args, 1));
    const CBackground* ts = Background_Get(t->tileset);
    if (ts && static_cast<int64_t>(data & EffectiveMask(t) & kTileIndexMask) >= ts->GetTileCount()) [[unlikely]]
        return SetOutsideTileset();
    Cell(t, cx, cy) = data;
    Result_SetBool(result, true);
}

// The full paths take the routines' own argument order, so that the quick
// paths hand the result, the count and the arguments over where they
// already are; the instances, which no path reads, go as null, which leaves
// their registers to the quick path.
void F_TilemapSet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Tilemap* t;
    uint32_t* cell;
    if (argc == 4) [[likely]]
        if (QuickTilemap(result, args, args[1].kind | args[2].kind | args[3].kind, &t)) {
            // The word is a real (tested above), read as Arg_GetInt32 reads
            // every real: the low 32 bits of its 64-bit truncation, which is
            // INT64_MIN (low bits 0) for NaN and past the int64 range.
            const uint32_t word = static_cast<uint32_t>(Arg_Trunc64OrMin(args[1].val));
            // Background_Get's answer, the index's range tested unsigned.
            const uint32_t slot = static_cast<uint32_t>(t->tileset);
            const CBackground* ts = slot < static_cast<uint32_t>(g_BackgroundCount) ? g_Backgrounds[slot] : nullptr;
            if (!ts || static_cast<int64_t>(word & EffectiveMask(t) & kTileIndexMask) < ts->GetTileCount()) [[likely]]
                if (QuickCellOf(t, args[2], args[3], &cell)) [[likely]] {
                    *cell = word;
                    Arg_QuickResultTrue(result);
                    return;
                }
        }
    TilemapSetFull(result, nullptr, nullptr, argc, args);
}

void F_TilemapSetAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, false);
    if (!LayerArgs_Count(argc, 4, "tilemap_set_at_pixel")) return;
    CLayer* layer = nullptr;
    Tilemap* t = Find(args, "tilemap_set_at_pixel", &layer);
    if (!t) return;
    if (!t->cells) return Corrupted("tilemap_set_at_pixel", "\n");
    const CBackground* ts = Tileset(t, "tilemap_set_at_pixel", "\n");
    if (!ts) return;
    int32_t cx = 0, cy = 0;
    if (!CellAt(t, layer, ts, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), &cx, &cy)) return;
    const uint32_t data = static_cast<uint32_t>(Arg_GetInt32(args, 1));
    if (static_cast<int64_t>(data & EffectiveMask(t) & kTileIndexMask) >= ts->GetTileCount()) {
        g_DebugConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    Cell(t, cx, cy) = data;
    Result_SetBool(result, true);
}

// ---------------------------------------------------------------- getters

#define TILEMAP_GET(fn, name, value)                                        \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (Tilemap* t = Head(result, -1, argc, 1, name, args)) Result_SetReal(result, value); \
    }
TILEMAP_GET(F_TilemapGetTileset, "tilemap_get_tileset", t->tileset)
TILEMAP_GET(F_TilemapGetWidth, "tilemap_get_width", t->width)
TILEMAP_GET(F_TilemapGetHeight, "tilemap_get_height", t->height)
TILEMAP_GET(F_TilemapGetX, "tilemap_get_x", t->x)
TILEMAP_GET(F_TilemapGetY, "tilemap_get_y", t->y)

void F_TilemapGetTileWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Tilemap* t = Head(result, -1, argc, 1, "tilemap_get_tile_width", args);
    if (!t) return;
    if (const CBackground* ts = Tileset(t, "tilemap_get_tile_width")) Result_SetReal(result, ts->GetTileWidth());
}

void F_TilemapGetTileHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Tilemap* t = Head(result, -1, argc, 1, "tilemap_get_tile_height", args);
    if (!t) return;
    if (const CBackground* ts = Tileset(t, "tilemap_get_tile_height")) Result_SetReal(result, ts->GetTileHeight());
}

void F_TilemapSetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (Tilemap* t = Head(result, -1, argc, 2, "tilemap_set_width", args))
        Tilemap_Resize(t, Arg_GetInt32(args, 1), t->height);
}

void F_TilemapSetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (Tilemap* t = Head(result, -1, argc, 2, "tilemap_set_height", args))
        Tilemap_Resize(t, t->width, Arg_GetInt32(args, 1));
}

[[gnu::noinline, gnu::noclone]] void TilemapGetFull(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc != 3) [[unlikely]]
        return CellCountWrong(argc, 3, "tilemap_get");
    Tilemap* t = FindForCell(args, "tilemap_get");
    if (!t) [[unlikely]]
        return;
    if (!t->cells) [[unlikely]]
        return Corrupted("tilemap_get");
    RememberCellTilemap(args, t);
    const int32_t cx = CellArg(args, 1), cy = CellArg(args, 2);
    if (cx < 0 || cx >= t->width || cy < 0 || cy >= t->height) return;
    Result_SetReal(result, Cell(t, cx, cy));
}

void F_TilemapGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Tilemap* t;
    uint32_t* cell;
    if (argc == 3) [[likely]]
        if (QuickTilemap(result, args, args[1].kind | args[2].kind, &t) && QuickCellOf(t, args[1], args[2], &cell))
            [[likely]] {
                Arg_QuickResultWord(result, *cell);
                return;
            }
    TilemapGetFull(result, nullptr, nullptr, argc, args);
}

// The pixel rows: 0 the word, 1 the column, 2 the row of the cell under (x, y).
template <int What>
void AtPixel(RValue& result, int argc, RValue* args, const char* name)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 3, name)) return;
    CLayer* layer = nullptr;
    Tilemap* t = Find(args, name, &layer);
    if (!t) return;
    if (!t->cells) return Corrupted(name);
    const CBackground* ts = Tileset(t, name);
    if (!ts) return;
    int32_t cx = 0, cy = 0;
    if (!CellAt(t, layer, ts, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), &cx, &cy)) return;
    Result_SetReal(result, What == 0 ? double(Cell(t, cx, cy)) : What == 1 ? double(cx) : double(cy));
}
void F_TilemapGetAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    AtPixel<0>(result, argc, args, "tilemap_get_at_pixel");
}
void F_TilemapGetCellXAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    AtPixel<1>(result, argc, args, "tilemap_get_cell_x_at_pixel");
}
void F_TilemapGetCellYAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    AtPixel<2>(result, argc, args, "tilemap_get_cell_y_at_pixel");
}

void F_TilemapClear(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Tilemap* t = Head(result, -1, argc, 2, "tilemap_clear", args);
    if (!t) return;
    if (!t->cells) return Corrupted("tilemap_clear");
    const uint32_t data = static_cast<uint32_t>(Arg_GetInt32(args, 1));
    const size_t n = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
    for (size_t i = 0; i < n; ++i) t->cells[i] = data;
}

// ---------------------------------------------------------------- masks and frames

void F_TilemapSetGlobalMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "tilemap_set_global_mask")) return;
    TilemapGlobalMask = Arg_GetUInt32(args, 0);
}

void F_TilemapGetGlobalMask(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, TilemapGlobalMask);
}

void F_TilemapSetMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 2, "tilemap_set_mask")) return;
    if (Tilemap* t = Find(args, "tilemap_set_mask")) t->mask = Arg_GetUInt32(args, 1);
}

void F_TilemapGetMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (Tilemap* t = Head(result, -1, argc, 1, "tilemap_get_mask", args)) Result_SetReal(result, t->mask);
}

void F_TilemapGetFrame(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "tilemap_get_frame")) return;
    if (Tilemap* t = Find(args, "tilemap_get_frame")) Result_SetReal(result, t->animationPosition);
}

// ---------------------------------------------------------------- the tile data word

// The word's routines answer signed words; a wrong count answers -1.
bool WordHead(RValue& result, int argc, int want, const char* text)
{
    Result_SetReal(result, -1);
    return LayerArgs_Count(argc, want, nullptr, text);
}
void Word(RValue& result, uint32_t word) { Result_SetReal(result, static_cast<int32_t>(word)); }
uint32_t WordArg(const RValue* args) { return static_cast<uint32_t>(Arg_GetInt32(args, 0)); }

void F_TileSetEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (WordHead(result, argc, 1, "tile_set_empty() - wrong number of arguments"))
        Word(result, WordArg(args) & ~kTileIndexMask);
}

void F_TileSetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // The index is OR-ed in as given: bits above the index field stay set.
    if (WordHead(result, argc, 2, "tile_set_index() - wrong number of arguments"))
        Word(result, (WordArg(args) & ~kTileIndexMask) | static_cast<uint32_t>(Arg_GetInt32(args, 1)));
}

template <uint32_t Bit>
void SetBit(RValue& result, int argc, RValue* args, const char* text)
{
    if (!WordHead(result, argc, 2, text)) return;
    const uint32_t word = WordArg(args);
    Word(result, Arg_GetReal(args, 1) > 0.5 ? word | Bit : word & ~Bit);
}
void F_TileSetFlip(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBit<kTileFlip>(result, argc, args, "tile_set_flip() - wrong number of arguments");
}
void F_TileSetMirror(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBit<kTileMirror>(result, argc, args, "tile_set_mirror() - wrong number of arguments");
}
void F_TileSetRotate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBit<kTileRotate>(result, argc, args, "tile_set_rotate() - wrong number of arguments");
}

void F_TileGetEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (WordHead(result, argc, 1, "tilemap_tile_get_empty() - wrong number of arguments"))
        Word(result, (WordArg(args) & kTileIndexMask) == 0 ? 1 : 0);
}
void F_TileGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (WordHead(result, argc, 1, "tilemap_tile_get_index() - wrong number of arguments"))
        Word(result, WordArg(args) & kTileIndexMask);
}

template <uint32_t Bit>
void GetBit(RValue& result, int argc, RValue* args, const char* text)
{
    if (WordHead(result, argc, 1, text)) Word(result, (WordArg(args) & Bit) ? 1 : 0);
}
void F_TileGetFlip(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBit<kTileFlip>(result, argc, args, "tilemap_tile_get_flip() - wrong number of arguments");
}
void F_TileGetMirror(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBit<kTileMirror>(result, argc, args, "tilemap_tile_get_mirror() - wrong number of arguments");
}
void F_TileGetRotate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBit<kTileRotate>(result, argc, args, "tilemap_tile_get_rotate() - wrong number of arguments");
}

const BuiltinTableRow kHeadRows[] = {
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
};

const BuiltinTableRow kGetterRows[] = {
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 2},
    {"tilemap_set_height", F_TilemapSetHeight, 2},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
};

const BuiltinTableRow kTailRows[] = {
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
};

}  // namespace

LayerBuiltinRows Tilemap_BuiltinRows(LayerRowRun run)
{
    switch (run) {
    case LayerRowRun::TilemapHead: return LayerArgs_Rows(kHeadRows);
    case LayerRowRun::TilemapGetters: return LayerArgs_Rows(kGetterRows);
    case LayerRowRun::TilemapTail: return LayerArgs_Rows(kTailRows);
    default: return {nullptr, 0};
    }
}
