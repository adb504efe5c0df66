#include "render/Surface_Main.h"

#include <cstring>

#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/Render_Sources.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/CHash.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"
#include "gamedata/Game_Header.h"
#include "render/Window_Views.h"

namespace {

struct SurfaceStackEntry {
    int32_t viewportX, viewportY, viewportWidth, viewportHeight;
    // The view when the entry was pushed: the active camera's (its id), or
    // the view area without one (id -1).
    RenderCameraView view;
    uint8_t cameraApplied;
    int32_t targets[4];
};

CHash<Surface>& Table()
{
    static CHash<Surface> table(128);
    return table;
}

struct SurfaceState {
    int32_t nextId = 0;
    int32_t appSurface = kNoApplicationSurface;
    int32_t appWidth = -1, appHeight = -1;
    int32_t appWanted[2] = {-1, -1};
    bool appRecreate = false;
    int32_t targets[4] = {-1, -1, -1, -1};
    SurfaceStackEntry stack[kSurfaceStackSize];
    int32_t depth = 0;
    bool cameraApplied = false;
    float viewArea[5] = {0, 0, 0, 0, 0};
};
SurfaceState s_surf;

void SetAppSize(int32_t w, int32_t h)
{
    s_surf.appWidth = w;
    s_surf.appHeight = h;
}

void RemoveRecord(int32_t id)
{
    Surface* s = Table().Find(id);
    if (!s) return;
    Table().Delete(id);
    LX_FREE(s);
}

bool IsCurrentTarget(int32_t id)
{
    for (int32_t t : s_surf.targets)
        if (t == id) return true;
    return false;
}

// A render target of the size that the device accepts; -1 otherwise. Without
// a device the target is made lazily on first use.
int32_t MakeTarget(int32_t width, int32_t height, bool option, int32_t kind)
{
    if (width <= 0 || height <= 0) return -1;
    const int32_t tex = Texture_CreateTarget(width, height, true, option, kind);
    D3DTexture* t = Texture_GetD3DTexture(tex);
    if (!t) {
        Texture_Free(tex);
        return -1;
    }
    if (GR_D3D_Device) {
        SetupD3DTexture(t, -1);
        if (!t->gpu) {
            Texture_Free(tex);
            return -1;
        }
    }
    return tex;
}

int32_t CreateImpl(int32_t width, int32_t height, int32_t id, bool option, int32_t kind)
{
    Surface* s;
    if (id < 0) {
        id = s_surf.nextId;
        while (Table().Find(id)) ++id;
        s_surf.nextId = id + 1;
        s = static_cast<Surface*>(LX_ALLOC(sizeof(Surface)));
        s->id = id;
        s->texture = -1;
        Table().Insert(id, s);
    } else {
        s = Table().Find(id);
        if (!s) return -1;
        // A texture still held is replaced, not leaked.
        if (s->texture >= 0) Texture_Free(s->texture);
        s->texture = -1;
    }
    const int32_t tex = MakeTarget(width, height, option, kind);
    if (tex < 0) {
        RemoveRecord(id);
        if (id == s_surf.appSurface) SetAppSize(1, 1);
        return -1;
    }
    s->texture = tex;
    s->width = width;
    s->height = height;
    if (id == s_surf.appSurface) SetAppSize(width, height);
    return id;
}

D3DTexture* TextureOf(const Surface* s) { return s && s->texture >= 0 ? Texture_GetD3DTexture(s->texture) : nullptr; }

}  // namespace

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) { return CreateImpl(width, height, id, false, 4); }

int32_t Surface_CreateExt(int32_t width, int32_t height, int32_t id, int32_t formatKind)
{
    return CreateImpl(width, height, id, true, formatKind);
}

bool Surface_Exists(int32_t id) { return Table().Find(id) != nullptr; }
Surface* Surface_Get(int32_t id) { return Table().Find(id); }

