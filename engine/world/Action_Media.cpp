// The action built-ins that draw, play sounds, make particles and use the
// shell's services, through the action hooks; the action particle system and
// its two 16-slot tables of types and emitters.
#include <cstdio>
#include <string>

#include "library/misc/HighScore.h"
#include "render/Draw_State.h"
#include "runtime/Error_Report.h"
#include "world/Action_Support.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Room_Main.h"
#include "world/Variable_Globals.h"

using namespace action;

namespace {
ActionHooks s_hooks;

CInstance* Self(CInstance* self) { return Instance_FromSelf(self); }
const ActionHooks& H() { return s_hooks; }

// ---------------------------------------------------------------- drawing

void DrawText(float x, float y, const std::string& text)
{
    if (H().drawText) H().drawText(x, y, text.c_str());
}

void F_ActionDrawVariable(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const std::string text = Shown(&args[0], false);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    DrawText(RelX(s, x), RelY(s, y), text);
}

void F_ActionDrawText(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const std::string text = Shown(&args[0], true);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    DrawText(RelX(s, x), RelY(s, y), text);
}

void F_ActionDrawTextTransformed(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    CInstance* s = Self(self);
    const std::string text = Shown(&args[0], true);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const float xs = Arg_GetFloat(args, 3), ys = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
    if (H().drawTextTransformed) H().drawTextTransformed(RelX(s, x), RelY(s, y), text.c_str(), xs, ys, angle);
}

void F_ActionDrawSprite(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const int32_t sprite = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    float frame = Arg_GetFloat(args, 3);
    if (frame < 0) frame = s ? static_cast<float>(static_cast<int32_t>(s->m_imageIndex)) : 0.0f;
    if (H().drawSprite && !H().drawSprite(sprite, frame, RelX(s, x), RelY(s, y)))
        Fail("Trying to draw a non-existing sprite.");
}

void F_ActionDrawBackground(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CInstance* s = Self(self);
    const int32_t background = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const bool tiled = Arg_GetFloat(args, 3) > 0;
    if (H().drawBackground && !H().drawBackground(background, RelX(s, x), RelY(s, y), tiled))
        Fail("Trying to draw a non-existing background.");
}

// (x1, y1, x2, y2, ...) with the relative switch on both corners.
struct Corners {
    float x1, y1, x2, y2;
};
Corners ReadCorners(CInstance* s, const RValue* args)
{
    return {RelX(s, Arg_GetFloat(args, 0)), RelY(s, Arg_GetFloat(args, 1)), RelX(s, Arg_GetFloat(args, 2)),
            RelY(s, Arg_GetFloat(args, 3))};
}

void F_ActionDrawRectangle(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const Corners c = ReadCorners(Self(self), args);
    const bool outline = Arg_GetFloat(args, 4) > 0;
    if (H().drawRectangle) H().drawRectangle(c.x1, c.y1, c.x2, c.y2, 0, 0, 0, 0, false, outline);
}

void Gradient(CInstance* self, const RValue* args, bool horizontal)
{
    const Corners c = ReadCorners(Self(self), args);
    const int32_t c1 = Arg_GetInt32(args, 4), c2 = Arg_GetInt32(args, 5);
    if (!H().drawRectangle) return;
    if (horizontal) H().drawRectangle(c.x1, c.y1, c.x2, c.y2, c1, c2, c2, c1, true, false);
    else H().drawRectangle(c.x1, c.y1, c.x2, c.y2, c1, c1, c2, c2, true, false);
}

void F_ActionDrawGradientHor(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    Gradient(self, args, true);
}

void F_ActionDrawGradientVert(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    Gradient(self, args, false);
}

void F_ActionDrawEllipse(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const Corners c = ReadCorners(Self(self), args);
    const bool outline = Arg_GetFloat(args, 4) > 0;
    if (H().drawEllipse) H().drawEllipse(c.x1, c.y1, c.x2, c.y2, 0, 0, false, outline);
}

void F_ActionDrawEllipseGradient(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const Corners c = ReadCorners(Self(self), args);
    const int32_t c1 = Arg_GetInt32(args, 4), c2 = Arg_GetInt32(args, 5);
    if (H().drawEllipse) H().drawEllipse(c.x1, c.y1, c.x2, c.y2, c1, c2, true, false);
}

void F_ActionDrawLine(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    const Corners c = ReadCorners(Self(self), args);
    if (H().drawLine) H().drawLine(c.x1, c.y1, c.x2, c.y2);
}

void F_ActionDrawArrow(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const Corners c = ReadCorners(Self(self), args);
    const float tip = Arg_GetFloat(args, 4);
    if (H().drawArrow) H().drawArrow(c.x1, c.y1, c.x2, c.y2, tip);
}

void F_ActionColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Draw_SetColour(Arg_GetInt32(args, 0));
}

