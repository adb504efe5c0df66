#pragma once
// The 3-D primitive builder of older games: vertices collected one by one
// between a begin and an end, then appended to the batch in the 36-byte kind,
// or handed to the graphics recorder while a model is being recorded. The
// shapes (block, cylinder, cone, ellipsoid, wall, floor) are built on it.
#include <cstdint>

#include "render/VertexBuilderM.h"

constexpr int kPrimitiveMaxVertices = 1000;

struct PrimitiveBuilder {
    int32_t kind;
    int32_t count;
    int32_t capacity;
    int32_t textureId;        // -1 none
    bool hasEntry;            // texture coordinates map onto a page entry
    float entryX, entryY, entryW, entryH, pageW, pageH;
    VertexNormal vertices[kPrimitiveMaxVertices];
};
const PrimitiveBuilder& GR_Prim_State();

// Where ended primitives go while a model is recorded (null: the batch).
typedef void (*PrimitiveSink)(int32_t kind, int32_t count, const VertexNormal* vertices);
void GR_Prim_SetRecorder(PrimitiveSink sink);

// The texture of a script value: a texture id, -1 for none, or a page entry
// the engine handed out (resolved with the page's size for the texture
// coordinates); other values draw untextured.
void GR_Prim_Begin(int32_t kind, intptr_t texture);
void GR_Prim_End();
// The colour of a vertex given one: the alpha's byte on top, bit 0 set.
uint32_t GR_Prim_GivenColour(int32_t colour, float alpha);
// The colour of a vertex given none: the draw colour with bit 0 clear.
uint32_t GR_Prim_DrawColour();
void GR_Prim_AddVertex(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v);

void GR_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                  float vrepeat);
void GR_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                     float vrepeat, bool closed, int32_t steps);
void GR_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                 float vrepeat, bool closed, int32_t steps);
void GR_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                      float vrepeat, int32_t steps);
void GR_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                 float vrepeat);
void GR_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                  float vrepeat);
