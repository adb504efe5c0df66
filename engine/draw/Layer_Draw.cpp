#include "draw/Layer_Draw.h"

#include <algorithm>
#include <cmath>

#include "draw/Draw_Primitive.h"
#include "render/Draw_State.h"
#include "assets/Sprite_Class.h"
#include "draw/Sprite_Draw.h"
#include "assets/Sprite_Main.h"
#include "physics/Particle_Main.h"
#include "render/Graphics_3D.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Cache_Prefetch.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Exec.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

int32_t g_CurrentLayerId = -1;
CInstance* g_CurrentDrawingInstance = nullptr;

namespace {

constexpr int32_t kEventDraw = 8;
constexpr int32_t kSubDraw = 0;

bool UserShaderActive() { return Shader_Active() != nullptr; }

bool Drawable(const CInstance* inst)
{
    return (inst->m_instFlags & INSTANCE_FLAG_VISIBLE) &&
           !(inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED));
}

// Whether a tile rectangle from (x, y) spanning width x xscale by height x
// yscale (either direction) touches the draw rectangle.
bool TileTouches(const DrawRect& rect, float x, float y, float width, float height, float xscale, float yscale)
{
    const float x2 = width * xscale + x, y2 = height * yscale + y;
    return float(rect.right) >= std::min(x, x2) && float(rect.bottom) >= std::min(y, y2) &&
           std::max(x, x2) >= float(rect.left) && std::max(y, y2) >= float(rect.top);
}

// One tile of a legacy container or a tile element. The rectangle test is
// made where the tile is drawn, that is with the layer's offset added.
void DrawOneTile(const DrawRect& rect, float lx, float ly, int32_t spriteIndex, float x, float y, int32_t left,
                 int32_t top, int32_t width, int32_t height, float xscale, float yscale, uint32_t blend, float alpha)
{
    CSprite* s = Sprite_Get(spriteIndex);
    if (!s) return;
    const float px = x + lx, py = y + ly;
    if (!TileTouches(rect, px, py, float(width), float(height), xscale, yscale)) return;
    SpriteDrawPart(s, 0, float(left), float(top), float(width), float(height), px, py, xscale, yscale,
                   int32_t(blend), alpha);
}

// The whole render target in one colour: a clip-space strip drawn through
// identity matrices, whatever view, projection or culling is current. Where a
// clear gives the very same pixels it is made instead: the software
// rasteriser folds a clear into its tiles but shades every pixel of a draw.
void FillTarget(uint32_t colour)
{
    GR_Batch_Flush();
    if (!UserShaderActive() && GR_FillViewportByClear(colour)) return;
    GPUState_Push();
    GPUState_SetRenderState(RS_CullMode, 0);
    Matrix world, view, projection, identity;
    GR_GetMatrix(kMatrixWorld, &world);
    GR_GetMatrix(kMatrixView, &view);
    GR_GetMatrix(kMatrixProjection, &projection);
    Matrix_SetIdentity(&identity);
    GR_SetMatrices(&identity, &identity, &identity);

    static const float kX[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    static const float kY[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    D3DTexture* white = UserShaderActive() ? Draw_WhiteTexture() : nullptr;
    if (white) {
        // A user shader samples stage 0, so it gets the white texel there.
        static const float kU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        static const float kV[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, white, kVertexTextured, 4));
        if (v)
            for (int i = 0; i < 4; ++i) v[i] = {kU[i], kV[i], colour, kX[i], kY[i], 1.0f};
    } else {
        auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, kVertexColour, 4));
        if (v)
            for (int i = 0; i < 4; ++i) v[i] = {kX[i], kY[i], 1.0f, colour};
    }
    GR_Batch_Flush();
    GR_SetMatrices(&world, &view, &projection);
    GPUState_Pop();
}