int32_t Surface_GetWidth(int32_t id)
{
    if (id == s_surf.appSurface) return s_surf.appWidth;
    const Surface* s = Table().Find(id);
    return s ? s->width : -1;
}

int32_t Surface_GetHeight(int32_t id)
{
    if (id == s_surf.appSurface) return s_surf.appHeight;
    const Surface* s = Table().Find(id);
    return s ? s->height : -1;
}

int32_t Surface_GetTexture(int32_t id)
{
    const Surface* s = Table().Find(id);
    return s ? s->texture : -1;
}

Surface* Surface_FreeTexture(int32_t id)
{
    if (IsCurrentTarget(id)) Surface_ResetTarget();
    Surface* s = Table().Find(id);
    if (s && s->texture >= 0) {
        Texture_Free(s->texture);
        s->texture = -1;
    }
    return s;
}

void Surface_Free(int32_t id, bool force)
{
    if (id == s_surf.appSurface && !force) return;
    GR_Batch_Flush();
    if (!Surface_FreeTexture(id)) return;
    RemoveRecord(id);
}

void Surface_FreeAll()
{
    Table().ForEach([](int32_t id, Surface* s) {
        if (IsCurrentTarget(id)) Surface_ResetTarget();
        if (s->texture >= 0) Texture_Free(s->texture);
        s->texture = -1;
        return true;
    });
    Table().Clear(CHASH_FREE);
    s_surf.appSurface = kNoApplicationSurface;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height)
{
    if (Surface_IsOnStack(id)) {
        Script_Error("Surface in use via surface_set_target(). It can not be resized until it has been removed from "
                     "the surface stack.");
        return false;
    }
    GR_Batch_Flush();
    Surface* s = Table().Find(id);
    if (!s) return false;
    if (s->texture >= 0) Texture_Free(s->texture);
    s->texture = -1;
    s->width = s->height = 0;
    if (id == s_surf.appSurface) SetAppSize(1, 1);
    return Surface_Create(width, height, id) >= 0;
}

bool Surface_IsOnStack(int32_t id)
{
    for (int32_t i = s_surf.depth - 1; i >= 0; --i)
        for (int32_t t : s_surf.stack[i].targets)
            if (t == id) return true;
    return IsCurrentTarget(id);
}

int32_t Surface_GetTarget() { return s_surf.targets[0]; }
int32_t Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot < 4 ? s_surf.targets[slot] : -1; }
int32_t Surface_StackDepth() { return s_surf.depth; }
int32_t Surface_Count() { return Table().Count(); }

int32_t Surface_GetApplicationSurface() { return s_surf.appSurface; }
void Surface_SetApplicationSurface(int32_t id)
{
    s_surf.appSurface = id;
    // The size queries answer the cached size: take the record's.
    if (const Surface* s = Table().Find(id)) {
        if (s->texture >= 0) SetAppSize(s->width, s->height);
        else SetAppSize(1, 1);
    }
}

void Surface_ResetApplicationRecord()
{
    s_surf.appSurface = kNoApplicationSurface;
    SetAppSize(-1, -1);
    s_surf.appWanted[0] = s_surf.appWanted[1] = -1;
    s_surf.appRecreate = false;
}

void Surface_RequestApplicationSize(int32_t width, int32_t height)
{
    // A game that sizes the surface every step asks for the size it already
    // has: re-creating it would throw away its texture each frame.
    const Surface* app = Table().Find(s_surf.appSurface);
    if (!s_surf.appRecreate && app && app->texture >= 0 && app->width == width && app->height == height) return;
    s_surf.appWanted[0] = width, s_surf.appWanted[1] = height;
    s_surf.appRecreate = true;
}

bool Surface_TakeApplicationRequest(int32_t* width, int32_t* height)
{
    if (width) *width = s_surf.appWanted[0];
    if (height) *height = s_surf.appWanted[1];
    const bool pending = s_surf.appRecreate;
    s_surf.appRecreate = false;
    return pending;
}

