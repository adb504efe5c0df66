#include "render/Shader_Asset.h"

#include <cstring>

#include "gamedata/Loader_Wad.h"
#include "render/Light_Table.h"
#include "render/Matrix_Main.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"

namespace {
struct ShaderState {
    std::vector<ShaderAsset*> assets;
    ShaderAsset* pending = nullptr;
    ShaderAsset* current = nullptr;
    bool changed = false;
    int32_t baseStage = 0;
};
ShaderState s_state;

constexpr uint32_t kRecordBytes = 44;  // name, type, eight data offsets, attribute count

// One record at file offset `at`; false (failure recorded) when it leaves the file.
bool ReadRecord(const WadChunk& c, uint64_t fieldAt, uint32_t at, ShaderAsset* a)
{
    uint8_t* r = nullptr;
    if (!Wad_Record(c, fieldAt, at, kRecordBytes, &r)) return false;
    const uint32_t type = Wad_Read32(r + 4);
    a->type = int32_t(type & 0x7FFFFFFFu);
    for (int i = 0; i < 8; ++i) a->data[i] = Wad_Read32(r + 8 + 4 * i);
    const uint32_t attributes = Wad_Read32(r + 40);
    uint64_t size = kRecordBytes + 4 * uint64_t(attributes);
    if (!Wad_Holds(at, size))
        return Loader_Fail(c.tag, at, "shader record of %u attributes is outside the file", attributes);
    if (!Wad_Text(c, fieldAt, Wad_Read32(r), &a->name)) return false;
    a->attributeNames.resize(attributes);
    for (uint32_t i = 0; i < attributes; ++i)
        if (!Wad_Text(c, fieldAt, Wad_Read32(r + kRecordBytes + 4 * i), &a->attributeNames[i])) return false;
    if (!(type & 0x80000000u)) return true;
    const uint32_t versionAt = uint32_t(size);
    if (!Wad_Holds(at, size + 4)) return Loader_Fail(c.tag, at, "extended shader record is outside the file");
    const uint32_t version = Wad_Read32(r + versionAt);
    size += 4;
    if (version > 0) {
        if (!Wad_Holds(at, size + 32)) return Loader_Fail(c.tag, at, "extended shader record is outside the file");
        for (int i = 0; i < 4; ++i) {
            a->blobs[i][0] = Wad_Read32(r + size + 8 * i);
            a->blobs[i][1] = Wad_Read32(r + size + 8 * i + 4);
        }
        size += 32;
    }
    if (version >= 2) {
        if (!Wad_Holds(at, size + 12)) return Loader_Fail(c.tag, at, "extended shader record is outside the file");
        a->references[0] = Wad_Read32(r + size);
        a->references[1] = Wad_Read32(r + size + 8);
    }
    return true;
}

// The vertex and pixel containers, when both are there.
bool ReadContainer(const WadChunk& c, const ShaderAsset* a, uint32_t at, ShaderContainer* out)
{
    if (at < g_WadSize && ShaderContainer_Parse(g_WadBase + at, g_WadSize - at, out)) return true;
    return Loader_Fail(c.tag, at, "shader container of \"%s\" is damaged", a->name ? a->name : "");
}
bool ReadContainers(const WadChunk& c, ShaderAsset* a)
{
    if (!a->data[6] || !a->data[7]) return true;
    return ReadContainer(c, a, a->data[6], &a->vertex) && ReadContainer(c, a, a->data[7], &a->pixel);
}

void SetError(ShaderAsset* a, const char* text, int32_t kind)
{
    a->hasError = true;
    a->error = text ? text : "";
    a->errorKind = kind;
}

const char* DataText(uint32_t at)
{
    if (at >= g_WadSize || !std::memchr(g_WadBase + at, 0, g_WadSize - at)) return "";
    return reinterpret_cast<const char*>(g_WadBase + at);
}

Shader* ShaderOf(const ShaderAsset* a) { return a ? Shader_At(a->shader) : nullptr; }

bool SetOnCurrent(int32_t index, const void* data, uint32_t bytes)
{
    ShaderAsset* a = s_state.current;
    Shader* s = ShaderOf(a);
    if (index < 0 || !s || size_t(index) >= s->uniforms.size()) return false;
    return Shader_SetUniform(s, index, data, bytes, a->type == 1);
}

bool NameIs(const std::string& have, const char* prefix, const char* name)
{
    const size_t p = std::strlen(prefix);
    return have.size() == p + std::strlen(name) && have.compare(0, p, prefix) == 0 && have.compare(p, std::string::npos, name) == 0;
}
}  // namespace

