#pragma once
// The vector data of a kind-1 sprite (and of a ".trs" file): items (shapes cut
// into triangles with their anti-aliasing edges and offsets, and bitmaps), a
// timeline of display lists and optional run-length masks, laid out in the
// data format version given. Coordinates are twentieths of a pixel.
#include <cstdint>
#include <vector>

namespace datafile {

struct SVectorStop {
    uint32_t ratio, colour;  // 0..255, 0xAABBGGRR
};

struct SVectorFill {
    int32_t kind = 1;           // 1 solid, 2 gradient, 3 bitmap
    uint32_t colour = 0;        // solid
    int32_t gradientKind = 0;   // 0 linear, 1 radial
    int32_t pageEntry = -1;     // format 8 and later
    float matrix[6] = {1, 0, 0, 0, 1, 0};  // m00 m01 m02 m10 m11 m12
    std::vector<SVectorStop> stops;
    int32_t bitmapKind = 0, bitmapId = 0;
};

struct SVectorSubshape {
    int32_t fill = -1, line = -1;
    std::vector<float> fillPoints, linePoints;
    std::vector<uint16_t> fillTriangles, lineTriangles, fillEdges, lineEdges;
    std::vector<float> fillOffsets, lineOffsets;
};

struct SVectorGroup {
    std::vector<SVectorFill> fills;
    std::vector<uint32_t> lineColours;
    std::vector<SVectorSubshape> subshapes;
};

struct SVectorItem {
    int32_t kind = 1, id = 0;   // 1 shape, 2 bitmap
    std::vector<SVectorGroup> groups;
    int32_t bitmapKind = 6, width = 0, height = 0, pageEntry = -1;
    std::vector<uint8_t> image, alpha, palette;  // bitmaps below format 8
};

struct SVectorObject {
    int32_t id = 0, item = 0, depth = 0, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // red, green, blue, alpha
    int32_t add[4] = {0, 0, 0, 0};
    float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct SVectorFrame {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<SVectorObject> objects;
};

struct SVectorData {
    uint32_t format = 7;
    std::vector<uint8_t> jpegTables;
    std::vector<SVectorItem> items;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // twentieths
    int32_t width = 0, height = 0;
    std::vector<SVectorFrame> frames;
    std::vector<std::vector<uint8_t>> masks;  // run-length data as stored
};

// The vector data bytes (header, items, timeline, masks).
std::vector<uint8_t> Vector_Write(const SVectorData& data);
// A SPRT kind-1 section: the sprite's vector version, the page entry
// offsets (version 8 and later), then the vector data.
std::vector<uint8_t> Vector_Section(uint32_t version, const std::vector<uint32_t>& entries, const SVectorData& data);

} // namespace datafile
