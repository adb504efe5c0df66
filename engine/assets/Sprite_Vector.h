#pragma once
// The vector data of a kind-1 sprite: a dictionary of items (shapes already
// cut into triangles, with anti-aliasing edges and offsets, and bitmaps) and
// a timeline whose frames are display lists placing items with a matrix, a
// depth, an optional clip depth and a colour transform. Shape coordinates are
// twentieths of a pixel. Read from a SPRT record or a ".trs" file; the
// gradient textures and the embedded bitmaps are made at load. Records never
// draw: draw/Sprite_VectorDraw.h draws them.
#include <cstddef>
#include <cstdint>
#include <vector>

class CSprite;

// Shape coordinates to pixels.
constexpr float kVectorScale = 0.05f;
// The most points a subshape may have; larger subshapes are skipped.
constexpr size_t kVectorMaxPoints = 65536;

// (x, y) -> (m00 x + m01 y + m02, m10 x + m11 y + m12).
struct VectorMatrix {
    float m00 = 1, m01 = 0, m02 = 0, m10 = 0, m11 = 1, m12 = 0;
    void Apply(float x, float y, float* ox, float* oy) const
    {
        *ox = m00 * x + m01 * y + m02;
        *oy = m10 * x + m11 * y + m12;
    }
};
// a then b.
VectorMatrix VectorMatrix_Multiply(const VectorMatrix& a, const VectorMatrix& b);

enum VectorFillKind : int32_t { VECTOR_FILL_NONE = 0, VECTOR_FILL_SOLID = 1, VECTOR_FILL_GRADIENT = 2, VECTOR_FILL_BITMAP = 3 };

struct VectorStop {
    uint32_t ratio;   // 0..255
    uint32_t colour;  // 0xAABBGGRR
};

struct VectorFill {
    int32_t kind = VECTOR_FILL_NONE;
    uint32_t colour = 0;           // solid
    int32_t gradientKind = 0;      // 0 linear, 1 radial
    int32_t pageEntry = -1;        // index into the sprite's page entries, -1 none
    VectorMatrix matrix;           // gradient and bitmap texture matrix
    std::vector<VectorStop> stops;
    int32_t textureId = -1;        // the gradient texture made at load
    int32_t bitmapKind = 0, bitmapId = 0, bitmapItem = -1;
};

struct VectorSubshape {
    int32_t fill = -1, line = -1;
    std::vector<float> fillPoints, linePoints;       // x, y pairs
    std::vector<uint16_t> fillTriangles, lineTriangles;
    std::vector<uint16_t> fillEdges, lineEdges;      // anti-aliasing edges, index pairs
    std::vector<float> fillOffsets, lineOffsets;     // anti-aliasing offsets, one pair per point
};

struct VectorGroup {
    std::vector<VectorFill> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorSubshape> subshapes;
};

enum VectorItemKind : int32_t { VECTOR_ITEM_SHAPE = 1, VECTOR_ITEM_BITMAP = 2 };

struct VectorItem {
    int32_t kind = 0, id = 0;
    std::vector<VectorGroup> groups;  // shapes
    int32_t textureId = -1;           // bitmaps decoded at load
    int32_t pageEntry = -1;           // bitmaps on a texture page
    int32_t width = 0, height = 0;
};

struct VectorObject {
    int32_t id = 0, item = 0, depth = 0, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // red, green, blue, alpha; 256 is 1.0
    int32_t add[4] = {0, 0, 0, 0};
    int32_t fringeAdd[4] = {0, 0, 0, 0};         // `add` with red 0
    VectorMatrix matrix;
};

struct VectorFrame {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<VectorObject> objects;
};

struct VectorData {
    uint32_t format = 4;
    std::vector<uint8_t> jpegTables;
    std::vector<VectorItem> items;
    int32_t frameCount = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
    int32_t width = 0, height = 0;
    std::vector<VectorFrame> frames;
};

// Reads vector data of `length` bytes (every count checked against the bytes
// left); null when it runs short. Gradient textures and bitmaps are made.
VectorData* Vector_Read(const uint8_t* data, size_t length);
// Frees the textures made at load and the data.
void Vector_Free(VectorData* data);
// The first item with that character id, or null.
const VectorItem* Vector_FindItem(const VectorData* data, int32_t id);
// The colour of a gradient at ratio r (clamped to 0..255).
uint32_t Vector_GradientColourAt(const VectorFill& fill, int32_t r);
// The gradient's texels: 256 x 1 (linear) or 64 x 64 (radial); empty for
// another kind. Words 0xAABBGGRR.
std::vector<uint32_t> Vector_GradientTexels(const VectorFill& fill, int32_t* width, int32_t* height);
// Whether (px, py) lies in a filled triangle of shape item `id` placed by the
// matrix scale (0.05 xs, 0.05 ys), rotation, translation (x, y).
bool Vector_PointInShape(const VectorData* data, int32_t id, float x, float y, float angle, float xs, float ys,
                         float px, float py);
// The placement matrix: scale, rotate by degrees, translate.
VectorMatrix Vector_PlaceMatrix(float xs, float ys, float angle, float x, float y);

// A vector sprite's data read and applied to the sprite (size, box, origin,
// frame count, masks); false for null data or data that runs short.
bool Sprite_LoadVectorData(CSprite* sprite, const uint8_t* data, size_t length, int32_t xo, int32_t yo);
