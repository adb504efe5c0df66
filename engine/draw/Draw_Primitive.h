#pragma once
// Primitive drawing: points, lines, thick lines, rectangles, round
// rectangles, triangles, ellipses and circles, arrows, bevelled buttons,
// health bars, and primitives that scripts build vertex by vertex.
//
// Every core reserves its vertices in the vertex batch with the colour of the
// draw state and the current drawing depth and returns; nothing reaches the
// device before the batch is flushed. Coordinates are single precision; the
// draw state's primitive offsets (1, 1) are added where each shape says.
// Colours given by a caller take the current alpha byte. Main thread only.
#include <cstdint>

#include "render/Draw_State.h"

struct D3DTexture;

// ---- shapes

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, int32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2);
// A quad of width w around the line as a triangle fan; nothing for a line of
// length 0. The colour form gives c1 to the start side and c2 to the end side.
void Draw_LineWidth(float x1, float y1, float x2, float y2, float w);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, int32_t c1, int32_t c2);
// Corners in any order. Filled covers x1..x2 + 1 and y1..y2 + 1; the outline
// is a closed line strip through the offset corners plus the four corners as
// points.
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Corners c1..c4 clockwise from the top-left one; the far edges lie 0.01 beyond a
// whole-number coordinate.
void Draw_RectangleColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          bool outline);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, int32_t c1, int32_t c2,
                         int32_t c3, bool outline);
// The ellipse inside a box: a fan of precision triangles around the centre
// (drawn as a triangle list), or its outline as a closed line strip.
void Draw_EllipseVertices(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
// Off: a filled one-colour ellipse is always drawn as its whole fan, never
// as the fewer triangles that light the same pixels (for tests comparing
// the two ways).
void Draw_SetMergeFans(bool on);
// Off: the fewer triangles go as a fan around the centre, not as the strip
// across the disc that lights the same pixels (for tests comparing the two).
void Draw_SetDiscStrips(bool on);
// The thick line and the filled coloured rectangle are written in the list
// form the batch makes of their fans, so that they and what follows them keep
// to its fast path. Off: they are reserved as fans (for tests comparing the
// two ways).
void Draw_SetFansAsLists(bool on);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, int32_t c1, int32_t c2, bool outline);
// A rectangle whose corners are quarter ellipses of radii rx, ry (cut to the
// box), as one triangle fan around the centre or its outline.
void Draw_RoundRectVertices(float xa, float ya, float xb, float yb, float rx, float ry, uint32_t centre,
                            uint32_t edge, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, int32_t c1, int32_t c2,
                          bool outline);
// A line with a head of length min(size, line length) at (x2, y2).
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
// Light top-left and dark bottom-right halves (swapped when not up), then the
// face in the current colour.
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
// The back (and its border), then a bar for amount 0..100 grown from the side
// `direction` names (0 left, 1 right, 2 top, 3 bottom) in a colour between
// cmin, cmid and cmax (and its border).
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t cmin, int32_t cmid,
                    int32_t cmax, int32_t direction, bool showback, bool showborder);

// ---- primitives built by scripts

constexpr int kPrimitiveVertexSlots = 1001;
// The first value that names a texture page entry rather than a texture id.
constexpr int64_t kPrimitivePageEntryFirst = 16385;

// The texture page a script primitive samples when its texture was given as a
// page entry: the entry's rectangle on the page and the page's size.
struct PrimitivePage {
    const void* entry;        // the entry as issued to scripts
    int32_t textureId;        // the page's texture id
    int16_t sourceX, sourceY;     // the image on the page
    int16_t targetWidth, targetHeight;
    float pageWidth, pageHeight;  // the page's texture size
};

struct PrimitiveVertexList {
    struct Vertex {
        float u, v;
        uint32_t colour;
        float x, y, z;
    } vertices[kPrimitiveVertexSlots];
    int32_t count;
    int32_t type;
    int32_t textureId;         // -1: none
    const void* pageEntry;     // set when the texture was given as a page entry
    int16_t entrySourceX, entrySourceY, entryTargetWidth, entryTargetHeight;
    float pageWidth, pageHeight;
};
static_assert(sizeof(PrimitiveVertexList::Vertex) == 24, "the batch's textured vertex");
extern PrimitiveVertexList g_PrimitiveVertexList;

// Starts a primitive of `type` (pr_* numbering). `texture` is -1 for none, a
// texture id, or a page entry value issued to scripts; anything else is the
// fatal run-time error "Illegal texture supplied." and the primitive goes on
// untextured.
void Draw_PrimitiveBegin(int32_t type, intptr_t texture);
// Starts a primitive on a page entry already resolved.
void Draw_PrimitiveBeginOnPage(int32_t type, const PrimitivePage& page);
// Each adds one vertex at the position given (no primitive offset) at the
// current depth while fewer than 1001 are held; later ones are dropped.
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, int32_t colour, float alpha);
// u, v are relative to the page entry's image when the texture was given as
// one, else texture coordinates as they are.
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, int32_t colour, float alpha);
// Sends every held vertex to the batch when they make at least one whole
// primitive of the type; the list is kept, so a second call draws it again.
// An untextured list drawn by the built-in programs goes as an untextured
// shape (on the white texture, or on the white block of the texture the
// batch is drawing with).
void Draw_PrimitiveEnd();
// Off: an untextured list always goes to the batch as given, on no texture
// (for tests comparing the two ways).
void Draw_SetPrimitivesAsShapes(bool on);
// The number of whole primitives `count` vertices make for a type (0 for an
// unknown type).
int32_t Draw_PrimitiveCount(int32_t type, int32_t count);

// The texture untextured shapes are drawn with: one opaque white texel
// wherever it is sampled. A shape drawn while the batch holds a
// texture with an opaque white block samples that block instead and joins
// the batch (the same pixels, one draw fewer).
D3DTexture* Draw_WhiteTexture();