void Surface_SetCameraApplied(bool applied) { s_surf.cameraApplied = applied; }
bool Surface_GetCameraApplied() { return s_surf.cameraApplied; }

void Surface_SetViewArea(float x, float y, float width, float height, float angle)
{
    float* area = s_surf.viewArea;
    area[0] = x, area[1] = y, area[2] = width, area[3] = height, area[4] = angle;
    GR_SetViewArea(x, y, width, height, angle);
}

bool Surface_SetTarget(int32_t slot, int32_t id)
{
    if (slot < 0 || slot > 3) return false;
    const bool differs = id != s_surf.targets[slot];
    if (differs) {
        if (!GR_D3D_Device) return false;
        GR_Batch_Flush();
    }
    const Surface* s = Table().Find(id);
    if (!s) {
        Script_Error("Trying to set a surface target that does not exist.");
        return false;
    }
    D3DTexture* texture = TextureOf(s);
    if (!texture) return false;
    if (s_surf.depth >= kSurfaceStackSize) {
        Script_Error("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (slot != 0) {
        if (!differs) return true;
        s_surf.targets[slot] = id;
        return GR_SetRenderTarget(slot, texture);
    }

    SurfaceStackEntry& e = s_surf.stack[s_surf.depth++];
    const gfx::Viewport vp = GR_GetViewport();
    e.viewportX = int32_t(vp.x), e.viewportY = int32_t(vp.y);
    e.viewportWidth = int32_t(vp.width), e.viewportHeight = int32_t(vp.height);
    RenderCameraView& v = e.view;
    if (!Header_IsVersion2() || !RenderCamera_ActiveView(&v)) {
        v.id = -1;
        v.x = s_surf.viewArea[0], v.y = s_surf.viewArea[1], v.width = s_surf.viewArea[2];
        v.height = s_surf.viewArea[3], v.angle = s_surf.viewArea[4];
    }
    e.cameraApplied = s_surf.cameraApplied ? 1 : 0;
    std::memcpy(e.targets, s_surf.targets, sizeof s_surf.targets);

    if (differs) {
        if (!GR_PushRenderTarget()) {
            Script_Error(
                "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
            return false;
        }
        if (!GR_SetRenderTarget(0, texture)) return false;
        GR_SetViewport(0, 0, s->width, s->height);
        if (Header_IsVersion2())
            RenderCamera_ApplyDefaultView(0, 0, float(s->width), float(s->height), 0);
        else
            Surface_SetViewArea(0, 0, float(s->width), float(s->height), 0);
        s_surf.targets[0] = id;
        GR_MarkViewChanged();
    }
    return true;
}

bool Surface_ResetTarget()
{
    if (s_surf.depth == 0) {
        Script_Error("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const SurfaceStackEntry& e = s_surf.stack[s_surf.depth - 1];
    const bool changed = std::memcmp(e.targets, s_surf.targets, sizeof s_surf.targets) != 0;
    if (changed) {
        if (!GR_D3D_Device) return false;
        GR_Batch_Flush();
        if (!GR_PopRenderTarget()) return false;
    }
    --s_surf.depth;
    std::memcpy(s_surf.targets, e.targets, sizeof s_surf.targets);
    s_surf.cameraApplied = e.cameraApplied != 0;
    if (changed && s_surf.depth == 0 && RenderDraw_InGui()) {
        // The GUI pass draws over the whole back buffer in its own projection.
        RenderDraw_BeginGuiPass();
    } else if (changed) {
        GR_SetViewport(e.viewportX, e.viewportY, e.viewportWidth, e.viewportHeight);
        if (Header_IsVersion2())
            RenderCamera_RestoreView(e.view);
        else
            Surface_SetViewArea(e.view.x, e.view.y, e.view.width, e.view.height, e.view.angle);
        GR_MarkViewChanged();
    }
    return true;
}
