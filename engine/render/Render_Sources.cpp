#include "render/Render_Sources.h"

namespace {
struct RenderSources {
    RenderCameraHooks camera;
    RenderDrawHooks draw;
};
RenderSources s_sources;
}  // namespace

void Render_SetCameraHooks(const RenderCameraHooks* hooks) { s_sources.camera = hooks ? *hooks : RenderCameraHooks{}; }
const RenderCameraHooks& Render_CameraHooks() { return s_sources.camera; }
void Render_SetDrawHooks(const RenderDrawHooks* hooks) { s_sources.draw = hooks ? *hooks : RenderDrawHooks{}; }
const RenderDrawHooks& Render_DrawHooks() { return s_sources.draw; }

bool RenderCamera_ActiveView(RenderCameraView* out)
{
    return s_sources.camera.activeView && s_sources.camera.activeView(out);
}

void RenderCamera_RestoreView(const RenderCameraView& view)
{
    if (s_sources.camera.restoreView) s_sources.camera.restoreView(view);
}

void RenderCamera_ApplyDefaultView(float x, float y, float width, float height, float angle)
{
    if (s_sources.camera.applyDefaultView) s_sources.camera.applyDefaultView(x, y, width, height, angle);
}

bool RenderCamera_Active3D() { return s_sources.camera.active3D && s_sources.camera.active3D(); }

int32_t RenderDraw_CurrentView() { return s_sources.draw.currentView ? s_sources.draw.currentView() : 0; }
bool RenderDraw_InGui() { return s_sources.draw.inGui && s_sources.draw.inGui(); }
void RenderDraw_BeginGuiPass()
{
    if (s_sources.draw.beginGuiPass) s_sources.draw.beginGuiPass();
}
