// Skeleton drawing through the vertex batch (regions, meshes, clipping,
// colours, the dark tint uniform, slot blend modes), the bounding polygons as
// the instance's box, the collision tests against shapes, skeletons and
// sprite masks, and the slots under a point.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "assets/Sprite_Class.h"
#include "gamedata/Game_Header.h"
#include "physics/Skeleton_Instance.h"
#include "render/Graphics_3D.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Text_Convert.h"

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

struct SkeletonDrawState {
    // World vertices shared by every draw, grown to powers of two, never shrunk.
    std::vector<float> scratch;
    int32_t lastShader = -1;
    int32_t tintHandle = -1;
    float tint[4] = {0, 0, 0, 0};
};
SkeletonDrawState g_skeletonDraw;

float* Scratch(size_t floats)
{
    std::vector<float>& s = g_skeletonDraw.scratch;
    if (s.size() < floats) s.resize(NextPowerOfTwo(static_cast<uint32_t>(floats)));
    return s.data();
}

// Source and destination factors per slot blend mode: premultiplied, other.
void BlendFactors(int mode, bool premultiplied, uint32_t* src, uint32_t* dest)
{
    static const uint32_t kTable[4][2][2] = {{{2, 6}, {5, 6}}, {{2, 2}, {5, 2}}, {{9, 6}, {9, 6}}, {{2, 4}, {2, 4}}};
    if (mode < 0 || mode > 3) mode = 0;
    *src = kTable[mode][premultiplied ? 0 : 1][0];
    *dest = kTable[mode][premultiplied ? 0 : 1][1];
}

uint32_t Channel(float value) { return static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFF; }

// The dark tint of a slot: written (after a flush) only when it changed or
// the shader did.
void UpdateTint(const spSlot* slot, const float rgb[3], bool shaderChanged)
{
    const SkeletonHooks& h = Skeleton_Hooks();
    if (g_skeletonDraw.lastShader < 0 || g_skeletonDraw.tintHandle < 0 || !h.setUniformFloats) return;
    const spColor dark = slot->hasDarkColor ? slot->darkColor : spColor{0, 0, 0, 1};
    const float v[4] = {dark.r * rgb[0], dark.g * rgb[1], dark.b * rgb[2], dark.a};
    if (!shaderChanged && std::equal(v, v + 4, g_skeletonDraw.tint)) return;
    GR_Batch_Flush();
    h.setUniformFloats(g_skeletonDraw.tintHandle, v, 4);
    std::copy(v, v + 4, g_skeletonDraw.tint);
}

void Emit(D3DTexture* texture, const float* vertices, const float* uvs, const unsigned short* triangles, int count,
          uint32_t colour)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexTextured, count));
    if (!v) return;
    const float z = GR_GetDepth();
    for (int i = 0; i < count; ++i) {
        const int k = triangles[i];
        v[i] = VertexTextured{uvs[2 * k], uvs[2 * k + 1], colour, vertices[2 * k], vertices[2 * k + 1], z};
    }
}

// Point-in-attachment tests of the slot search, on the attachment's world points.
float Cross(const float* a, const float* b, float qx, float qy)
{
    return (b[1] - a[1]) * (qx - a[0]) - (b[0] - a[0]) * (qy - a[1]);
}

bool HoldsPoint(const spSlot* slot, float qx, float qy)
{
    const spAttachment* a = slot->attachment;
    if (a->type == SP_ATTACHMENT_REGION) {
        float p[8];
        spRegionAttachment_computeWorldVertices(static_cast<const spRegionAttachment*>(a), slot->bone, p, 0, 2);
        for (int i = 0; i < 4; ++i)
            if (!(Cross(&p[2 * i], &p[(2 * i + 2) % 8], qx, qy) < 0)) return false;
        return true;
    }
    const spVertexAttachment* v = static_cast<const spVertexAttachment*>(a);
    std::vector<float> p(v->worldVerticesLength);
    if (!p.empty()) spVertexAttachment_computeWorldVertices(v, slot, 0, v->worldVerticesLength, p.data(), 0, 2);
    const size_t k = p.size() / 2;
    if (a->type == SP_ATTACHMENT_BOUNDING_BOX) {
        if (k < 2) return false;
        for (size_t i = 0; i < k; ++i)
            if (!(Cross(&p[2 * i], &p[2 * ((i + 1) % k)], qx, qy) > 0)) return false;
        return true;
    }
    const std::vector<unsigned short>& t = static_cast<const spMeshAttachment*>(a)->triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const float* A = &p[2 * t[i]];
        const float* B = &p[2 * t[i + 1]];
        const float* C = &p[2 * t[i + 2]];
        if (Cross(A, B, qx, qy) < 0 && Cross(B, C, qx, qy) < 0 && Cross(C, A, qx, qy) < 0) return true;
    }
    return false;
}