void F_ActionFont(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t font = Arg_GetInt32(args, 0), align = Arg_GetInt32(args, 1);
    if (H().setFont) H().setFont(font, align);
}

void F_ActionEffect(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    CInstance* s = Self(self);
    const int32_t kind = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const int32_t size = Arg_GetInt32(args, 3), colour = Arg_GetInt32(args, 4);
    const bool below = Arg_GetFloat(args, 5) > 0.5f;
    if (H().effect) H().effect(kind, RelX(s, x), RelY(s, y), size, colour, below);
}

// ---------------------------------------------------------------- score, lives and health shown

void DrawCaptioned(CInstance* self, const RValue* args, int32_t value)
{
    CInstance* s = Self(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    char number[16];
    snprintf(number, sizeof number, "%d", value);
    DrawText(RelX(s, x), RelY(s, y), Shown(&args[2], true) + number);
}

void F_ActionDrawScore(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    DrawCaptioned(self, args, g_GameGlobals.score);
}

void F_ActionDrawLife(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    DrawCaptioned(self, args, g_GameGlobals.lives);
}

void F_ActionDrawLifeImages(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CInstance* s = Self(self);
    const float x = RelX(s, Arg_GetFloat(args, 0)), y = RelY(s, Arg_GetFloat(args, 1));
    const int32_t sprite = Arg_GetInt32(args, 2);
    const int32_t width = H().spriteWidth ? H().spriteWidth(sprite) : -1;
    if (width < 0 || !H().drawSprite) return;
    for (int32_t i = 0; i < g_GameGlobals.lives; ++i) H().drawSprite(sprite, 0, x + float(i * width), y);
}

const int32_t kNamedColours[12] = {0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                   0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

void BarColours(int32_t choice, int32_t* cmin, int32_t* cmid, int32_t* cmax)
{
    int32_t c = 0x000000;
    if (choice == 0) {
        *cmin = 0x0000FF, *cmid = 0x00FFFF, *cmax = 0x00FF00;
        return;
    }
    if (choice == 1) {
        *cmin = 0x000000, *cmid = 0x808080, *cmax = 0xFFFFFF;
        return;
    }
    if (choice == 3) c = 0x808080;
    else if (choice == 4) c = 0xC0C0C0;
    else if (choice == 5) c = 0xFFFFFF;
    else if (choice >= 6 && choice <= 17) c = kNamedColours[choice - 6];
    *cmin = *cmid = *cmax = c;
}

int32_t BackColour(int32_t choice)
{
    if (choice == 2) return 0x808080;
    if (choice == 3) return 0xC0C0C0;
    if (choice == 4) return 0xFFFFFF;
    if (choice >= 5 && choice <= 16) return kNamedColours[choice - 5];
    return 0x000000;
}

void F_ActionDrawHealth(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const Corners c = ReadCorners(Self(self), args);
    const double back = Arg_GetReal(args, 4);
    int32_t cmin, cmid, cmax;
    BarColours(Arg_GetInt32(args, 5), &cmin, &cmid, &cmax);
    if (H().drawHealthbar)
        H().drawHealthbar(c.x1, c.y1, c.x2, c.y2, float(g_GameGlobals.health), BackColour(int32_t(back)), cmin, cmid,
                          cmax, back > 0.5);
}

void F_ActionHighscoreShow(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 11));
    if (!g_RunRoom || !H().drawHighscore) return;
    const int32_t cx = g_RunRoom->m_width / 2, cy = g_RunRoom->m_height / 2;
    H().drawHighscore(float(cx - 100), float(cy - 100), float(cx + 100), float(cy + 100));
}

void F_ActionHighscoreClear(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    HighScore_Clear();
}

// ---------------------------------------------------------------- sounds

void F_ActionSound(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t sound = Arg_GetInt32(args, 0);
    const bool loop = Arg_GetBool(args, 1);
    if (H().soundPlay && !H().soundPlay(sound, loop)) Fail("Trying to play non-existing sound.");
}

void F_ActionEndSound(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t sound = Arg_GetInt32(args, 0);
    if (H().soundStop && !H().soundStop(sound)) Fail("Trying to stop non-existing sound.");
}

void F_ActionIfSound(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t sound = Arg_GetInt32(args, 0);
    Answer(result, H().soundPlaying && H().soundPlaying(sound));
}

// ---------------------------------------------------------------- shell services