// A game that runs byte code runs layer scripts with the interpreter's
// current instance, when it has one; a compiled game with the layer-script
// instance.
CInstance* LayerScriptSelf()
{
    if (g_FunctionByteCodeMode && g_VMCurrent && g_VMCurrent->self) return reinterpret_cast<CInstance*>(g_VMCurrent->self);
    return ScriptRunnerInstance;
}

}  // namespace

// ---------------------------------------------------------------- scripts and shaders

void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subType)
{
    if (script == -1) return;
    // A layer that names a script always has the runner made for it; one made
    // here covers a script set by other means.
    Layer_EnsureScriptRunner();
    CInstance* self = LayerScriptSelf();
    CurrentEventState& st = g_CurrentEventState;
    const int savedType = st.eventType, savedNumber = st.eventNumber;
    const int32_t savedLayer = g_CurrentLayerId;
    st.eventType = type;
    st.eventNumber = subType;
    g_CurrentLayerId = layerId;
    RValue result;
    RValue_InitReal(&result, 0);
    Script_Execute(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    st.eventType = savedType;
    st.eventNumber = savedNumber;
    g_CurrentLayerId = savedLayer;
}

void Layer_ApplyShader(int32_t shader)
{
    if (shader != -1 && !Shader_Select(shader)) Error_ReportRuntime("Illegal shader handle", false);
}

void Layer_ResetShader(const CLayer* layer)
{
    if (layer && layer->shader != -1) Shader_Reset();
}

// ---------------------------------------------------------------- instances

void Instance_DrawInRoom(CInstance* inst)
{
    if (!inst) return;
    CObject* object = inst->m_pObject;
    if (object && object->HasEvent(kEventDraw, kSubDraw)) {
        CInstance* saved = g_CurrentDrawingInstance;
        g_CurrentDrawingInstance = inst;
        PerformEventInstance(inst, inst, kEventDraw, kSubDraw);
        g_CurrentDrawingInstance = saved;
        return;
    }
    CSprite* s = Sprite_Get(inst->m_spriteIndex);
    if (!s) return;
    if (inst->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW) SpriteDrawSimpleInstance(s, inst);
    else SpriteDrawInstance(s, inst);
}

bool LayerInstance_Draw(const DrawRect&, CLayer*, CLayerElementBase* element)
{
    CInstance* inst = element ? static_cast<CLayerInstanceElement*>(element)->instance : nullptr;
    if (!inst) return false;
    if (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) return true;
    if (Drawable(inst) && inst->m_pObject) Instance_DrawInRoom(inst);
    return false;
}

// ---------------------------------------------------------------- backgrounds, sprites, tiles

void LayerBackground_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element)
{
    const CLayerBackground* bg = element ? static_cast<CLayerBackgroundElement*>(element)->background : nullptr;
    if (!bg || !bg->visible) return;
    CSprite* s = Sprite_Get(bg->sprite);
    if (!s) {
        FillTarget(Colour_WithAlpha(int32_t(bg->blend), bg->alpha));
        return;
    }
    float xscale = bg->xscale, yscale = bg->yscale;
    if (bg->stretch && g_RunRoom) {
        xscale = float(g_RunRoom->m_width) / float(s->m_width);
        yscale = float(g_RunRoom->m_height) / float(s->m_height);
    }
    // The background's image is placed by its top-left corner whatever the
    // sprite's origin.
    const int32_t xo = s->m_xOrigin, yo = s->m_yOrigin;
    s->m_xOrigin = s->m_yOrigin = 0;
    SpriteDrawTiled(s, int32_t(std::trunc(bg->imageIndex)), layer->xOffset, layer->yOffset, xscale, yscale,
                    bg->htiled, bg->vtiled, float(rect.left), float(rect.top), float(rect.right - rect.left),
                    float(rect.bottom - rect.top), int32_t(bg->blend), bg->alpha);
    s->m_xOrigin = xo;
    s->m_yOrigin = yo;
}