// A skeleton for one call: the instance's own, or a temporary one of the sprite.
struct Borrowed {
    CSkeletonInstance* skeleton;
    std::unique_ptr<CSkeletonInstance> temporary;
};

Borrowed Borrow(CSkeletonSprite* sprite, CInstance* instance)
{
    const SkeletonHooks& h = Skeleton_Hooks();
    CSkeletonInstance* own = instance && h.instanceSkeleton ? h.instanceSkeleton(instance) : nullptr;
    if (own) return {own, nullptr};
    auto temp = std::make_unique<CSkeletonInstance>(sprite);
    CSkeletonInstance* s = temp.get();
    return {s, std::move(temp)};
}

}  // namespace

// ---- drawing ---------------------------------------------------------------------

void CSkeletonSprite::DrawPosed(CSkeletonInstance* posed, int32_t colour, float alpha)
{
    spSkeleton* skeleton = posed ? posed->m_skeleton : nullptr;
    if (!skeleton) return;
    const SkeletonHooks& h = Skeleton_Hooks();
    const bool blendModes = h.blendModes && h.blendModes();
    static const int kBlendStates[4] = {RS_SrcBlend, RS_DestBlend, RS_SrcBlendAlpha, RS_DestBlendAlpha};
    uint32_t saved[4] = {};
    if (blendModes)
        for (int i = 0; i < 4; ++i) saved[i] = GPUState_GetRenderState(kBlendStates[i]);
    const float rgb[3] = {(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f};
    const int32_t shader = h.currentShader ? h.currentShader() : -1;
    bool shaderChanged = false;
    if (shader != g_skeletonDraw.lastShader) {
        g_skeletonDraw.lastShader = shader;
        g_skeletonDraw.tintHandle = shader >= 0 && h.findUniform ? h.findUniform(shader, "lx_SpineTintBlackColour") : -1;
        shaderChanged = true;
    }
    if (!m_clipper) m_clipper = spSkeletonClipping_create();
    static const unsigned short kQuad[6] = {0, 1, 2, 2, 3, 0};
    for (spSlot* slot : skeleton->drawOrder) {
        spAttachment* a = slot->attachment;
        // A slot on a bone its skin leaves out is not shown.
        if (!a || !slot->bone->active) continue;
        if (blendModes) {
            uint32_t src, dest;
            BlendFactors(slot->data->blendMode, m_premultiplied, &src, &dest);
            GPUState_SetRenderState(RS_SrcBlend, src);
            GPUState_SetRenderState(RS_DestBlend, dest);
            GPUState_SetRenderState(RS_SrcBlendAlpha, src);
            GPUState_SetRenderState(RS_DestBlendAlpha, dest);
        }
        const spColor ac = a->type == SP_ATTACHMENT_REGION ? static_cast<spRegionAttachment*>(a)->color
                           : a->type == SP_ATTACHMENT_MESH ? static_cast<spMeshAttachment*>(a)->color
                                                           : spColor{};
        const spColor& sk = skeleton->color;
        const spColor& sc = slot->color;
        const uint32_t vertexColour = Channel(sk.a * sc.a * ac.a * alpha * 255) << 24 |
                                      Channel(sk.b * sc.b * ac.b * rgb[2] * 255) << 16 |
                                      Channel(sk.g * sc.g * ac.g * rgb[1] * 255) << 8 |
                                      Channel(sk.r * sc.r * ac.r * rgb[0] * 255);
        UpdateTint(slot, rgb, shaderChanged);
        shaderChanged = false;
        const float* vertices = nullptr;
        const float* uvs = nullptr;
        const unsigned short* triangles = nullptr;
        int vertexFloats = 0, triangleCount = 0;
        const spAtlasRegion* region = nullptr;
        if (a->type == SP_ATTACHMENT_REGION) {
            spRegionAttachment* r = static_cast<spRegionAttachment*>(a);
            float* w = Scratch(8);
            spRegionAttachment_computeWorldVertices(r, slot->bone, w, 0, 2);
            vertices = w, uvs = r->uvs, triangles = kQuad, vertexFloats = 8, triangleCount = 6;
            region = r->region;
        } else if (a->type == SP_ATTACHMENT_MESH) {
            spMeshAttachment* m = static_cast<spMeshAttachment*>(a);
            float* w = Scratch(m->worldVerticesLength);
            spVertexAttachment_computeWorldVertices(m, slot, 0, m->worldVerticesLength, w, 0, 2);
            vertices = w, uvs = m->uvs.data(), triangles = m->triangles.data();
            vertexFloats = m->worldVerticesLength, triangleCount = static_cast<int>(m->triangles.size());
            region = m->region;
        } else if (a->type == SP_ATTACHMENT_CLIPPING) {
            spSkeletonClipping_clipStart(m_clipper, slot, static_cast<spClippingAttachment*>(a));
            continue;
        }
        if (vertices && spSkeletonClipping_isClipping(m_clipper)) {
            spSkeletonClipping_clipTriangles(m_clipper, vertices, vertexFloats, triangles, triangleCount, uvs, 2);
            vertices = m_clipper->clippedVertices.data();
            uvs = m_clipper->clippedUVs.data();
            triangles = m_clipper->clippedTriangles.data();
            triangleCount = static_cast<int>(m_clipper->clippedTriangles.size());
        }
        const int texture = region && region->page ? region->page->textureId : -1;
        D3DTexture* device = texture >= 0 ? Texture_GetD3DTexture(texture) : nullptr;
        if (vertices && triangleCount > 0 && device) Emit(device, vertices, uvs, triangles, triangleCount, vertexColour);
        spSkeletonClipping_clipEnd(m_clipper, slot);
    }
    spSkeletonClipping_clipEnd2(m_clipper);
    if (blendModes)
        for (int i = 0; i < 4; ++i) GPUState_SetRenderState(kBlendStates[i], saved[i]);
}

void CSkeletonSprite::DrawBounds(const CSkeletonInstance* posed)
{
    const SkeletonHooks& h = Skeleton_Hooks();
    if (!posed || !posed->m_bounds || !h.drawLine) return;
    const spSkeletonBounds* b = posed->m_bounds;
    h.drawLine(b->minX, b->minY, b->maxX, b->minY);
    h.drawLine(b->maxX, b->minY, b->maxX, b->maxY);
    h.drawLine(b->maxX, b->maxY, b->minX, b->maxY);
    h.drawLine(b->minX, b->maxY, b->minX, b->minY);
    for (const std::vector<float>& p : b->polygons) {
        const size_t n = p.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            h.drawLine(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]);
        }
    }
}