void F_ActionMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const std::string text = Shown(&args[0], true);
    if (H().message) H().message(text.c_str());
    IO_Clear();
}

void F_ActionShowInfo(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    IO_Clear();
}

// Videos play nothing: the display reports success, so only the input is cleared.
void F_ActionShowVideo(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 3));
    IO_Clear();
}

void F_ActionWebpage(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const char* address = Arg_GetString(args, 0);
    if (H().openUrl && !H().openUrl(address ? address : "")) Fail("Failed to open the webpage.");
}

void Replace(int32_t kind, int32_t index, const char* file, int32_t images)
{
    const int32_t answer = H().replaceAsset ? H().replaceAsset(kind, index, file ? file : "", images) : 0;
    if (answer == 1) Fail("Trying to replace non-existing resource.");
    else if (answer == 2) Fail("File does not exist.");
}

void F_ActionReplaceSprite(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    Replace(0, Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2));
}

void F_ActionReplaceSound(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    Replace(1, Arg_GetInt32(args, 0), Arg_GetString(args, 1), 0);
}

void F_ActionReplaceBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    Replace(2, Arg_GetInt32(args, 0), Arg_GetString(args, 1), 0);
}

void F_ActionFullscreen(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t mode = Arg_GetInt32(args, 0);
    if (H().fullscreen) H().fullscreen(mode);
}

void F_ActionSnapshot(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const char* file = Arg_GetString(args, 0);
    if (H().snapshot) H().snapshot(file ? file : "");
}

void F_ActionIfQuestion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const std::string text = Shown(&args[0], true);
    const bool yes = H().question && H().question(text.c_str());
    IO_Clear();
    Answer(result, yes);
}

// ---------------------------------------------------------------- CD audio

bool CdPresent() { return H().cdPresent && H().cdPresent(); }

void Cd(const char* command)
{
    if (CdPresent() && H().cdCommand) H().cdCommand(command);
}

void F_ActionCdPlay(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    int32_t first = Arg_GetInt32(args, 0);
    const int32_t last = Arg_GetInt32(args, 1);
    if (!CdPresent() || !H().cdCommand) return;
    H().cdCommand("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    const int32_t tracks = H().cdTrackCount ? H().cdTrackCount() : 0;
    char command[64];
    if (last < tracks) snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
    else snprintf(command, sizeof command, "play cdaudio from %d", first);
    H().cdCommand(command);
}

void F_ActionCdStop(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Cd("stop cdaudio");
}

void F_ActionCdPause(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Cd("pause cdaudio");
}

void F_ActionCdResume(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Cd("play cdaudio");
}

void F_ActionCdPresent(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Answer(result, CdPresent());
}

void F_ActionCdPlaying(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Answer(result, H().cdPlaying && H().cdPlaying());
}

// ---------------------------------------------------------------- particles

constexpr int32_t kSlots = 16;
struct ActionParticles {
    int32_t system = -1;
    int32_t types[kSlots];
    int32_t emitters[kSlots];
};
ActionParticles s_particles;

void EmptySlots()
{
    for (int32_t i = 0; i < kSlots; ++i) s_particles.types[i] = s_particles.emitters[i] = -1;
}

// The system, made on first use; -1 without the particle layer.
int32_t System()
{
    if (s_particles.system < 0 && H().partSystemCreate) s_particles.system = H().partSystemCreate();
    return s_particles.system;
}

// A slot number outside the tables is a run-time error, never an index.
bool SlotNumber(int32_t n, const char* what)
{
    if (n >= 0 && n < kSlots) return true;
    char text[96];
    snprintf(text, sizeof text, "Particle %s number %d is outside 0 to 15.", what, n);
    Fail(text);
    return false;
}

// The type in slot n, made when empty; -1 for a bad number.
int32_t Type(int32_t n)
{
    if (!SlotNumber(n, "type")) return -1;
    System();
    if (s_particles.types[n] < 0 && H().partTypeCreate) s_particles.types[n] = H().partTypeCreate();
    return s_particles.types[n];
}

// The type id in slot n without making one (-1 when empty or bad).
int32_t TypeIn(int32_t n) { return SlotNumber(n, "type") ? s_particles.types[n] : -1; }

void F_ActionPartsystCreate(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const float depth = Arg_GetFloat(args, 0);
    const int32_t ps = System();
    if (ps >= 0 && H().partSystemClear) H().partSystemClear(ps);
    if (ps >= 0 && H().partSystemDepth) H().partSystemDepth(ps, depth);
    EmptySlots();
}

void F_ActionPartsystDestroy(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (s_particles.system >= 0 && H().partSystemDestroy) H().partSystemDestroy(s_particles.system);
    s_particles.system = -1;
}

void F_ActionPartsystClear(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    if (s_particles.system >= 0 && H().partSystemClearParticles) H().partSystemClearParticles(s_particles.system);
}

void F_ActionParttypeCreateOld(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const int32_t shape = Arg_GetInt32(args, 1);
    const float smin = Arg_GetFloat(args, 2), smax = Arg_GetFloat(args, 3);
    const int32_t c1 = Arg_GetInt32(args, 4), c2 = Arg_GetInt32(args, 5);
    if (t < 0) return;
    if (H().partTypeShape) H().partTypeShape(t, shape);
    if (H().partTypeSize) H().partTypeSize(t, smin, smax, 0);
    if (H().partTypeColour) H().partTypeColour(t, true, c1, c2);
}

void F_ActionParttypeCreate(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const int32_t shape = Arg_GetInt32(args, 1), sprite = Arg_GetInt32(args, 2);
    const float smin = Arg_GetFloat(args, 3), smax = Arg_GetFloat(args, 4), increase = Arg_GetFloat(args, 5);
    if (t < 0) return;
    if (H().partTypeShape) H().partTypeShape(t, shape);
    if (H().partTypeSprite) H().partTypeSprite(t, sprite);
    if (H().partTypeSize) H().partTypeSize(t, smin, smax, increase);
}

void F_ActionParttypeColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const bool changing = Arg_GetInt32(args, 1) != 0;
    const int32_t c1 = Arg_GetInt32(args, 2), c2 = Arg_GetInt32(args, 3);
    const float a1 = Arg_GetFloat(args, 4), a2 = Arg_GetFloat(args, 5);
    if (t < 0) return;
    if (H().partTypeColour) H().partTypeColour(t, changing, c1, c2);
    if (H().partTypeAlpha) H().partTypeAlpha(t, a1, a2);
}

