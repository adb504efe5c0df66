#include "shell/Runner_Functions.h"

#include "audio/Function_Sound.h"
#include "draw/Function_Graphics.h"
#include "world/Function_Resource.h"
#include "ext/Function_Steam.h"
#include "library/buffer/Function_Buffer.h"
#include "library/ds/Function_Data_Structures.h"
#include "library/file/Function_File.h"
#include "library/maths/Function_Math.h"
#include "library/misc/Function_Misc.h"
#include "library/misc/HighScore.h"
#include "net/Function_Network.h"
#include "library/http/Http_Builtins.h"
#include "physics/Function_Particle.h"
#include "physics/Function_Physics.h"
#include "render/Function_3D.h"
#include "render/Function_Shader.h"
#include "render/Function_VertexBuffer.h"
#include "render/Graphics_FunctionsM.h"
#include "runtime/Console.h"
#include "shell/Function_Gamepad.h"
#include "shell/Function_Interaction.h"
#include "shell/Platform_Builtins.h"
#include "shell/Platform_Unsupported_Builtins.h"
#include "world/Function_Action.h"
#include "world/Function_Event.h"
#include "world/Function_Game.h"

void InitLXSFunctions()
{
    // The label carries no line end: each family's own lines follow it.
    g_QuietConsole->Output("HighScore..");
    HighScore_Load();
    g_QuietConsole->Output("Game..");
    Game_RegisterBuiltins();
    g_QuietConsole->Output("Math..");
    Math_RegisterBuiltins();
    g_QuietConsole->Output("Graphic..");
    Graphics_RegisterBuiltins();
    g_QuietConsole->Output("Action..");
    Action_RegisterBuiltins();
    g_QuietConsole->Output("File..");
    File_RegisterBuiltins();
    g_QuietConsole->Output("Resource..");
    Resource_RegisterBuiltins();
    g_QuietConsole->Output("Interaction..");
    Interaction_RegisterBuiltins();
    g_QuietConsole->Output("3D..");
    D3D_RegisterBuiltins();
    g_QuietConsole->Output("Particle..");
    Particle_RegisterBuiltins();
    g_QuietConsole->Output("Misc..");
    Misc_RegisterBuiltins();
    Event_RegisterBuiltins();
    Graphics_RegisterWindowBuiltins();
    g_QuietConsole->Output("DS..");
    Ds_RegisterBuiltins();
    g_QuietConsole->Output("Sound..");
    InitSoundFunctions();
    g_QuietConsole->Output("Physics..");
    Physics_RegisterBuiltins();
    g_QuietConsole->Output("Gamepad..");
    Gamepad_RegisterBuiltins();
    g_QuietConsole->Output("Buffers..");
    Buffer_RegisterBuiltins();
    VertexBuffer_RegisterBuiltins();
    g_QuietConsole->Output("Networking..");
    Network_RegisterBuiltins();
    Http_RegisterBuiltins();
    g_QuietConsole->Output("Shaders..");
    Shader_RegisterBuiltins();
    VertexFormat_RegisterBuiltins();
    Steam_RegisterBuiltins();
    InitPushFunctions();
    g_QuietConsole->Output("Trevant..");
    InitTrevantFunctions();
    InitWin8Functions();
    g_QuietConsole->Output("Fini\n");
}
