#pragma once
// What render reads of the layers above it: the world's active camera (saved
// and restored around surface targets, asked whether it draws in 3-D) and the
// frame draw (the view being drawn, the GUI pass). Each is a hook set that its
// owning folder installs; without them render answers as if there were no
// camera and no frame being drawn.
#include <cstdint>

#include "render/Matrix_Main.h"

// The active camera's view as a surface target keeps it.
struct RenderCameraView {
    int32_t id = -1;  // -1: none
    float x = 0, y = 0, width = 0, height = 0, angle = 0;
    Matrix projection, view;
};

struct RenderCameraHooks {
    // The active camera's view (the world's installs it); false when no
    // camera is active.
    bool (*activeView)(RenderCameraView* out) = nullptr;
    // Makes camera `view.id` active when it is not -1; then the active camera,
    // if any, takes the view's area and, with an id, its matrices, and is
    // applied.
    void (*restoreView)(const RenderCameraView& view) = nullptr;
    // The default camera looks at the area and becomes the active one.
    void (*applyDefaultView)(float x, float y, float width, float height, float angle) = nullptr;
    // Whether a camera is active and draws in 3-D.
    bool (*active3D)() = nullptr;
};
void Render_SetCameraHooks(const RenderCameraHooks* hooks);  // null: none
const RenderCameraHooks& Render_CameraHooks();

struct RenderDrawHooks {
    // The view being drawn (view_current); 0 without a frame draw.
    int32_t (*currentView)() = nullptr;
    // Whether the GUI pass is being drawn, and its start over the whole back
    // buffer in its own projection.
    bool (*inGui)() = nullptr;
    void (*beginGuiPass)() = nullptr;
};
void Render_SetDrawHooks(const RenderDrawHooks* hooks);  // null: none
const RenderDrawHooks& Render_DrawHooks();

// The hooks' answers, with the defaults when none is installed.
bool RenderCamera_ActiveView(RenderCameraView* out);
void RenderCamera_RestoreView(const RenderCameraView& view);
void RenderCamera_ApplyDefaultView(float x, float y, float width, float height, float angle);
bool RenderCamera_Active3D();
int32_t RenderDraw_CurrentView();
bool RenderDraw_InGui();
void RenderDraw_BeginGuiPass();