void F_ActionParttypeLife(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const int32_t lmin = Arg_GetInt32(args, 1), lmax = Arg_GetInt32(args, 2);
    if (t >= 0 && H().partTypeLife) H().partTypeLife(t, lmin, lmax);
}

void F_ActionParttypeSpeed(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const float smin = Arg_GetFloat(args, 1), smax = Arg_GetFloat(args, 2);
    const float dmin = Arg_GetFloat(args, 3), dmax = Arg_GetFloat(args, 4), friction = Arg_GetFloat(args, 5);
    if (t >= 0 && H().partTypeMotion) H().partTypeMotion(t, smin, smax, dmin, dmax, friction);
}

void F_ActionParttypeGravity(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const float amount = Arg_GetFloat(args, 1), direction = Arg_GetFloat(args, 2);
    if (t >= 0 && H().partTypeGravity) H().partTypeGravity(t, amount, direction);
}

void F_ActionParttypeSecondary(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const int32_t t = Type(Arg_GetInt32(args, 0));
    const int32_t stepType = Arg_GetInt32(args, 1), stepCount = Arg_GetInt32(args, 2);
    const int32_t deathType = Arg_GetInt32(args, 3), deathCount = Arg_GetInt32(args, 4);
    if (t < 0) return;
    const int32_t step = TypeIn(stepType), death = TypeIn(deathType);
    if (H().partTypeSecondary) H().partTypeSecondary(t, step, stepCount, death, deathCount);
}

void F_ActionPartemitCreate(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    const int32_t n = Arg_GetInt32(args, 0), shape = Arg_GetInt32(args, 1);
    const float xmin = Arg_GetFloat(args, 2), xmax = Arg_GetFloat(args, 3);
    const float ymin = Arg_GetFloat(args, 4), ymax = Arg_GetFloat(args, 5);
    if (!SlotNumber(n, "emitter")) return;
    const int32_t ps = System();
    if (ps < 0) return;
    if (s_particles.emitters[n] < 0 && H().partEmitterCreate) s_particles.emitters[n] = H().partEmitterCreate(ps);
    if (s_particles.emitters[n] >= 0 && H().partEmitterRegion)
        H().partEmitterRegion(ps, s_particles.emitters[n], xmin, xmax, ymin, ymax, shape);
}

void F_ActionPartemitDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t n = Arg_GetInt32(args, 0);
    System();
    if (!SlotNumber(n, "emitter") || s_particles.emitters[n] < 0) return;
    if (H().partEmitterDestroy) H().partEmitterDestroy(s_particles.system, s_particles.emitters[n]);
    s_particles.emitters[n] = -1;
}

