// Model side of the data-file builder: the Add calls, option defaults and page
// blobs. The layout itself is in DataFile_Build.cpp.
#include "datafile/DataFile.h"

#include "datafile/ByteWriter.h"

#include <cstring>

namespace datafile {

uint32_t Header_RoomOrderOffset(int v)
{
    if (v <= 7) return 36;
    if (v <= 9) return 100;
    if (v == 10) return 104;
    if (v == 11) return 112;
    if (v == 12) return 120;
    if (v == 13) return 124;
    return 128;
}

// ---------------------------------------------------------------- options

std::vector<uint32_t> Options_DefaultWords(EOptionsLayout layout)
{
    if (layout == EOptionsLayout::Old) {
        std::vector<uint32_t> w(140 / 4, 0);
        w[20 / 4] = 100;
        w[16 / 4] = 1;            // show cursor
        w[32 / 4] = 0xFFFFFF;     // window colour
        w[60 / 4] = 1;            // Alt+Enter
        for (uint32_t off : {64u, 68u, 72u, 76u, 80u, 92u, 116u})
            w[off / 4] = 1;
        w[112 / 4] = 255;
        return w;
    }
    std::vector<uint32_t> w(60 / 4, 0);
    w[0] = 0xFFFFFFFFu;
    w[4 / 4] = 2;
    w[8 / 4] = OPTN_SHOW_CURSOR | OPTN_ALT_ENTER_FULLSCREEN;
    w[16 / 4] = 100;
    w[20 / 4] = 0xFFFFFF;
    w[56 / 4] = 255;
    return w;
}

bool Options_IsKeptOffset(EOptionsLayout layout, uint32_t offset)
{
    static const uint32_t kOld[] = {4, 12, 20, 24, 28, 52, 56, 64, 68, 72, 76, 80, 84, 92,
                                    96, 100, 108, 112, 116, 120, 124, 132, 136};
    static const uint32_t kNew[] = {12, 16, 36, 40, 44, 48, 56};
    if (layout == EOptionsLayout::Old) {
        for (uint32_t o : kOld)
            if (o == offset) return true;
        return false;
    }
    for (uint32_t o : kNew)
        if (o == offset) return true;
    return false;
}

// ---------------------------------------------------------------- blobs

std::vector<uint8_t> Blob_MakeRaw(uint32_t width, uint32_t height, uint32_t format, const std::vector<uint8_t>& pixels)
{
    CByteWriter w;
    w.PutTag("RAW ");
    w.Put32(width);
    w.Put32(height);
    w.Put32(format);
    w.PutBytes(pixels.data(), pixels.size());
    return std::move(w.Bytes());
}

bool Blob_IsPng(const std::vector<uint8_t>& blob)
{
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return blob.size() >= 8 && std::memcmp(blob.data(), kSig, 8) == 0;
}

bool Blob_Check(const std::vector<uint8_t>& blob, std::string& error)
{
    if (blob.empty() || Blob_IsPng(blob))
        return true;
    if (blob.size() >= 16 && std::memcmp(blob.data(), "RAW ", 4) == 0) {
        auto rd = [&](size_t p) {
            return uint64_t(blob[p]) | uint64_t(blob[p + 1]) << 8 | uint64_t(blob[p + 2]) << 16 |
                   uint64_t(blob[p + 3]) << 24;
        };
        const uint64_t bpp = rd(12) == RAW_FORMAT_B5G6R5 ? 2 : 4;
        const uint64_t need = 16 + rd(4) * rd(8) * bpp;
        if (blob.size() == need)
            return true;
        error = "RAW image of " + std::to_string(rd(4)) + " x " + std::to_string(rd(8)) + " needs " +
                std::to_string(need) + " bytes, has " + std::to_string(blob.size());
        return false;
    }
    error = "image is neither PNG nor RAW";
    return false;
}

// ---------------------------------------------------------------- Add calls

int32_t CDataFileBuilder::AddString(std::string_view text)
{
    auto it = m_StringIndex.find(text);
    if (it != m_StringIndex.end())
        return it->second;
    const int32_t index = static_cast<int32_t>(m_Strings.size());
    m_Strings.emplace_back(text);
    m_StringIndex.emplace(std::string(text), index);
    return index;
}

int32_t CDataFileBuilder::AddCode(const SCodeEntry& entry)
{
    m_Code.push_back(entry);
    return static_cast<int32_t>(m_Code.size()) - 1;
}

void CDataFileBuilder::SetVariableCounts(int32_t globals, int32_t instances, int32_t locals)
{
    m_GlobalCount = globals;
    m_InstanceCount = instances;
    m_LocalCount = locals;
}

int32_t CDataFileBuilder::AddVariable(const std::string& name, int32_t scope, int32_t slot)
{
    SVariable v;
    v.name = name;
    v.scope = scope;
    v.slot = slot;
    m_Variables.push_back(std::move(v));
    return static_cast<int32_t>(m_Variables.size()) - 1;
}

void CDataFileBuilder::AddVariableRef(int32_t variable, int32_t code, uint32_t at)
{
    if (variable < 0 || variable >= VariableCount()) {
        if (m_PendingError.empty())
            m_PendingError = "variable reference to variable " + std::to_string(variable) + ", which does not exist";
        return;
    }
    m_Variables[variable].refs.push_back({code, at});
}

int32_t CDataFileBuilder::AddFunction(const std::string& name)
{
    SFunction f;
    f.name = name;
    m_Functions.push_back(std::move(f));
    return static_cast<int32_t>(m_Functions.size()) - 1;
}

void CDataFileBuilder::AddFunctionRef(int32_t function, int32_t code, uint32_t at)
{
    if (function < 0 || function >= FunctionCount()) {
        if (m_PendingError.empty())
            m_PendingError = "function reference to function " + std::to_string(function) + ", which does not exist";
        return;
    }
    m_Functions[function].refs.push_back({code, at});
}

int32_t CDataFileBuilder::AddScript(const std::string& name, int32_t codeIndex)
{
    SScript s;
    s.name = name;
    s.codeIndex = codeIndex;
    m_Scripts.push_back(std::move(s));
    return ScriptCount() - 1;
}

int32_t CDataFileBuilder::AddScriptText(const std::string& name, const std::string& text)
{
    SScript s;
    s.name = name;
    s.text = text;
    m_Scripts.push_back(std::move(s));
    return ScriptCount() - 1;
}

int32_t CDataFileBuilder::AddEmptyScript()
{
    SScript s;
    s.empty = true;
    m_Scripts.push_back(std::move(s));
    return ScriptCount() - 1;
}

int32_t CDataFileBuilder::AddTexturePage(const STexturePage& page)
{
    m_Pages.push_back(page);
    return TexturePageCount() - 1;
}

int32_t CDataFileBuilder::AddTextureItem(const STextureItem& item)
{
    m_Items.push_back(item);
    return TextureItemCount() - 1;
}

int32_t CDataFileBuilder::AddTextureGroup(const STextureGroup& group)
{
    m_Groups.push_back(group);
    return static_cast<int32_t>(m_Groups.size()) - 1;
}

int32_t CDataFileBuilder::AddSprite(const SSprite& sprite)
{
    m_Sprites.push_back(sprite);
    return SpriteCount() - 1;
}

int32_t CDataFileBuilder::AddBackground(const SBackgroundAsset& background)
{
    m_Backgrounds.push_back(background);
    return BackgroundCount() - 1;
}

int32_t CDataFileBuilder::AddSound(const SSound& sound)
{
    m_Sounds.push_back(sound);
    return SoundCount() - 1;
}

int32_t CDataFileBuilder::AddFont(const SFontAsset& font)
{
    m_Fonts.push_back(font);
    return FontCount() - 1;
}

int32_t CDataFileBuilder::AddObject(const SObject& object)
{
    m_Objects.push_back(object);
    return ObjectCount() - 1;
}

int32_t CDataFileBuilder::AddTimeline(const STimeline& timeline)
{
    m_Timelines.push_back(timeline);
    return static_cast<int32_t>(m_Timelines.size()) - 1;
}

int32_t CDataFileBuilder::AddPath(const SPath& path)
{
    m_Paths.push_back(path);
    return static_cast<int32_t>(m_Paths.size()) - 1;
}

int32_t CDataFileBuilder::AddRoom(const SRoom& room)
{
    m_Rooms.push_back(room);
    return RoomCount() - 1;
}

int32_t CDataFileBuilder::AddEmbeddedImage(const SEmbeddedImage& image)
{
    m_EmbeddedImages.push_back(image);
    return static_cast<int32_t>(m_EmbeddedImages.size()) - 1;
}

void CDataFileBuilder::AddRawChunk(std::string_view tag, const std::vector<uint8_t>& content)
{
    if (tag.size() != 4 && m_PendingError.empty())
        m_PendingError = "chunk tag \"" + std::string(tag) + "\" is not four characters";
    m_RawChunks.emplace_back(std::string(tag), content);
}

} // namespace datafile

namespace datafile {
namespace {
OggEncoder g_oggEncoder = nullptr;
}
void DataFile_SetOggEncoder(OggEncoder encoder) { g_oggEncoder = encoder; }
OggEncoder DataFile_GetOggEncoder() { return g_oggEncoder; }
} // namespace datafile
