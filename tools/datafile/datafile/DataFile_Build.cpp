// Layout of the whole file: each chunk's content is written with placeholders
// for file offsets, the chunks are placed one after another, and then every
// placeholder is filled in. Chunk content sizes never depend on offsets, so one
// pass of each suffices.
#include "datafile/ByteWriter.h"
#include "datafile/DataFile.h"
#include "datafile/DataFile_Backgrounds.h"
#include "datafile/DataFile_Fonts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>

namespace datafile {

namespace {

enum class EFixup {
    Text,        // value: string index -> offset of its text
    Local,       // value: position in this chunk's content
    CodeLocal,   // value: position in the CODE chunk's content
    Item,        // value: texture item index -> offset of its record
};

struct SFixup
{
    uint32_t pos;
    EFixup kind;
    uint32_t value;
};

struct SChunk
{
    std::string tag;
    CByteWriter w;
    std::vector<SFixup> fixups;

    void Text(uint32_t pos, int32_t index) { fixups.push_back({pos, EFixup::Text, static_cast<uint32_t>(index)}); }
    void Local(uint32_t pos, uint32_t target) { fixups.push_back({pos, EFixup::Local, target}); }
};

} // namespace

class CFileLayout
{
public:
    explicit CFileLayout(const CDataFileBuilder& b)
        : m_B(b), m_Strings(b.m_Strings)
    {
        for (size_t i = 0; i < m_Strings.size(); ++i)
            m_Index.emplace(m_Strings[i], static_cast<int32_t>(i));
    }

    bool Build(std::vector<uint8_t>& out, std::string& error, SLayout* layout);

private:
    bool Fail(std::string text)
    {
        if (m_Error.empty()) m_Error = std::move(text);
        return false;
    }

    int32_t Intern(const std::string& text)
    {
        auto it = m_Index.find(text);
        if (it != m_Index.end()) return it->second;
        const int32_t index = static_cast<int32_t>(m_Strings.size());
        m_Strings.push_back(text);
        m_Index.emplace(text, index);
        return index;
    }
    // Writes a text offset placeholder (or 0 for none) at the writer's end.
    void PutText(SChunk& c, const std::optional<std::string>& text)
    {
        if (text) c.Text(static_cast<uint32_t>(c.w.Size()), Intern(*text));
        c.w.Put32(0);
    }
    void PutText(SChunk& c, const std::string& text) { PutText(c, std::optional<std::string>(text)); }

    bool NewCodeLayout() const { return m_B.m_Header.formatVersion >= kNewCodeLayoutVersion; }
    bool VersionTwo() const { return m_B.m_Header.majorVersion >= 2; }

    SChunk& Chunk(const std::string& tag)
    {
        m_Chunks.emplace_back();
        m_Chunks.back().tag = tag;
        return m_Chunks.back();
    }

    bool WriteHeader();
    bool LastIds(int32_t* lastInstance, int32_t* lastTile);
    bool WriteOptions();
    bool WriteLanguages();
    bool WriteExtensions();
    bool WriteScripts();
    bool WriteCodeList(const char* tag, const char* what, const std::vector<int32_t>& list);
    bool WriteEmbeddedImages();
    bool WriteTextureItems();
    bool WriteTextureGroups();
    bool WriteSprites();
    bool WriteBackgrounds();
    bool WriteSounds();
    bool WriteFonts();
    bool WriteObjects();
    bool WriteTimelines();
    bool WritePaths();
    bool WriteRooms();
    bool WriteRoomLayer(SChunk& c, const SRoomLayer& l, const std::string& what);
    bool CheckOptionalCode(const std::string& what, int32_t index);
    // Writes a list {count, offsets} and returns the position of its offset table.
    uint32_t PutList(SChunk& c, uint32_t count)
    {
        c.w.Put32(count);
        const uint32_t table = static_cast<uint32_t>(c.w.Size());
        c.w.PutZeros(4 * size_t(count));
        return table;
    }
    // A legacy tile record, the same in a room's tile list and in a layer's.
    static void PutTile(SChunk& c, const STileRecord& t)
    {
        for (int32_t w : {t.x, t.y, t.index, t.left, t.top, t.width, t.height, t.depth, t.id}) c.w.PutI32(w);
        c.w.PutF32(t.scaleX);
        c.w.PutF32(t.scaleY);
        c.w.Put32(t.colour);
    }
    bool WriteCode();
    bool WriteVariables();
    bool WriteFunctions();
    bool WriteStrings();
    bool WriteTexturePages();
    bool CheckCodeIndex(const char* what, int32_t index);
    bool LinkChain(const std::string& what, const std::vector<SCodeRef>& refs, bool isVariable, uint32_t& first);

    const CDataFileBuilder& m_B;
    std::vector<std::string> m_Strings;
    std::map<std::string, int32_t> m_Index;
public:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_GroupFiles;  // "audiogroup%d.dat" images

private:
    std::deque<SChunk> m_Chunks;   // in build order (references stay valid); placed in file order later
    std::string m_Error;

    std::vector<uint32_t> m_StringPos;   // STRG content positions of the records
    std::vector<uint32_t> m_ItemPos;     // TPAG content positions of the records
    std::vector<uint32_t> m_SpritePos;   // SPRT content positions of the records (0: empty slot)
    std::vector<uint32_t> m_BackgroundPos;   // BGND content positions of the records (0: empty slot)
    std::vector<uint32_t> m_FontPos;     // FONT content positions of the records (0: empty slot)
    std::vector<uint32_t> m_ObjectPos;   // OBJT content positions of the records (0: empty slot)
    std::vector<uint32_t> m_RoomPos;     // ROOM content positions of the records (0: empty slot)
    std::vector<uint32_t> m_CodeRecordPos, m_CodeBlockPos, m_PageRecordPos, m_BlobPos;
    SChunk* m_CodeChunk = nullptr;
    std::map<uint32_t, std::string> m_Referenced;   // CODE positions already in a chain
};

// ---------------------------------------------------------------- GEN8

// The header's last instance id and last tile id: the ones given, or the
// highest the rooms use; a given one below an id in use is refused.
bool CFileLayout::LastIds(int32_t* lastInstance, int32_t* lastTile)
{
    const SHeader& h = m_B.m_Header;
    // The highest id in use and its room (empty: none in use).
    struct Highest {
        int32_t id = INT32_MIN;
        std::string room;
        void See(int32_t candidate, const std::string& in)
        {
            if (room.empty() || candidate > id) id = candidate, room = in;
        }
    } instance, tile;
    for (const SRoom& r : m_B.m_Rooms) {
        if (r.empty) continue;
        for (const SRoomInstance& i : r.instances) instance.See(i.id, r.name);
        for (const STileRecord& t : r.tiles) tile.See(t.id, r.name);
    }
    auto pick = [this](const char* what, const std::optional<int32_t>& given, const Highest& used, int32_t base,
                       int32_t* out) {
        if (given && !used.room.empty() && *given < used.id)
            return Fail(std::string("header: last ") + what + " id " + std::to_string(*given) + " is below " + what +
                        " id " + std::to_string(used.id) + " of room \"" + used.room + "\"");
        *out = given ? *given : (!used.room.empty() && used.id > base ? used.id : base);
        return true;
    };
    return pick("instance", h.firstInstanceId, instance, 100000, lastInstance) &&
           pick("tile", h.firstTileId, tile, 10000000, lastTile);
}

bool CFileLayout::WriteHeader()
{
    const SHeader& h = m_B.m_Header;
    if (h.tag != "GEN8" && h.tag != "GEN7" && h.tag != "GENL")
        return Fail("header.tag: \"" + h.tag + "\" is not GEN8, GEN7 or GENL");
    const int v = h.formatVersion;
    const uint32_t r = Header_RoomOrderOffset(v);
    const uint32_t n = static_cast<uint32_t>(h.roomOrder.size());
    uint32_t size = r + 4 + 4 * n;
    if (v > 13) size += 40 + 4;
    size = std::max<uint32_t>(size, 48);

    if (v <= 7) {
        for (int i = 12; i < 16; ++i)
            if (h.afterGameId[i] != 0)
                return Fail("header: format version " + std::to_string(v) +
                            " keeps the room order where the last 4 bytes after the game id go; they must be 0");
        if (n > 0 && (h.gameName || h.majorVersion != 0))
            return Fail("header: format version " + std::to_string(v) +
                        " puts the room order over the game name and major version; leave those unset (major 0)");
    }

    int32_t lastInstance = 0, lastTile = 0;
    if (!LastIds(&lastInstance, &lastTile)) return false;

    SChunk& c = Chunk(h.tag);
    c.w.PutZeros(size);
    auto put = [&](uint32_t off, uint32_t value) { c.w.Patch32(off, value); };
    auto text = [&](uint32_t off, const std::optional<std::string>& s) {
        if (s) c.Text(off, Intern(*s));
    };
    c.w.Bytes()[0] = h.disableDebugger;
    c.w.Bytes()[1] = h.formatVersion;
    text(4, h.overlayName);
    text(8, h.configName);
    put(12, static_cast<uint32_t>(lastInstance));
    put(16, static_cast<uint32_t>(lastTile));
    put(20, static_cast<uint32_t>(h.gameId));
    std::copy(h.afterGameId.begin(), h.afterGameId.end(), c.w.Bytes().begin() + 24);
    text(40, h.gameName);
    put(44, static_cast<uint32_t>(h.majorVersion));
    if (v > 7) {
        put(60, static_cast<uint32_t>(h.windowWidth));
        put(64, static_cast<uint32_t>(h.windowHeight));
        put(68, h.optionFlags);
    }
    if (v > 9) text(100, h.displayName);
    if (v >= 12) {
        put(112, h.featureFlagsLow);
        put(116, h.featureFlagsHigh);
    }
    if (v > 12) put(120, static_cast<uint32_t>(h.steamAppId));
    put(r, n);
    for (uint32_t i = 0; i < n; ++i)
        put(r + 4 + 4 * i, static_cast<uint32_t>(h.roomOrder[i]));
    if (v > 13) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof h.gameSpeed);
        std::memcpy(&bits, &h.gameSpeed, sizeof bits);
        put(r + 44 + 4 * n, bits);
    }
    return true;
}