bool Shader_Load(const WadChunk& c)
{
    Shader_FreeAll();
    uint32_t count = 0;
    if (!Chunk_Word(c, 0, &count) || !Chunk_Table(c, 4, count, 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Wad_Read32(c.content + 4 + 4 * size_t(i));
        if (at == 0) continue;
        auto* a = new ShaderAsset;
        a->index = int32_t(s_state.assets.size());
        s_state.assets.push_back(a);
        if (!ReadRecord(c, 4 + 4 * uint64_t(i), at, a) || !ReadContainers(c, a)) return false;
        Shader_Compile(a);
        if (a->shader < 0 && !a->hasError) {
            g_DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                   a->name ? a->name : "");
            SetError(a, "Invalid shader", 0);
        }
    }
    return true;
}

void Shader_FreeAll()
{
    for (ShaderAsset* a : s_state.assets) delete a;
    Shader_DestroyAll();
    s_state = ShaderState();
}

void Shader_Compile(ShaderAsset* a)
{
    if (!a) return;
    const bool vs = a->data[6] != 0, ps = a->data[7] != 0;
    a->shader = -1;
    a->hasError = false;
    a->error.clear();
    if (vs && ps) {
        g_ShaderCompileState = {false, a->name};
        const int32_t r = Shader_Create(a->vertex, a->pixel, 0);
        // The name lies in the game's data: a report made after this compile
        // must not read it once that data is gone.
        g_ShaderCompileState = {false, nullptr};
        if (r == -1) return SetError(a, "Vertex shader not compatible with this device", 0);
        if (r == -2) return SetError(a, "Pixel shader not compatible with this device", 1);
        if (r < 0) return;
        a->shader = r;
        a->baseTexture = Shader_FindSampler(a, "lx_BaseTexture");
        a->matrices = Shader_FindUniform(a, "lx_Matrices");
        a->lightsDirection = Shader_FindUniform(a, "lx_Lights_Direction");
        a->lightsPosRange = Shader_FindUniform(a, "lx_Lights_PosRange");
        a->lightsColour = Shader_FindUniform(a, "lx_Lights_Colour");
        a->ambientColour = Shader_FindUniform(a, "lx_AmbientColour");
        a->lightingEnabled = Shader_FindUniform(a, "lx_LightingEnabled");
    } else if (vs) {
        // A program the builder could not make keeps the compiler's message.
        SetError(a, DataText(a->data[6]), 0);
    } else if (ps) {
        SetError(a, DataText(a->data[7]), 1);
    }
}

int32_t Shader_Find(const char* name)
{
    if (!name) return -1;
    for (const ShaderAsset* a : s_state.assets)
        if (a->name && std::strcmp(a->name, name) == 0) return a->index;
    return -1;
}

ShaderAsset* Shader_Get(int32_t id)
{
    return id >= 0 && size_t(id) < s_state.assets.size() ? s_state.assets[size_t(id)] : nullptr;
}

bool Shader_IsValid(int32_t id) { return Shader_Get(id) != nullptr; }
int32_t Shader_AssetCount() { return int32_t(s_state.assets.size()); }

int32_t Shader_FindUniform(const ShaderAsset* asset, const char* name)
{
    const Shader* s = ShaderOf(asset);
    if (!s || !name) return -1;
    for (size_t i = 0; i < s->uniforms.size(); ++i)
        if (NameIs(s->uniforms[i].name, "", name) || NameIs(s->uniforms[i].name, "_", name)) return int32_t(i);
    return -1;
}

int32_t Shader_FindSampler(const ShaderAsset* asset, const char* name)
{
    const Shader* s = ShaderOf(asset);
    if (!s || !name) return -1;
    for (const ShaderSampler& x : s->samplers)
        if (NameIs(x.name, "", name) || NameIs(x.name, "sampler__", name)) return int32_t(x.slot);
    return -1;
}

// ---------------------------------------------------------------- the current shader

void Shader_SetPending(ShaderAsset* asset)
{
    if (asset == s_state.pending) return;
    s_state.pending = asset;
    s_state.changed = asset != s_state.current;
}

ShaderAsset* Shader_Pending() { return s_state.pending; }
ShaderAsset* Shader_Current() { return s_state.current; }
bool Shader_PendingChange() { return s_state.changed; }

