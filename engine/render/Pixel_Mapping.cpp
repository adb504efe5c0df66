#include "render/Pixel_Mapping.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"

namespace {
bool s_skipEmptyQuads = true;
// The transform last noted shrinks a room unit below a window pixel; until
// one is noted, quads are judged. Only how often quads are judged hangs on
// it: the judgement reads the matrix and viewport in force.
bool s_shrinking = true;

// No pixel centre k + 0.5 lies within 2 kPixelSlack of [lo, hi].
bool NoCentreBetween(float lo, float hi)
{
    const float margin = 2.0f * kPixelSlack;
    return std::ceil(lo - margin - 0.5f) > std::floor(hi + margin - 0.5f);
}

// Triangles light the pixels whose centres they cover, moved by nothing but
// the matrix and the viewport: no program of the game's, no wire frame, one
// sample a pixel.
bool PlainRasterisation()
{
    if (Shader_Active()) return false;
    // Wire frames (1 points, 2 lines) draw the triangles' edges: the one
    // waiting for the next draw and the one in force.
    for (const uint32_t fill : {GPUState_GetRenderState(RS_FillMode), StateManager_Descriptors().fillMode})
        if (fill == 1 || fill == 2) return false;
    if (GR_GetTargetSamples() != 0) return false;
    if (const D3DTexture* t = GR_GetRenderTarget(0); t && t->gpu && t->gpu->msTexture) return false;
    return true;
}

// The mapping last worked out, for the depth it was worked out at, until the
// transform or the viewport changes: every quad of a shrunk view asks for it.
uint64_t s_generation = 1;
struct KeptMapping {
    uint64_t generation = 0;
    float z = 0.0f;
    PixelMapping w{};
} s_kept;

PixelMapping Worked(float z, const PixelMapping& w)
{
    s_kept = {s_generation, z, w};
    return w;
}

// The mapping the matrix and the viewport give at depth z, where the matrix
// projects by no w and the viewport lies on whole pixels.
PixelMapping MappingOf(float z)
{
    if (s_kept.generation == s_generation && std::memcmp(&s_kept.z, &z, sizeof z) == 0) return s_kept.w;
    PixelMapping w{};
    const float* m = GR_KeptMatrices()[4].m;
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return Worked(z, w);
    const gfx::Viewport vp = GR_GetViewport();
    for (float f : {vp.x, vp.y, vp.width, vp.height})
        if (f != std::floor(f) || std::fabs(f) > 16384.0f) return Worked(z, w);
    if (vp.width <= 0.0f || vp.height <= 0.0f) return Worked(z, w);
    // A flipped y axis maps pixel centres onto pixel centres: it needs no
    // case of its own.
    const float sx = vp.width * 0.5f, sy = vp.height * 0.5f;
    w.m0 = m[0] * sx, w.m4 = m[4] * sx, w.m1 = m[1] * sy, w.m5 = m[5] * sy;
    w.zx = (z * m[8] + m[12] + 1.0f) * sx + vp.x;
    w.zy = (z * m[9] + m[13] + 1.0f) * sy + vp.y;
    w.ok = std::isfinite(w.zx) && std::isfinite(w.zy);
    return Worked(z, w);
}
}  // namespace

PixelMapping Pixel_Mapping(float z)
{
    if (!PlainRasterisation()) return PixelMapping{};
    return MappingOf(z);
}

bool Pixel_QuadLightsNothing(const float x[4], const float y[4])
{
    if (!s_skipEmptyQuads || !s_shrinking) return false;
    const PixelMapping w = MappingOf(GR_GetDepth());
    if (!w.ok) return false;
    float lx = 0, hx = 0, ly = 0, hy = 0;
    for (int i = 0; i < 4; ++i) {
        const float wx = x[i] * w.m0 + y[i] * w.m4 + w.zx, wy = x[i] * w.m1 + y[i] * w.m5 + w.zy;
        if (!(std::fabs(wx) < kPixelWindowLimit) || !(std::fabs(wy) < kPixelWindowLimit)) return false;
        if (i == 0 || wx < lx) lx = wx;
        if (i == 0 || wx > hx) hx = wx;
        if (i == 0 || wy < ly) ly = wy;
        if (i == 0 || wy > hy) hy = wy;
    }
    if (!NoCentreBetween(lx, hx) && !NoCentreBetween(ly, hy)) return false;
    // Asked last: most quads hold a pixel centre.
    return PlainRasterisation();
}

void Pixel_NoteTransform(const float* m)
{
    ++s_generation;
    const gfx::Viewport vp = GR_GetViewport();
    s_shrinking = !(std::fabs(m[0] * vp.width * 0.5f) >= 0.999f && std::fabs(m[5] * vp.height * 0.5f) >= 0.999f);
}

void Pixel_NoteViewport() { ++s_generation; }

void Pixel_SetSkipEmptyQuads(bool on) { s_skipEmptyQuads = on; }