// ---------------------------------------------------------------- OPTN

bool CFileLayout::WriteOptions()
{
    if (!m_B.m_Options) return true;
    const SOptions& o = *m_B.m_Options;
    std::vector<uint32_t> w = Options_DefaultWords(o.layout);
    uint32_t stringAt, countAt;
    if (o.layout == EOptionsLayout::Old) {
        if (o.collisionTree || o.boundingBoxMode)
            return Fail("options: the older layout has no collision-tree or bounding-box flag");
        if (o.keptFlags != 0)
            return Fail("options: the older layout has no flag word");
        w[0] = o.fullscreen;
        w[8 / 4] = o.newAudio;
        w[16 / 4] = o.showCursor;
        w[32 / 4] = o.windowColour;
        w[36 / 4] = o.changeDisplayMode;
        w[40 / 4] = static_cast<uint32_t>(o.colourDepth);
        w[44 / 4] = static_cast<uint32_t>(o.resolution);
        w[48 / 4] = static_cast<uint32_t>(o.frequency);
        w[60 / 4] = o.altEnterFullscreen;
        w[88 / 4] = o.freezeWhileInactive;
        w[128 / 4] = o.abortOnError;
        stringAt = 104;
        countAt = 140;
    } else {
        if (o.marker >= 0)
            return Fail("options: the newer layout's marker must be negative, not " + std::to_string(o.marker));
        if ((o.keptFlags & ~uint32_t(OPTN_KEPT_BITS)) != 0)
            return Fail("options: kept flags hold bits that are not kept bits");
        uint32_t flags = o.keptFlags;
        if (o.fullscreen) flags |= OPTN_FULLSCREEN;
        if (o.newAudio) flags |= OPTN_NEW_AUDIO;
        if (o.showCursor) flags |= OPTN_SHOW_CURSOR;
        if (o.changeDisplayMode) flags |= OPTN_CHANGE_DISPLAY_MODE;
        if (o.altEnterFullscreen) flags |= OPTN_ALT_ENTER_FULLSCREEN;
        if (o.freezeWhileInactive) flags |= OPTN_FREEZE_INACTIVE;
        if (o.abortOnError) flags |= OPTN_ABORT_ON_ERROR;
        if (o.collisionTree) flags |= OPTN_COLLISION_TREE;
        if (o.boundingBoxMode) flags |= OPTN_BOUNDING_BOX_MODE;
        w[0] = static_cast<uint32_t>(o.marker);
        w[4 / 4] = static_cast<uint32_t>(o.layoutVersion);
        w[8 / 4] = flags;
        w[20 / 4] = o.windowColour;
        w[24 / 4] = static_cast<uint32_t>(o.colourDepth);
        w[28 / 4] = static_cast<uint32_t>(o.resolution);
        w[32 / 4] = static_cast<uint32_t>(o.frequency);
        stringAt = 52;
        countAt = 60;
    }
    for (const auto& [offset, value] : o.keptWords) {
        if (!Options_IsKeptOffset(o.layout, offset))
            return Fail("options: offset " + std::to_string(offset) + " is not a kept word of the " +
                        (o.layout == EOptionsLayout::Old ? "older" : "newer") + " layout");
        w[offset / 4] = value;
    }
    SChunk& c = Chunk("OPTN");
    for (uint32_t word : w)
        c.w.Put32(word);
    if (o.keptString) c.Text(stringAt, Intern(*o.keptString));
    if (c.w.Size() != countAt) return Fail("options: internal layout error");
    c.w.Put32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
        PutText(c, name);
        PutText(c, value);
    }
    return true;
}

// ---------------------------------------------------------------- LANG

bool CFileLayout::WriteLanguages()
{
    if (!m_B.m_HasLanguages) return true;
    const size_t m = m_B.m_LanguageNames.size();
    SChunk& c = Chunk("LANG");
    c.w.Put32(1);
    c.w.Put32(static_cast<uint32_t>(m_B.m_LanguageEntries.size()));
    c.w.Put32(static_cast<uint32_t>(m));
    for (const auto& name : m_B.m_LanguageNames)
        PutText(c, name);
    for (size_t i = 0; i < m_B.m_LanguageEntries.size(); ++i) {
        const SLanguageEntry& e = m_B.m_LanguageEntries[i];
        if (e.texts.size() != m)
            return Fail("languages.entries[" + std::to_string(i) + "]: has " + std::to_string(e.texts.size()) +
                        " texts for " + std::to_string(m) + " languages");
        PutText(c, e.name);
        PutText(c, e.second);
        for (const auto& t : e.texts)
            PutText(c, t);
    }
    return true;
}

// ---------------------------------------------------------------- EXTN

