#include "draw/Draw_Hooks.h"

#include "draw/Room_Draw.h"
#include "render/Render_Sources.h"

namespace {
// Render's surface targets and pixel reads follow the frame draw: the view
// being drawn and the GUI pass.
void InstallRenderDrawHooks()
{
    RenderDrawHooks hooks;
    hooks.currentView = Draw_CurrentView;
    hooks.inGui = Draw_InGUI;
    hooks.beginGuiPass = GUI_BeginPass;
    Render_SetDrawHooks(&hooks);
}
}  // namespace

void Draw_InstallHooks() { InstallRenderDrawHooks(); }