void LayerOldTiles_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element)
{
    if (!element) return;
    const auto* c = static_cast<CLayerOldTilemapElement*>(element);
    for (const OldTileBlock* b = c->firstBlock; b; b = b->next) {
        const int32_t n = std::min(b->count, kOldTilesPerBlock);
        for (int32_t i = 0; i < n; ++i) {
            const OldTileSlot& t = b->slots[i];
            if (!t.visible) continue;
            DrawOneTile(rect, layer->xOffset, layer->yOffset, t.sprite, t.x, t.y, t.left, t.top, t.width, t.height,
                        t.xscale, t.yscale, t.blend, t.alpha);
        }
    }
}

void LayerTile_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element)
{
    if (!element) return;
    const auto* t = static_cast<CLayerTileElement*>(element);
    if (!t->visible) return;
    DrawOneTile(rect, layer->xOffset, layer->yOffset, t->sprite, t->x, t->y, t->left, t->top, t->width, t->height,
                t->xscale, t->yscale, t->blend, t->alpha);
}

// ---------------------------------------------------------------- the layer walk

namespace {
// A layer of thousands of instances is a walk through memory that no cache
// holds from one frame to the next, each element and instance a miss the
// walk waits on. While one element draws, the element after next and the
// next one's instance record (the lines its draw reads: flags, place,
// image, its variables' slot map) are requested; the next element itself
// was requested one element earlier.
inline void RequestAhead(const CLayerElementBase* e)
{
    const CLayerElementBase* next = e->next;
    if (!next) return;
    if (next->next) Cache_Prefetch(next->next);
    if (next->kind != eLayerElement_Instance) return;
    const char* inst = reinterpret_cast<const char*>(static_cast<const CLayerInstanceElement*>(next)->instance);
    if (!inst) return;
    for (int line = 0; line < 6; ++line) Cache_Prefetch(inst + 64 * line);
}
}  // namespace

void Room_DrawLayers(const DrawRect& rect)
{
    CRoom* room = g_RunRoom;
    if (!room) return;
    // Layers are kept in ascending depth: the deepest is drawn first.
    for (CLayer* layer = Layer_RoomData(room).last; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        if (g_LayerForcedDepthOn) GR_SetDepthRaw(g_LayerForcedDepth);
        else GR_SetDepth(float(layer->depth));
        Layer_ApplyShader(layer->shader);
        Layer_RunScript(layer->id, layer->beginScript, kEventDraw, kSubDraw);
        for (CLayerElementBase* e = layer->firstElement; e; e = e->next) {
            RequestAhead(e);
            bool stop = false;
            switch (e->kind) {
            case eLayerElement_Background: LayerBackground_Draw(rect, layer, e); break;
            case eLayerElement_Instance: stop = LayerInstance_Draw(rect, layer, e); break;
            case eLayerElement_OldTilemap: LayerOldTiles_Draw(rect, layer, e); break;
            case eLayerElement_Sprite: {
                const auto* sp = static_cast<CLayerSpriteElement*>(e);
                if (CSprite* s = Sprite_Get(sp->sprite))
                    SpriteDraw(s, sp->imageIndex, sp->x + layer->xOffset, sp->y + layer->yOffset, sp->xscale,
                               sp->yscale, sp->angle, int32_t(sp->blend), sp->alpha);
                break;
            }
            case eLayerElement_Tilemap:
                LayerTilemap_Draw(rect, layer, static_cast<CLayerTilemapElement*>(e), 0.0f, 0.0f, 0.0f);
                break;
            case eLayerElement_Particle:
                ParticleSystem_DrawIfAutomatic(static_cast<CLayerParticleElement*>(e)->systemId);
                break;
            case eLayerElement_Tile: LayerTile_Draw(rect, layer, e); break;
            default: break;
            }
            if (stop) break;
        }
        Layer_RunScript(layer->id, layer->endScript, kEventDraw, kSubDraw);
        if (layer->shader != -1) Layer_ResetShader(layer);
    }
    GR_Batch_Flush();
}