bool CFileLayout::WriteExtensions()
{
    if (m_B.m_Extensions.empty()) return true;
    SChunk& c = Chunk("EXTN");
    const uint32_t table = PutList(c, static_cast<uint32_t>(m_B.m_Extensions.size()));
    for (size_t i = 0; i < m_B.m_Extensions.size(); ++i) {
        const SExtensionPackage& p = m_B.m_Extensions[i];
        if (p.empty) continue;
        c.Local(table + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(c.w.Size()));
        PutText(c, p.name);
        PutText(c, p.second);
        PutText(c, p.third);
        const uint32_t files = PutList(c, static_cast<uint32_t>(p.files.size()));
        for (size_t j = 0; j < p.files.size(); ++j) {
            const SExtensionFile& f = p.files[j];
            c.Local(files + 4 * static_cast<uint32_t>(j), static_cast<uint32_t>(c.w.Size()));
            PutText(c, f.fileName);
            PutText(c, f.finalFunction);
            PutText(c, f.initFunction);
            c.w.PutI32(f.kind);
            const uint32_t functions = PutList(c, static_cast<uint32_t>(f.functions.size()));
            for (size_t k = 0; k < f.functions.size(); ++k) {
                const SExtensionFunction& fn = f.functions[k];
                c.Local(functions + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
                PutText(c, fn.name);
                c.w.PutI32(fn.id);
                c.w.PutI32(fn.kind);
                c.w.PutI32(fn.returnKind);
                PutText(c, fn.externalName);
                c.w.PutI32(static_cast<int32_t>(fn.arguments.size()));
                for (int32_t a : fn.arguments)
                    c.w.PutI32(a);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- SCPT, GLOB, LXEN

bool CFileLayout::CheckCodeIndex(const char* what, int32_t index)
{
    if (!m_B.HasCode())
        return Fail(std::string(what) + ": names code entry " + std::to_string(index) + " but the file has no code");
    if (index < 0 || index >= m_B.CodeCount())
        return Fail(std::string(what) + ": names code entry " + std::to_string(index) + " of " +
                    std::to_string(m_B.CodeCount()));
    return true;
}

bool CFileLayout::WriteScripts()
{
    if (m_B.m_Scripts.empty()) return true;
    SChunk& c = Chunk("SCPT");
    const uint32_t n = static_cast<uint32_t>(m_B.m_Scripts.size());
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const SScript& s = m_B.m_Scripts[i];
        if (s.empty) continue;
        const std::string what = "scripts[" + std::to_string(i) + "] (" + s.name + ")";
        c.Local(table + 4 * i, static_cast<uint32_t>(c.w.Size()));
        PutText(c, s.name);
        if (s.text) {
            if (m_B.HasCode())
                return Fail(what + " carries text, but the file has code: scripts name code entries");
            PutText(c, s.text);
        } else {
            if (!CheckCodeIndex(what.c_str(), s.codeIndex)) return false;
            c.w.PutI32(s.codeIndex);
        }
    }
    return true;
}

bool CFileLayout::WriteCodeList(const char* tag, const char* what, const std::vector<int32_t>& list)
{
    if (list.empty()) return true;
    for (int32_t index : list)
        if (!CheckCodeIndex(what, index)) return false;
    SChunk& c = Chunk(tag);
    c.w.Put32(static_cast<uint32_t>(list.size()));
    for (int32_t index : list)
        c.w.PutI32(index);
    return true;
}

// ---------------------------------------------------------------- EMBI, TPAG, TGIN

bool CFileLayout::WriteEmbeddedImages()
{
    if (m_B.m_EmbeddedImages.empty()) return true;
    SChunk& c = Chunk("EMBI");
    c.w.Put32(1);
    c.w.Put32(static_cast<uint32_t>(m_B.m_EmbeddedImages.size()));
    for (size_t i = 0; i < m_B.m_EmbeddedImages.size(); ++i) {
        const SEmbeddedImage& e = m_B.m_EmbeddedImages[i];
        if (e.item < 0 || e.item >= m_B.TextureItemCount())
            return Fail("embedded_images[" + std::to_string(i) + "] (" + e.name + "): names texture item " +
                        std::to_string(e.item) + " of " + std::to_string(m_B.TextureItemCount()));
        PutText(c, e.name);
        c.fixups.push_back({static_cast<uint32_t>(c.w.Size()), EFixup::Item, static_cast<uint32_t>(e.item)});
        c.w.Put32(0);
    }
    return true;
}

bool CFileLayout::WriteTextureItems()
{
    if (m_B.m_Items.empty()) return true;
    SChunk& c = Chunk("TPAG");
    const uint32_t n = static_cast<uint32_t>(m_B.m_Items.size());
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const STextureItem& t = m_B.m_Items[i];
        c.w.Align(4);
        m_ItemPos.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(table + 4 * i, static_cast<uint32_t>(c.w.Size()));
        for (int16_t v : {t.sourceX, t.sourceY, t.sourceWidth, t.sourceHeight, t.targetX, t.targetY, t.targetWidth,
                          t.targetHeight, t.boundingWidth, t.boundingHeight, t.page})
            c.w.Put16(static_cast<uint16_t>(v));
    }
    c.w.Align(4);
    return true;
}

bool CFileLayout::WriteTextureGroups()
{
    if (m_B.m_Groups.empty()) return true;
    SChunk& c = Chunk("TGIN");
    const uint32_t n = static_cast<uint32_t>(m_B.m_Groups.size());
    c.w.Put32(1);
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < n; ++i) {
        records.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(table + 4 * i, records.back());
        PutText(c, m_B.m_Groups[i].name);
        c.w.PutZeros(5 * 4);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const STextureGroup& g = m_B.m_Groups[i];
        const std::vector<int32_t>* lists[5] = {&g.pages, &g.sprites, &g.skeletonSprites, &g.fonts, &g.tilesets};
        for (int k = 0; k < 5; ++k) {
            c.Local(records[i] + 4 + 4 * k, static_cast<uint32_t>(c.w.Size()));
            c.w.Put32(static_cast<uint32_t>(lists[k]->size()));
            for (int32_t v : *lists[k])
                c.w.PutI32(v);
        }
    }
    return true;
}

// ---------------------------------------------------------------- SPRT

bool CFileLayout::WriteSprites()
{
    if (m_B.m_Sprites.empty()) return true;
    SChunk& c = Chunk("SPRT");
    const uint32_t n = static_cast<uint32_t>(m_B.m_Sprites.size());
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const SSprite& s = m_B.m_Sprites[i];
        if (s.empty) {
            m_SpritePos.push_back(0);
            continue;
        }
        const std::string what = "sprites[" + std::to_string(i) + "] (" + s.name + ")";
        if (!s.versioned && s.kind != 0)
            return Fail(what + ": kind " + std::to_string(s.kind) + " needs the versioned form");
        if (s.kind == 0 && !s.kindData.empty()) return Fail(what + ": a bitmap sprite carries no kind data");
        if (s.kind != 0 && (!s.frames.empty() || !s.masks.empty()))
            return Fail(what + ": only bitmap sprites have frames and masks");
        if (s.versioned && !VersionTwo() && !s.frames.empty())
            return Fail(what + ": a versioned record below major version 2 has no frame count, so no frames");
        if (!s.masks.empty() && (s.width < 0 || s.height < 0))
            return Fail(what + ": masks need a width and height of 0 or more");
        const uint64_t maskSize = s.masks.empty() ? 0 : uint64_t(s.width) * uint64_t(s.height);
        for (size_t m = 0; m < s.masks.size(); ++m)
            if (s.masks[m].size() != maskSize)
                return Fail(what + ": mask " + std::to_string(m) + " has " + std::to_string(s.masks[m].size()) +
                            " bytes, not width x height = " + std::to_string(maskSize));
        for (size_t f = 0; f < s.frames.size(); ++f)
            if (s.frames[f] < -1 || s.frames[f] >= m_B.TextureItemCount())
                return Fail(what + ": frame " + std::to_string(f) + " names texture item " +
                            std::to_string(s.frames[f]) + " of " + std::to_string(m_B.TextureItemCount()));

        c.w.Align(4);
        m_SpritePos.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(table + 4 * i, static_cast<uint32_t>(c.w.Size()));
        PutText(c, s.name);
        for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop})
            c.w.PutI32(v);
        for (bool v : {s.transparent, s.smooth, s.preload})
            c.w.Put32(v ? 1 : 0);
        for (int32_t v : {s.bboxMode, s.collisionKind, s.xOrigin, s.yOrigin})
            c.w.PutI32(v);
        if (s.versioned) {
            c.w.PutI32(-1);
            c.w.Put32(s.version);
            c.w.PutI32(s.kind);
            if (VersionTwo()) {
                c.w.PutF32(s.playbackSpeed);
                c.w.PutI32(s.playbackSpeedType);
            }
        } else {
            c.w.Put32(static_cast<uint32_t>(s.frames.size()));
        }
        // A bitmap record whose frame count so far is 0 carries the frame
        // count again in a version-2 game (the versioned form always).
        if (s.kind == 0 && VersionTwo() && (s.versioned || s.frames.empty()))
            c.w.Put32(static_cast<uint32_t>(s.frames.size()));
        if (s.kind != 0) {
            c.w.PutBytes(s.kindData.data(), s.kindData.size());
            continue;
        }
        for (int32_t item : s.frames) {
            if (item >= 0) c.fixups.push_back({static_cast<uint32_t>(c.w.Size()), EFixup::Item, static_cast<uint32_t>(item)});
            c.w.Put32(0);
        }
        c.w.Put32(static_cast<uint32_t>(s.masks.size()));
        const size_t rowBytes = (static_cast<size_t>(s.width) + 7) / 8;
        for (const std::vector<uint8_t>& mask : s.masks) {
            for (int32_t y = 0; y < s.height; ++y) {
                for (size_t bx = 0; bx < rowBytes; ++bx) {
                    uint8_t byte = 0;
                    for (int bit = 0; bit < 8; ++bit) {
                        const size_t x = bx * 8 + bit;
                        if (x < static_cast<size_t>(s.width) && mask[size_t(y) * size_t(s.width) + x])
                            byte |= static_cast<uint8_t>(0x80 >> bit);
                    }
                    c.w.Put8(byte);
                }
            }
        }
    }
    c.w.Align(4);
    return true;
}

// ---------------------------------------------------------------- BGND

bool CFileLayout::WriteBackgrounds()
{
    if (m_B.m_Backgrounds.empty()) return true;
    SBackgroundChunk b;
    std::string error;
    if (!Backgrounds_Write(m_B.m_Backgrounds, VersionTwo(), m_B.TextureItemCount(), b, error)) return Fail(error);
    SChunk& c = Chunk("BGND");
    c.w = std::move(b.w);
    for (const auto& [pos, text] : b.texts)
        c.Text(pos, Intern(text));
    for (const auto& [pos, item] : b.items)
        c.fixups.push_back({pos, EFixup::Item, static_cast<uint32_t>(item)});
    for (const auto& [pos, target] : b.locals)
        c.Local(pos, target);
    m_BackgroundPos = std::move(b.records);
    return true;
}

