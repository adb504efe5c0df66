// Drawing of particle systems: the fourteen shape textures (built-in images,
// or embedded images of the game named after a shape), one pass over a
// system's particles, and the depth queries the room draw of older games
// merges with its instances and tiles.
#include <cmath>
#include <cstddef>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "physics/Particle_Main.h"
#include "physics/Particle_State.h"
#include "render/Graphics_3D.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Load.h"
#include "render/Texture_Quad.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"

const char* const kParticleShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square",    "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere",    "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow",
};

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kNoDepth = -1e9f;
// Shape images are 64 x 64 with their origin at the centre.
constexpr float kHalfShape = 32.0f;

// The triangle wave the wiggles follow: -1 at 0, 0 at 1, 1 at 2, back to 0 at
// 3; (p > 2 ? 4 - p : p) - 1 without a branch (the phases are random).
inline float Tri(float p) { return 1.0f - std::fabs(p - 2.0f); }
inline float Wiggle(int32_t phase) { return Tri(float(phase % 16) * 0.25f); }

inline uint32_t AlphaByte(float alpha)
{
    const float a = alpha * 255.0f;
    if (a > 255.0f) return 255;
    if (!(a >= 0.0f)) return 0;
    return uint32_t(a);
}

// Six vertices of a built-in shape texture, 64 x 64 scaled about the centre,
// at depth z.
void DrawShapeQuad(D3DTexture* texture, float x, float y, float z, float xscale, float yscale, float angle,
                   int32_t colour, float alpha)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexTextured, 6));
    if (!v) return;
    const float cx = std::trunc(x), cy = std::trunc(y);
    const float l = -kHalfShape * xscale, r = kHalfShape * xscale;
    const float t = -kHalfShape * yscale, b = kHalfShape * yscale;
    // Corners top-left, top-right, bottom-right, bottom-left.
    float px[4], py[4];
    if (std::fabs(angle) < 0.0001f) {
        px[0] = px[3] = cx + l, px[1] = px[2] = cx + r;
        py[0] = py[1] = cy + t, py[2] = py[3] = cy + b;
    } else {
        const float rad = angle * kDegToRad;
        const float s = std::sin(rad), c = std::cos(rad);
        const float lc = l * c, rc = r * c, ls = l * s, rs = r * s;
        const float tc = t * c, bc = b * c, ts = t * s, bs = b * s;
        px[0] = cx + lc + ts, py[0] = cy - ls + tc;
        px[1] = cx + rc + ts, py[1] = cy - rs + tc;
        px[2] = cx + rc + bs, py[2] = cy - rs + bc;
        px[3] = cx + lc + bs, py[3] = cy - ls + bc;
    }
    const uint32_t col = (AlphaByte(alpha) << 24) | (uint32_t(colour) & 0xFFFFFFu);
    // Written from registers only: copying a vertex just written would read
    // back partial stores.
    v[0] = {0, 0, col, px[0], py[0], z};
    v[1] = {1, 0, col, px[1], py[1], z};
    v[2] = {1, 1, col, px[2], py[2], z};
    v[3] = {1, 1, col, px[2], py[2], z};
    v[4] = {0, 1, col, px[3], py[3], z};
    v[5] = {0, 0, col, px[0], py[0], z};
}

// Where a particle of a type takes its image from.
struct Source {
    CSprite* sprite = nullptr;
    const TexturePageEntry* image = nullptr;
    D3DTexture* texture = nullptr;
};

// False when the type has nothing to draw: a frameless sprite, or a shape
// outside the table with no sprite, or a shape with neither image.
bool SourceOf(const CParticleType& t, Source* out)
{
    if (t.sprite >= 0 && Sprite_Exists(t.sprite)) {
        out->sprite = Sprite_Get(t.sprite);
        return out->sprite && out->sprite->m_frameCount > 0;
    }
    if (t.shape < 0 || t.shape >= kParticleShapeCount) return false;
    out->image = g_Particles.shapeImages[t.shape];
    out->texture = g_Particles.shapeTextures[t.shape];
    return out->image || out->texture;
}

int32_t FrameOf(const CParticleType& t, const CParticle& p, int32_t frameCount)
{
    if (!t.animate) return p.frameOffset;
    if (t.stretch) return int32_t(int64_t(p.age) * frameCount / p.life) + p.frameOffset;
    return p.age + p.frameOffset;
}

// A pass over one system: its position and the drawing depth read once, the
// blending state, and the last type looked up (particles come in runs of
// one type).
struct Pass {
    float x = 0, y = 0, z = 0;
    bool additive = false;
    int32_t type = -1;
    const CParticleType* t = nullptr;
    bool drawable = false;
    Source src;
};