// burst or stream: the emitter must have been made.
void Emit(const RValue* args, bool burst)
{
    const int32_t n = Arg_GetInt32(args, 0), type = Arg_GetInt32(args, 1), number = Arg_GetInt32(args, 2);
    System();
    if (!SlotNumber(n, "emitter") || !SlotNumber(type, "type")) return;
    if (s_particles.emitters[n] < 0) {
        Fail("The particle emitter must first be created.");
        return;
    }
    auto emit = burst ? H().partEmitterBurst : H().partEmitterStream;
    if (emit) emit(s_particles.system, s_particles.emitters[n], s_particles.types[type], number);
}

void F_ActionPartemitBurst(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    Emit(args, true);
}

void F_ActionPartemitStream(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    Emit(args, false);
}

const ActionRow kMediaRows[] = {
    {"action_sound", F_ActionSound, 2},
    {"action_end_sound", F_ActionEndSound, 1},
    {"action_if_sound", F_ActionIfSound, 1},
    {"action_message", F_ActionMessage, 1},
    {"action_show_info", F_ActionShowInfo, 0},
    {"action_show_video", F_ActionShowVideo, 3},
    {"action_webpage", F_ActionWebpage, 1},
    {"action_replace_sprite", F_ActionReplaceSprite, 3},
    {"action_replace_sound", F_ActionReplaceSound, 2},
    {"action_replace_background", F_ActionReplaceBackground, 2},
    {"action_fullscreen", F_ActionFullscreen, 1},
    {"action_snapshot", F_ActionSnapshot, 1},
    {"action_if_question", F_ActionIfQuestion, 1},
    {"action_draw_score", F_ActionDrawScore, 3},
    {"action_highscore_show", F_ActionHighscoreShow, 11},
    {"action_highscore_clear", F_ActionHighscoreClear, 0},
    {"action_draw_life", F_ActionDrawLife, 3},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3},
    {"action_draw_health", F_ActionDrawHealth, 6},
    {"action_draw_variable", F_ActionDrawVariable, 3},
    {"action_draw_sprite", F_ActionDrawSprite, 4},
    {"action_draw_background", F_ActionDrawBackground, 4},
    {"action_draw_text", F_ActionDrawText, 3},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6},
    {"action_draw_line", F_ActionDrawLine, 4},
    {"action_draw_arrow", F_ActionDrawArrow, 5},
    {"action_color", F_ActionColour, 1},
    {"action_colour", F_ActionColour, 1},
    {"action_font", F_ActionFont, 2},
    {"action_effect", F_ActionEffect, 6},
    {"action_partsyst_create", F_ActionPartsystCreate, 1},
    {"action_partsyst_destroy", F_ActionPartsystDestroy, 0},
    {"action_partsyst_clear", F_ActionPartsystClear, 0},
    {"action_parttype_create_old", F_ActionParttypeCreateOld, 6},
    {"action_parttype_create", F_ActionParttypeCreate, 6},
    {"action_parttype_color", F_ActionParttypeColour, 6},
    {"action_parttype_colour", F_ActionParttypeColour, 6},
    {"action_parttype_life", F_ActionParttypeLife, 3},
    {"action_parttype_speed", F_ActionParttypeSpeed, 6},
    {"action_parttype_gravity", F_ActionParttypeGravity, 3},
    {"action_parttype_secondary", F_ActionParttypeSecondary, 5},
    {"action_partemit_create", F_ActionPartemitCreate, 6},
    {"action_partemit_destroy", F_ActionPartemitDestroy, 1},
    {"action_partemit_burst", F_ActionPartemitBurst, 3},
    {"action_partemit_stream", F_ActionPartemitStream, 3},
    {"action_cd_play", F_ActionCdPlay, 2},
    {"action_cd_stop", F_ActionCdStop, 0},
    {"action_cd_pause", F_ActionCdPause, 0},
    {"action_cd_resume", F_ActionCdResume, 0},
    {"action_cd_present", F_ActionCdPresent, 0},
    {"action_cd_playing", F_ActionCdPlaying, 0},
};
}  // namespace

void Action_SetHooks(const ActionHooks* hooks) { s_hooks = hooks ? *hooks : ActionHooks{}; }
const ActionHooks& Action_Hooks() { return s_hooks; }

const ActionRow* Action_MediaRows(int32_t* count)
{
    *count = static_cast<int32_t>(sizeof kMediaRows / sizeof kMediaRows[0]);
    return kMediaRows;
}

void Action_ResetParticles()
{
    s_particles.system = -1;
    EmptySlots();
}

int32_t Action_ParticleSystem() { return s_particles.system; }