// ---------------------------------------------------------------- SOND, AUDO

bool CFileLayout::WriteSounds()
{
    if (!m_B.m_AudioGroups.empty()) {
        SChunk& agrp = Chunk("AGRP");
        const uint32_t table = PutList(agrp, static_cast<uint32_t>(m_B.m_AudioGroups.size()));
        for (size_t g = 0; g < m_B.m_AudioGroups.size(); ++g) {
            agrp.Local(table + 4 * static_cast<uint32_t>(g), static_cast<uint32_t>(agrp.w.Size()));
            PutText(agrp, m_B.m_AudioGroups[g]);
        }
    }
    if (m_B.m_Sounds.empty()) return true;
    constexpr uint32_t kEntryBytes = 36;
    const auto& sounds = m_B.m_Sounds;
    // A sound of group g > 0 keeps its data in "audiogroup<g>.dat" when the
    // file names groups; everything else goes to the AUDO chunk.
    const auto inGroupFile = [&](const SSound& s) {
        return s.groupOrPreload > 0 && s.groupOrPreload < m_B.m_AudioGroups.size();
    };
    SChunk& sond = Chunk("SOND");
    const uint32_t table = PutList(sond, static_cast<uint32_t>(sounds.size()));
    SChunk& audo = Chunk("AUDO");
    uint32_t withData = 0;
    for (const SSound& s : sounds)
        withData += !s.empty && !s.data.empty() && !inGroupFile(s) ? 1 : 0;
    const uint32_t audoTable = PutList(audo, withData);
    uint32_t nextEntry = 0;
    // Group files: the entries of each group, in sound order.
    std::map<uint32_t, std::vector<const SSound*>> groupSounds;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SSound& s = sounds[i];
        if (s.empty) continue;
        int32_t audioIndex = s.audioIndex;
        if (!s.data.empty() && s.data.size() > 0x7FFFFFF0u)
            return Fail("sounds[" + std::to_string(i) + "].data: too large");
        if (!s.data.empty() && inGroupFile(s)) {
            auto& list = groupSounds[s.groupOrPreload];
            audioIndex = static_cast<int32_t>(list.size());
            list.push_back(&s);
        } else if (!s.data.empty()) {
            audo.w.Align(4);
            audo.Local(audoTable + 4 * nextEntry, static_cast<uint32_t>(audo.w.Size()));
            audo.w.Put32(static_cast<uint32_t>(s.data.size()));
            audo.w.PutBytes(s.data.data(), s.data.size());
            audioIndex = static_cast<int32_t>(nextEntry++);
        }
        const uint32_t at = static_cast<uint32_t>(sond.w.Size());
        sond.Local(table + 4 * static_cast<uint32_t>(i), at);
        PutText(sond, s.name);
        sond.w.PutI32(s.kind);
        PutText(sond, s.extension);
        PutText(sond, s.fileName);
        sond.w.PutI32(s.effects);
        sond.w.PutF32(s.volume);
        sond.w.PutF32(s.pan);
        sond.w.Put32(s.groupOrPreload);
        sond.w.PutI32(audioIndex);
        if (sond.w.Size() - at != kEntryBytes) return Fail("sounds: entry layout");
    }
    audo.w.Align(4);
    for (const auto& [group, list] : groupSounds) {
        // "FORM", its length, then one AUDO chunk; offsets count from the
        // start of the group file.
        CByteWriter f;
        f.PutTag("FORM");
        f.Put32(0);
        f.PutTag("AUDO");
        f.Put32(0);
        f.Put32(static_cast<uint32_t>(list.size()));
        const size_t offsets = f.Size();
        f.PutZeros(4 * list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            f.Align(4);
            if (f.Size() + 4 + list[k]->data.size() > 0xFFFFFFF0u) return Fail("audio group file: too large");
            f.Patch32(offsets + 4 * k, static_cast<uint32_t>(f.Size()));
            f.Put32(static_cast<uint32_t>(list[k]->data.size()));
            f.PutBytes(list[k]->data.data(), list[k]->data.size());
        }
        f.Align(4);
        f.Patch32(4, static_cast<uint32_t>(f.Size() - 8));
        f.Patch32(12, static_cast<uint32_t>(f.Size() - 16));
        m_GroupFiles.emplace_back("audiogroup" + std::to_string(group) + ".dat", f.Bytes());
    }
    return true;
}

// ---------------------------------------------------------------- FONT

bool CFileLayout::WriteFonts()
{
    if (m_B.m_Fonts.empty()) return true;
    SFontChunk f;
    std::string error;
    if (!Fonts_Write(m_B.m_Fonts, m_B.m_Header.formatVersion, m_B.TextureItemCount(), f, error)) return Fail(error);
    SChunk& c = Chunk("FONT");
    c.w = std::move(f.w);
    for (const auto& [pos, text] : f.texts)
        c.Text(pos, Intern(text));
    for (const auto& [pos, item] : f.items)
        c.fixups.push_back({pos, EFixup::Item, static_cast<uint32_t>(item)});
    for (const auto& [pos, target] : f.locals)
        c.Local(pos, target);
    m_FontPos = std::move(f.records);
    return true;
}

// ---------------------------------------------------------------- OBJT

namespace {

constexpr int32_t kEventTypeCount = 15;   // event types 0 to 14
constexpr uint32_t kActionRecordWords = 9;
constexpr uint32_t kActionCodeOffset = 32;

// True when the physics fields stored from format version 6 are all at their defaults.
bool PhysicsIsDefault(const SObject& o)
{
    const SObject d;
    return o.usesPhysics == d.usesPhysics && o.sensor == d.sensor && o.physicsShape == d.physicsShape &&
           o.density == d.density && o.restitution == d.restitution && o.physicsGroup == d.physicsGroup &&
           o.linearDamping == d.linearDamping && o.angularDamping == d.angularDamping && o.physicsPoints.empty();
}

bool LaterPhysicsIsDefault(const SObject& o)
{
    const SObject d;
    return o.friction == d.friction && o.awake == d.awake && o.kinematic == d.kinematic;
}

} // namespace

bool CFileLayout::CheckOptionalCode(const std::string& what, int32_t index)
{
    return index == -1 || CheckCodeIndex(what.c_str(), index);
}