void CSkeletonSprite::DrawInstance(float frame, float x, float y, float xscale, float yscale, float angle,
                                   int32_t colour, float alpha)
{
    CInstance* current = Skeleton_CurrentInstance();
    const SkeletonHooks& h = Skeleton_Hooks();
    CSkeletonInstance* own = current && h.instanceSkeleton ? h.instanceSkeleton(current) : nullptr;
    if (!own) {
        Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
        return;
    }
    own->UpdatePose(frame, x, y, xscale, yscale, angle, current, nullptr);
    DrawPosed(own, colour, alpha);
    if (own->m_drawCollision) DrawBounds(own);
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                           float yscale, float angle, int32_t colour, float alpha, CInstance* instance)
{
    if (!IsLoaded()) return;
    Borrowed b = Borrow(this, instance);
    CSkeletonInstance* s = b.skeleton;
    if (!animation) s->SetAnimation(nullptr);
    else if (strcmp(s->GetAnimationName(0), animation) != 0) s->SetAnimation(animation);
    if (!skin) s->SetSkin(nullptr);
    else if (strcmp(s->SkinName(), skin) != 0) s->SetSkin(skin);
    s->UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    DrawPosed(s, colour, alpha);
}

namespace {
// Frames per second of a time in seconds: the timer's target as it is in a
// version-2 game, else the room speed.
double TimeRate()
{
    const SkeletonHooks& h = Skeleton_Hooks();
    if (Header_IsVersion2()) return h.timerFps ? h.timerFps() : 30.0;
    return h.roomSpeed ? h.roomSpeed() : 30.0;
}
}  // namespace

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                               float yscale, float angle, int32_t colour, float alpha)
{
    if (!IsLoaded()) return;
    CSkeletonInstance s(this);
    s.SetAnimation(animation);
    s.SetSkin(skin);
    const spTrackEntry* e = spAnimationState_getCurrent(s.m_state, 0);
    const float duration = e && e->animation ? e->animation->duration : 0;
    const double frames = duration * TimeRate();
    const float frame = duration > 0 ? static_cast<float>(std::trunc(time / duration * frames + 0.5)) : 0;
    s.UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    DrawPosed(&s, colour, alpha);
}

