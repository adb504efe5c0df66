#pragma once
// Script vertex formats: the byte layout of a script's own vertices, built
// element by element between vertex_format_begin and vertex_format_end. A
// format gives the stride the batch reserves with when its id is used as the
// vertex kind, and the element list input layouts are built from.
#include <cstdint>

#include "platform/Gfx_Device.h"

constexpr int kVertexFormatMaxElements = 32;

enum VertexElementKind : int32_t {
    VE_Float1 = 1,
    VE_Float2 = 2,
    VE_Float3 = 3,
    VE_Float4 = 4,
    VE_Colour = 5,
    VE_UByte4 = 6,
};
enum VertexUsage : int32_t {
    VU_Position = 1,
    VU_Colour = 2,
    VU_Normal = 3,
    VU_TexCoord = 4,
};

struct VertexElement {
    uint32_t offset;
    int32_t kind;
    int32_t usage;
    uint32_t bit;
};

struct VertexFormat {
    int32_t id;
    int32_t elementCount;
    VertexElement elements[kVertexFormatMaxElements];
    // One input element per element, made when the format ends.
    gfx::InputElement inputs[kVertexFormatMaxElements];
    uint32_t elementMask;
    uint32_t stride;
    uint32_t usageMask;
};

// Bytes of an element kind (0 for kinds outside 1..6).
uint32_t VertexElement_Size(int32_t kind);
// The semantic name of a usage code (usages without one count as texture
// coordinates).
const char* VertexUsage_Semantic(int32_t usage);

// The format of that id, or null.
VertexFormat* VertexFormat_Get(int32_t id);
// Byte size of one vertex of the format (0 when there is none).
uint32_t VertexFormat_Size(int32_t id);

// ---- the build state (one format under construction at a time)

enum class FormatResult { Ok, NotStarted, TooMany, AlreadyStarted };
FormatResult VertexFormat_Begin();
// Adds an element to the format under construction.
FormatResult VertexFormat_Add(int32_t kind, int32_t usage);
// Ends the format under construction: its new id, or -1 when none was begun.
int32_t VertexFormat_End();
bool VertexFormat_Building();
// Flushes the batch and deletes the format; an unknown id does nothing.
void VertexFormat_Delete(int32_t id);
// Every format deleted and the build state cleared. Ids keep counting, so an
// id of a deleted format is never handed out again.
void VertexFormat_DeleteAll();