bool CFileLayout::WriteObjects()
{
    const auto& objects = m_B.m_Objects;
    if (objects.empty()) return true;
    const int v = m_B.m_Header.formatVersion;
    const int32_t n = static_cast<int32_t>(objects.size());
    auto exists = [&](int32_t index) { return index >= 0 && index < n && !objects[index].empty; };

    for (int32_t i = 0; i < n; ++i) {
        const SObject& o = objects[i];
        if (o.empty) continue;
        const std::string what = "objects[" + std::to_string(i) + "] (" + o.name + ")";
        const uint32_t word = static_cast<uint32_t>(o.sprite);
        if (o.spriteMarker && o.sprite < 0) return Fail(what + ": the sprite marker needs a sprite of 0 or more");
        if (o.spriteMarker && (word & 0x70000000u) != 0)
            return Fail(what + ": sprite " + std::to_string(o.sprite) + " is too large to carry the marker");
        if (!o.spriteMarker && (word & 0xF0000000u) == 0x80000000u)
            return Fail(what + ": sprite " + std::to_string(o.sprite) + " would be read as a marked sprite index");
        if (o.parent != -1 && !exists(o.parent))
            return Fail(what + ": parent " + std::to_string(o.parent) + " is not an object of the file");
        if (v < 6 && !PhysicsIsDefault(o))
            return Fail(what + ": format version " + std::to_string(v) + " stores no physics");
        if (v < 9 && !LaterPhysicsIsDefault(o))
            return Fail(what + ": format version " + std::to_string(v) + " stores no friction, awake or kinematic");
        for (size_t k = 0; k < o.events.size(); ++k) {
            const SObjectEvent& e = o.events[k];
            const std::string ew = what + ".events[" + std::to_string(k) + "]";
            if (e.type < 0 || e.type >= kEventTypeCount)
                return Fail(ew + ": event type " + std::to_string(e.type) + " is not 0 to 14");
            if (!CheckCodeIndex(ew.c_str(), e.code)) return false;
        }
        // The engine walks parent chains without a guard: a loop would never end.
        int32_t at = o.parent;
        for (int32_t steps = 0; at != -1; ++steps) {
            if (at == i || steps > n)
                return Fail(what + ": its parent chain comes back to an object it has already passed");
            at = objects[at].parent;
        }
    }

    SChunk& c = Chunk("OBJT");
    const uint32_t table = PutList(c, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const SObject& o = objects[i];
        if (o.empty) {
            m_ObjectPos.push_back(0);
            continue;
        }
        c.w.Align(4);
        const uint32_t rec = static_cast<uint32_t>(c.w.Size());
        m_ObjectPos.push_back(rec);
        c.Local(table + 4 * i, rec);
        PutText(c, o.name);
        c.w.Put32(static_cast<uint32_t>(o.sprite) | (o.spriteMarker ? 0x80000000u : 0u));
        c.w.Put32(o.visible ? 1 : 0);
        c.w.Put32(o.solid ? 1 : 0);
        c.w.PutI32(o.depth);
        c.w.Put32(o.persistent ? 1 : 0);
        c.w.PutI32(o.parent);
        c.w.PutI32(o.mask);
        if (v >= 6) {
            c.w.Put32(o.usesPhysics ? 1 : 0);
            c.w.Put32(o.sensor ? 1 : 0);
            c.w.PutI32(o.physicsShape);
            c.w.PutF32(o.density);
            c.w.PutF32(o.restitution);
            c.w.PutI32(o.physicsGroup);
            c.w.PutF32(o.linearDamping);
            c.w.PutF32(o.angularDamping);
            c.w.Put32(static_cast<uint32_t>(o.physicsPoints.size()));
            if (v >= 9) {
                c.w.PutF32(o.friction);
                c.w.Put32(o.awake ? 1 : 0);
                c.w.Put32(o.kinematic ? 1 : 0);
            }
            for (const auto& [x, y] : o.physicsPoints) {
                c.w.PutF32(x);
                c.w.PutF32(y);
            }
        }
        const uint32_t types = PutList(c, kEventTypeCount);
        for (int32_t t = 0; t < kEventTypeCount; ++t) {
            std::vector<const SObjectEvent*> list;
            for (const SObjectEvent& e : o.events)
                if (e.type == t) list.push_back(&e);
            c.Local(types + 4 * t, static_cast<uint32_t>(c.w.Size()));
            const uint32_t events = PutList(c, static_cast<uint32_t>(list.size()));
            for (size_t k = 0; k < list.size(); ++k) {
                const uint32_t er = static_cast<uint32_t>(c.w.Size());
                c.Local(events + 4 * static_cast<uint32_t>(k), er);
                c.w.PutI32(list[k]->subtype);
                c.w.Put32(1);
                c.Local(er + 8, er + 12);
                c.w.Put32(0);
                c.w.PutZeros(kActionCodeOffset);
                c.w.PutI32(list[k]->code);
                static_assert(kActionCodeOffset + 4 == 4 * kActionRecordWords);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- PATH

// Each record: name, kind, closed, precision, point count, then the points.
bool CFileLayout::WritePaths()
{
    const std::vector<SPath>& paths = m_B.m_Paths;
    if (paths.empty()) return true;
    SChunk& c = Chunk("PATH");
    const uint32_t table = PutList(c, static_cast<uint32_t>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        const SPath& p = paths[i];
        if (p.empty) continue;
        c.w.Align(4);
        c.Local(table + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(c.w.Size()));
        PutText(c, p.name);
        c.w.PutI32(p.kind);
        c.w.PutI32(p.closed ? 1 : 0);
        c.w.PutI32(p.precision);
        c.w.Put32(static_cast<uint32_t>(p.points.size()));
        for (const SPathPoint& q : p.points) {
            c.w.PutF32(q.x);
            c.w.PutF32(q.y);
            c.w.PutF32(q.speed);
        }
    }
    return true;
}

// ---------------------------------------------------------------- TMLN

// Each moment's event record is an action count of 1 and the offset of one
// action record whose code index sits at kActionCodeOffset.
bool CFileLayout::WriteTimelines()
{
    const std::vector<STimeline>& timelines = m_B.m_Timelines;
    if (timelines.empty()) return true;
    const int32_t n = static_cast<int32_t>(timelines.size());
    for (int32_t i = 0; i < n; ++i) {
        const STimeline& t = timelines[i];
        if (t.empty) continue;
        const std::string what = "timelines[" + std::to_string(i) + "] (" + t.name + ")";
        for (size_t k = 0; k < t.moments.size(); ++k) {
            const std::string mw = what + ".moments[" + std::to_string(k) + "]";
            if (k > 0 && t.moments[k].step <= t.moments[k - 1].step)
                return Fail(mw + ": steps must ascend without repeats");
            if (!CheckCodeIndex(mw.c_str(), t.moments[k].code)) return false;
        }
    }
    SChunk& c = Chunk("TMLN");
    const uint32_t table = PutList(c, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const STimeline& t = timelines[i];
        if (t.empty) continue;
        c.w.Align(4);
        const uint32_t rec = static_cast<uint32_t>(c.w.Size());
        c.Local(table + 4 * i, rec);
        PutText(c, t.name);
        c.w.Put32(static_cast<uint32_t>(t.moments.size()));
        const uint32_t pairs = static_cast<uint32_t>(c.w.Size());
        for (const STimelineMoment& m : t.moments) {
            c.w.PutI32(m.step);
            c.w.Put32(0);
        }
        for (size_t k = 0; k < t.moments.size(); ++k) {
            const uint32_t er = static_cast<uint32_t>(c.w.Size());
            c.Local(pairs + 8 * static_cast<uint32_t>(k) + 4, er);
            c.w.Put32(1);
            c.Local(er + 4, er + 8);
            c.w.Put32(0);
            c.w.PutZeros(kActionCodeOffset);
            c.w.PutI32(t.moments[k].code);
        }
    }
    return true;
}

// ---------------------------------------------------------------- ROOM

namespace {

constexpr uint32_t kRoomRecordSize = 92;
constexpr size_t kRoomSlots = 8;

bool RoomPhysicsIsDefault(const SRoom& r)
{
    const SRoom d;
    return r.physicsWorld == d.physicsWorld && r.gravityX == d.gravityX && r.gravityY == d.gravityY &&
           r.pixelsToMetres == d.pixelsToMetres;
}

} // namespace

bool CFileLayout::WriteRoomLayer(SChunk& c, const SRoomLayer& l, const std::string& what)
{
    const bool background = l.kind == LAYER_KIND_BACKGROUND, instances = l.kind == LAYER_KIND_INSTANCES,
               assets = l.kind == LAYER_KIND_ASSETS, tilemap = l.kind == LAYER_KIND_TILEMAP;
    if (!background && !(l.background == SRoomLayer::SBackground()))
        return Fail(what + ": only a background layer (kind 1) has background data");
    if (!instances && !l.instances.empty()) return Fail(what + ": only an instance layer (kind 2) lists instances");
    if (!assets && (!l.tiles.empty() || !l.sprites.empty()))
        return Fail(what + ": only an asset layer (kind 3) has tiles and sprites");
    if (!tilemap && (!l.cells.empty() || l.tileset != -1 || l.tilemapWidth != 0 || l.tilemapHeight != 0))
        return Fail(what + ": only a tilemap layer (kind 4) has a tileset and cells");
    if (tilemap) {
        if (l.tilemapWidth < 0 || l.tilemapHeight < 0) return Fail(what + ": tilemap size below 0");
        const uint64_t want = uint64_t(l.tilemapWidth) * uint64_t(l.tilemapHeight);
        if (l.cells.size() != want)
            return Fail(what + ": " + std::to_string(l.cells.size()) + " cells for a tilemap of " +
                        std::to_string(l.tilemapWidth) + " x " + std::to_string(l.tilemapHeight));
    }

    const uint32_t rec = static_cast<uint32_t>(c.w.Size());
    PutText(c, l.name);
    c.w.PutI32(l.id);
    c.w.PutI32(l.kind);
    c.w.PutI32(l.depth);
    c.w.PutF32(l.xOffset);
    c.w.PutF32(l.yOffset);
    c.w.PutF32(l.speedH);
    c.w.PutF32(l.speedV);
    c.w.Put32(l.visible ? 1 : 0);
    if (background) {
        const SRoomLayer::SBackground& b = l.background;
        c.w.Put32(b.visible ? 1 : 0);
        c.w.Put32(b.secondFlag ? 1 : 0);
        c.w.PutI32(b.sprite);
        c.w.Put32(b.tileH ? 1 : 0);
        c.w.Put32(b.tileV ? 1 : 0);
        c.w.Put32(b.stretch ? 1 : 0);
        c.w.Put32(b.colour);
        c.w.PutF32(b.imageIndex);
        c.w.PutF32(b.imageSpeed);
        c.w.PutI32(b.speedType);
    } else if (instances) {
        c.w.Put32(static_cast<uint32_t>(l.instances.size()));
        for (int32_t id : l.instances)
            c.w.PutI32(id);
    } else if (assets) {
        c.w.PutZeros(8);
        c.Local(rec + 36, static_cast<uint32_t>(c.w.Size()));
        uint32_t list = PutList(c, static_cast<uint32_t>(l.tiles.size()));
        for (size_t k = 0; k < l.tiles.size(); ++k) {
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            PutTile(c, l.tiles[k]);
        }
        c.Local(rec + 40, static_cast<uint32_t>(c.w.Size()));
        list = PutList(c, static_cast<uint32_t>(l.sprites.size()));
        for (size_t k = 0; k < l.sprites.size(); ++k) {
            const SLayerSprite& s = l.sprites[k];
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            PutText(c, s.name);
            c.w.PutI32(s.sprite);
            c.w.PutI32(s.x);
            c.w.PutI32(s.y);
            c.w.PutF32(s.scaleX);
            c.w.PutF32(s.scaleY);
            c.w.Put32(s.colour);
            c.w.PutF32(s.imageSpeed);
            c.w.PutI32(s.speedType);
            c.w.PutF32(s.imageIndex);
            c.w.PutF32(s.angle);
        }
    } else if (tilemap) {
        c.w.PutI32(l.tileset);
        c.w.PutI32(l.tilemapWidth);
        c.w.PutI32(l.tilemapHeight);
        for (uint32_t cell : l.cells)
            c.w.Put32(cell);
    }
    return true;
}

bool CFileLayout::WriteRooms()
{
    const auto& rooms = m_B.m_Rooms;
    if (rooms.empty()) return true;
    const int v = m_B.m_Header.formatVersion;
    const int32_t n = static_cast<int32_t>(rooms.size());
    const auto& objects = m_B.m_Objects;

    for (size_t k = 0; k < m_B.m_Header.roomOrder.size(); ++k) {
        const int32_t r = m_B.m_Header.roomOrder[k];
        if (r < 0 || r >= n || rooms[r].empty)
            return Fail("header.room_order[" + std::to_string(k) + "]: " + std::to_string(r) +
                        " is not a room of the file");
    }

    std::set<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
        const SRoom& r = rooms[i];
        if (r.empty) continue;
        const std::string what = "rooms[" + std::to_string(i) + "] (" + r.name + ")";
        if (!CheckOptionalCode(what + ".creation_code", r.creationCode)) return false;
        if (v < 6 && !RoomPhysicsIsDefault(r))
            return Fail(what + ": format version " + std::to_string(v) + " stores no physics");
        if (r.backgrounds.size() > kRoomSlots) return Fail(what + ": more than 8 backgrounds");
        if (r.views.size() > kRoomSlots) return Fail(what + ": more than 8 views");
        const int16_t format = r.roomFormat.value_or(VersionTwo() ? 2 : 0);
        if (format < 2 && !r.layers.empty())
            return Fail(what + ": room format " + std::to_string(format) + " has no layers (2 or more has)");
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const SRoomInstance& in = r.instances[k];
            const std::string iw = what + ".instances[" + std::to_string(k) + "]";
            if (in.object >= 0 && (in.object >= static_cast<int32_t>(objects.size()) || objects[in.object].empty))
                return Fail(iw + ": object " + std::to_string(in.object) + " is not an object of the file");
            if (!ids.insert(in.id).second)
                return Fail(iw + ": instance id " + std::to_string(in.id) + " is used twice");
            if (!CheckOptionalCode(iw + ".creation_code", in.creationCode) ||
                !CheckOptionalCode(iw + ".pre_create_code", in.preCreateCode))
                return false;
        }
    }

    SChunk& c = Chunk("ROOM");
    const uint32_t table = PutList(c, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const SRoom& r = rooms[i];
        if (r.empty) {
            m_RoomPos.push_back(0);
            continue;
        }
        const std::string what = "rooms[" + std::to_string(i) + "] (" + r.name + ")";
        c.w.Align(4);
        const uint32_t rec = static_cast<uint32_t>(c.w.Size());
        m_RoomPos.push_back(rec);
        c.Local(table + 4 * i, rec);
        const int16_t format = r.roomFormat.value_or(VersionTwo() ? 2 : 0);
        c.w.PutZeros(kRoomRecordSize);
        auto put = [&](uint32_t off, uint32_t value) { c.w.Patch32(rec + off, value); };
        auto putF = [&](uint32_t off, float value) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            put(off, bits);
        };
        c.Text(rec + 0, Intern(r.name));
        if (r.caption) c.Text(rec + 4, Intern(*r.caption));
        put(8, static_cast<uint32_t>(r.width));
        put(12, static_cast<uint32_t>(r.height));
        put(16, static_cast<uint32_t>(r.speed));
        put(20, r.persistent ? 1 : 0);
        put(24, r.colour);
        put(28, r.showColour ? 1 : 0);
        put(32, static_cast<uint32_t>(r.creationCode));
        put(36, (r.viewsEnabled ? 0x1u : 0u) | (r.clearViewBackground ? 0x2u : 0u) |
                    (r.clearDisplayBuffer ? 0u : 0x4u) | uint32_t(static_cast<uint16_t>(format)) << 16);
        if (v >= 6) {
            put(56, r.physicsWorld ? 1 : 0);
            putF(76, r.gravityX);
            putF(80, r.gravityY);
            putF(84, r.pixelsToMetres);
        }

        c.Local(rec + 40, static_cast<uint32_t>(c.w.Size()));
        uint32_t list = PutList(c, static_cast<uint32_t>(r.backgrounds.size()));
        for (size_t k = 0; k < r.backgrounds.size(); ++k) {
            const SRoomBackground& b = r.backgrounds[k];
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            for (int32_t w : {int32_t(b.visible), int32_t(b.foreground), b.background, b.x, b.y, int32_t(b.tileH),
                              int32_t(b.tileV), b.speedH, b.speedV, int32_t(b.stretch)})
                c.w.PutI32(w);
        }
        c.Local(rec + 44, static_cast<uint32_t>(c.w.Size()));
        list = PutList(c, static_cast<uint32_t>(r.views.size()));
        for (size_t k = 0; k < r.views.size(); ++k) {
            const SRoomView& w = r.views[k];
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            for (int32_t x : {int32_t(w.visible), w.viewX, w.viewY, w.viewWidth, w.viewHeight, w.portX, w.portY,
                              w.portWidth, w.portHeight, w.borderX, w.borderY, w.speedX, w.speedY, w.object})
                c.w.PutI32(x);
        }
        c.Local(rec + 48, static_cast<uint32_t>(c.w.Size()));
        list = PutList(c, static_cast<uint32_t>(r.instances.size()));
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const SRoomInstance& in = r.instances[k];
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            c.w.PutI32(in.x);
            c.w.PutI32(in.y);
            c.w.PutI32(in.object);
            c.w.PutI32(in.id);
            c.w.PutI32(in.creationCode);
            c.w.PutF32(in.scaleX);
            c.w.PutF32(in.scaleY);
            c.w.PutF32(in.imageSpeed);
            c.w.PutI32(in.imageIndex);
            c.w.Put32(in.colour);
            c.w.PutF32(in.rotation);
            c.w.PutI32(in.preCreateCode);
        }
        c.Local(rec + 52, static_cast<uint32_t>(c.w.Size()));
        list = PutList(c, static_cast<uint32_t>(r.tiles.size()));
        for (size_t k = 0; k < r.tiles.size(); ++k) {
            c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
            PutTile(c, r.tiles[k]);
        }
        if (format >= 2) {
            c.Local(rec + 88, static_cast<uint32_t>(c.w.Size()));
            list = PutList(c, static_cast<uint32_t>(r.layers.size()));
            for (size_t k = 0; k < r.layers.size(); ++k) {
                c.Local(list + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.w.Size()));
                if (!WriteRoomLayer(c, r.layers[k], what + ".layers[" + std::to_string(k) + "]")) return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- CODE, VARI, FUNC

bool CFileLayout::WriteCode()
{
    const auto& code = m_B.m_Code;
    const uint32_t n = static_cast<uint32_t>(code.size());
    const bool newer = NewCodeLayout();
    SChunk& c = Chunk("CODE");
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    m_CodeRecordPos.assign(n, 0);
    m_CodeBlockPos.assign(n, 0);

    for (uint32_t i = 0; i < n; ++i) {
        const SCodeEntry& e = code[i];
        const std::string what = "code[" + std::to_string(i) + "] (" + e.name + ")";
        if (e.bytecode.size() % 4 != 0)
            return Fail(what + ": byte code of " + std::to_string(e.bytecode.size()) +
                        " bytes is not whole instruction words");
        if (!newer && (e.parent >= 0 || e.localsCount || e.argumentCount || e.argumentFlags))
            return Fail(what + ": format version " + std::to_string(m_B.m_Header.formatVersion) +
                        " stores no shared code, locals or arguments");
        if (e.argumentCount >= 8192) return Fail(what + ": argument count above 8191");
        if (e.argumentFlags >= 8) return Fail(what + ": argument flags above 7");
        if (e.parent >= 0) {
            if (e.parent >= static_cast<int32_t>(n) || code[e.parent].parent >= 0)
                return Fail(what + ": parent " + std::to_string(e.parent) + " is not an entry with its own byte code");
            if (!e.bytecode.empty()) return Fail(what + ": an entry sharing its parent's code has no byte code");
            if (e.offsetInParent == 0 || e.offsetInParent % 4 != 0 ||
                e.offsetInParent >= code[e.parent].bytecode.size())
                return Fail(what + ": start offset " + std::to_string(e.offsetInParent) +
                            " is not a non-zero instruction offset inside its parent's code");
        } else if (e.offsetInParent != 0) {
            return Fail(what + ": a start offset needs a parent");
        }
    }

    if (newer) {
        for (uint32_t i = 0; i < n; ++i) {
            m_CodeRecordPos[i] = static_cast<uint32_t>(c.w.Size());
            c.Local(table + 4 * i, m_CodeRecordPos[i]);
            c.w.PutZeros(20);
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (code[i].parent >= 0) continue;
            c.w.Align(4);
            m_CodeBlockPos[i] = static_cast<uint32_t>(c.w.Size());
            c.w.PutBytes(code[i].bytecode.data(), code[i].bytecode.size());
        }
        for (uint32_t i = 0; i < n; ++i) {
            const SCodeEntry& e = code[i];
            const uint32_t rec = m_CodeRecordPos[i];
            const int32_t owner = e.parent >= 0 ? e.parent : static_cast<int32_t>(i);
            m_CodeBlockPos[i] = m_CodeBlockPos[owner];
            c.Text(rec, Intern(e.name));
            c.w.Patch32(rec + 4, static_cast<uint32_t>(code[owner].bytecode.size()));
            c.w.Patch16(rec + 8, e.localsCount);
            c.w.Patch16(rec + 10, static_cast<uint16_t>(e.argumentCount | (e.argumentFlags << 13)));
            c.w.Patch32(rec + 12, m_CodeBlockPos[i] - (rec + 12));
            c.w.Patch32(rec + 16, e.offsetInParent);
        }
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            const SCodeEntry& e = code[i];
            m_CodeRecordPos[i] = static_cast<uint32_t>(c.w.Size());
            c.Local(table + 4 * i, m_CodeRecordPos[i]);
            PutText(c, e.name);
            c.w.Put32(static_cast<uint32_t>(e.bytecode.size()));
            m_CodeBlockPos[i] = static_cast<uint32_t>(c.w.Size());
            c.w.PutBytes(e.bytecode.data(), e.bytecode.size());
        }
    }
    m_CodeChunk = &c;
    return true;
}

// Chains the references of one variable or function through the operands of
// their instructions and returns the position of the first.
bool CFileLayout::LinkChain(const std::string& what, const std::vector<SCodeRef>& refs, bool isVariable,
                            uint32_t& first)
{
    first = 0;
    const auto& code = m_B.m_Code;
    std::vector<uint32_t> pos;
    for (const SCodeRef& r : refs) {
        const std::string where =
            what + ": reference at " + std::to_string(r.at) + " of code[" + std::to_string(r.code) + "]";
        if (r.code < 0 || r.code >= m_B.CodeCount()) return Fail(where + ": no such code entry");
        const SCodeEntry& e = code[r.code];
        if (e.parent >= 0) return Fail(where + ": the entry shares its parent's code; refer to the parent");
        if (r.at % 4 != 0 || uint64_t(r.at) + 8 > e.bytecode.size())
            return Fail(where + ": not an instruction with an operand inside the code");
        const uint32_t p = m_CodeBlockPos[r.code] + r.at;
        if ((m_CodeChunk->w.Read32(p) & 0x40000000u) == 0)
            return Fail(where + ": the instruction has no inline operand");
        auto [it, fresh] = m_Referenced.emplace(p, what);
        if (!fresh) return Fail(where + ": the instruction is already referenced by " + it->second);
        pos.push_back(p);
    }
    std::sort(pos.begin(), pos.end());
    const bool newer = NewCodeLayout();
    for (size_t k = 0; k < pos.size(); ++k) {
        const uint32_t distance = k + 1 < pos.size() ? pos[k + 1] - pos[k] : 0;
        const uint32_t operandAt = pos[k] + 4;
        uint32_t operand = m_CodeChunk->w.Read32(operandAt);
        if (isVariable) {
            const uint32_t limit = newer ? (1u << 27) : (1u << 28);
            const uint32_t keep = newer ? 0xF0000000u : 0xE0000000u;
            if (distance >= limit)
                return Fail(what + ": references too far apart to chain");
            operand = (operand & keep) | distance;
        } else {
            operand = distance;
        }
        m_CodeChunk->w.Patch32(operandAt, operand);
    }
    if (!pos.empty()) first = pos.front();
    return true;
}

bool CFileLayout::WriteVariables()
{
    SChunk& c = Chunk("VARI");
    const bool newer = NewCodeLayout();
    if (newer) {
        c.w.PutI32(m_B.m_GlobalCount);
        c.w.PutI32(m_B.m_InstanceCount);
        c.w.PutI32(m_B.m_LocalCount);
    }
    for (size_t k = 0; k < m_B.m_Variables.size(); ++k) {
        const SVariable& v = m_B.m_Variables[k];
        const std::string what = "variables[" + std::to_string(k) + "] (" + v.name + ")";
        if (v.name.empty()) return Fail(what + ": empty name");
        uint32_t first;
        if (!LinkChain(what, v.refs, true, first)) return false;
        PutText(c, v.name);
        if (newer) {
            c.w.PutI32(v.scope);
            c.w.PutI32(v.slot);
        }
        c.w.Put32(static_cast<uint32_t>(v.refs.size()));
        if (!v.refs.empty()) c.fixups.push_back({static_cast<uint32_t>(c.w.Size()), EFixup::CodeLocal, first});
        c.w.Put32(0);
    }
    return true;
}

bool CFileLayout::WriteFunctions()
{
    SChunk& c = Chunk("FUNC");
    const bool newer = NewCodeLayout();
    if (!newer && !m_B.m_CodeLocals.empty())
        return Fail("code_locals: format version " + std::to_string(m_B.m_Header.formatVersion) + " has no code-locals table");
    if (newer) c.w.Put32(static_cast<uint32_t>(m_B.m_Functions.size()));
    for (size_t k = 0; k < m_B.m_Functions.size(); ++k) {
        const SFunction& f = m_B.m_Functions[k];
        const std::string what = "functions[" + std::to_string(k) + "] (" + f.name + ")";
        uint32_t first;
        if (!LinkChain(what, f.refs, false, first)) return false;
        PutText(c, f.name);
        c.w.Put32(static_cast<uint32_t>(f.refs.size()));
        if (!f.refs.empty()) c.fixups.push_back({static_cast<uint32_t>(c.w.Size()), EFixup::CodeLocal, first});
        c.w.Put32(0);
    }
    if (newer) {
        c.w.Put32(static_cast<uint32_t>(m_B.m_CodeLocals.size()));
        for (const SCodeLocals& l : m_B.m_CodeLocals) {
            c.w.Put32(static_cast<uint32_t>(l.locals.size()));
            PutText(c, l.codeName);
            for (const std::string& name : l.locals)
                PutText(c, name);
        }
    }
    return true;
}

// ---------------------------------------------------------------- STRG

bool CFileLayout::WriteStrings()
{
    SChunk& c = Chunk("STRG");
    const uint32_t n = static_cast<uint32_t>(m_Strings.size());
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const std::string& s = m_Strings[i];
        if (s.find('\0') != std::string::npos)
            return Fail("strings[" + std::to_string(i) + "]: holds a NUL byte");
        if (s.size() > std::numeric_limits<uint32_t>::max()) return Fail("string too long");
        c.w.Align(4);
        m_StringPos.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(table + 4 * i, m_StringPos.back());
        c.w.Put32(static_cast<uint32_t>(s.size()));
        c.w.PutBytes(s.data(), s.size());
        c.w.Put8(0);
    }
    c.w.Align(4);
    return true;
}

// ---------------------------------------------------------------- TXTR

bool CFileLayout::WriteTexturePages()
{
    if (m_B.m_Pages.empty()) return true;
    SChunk& c = Chunk("TXTR");
    const uint32_t n = static_cast<uint32_t>(m_B.m_Pages.size());
    const bool v2 = VersionTwo();
    c.w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(c.w.Size());
    c.w.PutZeros(4 * n);
    std::vector<uint32_t> dataField(n);
    for (uint32_t i = 0; i < n; ++i) {
        const STexturePage& p = m_B.m_Pages[i];
        std::string why;
        if (!Blob_Check(p.blob, why)) return Fail("texture_pages[" + std::to_string(i) + "]: " + why);
        if (!v2 && p.extra != 0)
            return Fail("texture_pages[" + std::to_string(i) + "]: the extra value is stored only in version-2 games");
        m_PageRecordPos.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(table + 4 * i, m_PageRecordPos.back());
        c.w.Put32(p.flags);
        if (v2) c.w.Put32(p.extra);
        dataField[i] = static_cast<uint32_t>(c.w.Size());
        c.w.Put32(0);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const STexturePage& p = m_B.m_Pages[i];
        if (p.blob.empty()) {
            m_BlobPos.push_back(0);
            continue;
        }
        c.w.Align(4);
        m_BlobPos.push_back(static_cast<uint32_t>(c.w.Size()));
        c.Local(dataField[i], m_BlobPos.back());
        c.w.PutBytes(p.blob.data(), p.blob.size());
    }
    c.w.Align(4);
    return true;
}

// ---------------------------------------------------------------- the file

bool CFileLayout::Build(std::vector<uint8_t>& out, std::string& error, SLayout* layout)
{
    if (!m_B.m_PendingError.empty()) {
        error = m_B.m_PendingError;
        return false;
    }
    bool ok = WriteHeader() && WriteOptions() && WriteLanguages() && WriteExtensions() && WriteScripts() &&
              WriteCodeList("GLOB", "global_scripts", m_B.m_GlobalScripts) &&
              WriteCodeList("LXEN", "end_scripts", m_B.m_EndScripts) &&
              WriteEmbeddedImages() && WriteTextureItems() && WriteTextureGroups() && WriteSprites() &&
              WriteBackgrounds() && WriteSounds() && WriteFonts() && WritePaths() && WriteTimelines() && WriteObjects() &&
              WriteRooms();
    if (ok && m_B.HasCode())
        ok = WriteCode() && WriteVariables() && WriteFunctions();
    if (ok && !m_B.HasCode() && (!m_B.m_Variables.empty() || !m_B.m_Functions.empty() || !m_B.m_CodeLocals.empty()))
        ok = Fail("variables, functions and code_locals need code (code entries or has_code)");
    ok = ok && WriteTexturePages() && WriteStrings();
    if (!ok) {
        error = m_Error;
        return false;
    }

    static const char* const kOrder[] = {"GEN8", "GEN7", "GENL", "OPTN", "LANG", "EXTN", "AGRP", "SOND", "AUDO", "SCPT", "GLOB",
                                         "LXEN", "EMBI", "TPAG", "TGIN", "SPRT", "BGND", "FONT", "PATH", "TMLN", "OBJT", "ROOM", "CODE", "VARI", "FUNC", "STRG",
                                         "TXTR"};
    std::vector<SChunk*> order;
    for (const char* tag : kOrder)
        for (SChunk& c : m_Chunks)
            if (c.tag == tag) order.push_back(&c);

    // Raw chunks go after the others.
    std::vector<SChunk> raw(m_B.m_RawChunks.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i].tag = m_B.m_RawChunks[i].first;
        raw[i].w.PutBytes(m_B.m_RawChunks[i].second.data(), m_B.m_RawChunks[i].second.size());
        order.push_back(&raw[i]);
    }

    uint64_t total = 8;
    std::map<const SChunk*, uint32_t> base;
    for (SChunk* c : order) {
        base[c] = static_cast<uint32_t>(std::min<uint64_t>(total + 8, 0xFFFFFFFFu));
        total += 8 + c->w.Size();
    }
    if (total > 0xFFFFFFFFu) {
        error = "the file would be " + std::to_string(total) + " bytes, more than 32-bit offsets can address";
        return false;
    }

    const SChunk* strg = nullptr;
    const SChunk* tpag = nullptr;
    for (SChunk* c : order) {
        if (c->tag == "STRG" && !strg) strg = c;
        if (c->tag == "TPAG" && !tpag) tpag = c;
    }
    for (SChunk* c : order) {
        for (const SFixup& f : c->fixups) {
            uint32_t value = 0;
            switch (f.kind) {
            case EFixup::Text: value = base[strg] + m_StringPos[f.value] + 4; break;
            case EFixup::Local: value = base[c] + f.value; break;
            case EFixup::CodeLocal: value = base[m_CodeChunk] + f.value; break;
            case EFixup::Item: value = base[tpag] + m_ItemPos[f.value]; break;
            }
            c->w.Patch32(f.pos, value);
        }
    }

    CByteWriter file;
    file.PutTag("FORM");
    file.Put32(static_cast<uint32_t>(total - 8));
    for (SChunk* c : order) {
        file.PutTag(c->tag);
        file.Put32(static_cast<uint32_t>(c->w.Size()));
        file.PutBytes(c->w.Bytes().data(), c->w.Size());
    }

    if (layout) {
        *layout = SLayout();
        for (SChunk* c : order) {
            layout->chunkContent.emplace(c->tag, base[c]);
            layout->chunkLength.emplace(c->tag, static_cast<uint32_t>(c->w.Size()));
        }
        for (uint32_t p : m_StringPos)
            layout->stringRecords.push_back(base[strg] + p);
        for (uint32_t p : m_ItemPos)
            layout->textureItems.push_back(base[tpag] + p);
        if (m_CodeChunk) {
            for (uint32_t p : m_CodeRecordPos)
                layout->codeRecords.push_back(base[m_CodeChunk] + p);
            for (uint32_t p : m_CodeBlockPos)
                layout->codeBlocks.push_back(base[m_CodeChunk] + p);
        }
        const SChunk* sprt = nullptr;
        for (SChunk* c : order)
            if (c->tag == "SPRT" && !sprt) sprt = c;
        for (uint32_t p : m_SpritePos)
            layout->spriteRecords.push_back(p ? base[sprt] + p : 0);
        const SChunk* bgnd = nullptr;
        for (SChunk* c : order)
            if (c->tag == "BGND" && !bgnd) bgnd = c;
        for (uint32_t p : m_BackgroundPos)
            layout->backgroundRecords.push_back(p ? base[bgnd] + p : 0);
        const SChunk* font = nullptr;
        for (SChunk* c : order)
            if (c->tag == "FONT" && !font) font = c;
        for (uint32_t p : m_FontPos)
            layout->fontRecords.push_back(p ? base[font] + p : 0);
        const SChunk* objt = nullptr;
        const SChunk* room = nullptr;
        for (SChunk* c : order) {
            if (c->tag == "OBJT" && !objt) objt = c;
            if (c->tag == "ROOM" && !room) room = c;
        }
        for (uint32_t p : m_ObjectPos)
            layout->objectRecords.push_back(p ? base[objt] + p : 0);
        for (uint32_t p : m_RoomPos)
            layout->roomRecords.push_back(p ? base[room] + p : 0);
        const SChunk* txtr = nullptr;
        for (SChunk* c : order)
            if (c->tag == "TXTR" && !txtr) txtr = c;
        for (uint32_t p : m_PageRecordPos)
            layout->texturePageRecords.push_back(base[txtr] + p);
        for (uint32_t p : m_BlobPos)
            layout->textureBlobs.push_back(p ? base[txtr] + p : 0);
    }
    out = std::move(file.Bytes());
    return true;
}

bool CDataFileBuilder::Build(std::vector<uint8_t>& out, std::string& error, SLayout* layout)
{
    CFileLayout l(*this);
    if (!l.Build(out, error, layout)) return false;
    m_AudioGroupFiles = std::move(l.m_GroupFiles);
    return true;
}

} // namespace datafile