void CSkeletonSprite::DrawCopy(const CSkeletonInstance* source, const char* animation, const char* skin, float frame,
                               float x, float y, float xscale, float yscale, float angle, int32_t colour, float alpha)
{
    if (!IsLoaded() || !source || !source->m_skeleton) return;
    CSkeletonInstance s(nullptr);
    s.m_sprite = this;
    s.CopyFrom(source);
    s.SetAnimation(animation);
    s.SetSkin(skin);
    s.UpdatePose(std::trunc(frame), x, y, xscale, yscale, angle, nullptr, nullptr);
    // Slots empty in the source are emptied; its run-time attachments are
    // put on where it shows them.
    for (const spSlot* slot : source->m_skeleton->slots)
        s.SetAttachment(slot->data->name.c_str(), slot->attachment ? slot->attachment->name.c_str() : nullptr, true);
    DrawPosed(&s, colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle)
{
    if (!IsLoaded()) return;
    CSkeletonInstance s(this);
    s.SetAnimation(animation);
    s.UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    DrawBounds(&s);
}

std::vector<std::string> CSkeletonSprite::FindSlotsAt(CInstance* instance, const char* animation, const char* skin,
                                                      float frame, float x, float y, float xscale, float yscale,
                                                      float angle, float px, float py)
{
    std::vector<std::string> names;
    if (!IsLoaded()) return names;
    Borrowed b = Borrow(this, instance);
    CSkeletonInstance* s = b.skeleton;
    if (!b.temporary) {
        if (animation) s->SetAnimation(animation);
        if (skin) s->SetSkin(skin);
    } else {
        s->SetAnimation(animation);
        s->SetSkin(skin);
    }
    s->UpdatePose(frame, x, y, xscale, yscale, angle, b.temporary ? nullptr : instance, nullptr);
    for (const spSlot* slot : s->m_skeleton->drawOrder) {
        const spAttachment* a = slot->attachment;
        const bool area = a && (a->type == SP_ATTACHMENT_REGION || a->type == SP_ATTACHMENT_BOUNDING_BOX ||
                                a->type == SP_ATTACHMENT_MESH);
        if (!area || !slot->bone->active) continue;
        if (HoldsPoint(slot, px, py)) names.push_back(slot->data->name);
    }
    std::reverse(names.begin(), names.end());
    return names;
}

// ---- bounds ----------------------------------------------------------------------

bool CSkeletonInstance::ComputeBoundingBox(float frame, float x, float y, float xscale, float yscale, float angle,
                                           int32_t box[4])
{
    if (!m_bounds || m_bounds->polygons.empty()) return false;
    UpdatePose(frame, x, y, xscale, yscale, angle, Skeleton_CurrentInstance(), nullptr);
    box[0] = static_cast<int32_t>(m_bounds->minX + 0.5f);
    box[1] = static_cast<int32_t>(m_bounds->minY + 0.5f);
    box[2] = static_cast<int32_t>(m_bounds->maxX + 0.5f);
    box[3] = static_cast<int32_t>(m_bounds->maxY + 0.5f);
    return true;
}

bool CSkeletonInstance::PolygonBox(float box[4])
{
    if (!m_skeleton || m_bounds->polygons.empty()) return false;
    spSkeleton_updateWorldTransform(m_skeleton);
    spSkeletonBounds_update(m_bounds, m_skeleton, true);
    box[0] = m_bounds->minX, box[1] = m_bounds->minY, box[2] = m_bounds->maxX, box[3] = m_bounds->maxY;
    return !m_bounds->polygons.empty();
}

int32_t CSkeletonInstance::PolygonCount()
{
    if (!m_skeleton) return 0;
    spSkeletonBounds_update(m_bounds, m_skeleton, false);
    return static_cast<int32_t>(m_bounds->polygons.size());
}

// ---- collisions ------------------------------------------------------------------

namespace {
bool Posed(CSkeletonInstance* s, const CSkeletonInstance::Pose& p)
{
    s->UpdatePose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    return s->m_bounds && !s->m_bounds->polygons.empty();
}
}  // namespace

bool CSkeletonInstance::CollidePoint(const Pose& p, float x, float y)
{
    return Posed(this, p) && spSkeletonBounds_containsPoint(m_bounds, x, y);
}

bool CSkeletonInstance::CollideLine(const Pose& p, float x1, float y1, float x2, float y2)
{
    return Posed(this, p) && spSkeletonBounds_intersectsSegment(m_bounds, x1, y1, x2, y2);
}

bool CSkeletonInstance::CollideRectangle(const Pose& p, float x1, float y1, float x2, float y2)
{
    if (!Posed(this, p)) return false;
    const float lines[5][4] = {{x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& l : lines)
        if (spSkeletonBounds_intersectsSegment(m_bounds, l[0], l[1], l[2], l[3])) return true;
    return false;
}

bool CSkeletonInstance::CollideEllipse(const Pose& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!Posed(this, p)) return false;
    const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    const int32_t bl = static_cast<int32_t>(m_bounds->minX), bt = static_cast<int32_t>(m_bounds->minY);
    const int32_t br = static_cast<int32_t>(m_bounds->maxX), bb = static_cast<int32_t>(m_bounds->maxY);
    const float bw = m_bounds->maxX - m_bounds->minX, bh = m_bounds->maxY - m_bounds->minY;
    const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
    const float t = -p.angle * kDegToRad, st = std::sin(t), ct = std::cos(t);
    const float ox = m_skeleton->x - m_bounds->minX, oy = m_skeleton->y - m_bounds->minY;
    for (int32_t x = std::max(bl, x1); x <= std::min(br, x2); ++x)
        for (int32_t y = std::max(bt, y1); y <= std::min(bb, y2); ++y) {
            const float dx = rx ? float(x - cx) / rx : 0, dy = ry ? float(y - cy) / ry : 0;
            if (dx * dx + dy * dy > 1) continue;
            float u, v;
            if (plain) {
                u = x - std::trunc(p.x - ox - 0.5f);
                v = y - std::trunc(p.y - oy - 0.5f);
            } else {
                u = std::floor(((y - p.y) * st + (x - p.x) * ct) / p.xscale + ox);
                v = std::floor(((y - p.y) * ct - (x - p.x) * st) / p.yscale + oy);
            }
            if (u < 0 || u >= bw || v < 0 || v >= bh) continue;
            if (spSkeletonBounds_containsPoint(m_bounds, float(x), float(y))) return true;
        }
    return false;
}

bool CSkeletonInstance::CollideSkeleton(const Pose& p, CSkeletonInstance* other, const Pose& q)
{
    if (!other || !Posed(this, p) || !Posed(other, q)) return false;
    for (const std::vector<float>& poly : other->m_bounds->polygons) {
        const size_t n = poly.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            if (spSkeletonBounds_intersectsSegment(m_bounds, poly[2 * i], poly[2 * i + 1], poly[2 * j], poly[2 * j + 1]))
                return true;
        }
    }
    return false;
}

