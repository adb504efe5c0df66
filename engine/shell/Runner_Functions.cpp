#include "shell/Runner_Functions.h"

#include "audio/Sound_Builtins.h"
#include "draw/Gif_Builtins.h"
#include "draw/Graphics_Builtins.h"
#include "draw/Layer_Builtins.h"
#include "world/Resource_Builtins.h"
#include "ext/External_Builtins.h"
#include "gamedata/Game_Header.h"
#include "ext/Steam_Builtins.h"
#include "library/buffer/Buffer_Builtins.h"
#include "library/ds/Ds_Builtins.h"
#include "library/file/File_Builtins.h"
#include "library/ini/Ini_Builtins.h"
#include "library/maths/Math_Builtins.h"
#include "library/misc/Misc_Builtins.h"
#include "library/misc/HighScore.h"
#include "net/Network_Builtins.h"
#include "library/http/Http_Builtins.h"
#include "physics/Particle_Builtins.h"
#include "physics/Physics_Builtins.h"
#include "render/D3D_Builtins.h"
#include "render/Shader_Builtins.h"
#include "render/VertexBuffer_Builtins.h"
#include "render/Graphics_Builtins.h"
#include "runtime/Console.h"
#include "shell/Gamepad_Builtins.h"
#include "shell/Gesture.h"
#include "shell/Interaction_Builtins.h"
#include "shell/Platform_Builtins.h"
#include "world/Action_Builtins.h"
#include "world/Event_Builtins.h"
#include "world/Game_Builtins.h"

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
    Ini_RegisterBuiltins();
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
    External_RegisterBuiltins();
    Event_RegisterBuiltins();
    Graphics_RegisterWindowBuiltins();
    Gif_RegisterBuiltins(g_GameHeader.version2);
    g_QuietConsole->Output("DS..");
    Ds_RegisterBuiltins();
    g_QuietConsole->Output("Sound..");
    InitSoundFunctions();
    g_QuietConsole->Output("Physics..");
    Physics_RegisterBuiltins();
    g_QuietConsole->Output("Gamepad..");
    Gamepad_RegisterBuiltins();
    Gesture_RegisterBuiltins();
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
    Layer_RegisterBuiltins();
    g_QuietConsole->Output("Fini\n");
}
