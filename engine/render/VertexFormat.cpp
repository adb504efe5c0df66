#include "render/VertexFormat.h"

#include <vector>

#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"

namespace {
// Formats by the counter part of their id (null once deleted); the counter
// never goes back, so the table only grows.
struct FormatState {
    std::vector<VertexFormat*> table;
    int32_t counter = 0;
    VertexFormat* building = nullptr;
    uint32_t nextBit = 0;
};
FormatState s_formats;

gfx::Format InputFormat(int32_t kind)
{
    switch (kind) {
    case VE_Float1: return gfx::Format::Float1;
    case VE_Float2: return gfx::Format::Float2;
    case VE_Float3: return gfx::Format::Float3;
    case VE_Colour: return gfx::Format::UByte4Norm;
    case VE_UByte4: return gfx::Format::UByte4;
    default: return gfx::Format::Float4;
    }
}

void BuildInputs(VertexFormat* f)
{
    for (int i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        uint32_t index = 0;
        for (int j = 0; j < i; ++j)
            if (f->elements[j].usage == e.usage) ++index;
        f->inputs[i] = {VertexUsage_Semantic(e.usage), index, InputFormat(e.kind), e.offset};
    }
}
}  // namespace

uint32_t VertexElement_Size(int32_t kind)
{
    static const uint32_t kSizes[7] = {0, 4, 8, 12, 16, 4, 4};
    return kind >= 1 && kind <= 6 ? kSizes[kind] : 0;
}

const char* VertexUsage_Semantic(int32_t usage)
{
    static const char* const kNames[] = {"TEXCOORD", "POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT",
                                         "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR",
                                         "POSITIONT", "FOG"};
    return usage >= 1 && usage <= 12 ? kNames[usage] : "TEXCOORD";
}

VertexFormat* VertexFormat_Get(int32_t id)
{
    if (!(id & kVertexFormatBit)) return nullptr;
    const int32_t n = id & ~kVertexFormatBit;
    return n >= 0 && size_t(n) < s_formats.table.size() ? s_formats.table[size_t(n)] : nullptr;
}

uint32_t VertexFormat_Size(int32_t id)
{
    const VertexFormat* f = VertexFormat_Get(id);
    return f ? f->stride : 0;
}

FormatResult VertexFormat_Begin()
{
    if (s_formats.building) return FormatResult::AlreadyStarted;
    s_formats.building = static_cast<VertexFormat*>(LX_ALLOC(sizeof(VertexFormat)));
    s_formats.nextBit = 1;
    return FormatResult::Ok;
}

FormatResult VertexFormat_Add(int32_t kind, int32_t usage)
{
    VertexFormat* f = s_formats.building;
    if (!f) return FormatResult::NotStarted;
    if (s_formats.nextBit == 0 || f->elementCount >= kVertexFormatMaxElements) return FormatResult::TooMany;
    VertexElement& e = f->elements[f->elementCount++];
    e = {f->stride, kind, usage, s_formats.nextBit};
    f->elementMask |= e.bit;
    f->usageMask |= 1u << (usage & 31);
    f->stride = e.offset + VertexElement_Size(kind);
    s_formats.nextBit <<= 1;
    return FormatResult::Ok;
}

int32_t VertexFormat_End()
{
    VertexFormat* f = s_formats.building;
    if (!f) return -1;
    f->id = kVertexFormatBit | s_formats.counter++;
    BuildInputs(f);
    s_formats.table.push_back(f);
    s_formats.building = nullptr;
    s_formats.nextBit = 0;
    return f->id;
}

bool VertexFormat_Building() { return s_formats.building != nullptr; }

void VertexFormat_Delete(int32_t id)
{
    GR_Batch_Flush();
    VertexFormat* f = VertexFormat_Get(id);
    if (!f) return;
    GR_Batch_ForgetFormat(id);
    s_formats.table[size_t(id & ~kVertexFormatBit)] = nullptr;
    LX_FREE(f);
}

void VertexFormat_DeleteAll()
{
    GR_Batch_Flush();
    for (VertexFormat*& f : s_formats.table) {
        if (f) GR_Batch_ForgetFormat(f->id);
        LX_FREE(f);
        f = nullptr;
    }
    LX_FREE(s_formats.building);
    s_formats.building = nullptr;
    s_formats.nextBit = 0;
}