void DrawParticle(Pass& pass, const CParticle& p)
{
    if (p.type != pass.type || !pass.t) {
        pass.type = p.type;
        pass.t = ParticleType_Get(p.type);
        pass.src = Source{};
        pass.drawable = pass.t && SourceOf(*pass.t, &pass.src);
    }
    if (!pass.drawable || p.life <= 0) return;
    const CParticleType* t = pass.t;
    const Source& src = pass.src;

    float angle = p.orientation;
    if (t->angRelative) angle += p.direction;
    if (t->angWiggle != 0) angle += t->angWiggle * Wiggle(p.age + 2 * p.wiggleSeed);
    float size = p.size;
    if (t->sizeWiggle != 0) size += t->sizeWiggle * Wiggle(p.age + p.wiggleSeed);
    const float xscale = t->xScale * size, yscale = t->yScale * size;

    if (t->additive && !pass.additive) {
        GR_SetBlendMode(1);
        pass.additive = true;
    } else if (!t->additive && pass.additive) {
        GR_SetBlendMode(0);
        pass.additive = false;
    }
    const float x = p.x + pass.x, y = p.y + pass.y;
    if (src.sprite) {
        const int32_t frame = FrameOf(*t, p, src.sprite->m_frameCount);
        if (g_Particles.draw && g_Particles.draw->spriteDraw)
            g_Particles.draw->spriteDraw(src.sprite, float(frame), x, y, xscale, yscale, angle, p.colour, p.alpha);
    } else if (src.image) {
        TPE_DrawExt(const_cast<TexturePageEntry*>(src.image), kHalfShape, kHalfShape, x, y, xscale, yscale,
                    angle * kDegToRad, p.colour, p.alpha);
    } else {
        DrawShapeQuad(src.texture, x, y, pass.z, xscale, yscale, angle, p.colour, p.alpha);
    }
}

bool DrawnAutomatically(const CParticleSystem* s) { return s && s->automaticDraw; }
}  // namespace

void Particle_SetDrawHooks(const ParticleDrawHooks* hooks) { g_Particles.draw = hooks; }
const ParticleDrawHooks* Particle_DrawHooks() { return g_Particles.draw; }

void Particles_CreateShapeTextures()
{
    for (int32_t i = 0; i < kParticleShapeCount; ++i) {
        if (g_Particles.shapeTextures[i]) D3DTexture_Free(g_Particles.shapeTextures[i]);
        g_Particles.shapeTextures[i] = D3DTexture_CreateBuiltin(i + 1);
    }
}

void Particles_FindShapeImages()
{
    for (int32_t i = 0; i < kParticleShapeCount; ++i) {
        const EmbeddedImage* e = EmbeddedImage_Find(kParticleShapeNames[i], true);
        g_Particles.shapeImages[i] = e ? e->entry : nullptr;
    }
}

void Particles_FreeShapeTextures()
{
    for (int32_t i = 0; i < kParticleShapeCount; ++i) {
        if (g_Particles.shapeTextures[i]) D3DTexture_Free(g_Particles.shapeTextures[i]);
        g_Particles.shapeTextures[i] = nullptr;
        g_Particles.shapeImages[i] = nullptr;
    }
}

D3DTexture* Particles_ShapeTexture(int32_t shape)
{
    return shape >= 0 && shape < kParticleShapeCount ? g_Particles.shapeTextures[shape] : nullptr;
}

const TexturePageEntry* Particles_ShapeImage(int32_t shape)
{
    return shape >= 0 && shape < kParticleShapeCount ? g_Particles.shapeImages[shape] : nullptr;
}

void ParticleSystem_Draw(int32_t id)
{
    const CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    Pass pass;
    pass.x = s->x, pass.y = s->y, pass.z = GR_GetDepth();
    const std::vector<CParticle>& ps = s->particles;
    if (s->oldToNew) {
        for (const CParticle& p : ps) DrawParticle(pass, p);
    } else {
        for (size_t i = ps.size(); i-- > 0;) DrawParticle(pass, ps[i]);
    }
    GR_SetBlendMode(0);
}

void ParticleSystem_DrawIfAutomatic(int32_t id)
{
    if (DrawnAutomatically(ParticleSystem_Get(id))) ParticleSystem_Draw(id);
}

float ParticleSystem_MaxDrawDepth()
{
    float best = kNoDepth;
    for (const CParticleSystem* s : g_Particles.systems)
        if (DrawnAutomatically(s) && s->depth > best) best = s->depth;
    return best;
}

float ParticleSystem_NextDrawDepth(float depth)
{
    float best = kNoDepth;
    for (const CParticleSystem* s : g_Particles.systems)
        if (DrawnAutomatically(s) && s->depth < depth && s->depth > best) best = s->depth;
    return best;
}

void ParticleSystem_DrawAtDepth(float depth)
{
    for (size_t i = 0; i < g_Particles.systems.size(); ++i) {
        const CParticleSystem* s = g_Particles.systems[i];
        if (DrawnAutomatically(s) && std::fabs(s->depth - depth) < 0.01f) ParticleSystem_Draw(int32_t(i));
    }
}
