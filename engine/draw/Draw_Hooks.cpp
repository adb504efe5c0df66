#include "draw/Draw_Hooks.h"

#include "draw/Draw_Primitive.h"
#include "draw/Physics_Bridge.h"
#include "draw/Room_Draw.h"
#include "draw/Skeleton_Instances.h"
#include "draw/Sprite_Draw.h"
#include "library/debug/Debug_Output.h"
#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "render/Render_Sources.h"
#include "gamedata/Game_Header.h"
#include "world/Frame_RateTimer.h"
#include "world/Layer_Main.h"
#include "world/Motion_Grid.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"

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

// Particle systems sit beside the world: their layer elements, room switches
// and counts are wired here, above both.
int32_t ParticleAddAtDepth(int32_t systemId, int32_t depth)
{
    if (!g_RunRoom) return -1;
    CLayerParticleElement* e = Layer_NewParticleSystemElement();
    e->systemId = systemId;
    return Layer_AddElementAtDepth(g_RunRoom, depth, e, true, true);
}

int32_t ParticleFindLayer(int32_t layerId, int32_t* depth)
{
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_Find(room, layerId) : nullptr;
    if (!layer) return -1;
    *depth = layer->depth;
    return room == g_RunRoom ? 1 : 0;
}

int32_t ParticleAddToLayer(int32_t systemId, int32_t layerId)
{
    CLayer* layer = g_RunRoom ? Layer_Find(g_RunRoom, layerId) : nullptr;
    if (!layer) return -1;
    CLayerParticleElement* e = Layer_NewParticleSystemElement();
    e->systemId = systemId;
    return Layer_AddElement(g_RunRoom, layer, e, true);
}

bool ParticleLayerInCurrentRoom(int32_t layerId) { return g_RunRoom && Layer_Find(g_RunRoom, layerId); }

void ParticleDestroyElement(int32_t elementId)
{
    if (g_RunRoom) Layer_DestroyElementById(g_RunRoom, elementId, true, false);
}

int32_t EffectTargetRate()
{
    if (Header_IsVersion2()) return int32_t(g_FrameRateTimer.GetFPS());
    return g_RunRoom ? g_RunRoom->m_speed : 30;
}

bool EffectRoomSize(int32_t* width, int32_t* height)
{
    if (!g_RunRoom) return false;
    *width = g_RunRoom->m_width;
    *height = g_RunRoom->m_height;
    return true;
}

int32_t ParticleFindLayerByName(const char* name)
{
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = room ? Layer_FindByName(room, name) : nullptr;
    return layer ? layer->id : -1;
}

void InstallParticleHooks()
{
    static const ParticleLayerHooks layers{ParticleAddAtDepth,         ParticleFindLayer,      ParticleAddToLayer,
                                           ParticleLayerInCurrentRoom, ParticleDestroyElement, ParticleFindLayerByName};
    Particle_SetLayerHooks(&layers);
    static const ParticleDrawHooks draw{SpriteDraw};
    Particle_SetDrawHooks(&draw);
    static const EffectHooks effects{EffectTargetRate, EffectRoomSize};
    Effect_SetHooks(&effects);
    static const RoomParticleHooks rooms{ParticleSystem_RoomStart, ParticleSystem_RoomEnd};
    Room_SetParticleHooks(&rooms);
    static const ParticleCountHooks counts{ParticleSystem_Count, ParticleType_Count,
                                           ParticleSystem_EmitterLiveCount};
    DebugOutput_SetParticleCountHooks(&counts);
}
// Motion-planning grids draw their cells as filled rectangles.
void GridFillRectangle(float x1, float y1, float x2, float y2, int32_t colour)
{
    Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
}
}  // namespace

void Draw_InstallHooks()
{
    static const GridDrawHooks grids{GridFillRectangle};
    Grid_SetDrawHooks(&grids);
    InstallRenderDrawHooks();
    InstallParticleHooks();
    SkeletonGlue_Install();
    Physics_InstallBridge();
}