Shader* Shader_Active()
{
    // A shader whose objects could not be made again after a device loss
    // draws nothing of its own.
    Shader* s = ShaderOf(s_state.current);
    return s && s->vs ? s : nullptr;
}

int32_t Shader_BaseTextureStage() { return s_state.baseStage; }
void Shader_ResetBaseTextureStage() { s_state.baseStage = 0; }

void Shader_SendMatrices()
{
    const ShaderAsset* a = s_state.current;
    if (a && a->matrices >= 0) Shader_SetUniformMatrices(a->matrices, 5, GR_KeptMatrices()[0].m);
}

void Shader_Apply()
{
    GR_Batch_Flush();
    ShaderState& st = s_state;
    st.current = st.pending;
    st.changed = false;
    ShaderAsset* a = st.current;
    if (a && a->hasError) {
        g_ShaderCompileState = {a->errorKind == 1, a->name};
        Error_ReportRuntime(a->error.c_str(), false);
        g_ShaderCompileState = {false, nullptr};
    }
    // A shader that could not be made draws with the built-in programs, which
    // sample stage 0.
    if (!a || a->shader < 0) {
        st.baseStage = 0;
        return;
    }
    Shader_SendMatrices();
    st.baseStage = a->baseTexture;
    const LightTable& lights = Light_Table();
    const uint32_t ambient = lights.ambient;
    const float ambientColour[4] = {float(ambient & 0xFF) / 255.0f, float((ambient >> 8) & 0xFF) / 255.0f,
                                    float((ambient >> 16) & 0xFF) / 255.0f, float(ambient >> 24) / 255.0f};
    Shader_SetUniformFloats(a->ambientColour, 4, ambientColour);
    Shader_SetUniformFloats(a->lightsDirection, 4 * kLightCount, &lights.direction[0][0]);
    float colours[kLightCount][4];
    for (int i = 0; i < kLightCount; ++i)
        for (int k = 0; k < 4; ++k) colours[i][k] = lights.colour[i][k] * lights.enabled[i];
    Shader_SetUniformFloats(a->lightsColour, 4 * kLightCount, &colours[0][0]);
    Shader_SetUniformFloats(a->lightsPosRange, 4 * kLightCount, &lights.posRange[0][0]);
    const double lighting = lights.lighting ? 1.0 : 0.0;
    Shader_SetUniformI4(a->lightingEnabled, 1, &lighting);
}

bool Shader_Select(int32_t id)
{
    ShaderAsset* a = nullptr;
    if (id != -1 && !(a = Shader_Get(id))) return false;
    Shader_SetPending(a);
    if (a != s_state.current) Shader_Apply();
    return true;
}

void Shader_Reset()
{
    GR_Batch_Flush();
    if (s_state.pending) {
        s_state.pending = nullptr;
        s_state.changed = s_state.current != nullptr;
    }
    if (s_state.changed) Shader_Apply();
}

// ---------------------------------------------------------------- uniform writers

bool Shader_SetUniformFloats(int32_t index, int32_t count, const float* values)
{
    return count >= 0 && SetOnCurrent(index, values, uint32_t(count) * 4);
}

bool Shader_SetUniformInts(int32_t index, int32_t count, const int32_t* values)
{
    return count >= 0 && SetOnCurrent(index, values, uint32_t(count) * 4);
}

bool Shader_SetUniformMatrices(int32_t index, int32_t count, const float* matrices)
{
    return count >= 0 && SetOnCurrent(index, matrices, uint32_t(count) * 64);
}

bool Shader_SetUniformF4(int32_t index, int32_t count, const double* values)
{
    if (count < 1 || count > 4) return false;
    float v[4] = {};
    for (int32_t i = 0; i < count; ++i) v[i] = float(values[i]);
    return SetOnCurrent(index, v, uint32_t(count) * 4);
}

bool Shader_SetUniformI4(int32_t index, int32_t count, const double* values)
{
    if (count < 1 || count > 4) return false;
    int32_t v[4] = {};
    for (int32_t i = 0; i < count; ++i) {
        // Truncation; values beyond 32 bits (and NaN) give 0.
        const double d = values[i];
        v[i] = d > -2147483649.0 && d < 2147483648.0 ? int32_t(d) : 0;
    }
    return SetOnCurrent(index, v, uint32_t(count) * 4);
}