bool CSkeletonInstance::CollideSprite(const Pose& p, CSprite* sprite, int32_t frame, const int32_t box[4], float x,
                                      float y, float xscale, float yscale, float angle)
{
    if (!Posed(this, p) || !sprite || sprite->m_frameCount <= 0) return false;
    sprite->UnpackMasks();
    const SpriteMask* mask = nullptr;
    if (sprite->m_maskCount > 0) mask = &sprite->m_masks[((frame % sprite->m_maskCount) + sprite->m_maskCount) % sprite->m_maskCount];
    const int32_t l = std::max(box[0], static_cast<int32_t>(m_bounds->minX));
    const int32_t t = std::max(box[1], static_cast<int32_t>(m_bounds->minY));
    const int32_t r = std::min(box[2], static_cast<int32_t>(m_bounds->maxX));
    const int32_t b = std::min(box[3], static_cast<int32_t>(m_bounds->maxY));
    const float a = -angle * kDegToRad, sa = std::sin(a), ca = std::cos(a);
    for (int32_t px = l; px <= r; ++px)
        for (int32_t py = t; py <= b; ++py) {
            const int32_t mx = static_cast<int32_t>(((py - y) * sa + (px - x) * ca) / xscale + sprite->m_xOrigin);
            const int32_t my = static_cast<int32_t>(((py - y) * ca - (px - x) * sa) / yscale + sprite->m_yOrigin);
            if (mx < 0 || my < 0 || mx >= sprite->m_width || my >= sprite->m_height) continue;
            const bool solid = !sprite->m_precise || !mask || !mask->bytes ||
                               (mask->size >= (my + 1) * sprite->m_width && mask->bytes[my * sprite->m_width + mx]);
            if (solid && spSkeletonBounds_containsPoint(m_bounds, float(px), float(py))) return true;
        }
    return false;
}
