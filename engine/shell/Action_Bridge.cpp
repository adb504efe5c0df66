#include "shell/Action_Bridge.h"

#include <string>

#include "assets/Background_Add.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "assets/Sprite_Add.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "audio/Audio_Main.h"
#include "audio/Sound_MCI.h"
#include "audio/Sound_Main.h"
#include "draw/Background_Draw.h"
#include "draw/Draw_Primitive.h"
#include "draw/Room_Draw.h"
#include "draw/Sprite_Draw.h"
#include "draw/Text_Draw.h"
#include "gamedata/Game_Header.h"
#include "library/file/LoadSave.h"
#include "library/misc/HighScore.h"
#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "platform/Platform_Dialogs.h"
#include "render/Graphics_DisplayM.h"
#include "render/Screen_Command.h"
#include "shell/Platform_Services.h"
#include "shell/Window_Main.h"
#include "world/Action_Hooks.h"
#include "world/Room_Main.h"

namespace {
// ---------------------------------------------------------------- drawing

void DrawText(float x, float y, const char* text)
{
    std::string copy = text;  // the text cores may rewrite what they draw
    Text_Draw(x, y, copy.data(), -1, -1);
}

void DrawTextTransformed(float x, float y, const char* text, float xs, float ys, float angle)
{
    std::string copy = text;
    Text_DrawTransformed(x, y, copy.data(), -1, -1, xs, ys, angle);
}

bool DrawSprite(int32_t index, float frame, float x, float y)
{
    CSprite* sprite = Sprite_Get(index);
    if (!sprite) return false;
    SpriteDraw(sprite, frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
    return true;
}

bool DrawBackground(int32_t index, float x, float y, bool tiled)
{
    const CBackground* b = Background_Get(index);
    if (!b) return false;
    const float w = g_RunRoom ? float(g_RunRoom->m_width) : 0, h = g_RunRoom ? float(g_RunRoom->m_height) : 0;
    BackgroundDrawTiled(*b, x, y, 1, 1, tiled, tiled, 0, 0, w, h, 0xFFFFFF, 1);
    return true;
}

void DrawRectangle(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                   bool coloured, bool outline)
{
    if (coloured) Draw_RectangleColour(x1, y1, x2, y2, c1, c2, c3, c4, outline);
    else Draw_Rectangle(x1, y1, x2, y2, outline);
}

void DrawEllipse(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool coloured, bool outline)
{
    if (coloured) Draw_EllipseColour(x1, y1, x2, y2, c1, c2, outline);
    else Draw_Ellipse(x1, y1, x2, y2, outline);
}

void DrawHealthbar(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t cmin, int32_t cmid,
                   int32_t cmax, bool showBack)
{
    Draw_Healthbar(x1, y1, x2, y2, amount, back, cmin, cmid, cmax, 0, showBack, true);
}

// The ten places between x1 and x2: the name from the left, the score ending
// at the right edge.
void DrawHighscore(float x1, float y1, float x2, float y2)
{
    const float step = (y2 - y1) / 10;
    float y = y1;
    for (int place = 1; place <= kHighScoreEntries; ++place, y += step) {
        const char* stored = HighScore_GetName(place);
        std::string name = stored ? stored : "";
        Text_Draw(x1, y, name.data(), -1, -1);
        std::string score = std::to_string(HighScore_GetValue(place));
        std::string measured = score;
        Text_Draw(x2 - float(Text_Width(measured.data(), -1, -1)), y, score.data(), -1, -1);
    }
}

void SetFont(int32_t font, int32_t halign)
{
    Text_SetFont(font);
    Text_SetHAlign(halign);
}

int32_t SpriteWidth(int32_t index)
{
    const CSprite* sprite = Sprite_Get(index);
    return sprite ? sprite->m_width : -1;
}

void Redraw()
{
    DrawRoom();
    End_Frame(true);
    Start_Frame();
}

void Effect(int32_t kind, float x, float y, int32_t size, int32_t colour, bool below)
{
    Effect_Create(below, kind, x, y, size, colour);
}

// ---------------------------------------------------------------- sounds

bool SoundPlay(int32_t sound, bool loop)
{
    if (Audio_Enabled()) {
        Audio_PlaySimpleSound(sound, 1, loop ? 1 : 0);
        return true;
    }
    if (!Sound_Exists(sound)) return false;
    Sound_Play(Sound_GetName(sound), sound, loop);
    return true;
}

bool SoundStop(int32_t sound)
{
    if (Audio_Enabled()) {
        Audio_StopSound(sound);
        return true;
    }
    if (!Sound_Exists(sound)) return false;
    Sound_Stop(Sound_GetName(sound), sound);
    return true;
}

bool SoundPlaying(int32_t sound)
{
    if (Audio_Enabled()) return Audio_IsPlaying(sound);
    return Sound_Exists(sound) && Sound_IsPlaying(Sound_GetName(sound), sound);
}

// ---------------------------------------------------------------- particles

int32_t SystemCreate() { return ParticleSystem_Create(-1, true); }

void TypeSprite(int32_t type, int32_t sprite) { ParticleType_Sprite(type, sprite, true, false, false); }
void TypeSize(int32_t type, float min, float max, float increase) { ParticleType_Size(type, min, max, increase, 0); }

void TypeColour(int32_t type, bool changing, int32_t c1, int32_t c2)
{
    if (changing) ParticleType_Colour2(type, c1, c2);
    else ParticleType_ColourMix(type, c1, c2);
}

void TypeMotion(int32_t type, float smin, float smax, float dmin, float dmax, float friction)
{
    ParticleType_Speed(type, smin, smax, -friction, 0);
    ParticleType_Direction(type, dmin, dmax, 0, 0);
}

void TypeSecondary(int32_t type, int32_t stepType, int32_t stepCount, int32_t deathType, int32_t deathCount)
{
    ParticleType_Step(type, stepCount, stepType);
    ParticleType_Death(type, deathCount, deathType);
}

void EmitterRegion(int32_t ps, int32_t em, float xmin, float xmax, float ymin, float ymax, int32_t shape)
{
    ParticleSystem_EmitterRegion(ps, em, xmin, xmax, ymin, ymax, shape, 0);
}

// ---------------------------------------------------------------- shell services

void Message(const char* text) { Platform_ShowMessage("", text, PLATFORM_MSG_INFO); }
bool Question(const char* text) { return Platform_AskYesNo("", text); }
bool OpenUrl(const char* address) { return OpenURL(address) == 0; }

void Fullscreen(int32_t mode)
{
    if (mode == 1) Window_SetFullscreen(false);
    else if (mode == 2) Window_SetFullscreen(true);
    else Window_SetFullscreen(!Window_GetFullscreen());
}

void Cursor(bool show) { Window_SetCursor(show ? 0 : -1); }
void Snapshot(const char* file) { Command_SaveScreen(file); }
void CdCommand(const char* command) { MCI_Command(command); }

// ---------------------------------------------------------------- replacing assets

// The asset keeps what the designer set for it (flags, origin, sound kind and
// preload); only its images or samples come from the file.
bool ReplaceSprite(int32_t index, const char* file, int32_t images)
{
    const CSprite* s = Sprite_Get(index);
    return Sprite_Replace(index, file, images, s->m_precise, s->m_transparent, s->m_smooth, s->m_preload,
                          s->m_xOrigin, s->m_yOrigin);
}

bool ReplaceSound(int32_t index, const char* file)
{
    const LegacySound* s = Sound_Get(index);
    return Sound_Replace(index, file, s->kind, s->preload != 0);
}

bool ReplaceBackground(int32_t index, const char* file)
{
    const CBackground* b = Background_Get(index);
    return Background_Replace(index, file, b->GetTransparent(), b->GetSmooth(), b->GetPreload());
}

bool AssetExists(int32_t kind, int32_t index)
{
    if (kind == 0) return Sprite_Exists(index) && Sprite_Get(index);
    if (kind == 1) return Sound_Exists(index) && Sound_Get(index);
    return Background_Exists(index) && Background_Get(index);
}

// Found the way the replacing routines look for it: the save area first, then
// the game folder.
bool FileFound(const char* file) { return LoadSave_SaveFileExists(file) || LoadSave_BundleFileExists(file); }

int32_t ReplaceAsset(int32_t kind, int32_t index, const char* file, int32_t images)
{
    if (!AssetExists(kind, index)) return 1;
    if (!FileFound(file)) return 2;
    if (kind == 0) ReplaceSprite(index, file, images);
    else if (kind == 1) ReplaceSound(index, file);
    else ReplaceBackground(index, file);
    return 0;
}
}  // namespace

void ActionBridge_Install()
{
    static ActionHooks hooks;
    hooks.drawText = DrawText;
    hooks.drawTextTransformed = DrawTextTransformed;
    hooks.drawSprite = DrawSprite;
    hooks.drawBackground = DrawBackground;
    hooks.drawRectangle = DrawRectangle;
    hooks.drawEllipse = DrawEllipse;
    hooks.drawLine = Draw_Line;
    hooks.drawArrow = Draw_Arrow;
    hooks.drawHealthbar = DrawHealthbar;
    hooks.drawHighscore = DrawHighscore;
    hooks.setFont = SetFont;
    hooks.spriteWidth = SpriteWidth;
    hooks.redraw = Redraw;
    hooks.effect = Effect;
    hooks.soundPlay = SoundPlay;
    hooks.soundStop = SoundStop;
    hooks.soundPlaying = SoundPlaying;
    hooks.partSystemCreate = SystemCreate;
    hooks.partSystemDestroy = ParticleSystem_Destroy;
    hooks.partSystemClear = ParticleSystem_Clear;
    hooks.partSystemClearParticles = ParticleSystem_ClearParticles;
    hooks.partSystemDepth = ParticleSystem_Depth;
    hooks.partTypeCreate = ParticleType_Create;
    hooks.partTypeShape = ParticleType_Shape;
    hooks.partTypeSprite = TypeSprite;
    hooks.partTypeSize = TypeSize;
    hooks.partTypeColour = TypeColour;
    hooks.partTypeAlpha = ParticleType_Alpha2;
    hooks.partTypeLife = ParticleType_Life;
    hooks.partTypeMotion = TypeMotion;
    hooks.partTypeGravity = ParticleType_Gravity;
    hooks.partTypeSecondary = TypeSecondary;
    hooks.partEmitterCreate = ParticleSystem_EmitterCreate;
    hooks.partEmitterDestroy = ParticleSystem_EmitterDestroy;
    hooks.partEmitterRegion = EmitterRegion;
    hooks.partEmitterBurst = ParticleSystem_EmitterBurst;
    hooks.partEmitterStream = ParticleSystem_EmitterStream;
    hooks.message = Message;
    hooks.question = Question;
    hooks.openUrl = OpenUrl;
    hooks.fullscreen = Fullscreen;
    hooks.cursor = Cursor;
    hooks.snapshot = Snapshot;
    hooks.cdPresent = CD_MediaPresent;
    hooks.cdPlaying = CD_IsPlaying;
    hooks.cdCommand = CdCommand;
    hooks.cdTrackCount = CD_TrackCount;
    hooks.replaceAsset = ReplaceAsset;
    Action_SetHooks(&hooks);
}
