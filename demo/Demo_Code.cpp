// The demo's compiled game code: the object events of demo.json as native
// routines, in the shape generated game code has. Entry i of the function
// table is CODE entry i of the demo's data file. Built-ins are called through
// the function references and built-in variables read and written through
// the variable references, both bound by the engine when the game loads; the
// controller's own variables live in instance slots 0 and 1, the HUD's in 2.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Demo_Code.h"
#include "Demo_Layout.h"
#include "Demo_Sounds.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "world/Instance.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"

namespace {

// ---- variables: the own-name block (slot i, id i as stored), then the
// built-in variables the events use (-1 until bound).
enum OwnVariable {
    OWN_FRAMES,
    OWN_TONE_B_STARTED,
    OWN_ADDED_FONT,
    OWN_SKELETON_FLAG,
    OWN_PARTICLE_STEPS,
    OWN_AUDIO_STAGE,
    OWN_QUEUE_EVENTS,
    OWN_COUNT
};
enum VariableRef {
    VAR_FRAMES,
    VAR_TONE_B_STARTED,
    VAR_ADDED_FONT,
    VAR_SKELETON_FLAG,
    VAR_PARTICLE_STEPS,
    VAR_AUDIO_STAGE,
    VAR_QUEUE_EVENTS,
    VAR_X,
    VAR_Y,
    VAR_XSTART,
    VAR_YSTART,
    VAR_IMAGE_SPEED,
    VAR_IMAGE_INDEX,
    VAR_SPRITE_INDEX,
    VAR_ROOM_WIDTH,
    VAR_ASYNC_LOAD,
};
CompiledNameRef s_variables[] = {
    {"frames", OWN_FRAMES},
    {"tone_b_started", OWN_TONE_B_STARTED},
    {"added_font", OWN_ADDED_FONT},
    {"skeleton_flag", OWN_SKELETON_FLAG},
    {"particle_steps", OWN_PARTICLE_STEPS},
    {"audio_stage", OWN_AUDIO_STAGE},
    {"queue_events", OWN_QUEUE_EVENTS},
    {"x", -1},
    {"y", -1},
    {"xstart", -1},
    {"ystart", -1},
    {"image_speed", -1},
    {"image_index", -1},
    {"sprite_index", -1},
    {"room_width", -1},
    {"async_load", -1},
    {nullptr, 0},
};

enum FunctionRef {
    FN_DRAW_SELF,
    FN_DRAW_SPRITE,
    FN_DRAW_SPRITE_EXT,
    FN_DRAW_SET_COLOUR,
    FN_MAKE_COLOUR_RGB,
    FN_DRAW_RECTANGLE,
    FN_SCREEN_SAVE,
    FN_GAME_END,
    FN_SHOW_DEBUG_MESSAGE,
    FN_AUDIO_SYSTEM_IS_AVAILABLE,
    FN_AUDIO_FALLOFF_SET_MODEL,
    FN_AUDIO_PLAY_SOUND,
    FN_AUDIO_EMITTER_CREATE,
    FN_AUDIO_EMITTER_POSITION,
    FN_AUDIO_EMITTER_FALLOFF,
    FN_AUDIO_PLAY_SOUND_ON,
    FN_AUDIO_IS_PLAYING,
    FN_DS_MAP_FIND_VALUE,
    FN_GET_TIMER,
    FN_DRAW_SET_FONT,
    FN_DRAW_SET_HALIGN,
    FN_DRAW_SET_VALIGN,
    FN_DRAW_TEXT,
    FN_DRAW_TEXT_TRANSFORMED,
    FN_DRAW_TEXT_COLOUR,
    FN_FONT_ADD,
    FN_FONT_ADD_ENABLE_AA,
    FN_STRING_WIDTH,
    FN_STRING_HEIGHT,
    FN_RANDOM_SET_SEED,
    FN_PART_SYSTEM_CREATE,
    FN_PART_TYPE_CREATE,
    FN_PART_TYPE_SHAPE,
    FN_PART_TYPE_SIZE,
    FN_PART_TYPE_COLOUR1,
    FN_PART_TYPE_LIFE,
    FN_PART_EMITTER_CREATE,
    FN_PART_EMITTER_REGION,
    FN_PART_EMITTER_BURST,
    FN_LAYER_CREATE,
    FN_PART_SYSTEM_LAYER,
    FN_EFFECT_CREATE_ABOVE,
    FN_AUDIO_GROUP_LOAD,
    FN_AUDIO_GROUP_LOAD_PROGRESS,
    FN_BUFFER_CREATE,
    FN_BUFFER_WRITE,
    FN_AUDIO_CREATE_PLAY_QUEUE,
    FN_AUDIO_QUEUE_SOUND,
    FN_WINDOW_HANDLE,
    FN_PHYSICS_PARTICLE_SET_RADIUS,
    FN_PHYSICS_PARTICLE_GROUP_BEGIN,
    FN_PHYSICS_PARTICLE_GROUP_BOX,
    FN_PHYSICS_PARTICLE_GROUP_END,
    FN_PHYSICS_PARTICLE_DRAW,
    FN_LXDEMO_SEED,
    FN_LXDEMO_MIX,
    FN_LXDEMO_JOIN4,
    FN_LXDEMO_SUM16,
    FN_LXDEMO_WINDOW,
    FN_LXDEMO_POST,
    FN_LXDEMO_ACK,
};
CompiledNameRef s_functions[] = {
    {"draw_self", 0},
    {"draw_sprite", 0},
    {"draw_sprite_ext", 0},
    {"draw_set_colour", 0},
    {"make_colour_rgb", 0},
    {"draw_rectangle", 0},
    {"screen_save", 0},
    {"game_end", 0},
    {"show_debug_message", 0},
    {"audio_system_is_available", 0},
    {"audio_falloff_set_model", 0},
    {"audio_play_sound", 0},
    {"audio_emitter_create", 0},
    {"audio_emitter_position", 0},
    {"audio_emitter_falloff", 0},
    {"audio_play_sound_on", 0},
    {"audio_is_playing", 0},
    {"ds_map_find_value", 0},
    {"get_timer", 0},
    {"draw_set_font", 0},
    {"draw_set_halign", 0},
    {"draw_set_valign", 0},
    {"draw_text", 0},
    {"draw_text_transformed", 0},
    {"draw_text_colour", 0},
    {"font_add", 0},
    {"font_add_enable_aa", 0},
    {"string_width", 0},
    {"string_height", 0},
    {"random_set_seed", 0},
    {"part_system_create", 0},
    {"part_type_create", 0},
    {"part_type_shape", 0},
    {"part_type_size", 0},
    {"part_type_colour1", 0},
    {"part_type_life", 0},
    {"part_emitter_create", 0},
    {"part_emitter_region", 0},
    {"part_emitter_burst", 0},
    {"layer_create", 0},
    {"part_system_layer", 0},
    {"effect_create_above", 0},
    {"audio_group_load", 0},
    {"audio_group_load_progress", 0},
    {"buffer_create", 0},
    {"buffer_write", 0},
    {"audio_create_play_queue", 0},
    {"audio_queue_sound", 0},
    {"window_handle", 0},
    {"physics_particle_set_radius", 0},
    {"physics_particle_group_begin", 0},
    {"physics_particle_group_box", 0},
    {"physics_particle_group_end", 0},
    {"physics_particle_draw", 0},
    // The extension package's functions (bound to 500000 + their id).
    {"lxdemo_seed", 0},
    {"lxdemo_mix", 0},
    {"lxdemo_join4", 0},
    {"lxdemo_sum16", 0},
    {"lxdemo_window", 0},
    {"lxdemo_post", 0},
    {"lxdemo_ack", 0},
    {nullptr, 0},
};

// ---- constant operands, made once
struct Constant {
    RValue value;
    explicit Constant(double d) { RValue_InitReal(&value, d); }
    RValue* operator&() { return &value; }
};
Constant k0(0), k1(1), k2(2), kWhite(0xFFFFFF), kNoFont(-1), k90(90);
Constant kFalse(0);
Constant kOrbSpeed(demo::kOrbSpeed), kOrbSwitch(demo::kOrbSwitchDistance);
Constant kOrbScale(demo::kOrbScale);
Constant kShadowSprite(demo::kSpriteShadow);
Constant kHudR(demo::kHud.r), kHudG(demo::kHud.g), kHudB(demo::kHud.b);
Constant kHudX1(demo::kHudX1), kHudY1(demo::kHudY1), kHudX2(demo::kHudX2), kHudY2(demo::kHudY2);
Constant kFirstSaved(demo::kFirstSavedStep), kLastSaved(demo::kLastSavedStep);
Constant kToneA(demo::kSoundToneA), kToneB(demo::kSoundToneB), kToneAStep(demo::kToneAStep);
Constant kFalloffModel(demo::kFalloffModel), kEmitterX(demo::kEmitterX);
Constant kFalloffReference(demo::kFalloffReference), kFalloffMaximum(demo::kFalloffMaximum);
// A colour value as the built-ins take it: red in the low byte.
constexpr double ColourValue(demo::Rgb c) { return double(c.r | (c.g << 8) | (c.b << 16)); }
Constant kTextColour(ColourValue(demo::kTextColour));
Constant kGradientFrom(ColourValue(demo::kGradientFrom)), kGradientTo(ColourValue(demo::kGradientTo));
Constant kFontDemo(demo::kFontDemo), kFontSize(demo::kFontSize), kFirstChar(32), kLastChar(127);
Constant kAlignX(demo::kAlignX), kAlignY0(demo::kAlignY[0]), kAlignY1(demo::kAlignY[1]), kAlignY2(demo::kAlignY[2]);
Constant kTurnX(demo::kTurnX), kTurnY(demo::kTurnY), kBlockX(demo::kBlockX), kBlockY(demo::kBlockY);
Constant kGradientX(demo::kGradientX), kGradientY(demo::kGradientY);
Constant kDefaultX(demo::kDefaultX), kDefaultY(demo::kDefaultY), kAddedX(demo::kAddedX), kAddedY(demo::kAddedY);
Constant kEventColour(double(demo::kEventColour.r | (demo::kEventColour.g << 8) | (demo::kEventColour.b << 16)));
Constant kEventX1(demo::kEventRect.x), kEventY1(demo::kEventRect.y);
Constant kEventX2(demo::kEventRect.x + demo::kEventRect.w - 1), kEventY2(demo::kEventRect.y + demo::kEventRect.h - 1);

constexpr double kEpsilon = 1e-10;

// A temporary of the function: undefined at first, released at the end.
struct Temp {
    RValue value;
    Temp() { RValue_SetUndefined(&value); }
    ~Temp() { RValue_Release(&value); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    RValue* operator&() { return &value; }
};

// A string operand, made for the call.
struct Text : Temp {
    explicit Text(const char* text) { RValue_InitString(&value, text); }
};

void Get(CInstance* self, VariableRef v, RValue* out)
{
    RValue_Release(out);
    Variable_GetValue(self, static_cast<int32_t>(s_variables[v].id), ARRAY_INDEX_NONE, out);
}
void Set(CInstance* self, VariableRef v, RValue* value)
{
    Variable_SetValue(self, static_cast<int32_t>(s_variables[v].id), ARRAY_INDEX_NONE, value);
}
double GetReal(CInstance* self, VariableRef v)
{
    Temp t;
    Get(self, v, &t);
    return RValue_GetReal(&t);
}
void SetReal(CInstance* self, VariableRef v, double d)
{
    Temp t;
    RValue_InitReal(&t.value, d);
    Set(self, v, &t);
}

template <typename... A>
void Call(CInstance* self, CInstance* other, FunctionRef f, RValue* result, A*... args)
{
    RValue* list[] = {args..., nullptr};
    VM_CallBuiltinRef(self, other, result, static_cast<int>(sizeof...(args)), &s_functions[f], list);
}

// string(value) of a built-in's answer: a number, or "undefined" where the
// built-in left the result untouched (as every audio built-in does with
// "-noaudio").
void NumberText(RValue* value, char* out, size_t size)
{
    if ((value->kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED)
        std::snprintf(out, size, "undefined");
    else
        std::snprintf(out, size, "%g", RValue_GetReal(value));
}

// show_debug_message(text): the text is made here with the step's numbers,
// as generated code would concatenate them.
void Print(CInstance* self, CInstance* other, const char* text)
{
    Temp result, message;
    RValue_InitString(&message.value, text);
    Call(self, other, FN_SHOW_DEBUG_MESSAGE, &result, &message);
}

// ---- obj_ship

// The room's physics world takes the place of movement by speed, so the
// ship moves itself in its Step event and its Create event has nothing to set.
void Ship_Create(CInstance*, CInstance*) { ScriptFrameScope frame("lxs_Object_obj_ship_Create_0"); }

void Ship_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_ship_Step_0");
    // if (x >= room_width) x -= room_width;
    Temp x, w;
    Get(self, VAR_X, &x);
    Get(self, VAR_ROOM_WIDTH, &w);
    if (RValue_Compare(&x, &w, kEpsilon, true) >= 0) SetReal(self, VAR_X, RValue_GetReal(&x) - RValue_GetReal(&w));
    // y = ystart + (x - xstart) / 2;
    frame.SetLine(1);
    SetReal(self, VAR_Y, GetReal(self, VAR_YSTART) + (GetReal(self, VAR_X) - GetReal(self, VAR_XSTART)) / 2.0);
    // x += 2;
    frame.SetLine(2);
    SetReal(self, VAR_X, GetReal(self, VAR_X) + demo::kShipSpeed);
}

void Ship_Draw(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_ship_Draw_0");
    // draw_sprite(spr_shadow, 0, x - 8, y + 14);
    Temp result, sx, sy;
    RValue_InitReal(&sx.value, GetReal(self, VAR_X) + demo::kShadowDx);
    RValue_InitReal(&sy.value, GetReal(self, VAR_Y) + demo::kShadowDy);
    Call(self, other, FN_DRAW_SPRITE, &result, &kShadowSprite, &k0, &sx, &sy);
    // draw_self();
    frame.SetLine(1);
    Call(self, other, FN_DRAW_SELF, &result);
}

// ---- obj_orb

void Orb_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_orb_Create_0");
    // image_speed = 0;
    Set(self, VAR_IMAGE_SPEED, &k0);
    // image_index = 1;
    frame.SetLine(1);
    Set(self, VAR_IMAGE_INDEX, &k1);
}

void Orb_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_orb_Step_0");
    // x += 3;
    SetReal(self, VAR_X, GetReal(self, VAR_X) + demo::kOrbSpeed);
    // if (x >= room_width) x -= room_width;
    frame.SetLine(1);
    Temp x, w;
    Get(self, VAR_X, &x);
    Get(self, VAR_ROOM_WIDTH, &w);
    if (RValue_Compare(&x, &w, kEpsilon, true) >= 0) SetReal(self, VAR_X, RValue_GetReal(&x) - RValue_GetReal(&w));
    // if (x - xstart >= 90) image_index = 0;
    frame.SetLine(2);
    Temp gone;
    RValue_InitReal(&gone.value, GetReal(self, VAR_X) - GetReal(self, VAR_XSTART));
    if (RValue_Compare(&gone, &kOrbSwitch, kEpsilon, true) >= 0) Set(self, VAR_IMAGE_INDEX, &k0);
}

void Orb_Draw(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_orb_Draw_0");
    // draw_sprite_ext(sprite_index, image_index, x, y, 2, 2, 0, c_white, 1);
    Temp result, sprite, image, x, y;
    Get(self, VAR_SPRITE_INDEX, &sprite);
    Get(self, VAR_IMAGE_INDEX, &image);
    Get(self, VAR_X, &x);
    Get(self, VAR_Y, &y);
    Call(self, other, FN_DRAW_SPRITE_EXT, &result, &sprite, &image, &x, &y, &kOrbScale, &kOrbScale, &k0, &kWhite,
         &k1);
}

// ---- obj_hud

void Hud_DrawGui(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_hud_Draw_64");
    // draw_set_colour(make_colour_rgb(255, 215, 0));
    Temp result, colour;
    Call(self, other, FN_MAKE_COLOUR_RGB, &colour, &kHudR, &kHudG, &kHudB);
    Call(self, other, FN_DRAW_SET_COLOUR, &result, &colour);
    // draw_rectangle(8, 8, 200, 40, false);
    frame.SetLine(1);
    Call(self, other, FN_DRAW_RECTANGLE, &result, &kHudX1, &kHudY1, &kHudX2, &kHudY2, &kFalse);
    // draw_set_colour(c_white); draw_set_font(fnt_demo);
    frame.SetLine(2);
    Call(self, other, FN_DRAW_SET_COLOUR, &result, &kTextColour);
    Call(self, other, FN_DRAW_SET_FONT, &result, &kFontDemo);
    // One line at one x, left, centred and right aligned.
    // draw_set_halign(fa_left); draw_text(460, 2, "Ludaxis text"); ...
    frame.SetLine(3);
    Text align(demo::kAlignText);
    Call(self, other, FN_DRAW_SET_HALIGN, &result, &k0);
    Call(self, other, FN_DRAW_TEXT, &result, &kAlignX, &kAlignY0, &align);
    Call(self, other, FN_DRAW_SET_HALIGN, &result, &k1);
    Call(self, other, FN_DRAW_TEXT, &result, &kAlignX, &kAlignY1, &align);
    Call(self, other, FN_DRAW_SET_HALIGN, &result, &k2);
    Call(self, other, FN_DRAW_TEXT, &result, &kAlignX, &kAlignY2, &align);
    Call(self, other, FN_DRAW_SET_HALIGN, &result, &k0);
    // draw_text_transformed(612, 400, "Ludaxis text", 1, 1, 90);
    frame.SetLine(4);
    Call(self, other, FN_DRAW_TEXT_TRANSFORMED, &result, &kTurnX, &kTurnY, &align, &k1, &k1, &k90);
    // draw_set_valign(fa_bottom); draw_text(360, 176, "...\n..."); draw_set_valign(fa_top);
    frame.SetLine(5);
    Text block(demo::kBlockText);
    Call(self, other, FN_DRAW_SET_VALIGN, &result, &k2);
    Call(self, other, FN_DRAW_TEXT, &result, &kBlockX, &kBlockY, &block);
    Call(self, other, FN_DRAW_SET_VALIGN, &result, &k0);
    // draw_text_colour(240, 232, "Gradient of colours", c_red, c_lime, c_lime, c_red, 1);
    frame.SetLine(6);
    Text gradient(demo::kGradientText);
    Call(self, other, FN_DRAW_TEXT_COLOUR, &result, &kGradientX, &kGradientY, &gradient, &kGradientFrom, &kGradientTo,
         &kGradientTo, &kGradientFrom, &k1);
    // draw_set_font(-1); draw_text(240, 262, "default font");
    frame.SetLine(7);
    Text plain(demo::kDefaultText);
    Call(self, other, FN_DRAW_SET_FONT, &result, &kNoFont);
    Call(self, other, FN_DRAW_TEXT, &result, &kDefaultX, &kDefaultY, &plain);
    // draw_set_font(added_font); draw_text(240, 452, "font_add DejaVu");
    frame.SetLine(8);
    Text added(demo::kAddedText);
    Call(self, other, FN_DRAW_SET_FONT, &result, self->SlotByIndex(OWN_ADDED_FONT));
    Call(self, other, FN_DRAW_TEXT, &result, &kAddedX, &kAddedY, &added);
}

void Hud_Create(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_hud_Create_0");
    // font_add_enable_aa(false);
    Temp result, font;
    Call(self, other, FN_FONT_ADD_ENABLE_AA, &result, &kFalse);
    // added_font = font_add("DejaVuSans.ttf", 12, false, false, 32, 127);
    frame.SetLine(1);
    Text file(demo::kFontFile);
    Call(self, other, FN_FONT_ADD, &font, &file, &kFontSize, &kFalse, &kFalse, &kFirstChar, &kLastChar);
    RValue* slot = self->SlotByIndex(OWN_ADDED_FONT);
    RValue_Release(slot);
    RValue_InitReal(slot, RValue_GetReal(&font));
    // draw_set_font(added_font);
    // show_debug_message("font_add string_width " + string(string_width(text))
    //     + " string_height " + string(string_height(text)));
    // draw_set_font(-1);
    frame.SetLine(2);
    Text added(demo::kAddedText);
    Temp width, height;
    Call(self, other, FN_DRAW_SET_FONT, &result, slot);
    Call(self, other, FN_STRING_WIDTH, &width, &added);
    Call(self, other, FN_STRING_HEIGHT, &height, &added);
    Call(self, other, FN_DRAW_SET_FONT, &result, &kNoFont);
    char text[96];
    std::snprintf(text, sizeof text, "font_add string_width %g string_height %g", RValue_GetReal(&width),
                  RValue_GetReal(&height));
    Print(self, other, text);
}

// ---- obj_controller: the later sounds, one after another once the tones
// have played, and the calls into the extension package.

Constant kGroupTone(demo::kSoundGroupTone), kOggStream(demo::kSoundOggStream), kOggDecoded(demo::kSoundOggDecoded);
Constant kAudioGroup(demo::kDemoAudioGroup), kTrue(1), kBufferS16(demo::kBufferS16);
Constant kQueueRate(demo::kToneRate), kMono(0), kQueueBytes(demo::kQueueBufferFrames * 2);

// audio_stage: what plays (or is awaited) after the tones.
enum SoundStage {
    STAGE_TONES,
    STAGE_GROUP_LOADING,
    STAGE_GROUP_TONE,
    STAGE_OGG_DECODED,
    STAGE_QUEUE,
    STAGE_OGG_STREAM,
};

double OwnReal(CInstance* self, OwnVariable v) { return RValue_GetReal(self->SlotByIndex(v)); }
void SetOwnReal(CInstance* self, OwnVariable v, double d)
{
    RValue* slot = self->SlotByIndex(v);
    RValue_Release(slot);
    RValue_InitReal(slot, d);
}

// audio_is_playing(sound) == false; with "-noaudio" the answer stays
// undefined, which is not false, so nothing after the tones starts.
bool HasEnded(CInstance* self, CInstance* other, Constant& sound)
{
    Temp playing;
    Call(self, other, FN_AUDIO_IS_PLAYING, &playing, &sound);
    return playing.value.Kind() != VALUE_UNDEFINED && RValue_Compare(&playing.value, &kFalse, kEpsilon, true) == 0;
}

// The value of a key of async_load.
void AsyncValue(CInstance* self, CInstance* other, const char* name, Temp& out)
{
    Temp map, key;
    Get(self, VAR_ASYNC_LOAD, &map);
    RValue_InitString(&key.value, name);
    Call(self, other, FN_DS_MAP_FIND_VALUE, &out, &map, &key);
}

void SoundTour_Create(CInstance* self)
{
    // audio_stage = 0; queue_events = 0;
    SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_TONES);
    SetOwnReal(self, OWN_QUEUE_EVENTS, 0);
}

// var b = buffer_create(frames * 2, buffer_fixed, 1);
// for (var i = 0; i < frames; ++i) buffer_write(b, buffer_s16, tone sample first + i);
double QueueBuffer(CInstance* self, CInstance* other, int first)
{
    Temp buffer, result, sample;
    Call(self, other, FN_BUFFER_CREATE, &buffer, &kQueueBytes, &k0, &k1);
    for (int i = 0; i < demo::kQueueBufferFrames; ++i) {
        RValue_InitReal(&sample.value, demo::ToneSample(demo::kQueueTone, first + i));
        Call(self, other, FN_BUFFER_WRITE, &result, &buffer, &kBufferS16, &sample);
    }
    return RValue_GetReal(&buffer);
}

// The queued tone in two buffers: both queued, then the queue played.
void StartQueue(CInstance* self, CInstance* other)
{
    Temp queue, result, first, second;
    RValue_InitReal(&first.value, QueueBuffer(self, other, 0));
    RValue_InitReal(&second.value, QueueBuffer(self, other, demo::kQueueBufferFrames));
    char text[96];
    std::snprintf(text, sizeof text, demo::kQueueBuffersFormat, RValue_GetReal(&first), RValue_GetReal(&second));
    Print(self, other, text);
    Call(self, other, FN_AUDIO_CREATE_PLAY_QUEUE, &queue, &kBufferS16, &kQueueRate, &kMono);
    Call(self, other, FN_AUDIO_QUEUE_SOUND, &result, &queue, &first, &k0, &kQueueBytes);
    Call(self, other, FN_AUDIO_QUEUE_SOUND, &result, &queue, &second, &k0, &kQueueBytes);
    Call(self, other, FN_AUDIO_PLAY_SOUND, &result, &queue, &k1, &kFalse);
}

// Each stage waits for the sound before it to end: tone B, then the group
// (loaded here, its tone played in Other 72), the decompressed Ogg sound, the
// queue (Other 74 starts the stream after its second buffer).
void SoundTour_Step(CInstance* self, CInstance* other)
{
    const int stage = int(OwnReal(self, OWN_AUDIO_STAGE));
    Temp result;
    if (stage == STAGE_TONES && OwnReal(self, OWN_TONE_B_STARTED) != 0 && HasEnded(self, other, kToneB)) {
        Call(self, other, FN_AUDIO_GROUP_LOAD, &result, &kAudioGroup);
        SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_GROUP_LOADING);
    } else if (stage == STAGE_GROUP_TONE && HasEnded(self, other, kGroupTone)) {
        Call(self, other, FN_AUDIO_PLAY_SOUND, &result, &kOggDecoded, &k1, &kFalse);
        SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_OGG_DECODED);
    } else if (stage == STAGE_OGG_DECODED && HasEnded(self, other, kOggDecoded)) {
        StartQueue(self, other);
        SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_QUEUE);
    }
}

// Other 72 (audio group loaded): show_debug_message("audiogroup_load " +
// string(group_id) + " progress " + string(audio_group_load_progress(group_id)));
// then the group's tone.
void Controller_GroupLoaded(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Other_72");
    Temp group, progress, result;
    AsyncValue(self, other, "group_id", group);
    Call(self, other, FN_AUDIO_GROUP_LOAD_PROGRESS, &progress, &group);
    char text[96];
    std::snprintf(text, sizeof text, demo::kGroupLoadedFormat, RValue_GetReal(&group), RValue_GetReal(&progress));
    Print(self, other, text);
    frame.SetLine(1);
    if (RValue_Compare(&group.value, &kAudioGroup, kEpsilon, true) != 0) return;
    if (int(OwnReal(self, OWN_AUDIO_STAGE)) != STAGE_GROUP_LOADING) return;
    Call(self, other, FN_AUDIO_PLAY_SOUND, &result, &kGroupTone, &k1, &kFalse);
    SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_GROUP_TONE);
}

// Other 74 (a queued buffer played): prints the event; after the second the
// streamed Ogg sound loops to the end of the game.
void Controller_QueuePlayed(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Other_74");
    Temp queue, buffer, shutdown, result;
    AsyncValue(self, other, "queue_id", queue);
    AsyncValue(self, other, "buffer_id", buffer);
    AsyncValue(self, other, "queue_shutdown", shutdown);
    char text[128];
    std::snprintf(text, sizeof text, demo::kQueueEventFormat, RValue_GetReal(&queue), RValue_GetReal(&buffer),
                  RValue_GetReal(&shutdown));
    Print(self, other, text);
    frame.SetLine(1);
    const double events = OwnReal(self, OWN_QUEUE_EVENTS) + 1;
    SetOwnReal(self, OWN_QUEUE_EVENTS, events);
    if (events != 2 || int(OwnReal(self, OWN_AUDIO_STAGE)) != STAGE_QUEUE) return;
    Call(self, other, FN_AUDIO_PLAY_SOUND, &result, &kOggStream, &k1, &kTrue);
    SetOwnReal(self, OWN_AUDIO_STAGE, STAGE_OGG_STREAM);
}

// An extension function, called as compiled code calls one: by its bound id.
void CallExtensionWith(CInstance* self, CInstance* other, FunctionRef f, RValue* result, int argc, RValue** args)
{
    Extension_CallById(self, other, result, argc, static_cast<int32_t>(s_functions[f].id), args);
}
template <typename... A>
void CallExtension(CInstance* self, CInstance* other, FunctionRef f, RValue* result, A*... args)
{
    RValue* list[] = {args..., nullptr};
    CallExtensionWith(self, other, f, result, static_cast<int>(sizeof...(args)), list);
}

// The package's functions, each result feeding the next call:
//   var seed = lxdemo_seed();
//   var mixed = lxdemo_mix(seed, "demo");
//   var joined = lxdemo_join4("lx", string(mixed), "ext", "demo");
//   var sum = lxdemo_sum16(string_length(joined), 1, 2, ..., 15);
//   lxdemo_window(window_handle());
//   lxdemo_post(sum);   // its map comes back in Other 70
void ExtensionTour(CInstance* self, CInstance* other)
{
    Temp seed, mixed, joined, sum, handle, result;
    CallExtension(self, other, FN_LXDEMO_SEED, &seed);
    Text demoText("demo"), lx("lx"), ext("ext");
    CallExtension(self, other, FN_LXDEMO_MIX, &mixed, &seed, &demoText);
    char number[32];
    NumberText(&mixed.value, number, sizeof number);
    Text mixedText(number);
    CallExtension(self, other, FN_LXDEMO_JOIN4, &joined, &lx, &mixedText, &ext, &demoText);
    const char* joinedText = joined.value.Kind() == VALUE_STRING ? RValue_GetStringText(&joined) : nullptr;
    Temp reals[16];
    RValue* list[16];
    for (int i = 0; i < 16; ++i) {
        RValue_InitReal(&reals[i].value, i == 0 ? double(joinedText ? std::strlen(joinedText) : 0) : double(i));
        list[i] = &reals[i].value;
    }
    CallExtensionWith(self, other, FN_LXDEMO_SUM16, &sum, 16, list);
    Call(self, other, FN_WINDOW_HANDLE, &handle);
    CallExtension(self, other, FN_LXDEMO_WINDOW, &result, &handle);
    CallExtension(self, other, FN_LXDEMO_POST, &result, &sum);
}

// Other 70 (the package's map): lxdemo_ack(async_load[? "lxdemo_value"]);
void Controller_ExtensionEvent(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Other_70");
    Temp value, result;
    AsyncValue(self, other, "lxdemo_value", value);
    if (value.value.Kind() == VALUE_UNDEFINED) return;
    CallExtension(self, other, FN_LXDEMO_ACK, &result, &value);
}

// ---- obj_controller

void Controller_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Create_0");
    // frames = 0;
    RValue* slot = self->SlotByIndex(OWN_FRAMES);
    RValue_Release(slot);
    RValue_InitReal(slot, 0);
    // tone_b_started = false;
    RValue* started = self->SlotByIndex(OWN_TONE_B_STARTED);
    RValue_Release(started);
    RValue_InitReal(started, 0);
    // show_debug_message("audio_system_is_available " + string(audio_system_is_available()));
    frame.SetLine(1);
    Temp available, result;
    Call(self, nullptr, FN_AUDIO_SYSTEM_IS_AVAILABLE, &available);
    char number[16], text[64];
    NumberText(&available.value, number, sizeof number);
    std::snprintf(text, sizeof text, "audio_system_is_available %s", number);
    Print(self, nullptr, text);
    // audio_falloff_set_model(audio_falloff_inverse_distance_clamped);
    frame.SetLine(2);
    Call(self, nullptr, FN_AUDIO_FALLOFF_SET_MODEL, &result, &kFalloffModel);
    frame.SetLine(3);
    SoundTour_Create(self);
    frame.SetLine(4);
    ExtensionTour(self, nullptr);
}

void Controller_Step(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Step_0");
    // frames += 1;
    RValue* slot = self->SlotByIndex(OWN_FRAMES);
    const double frames = RValue_GetReal(slot) + 1;
    RValue_Release(slot);
    RValue_InitReal(slot, frames);
    // if (frames == 1) audio_play_sound(snd_tone_a, 1, false);
    // if (!tone_b_started && frames > 1 && audio_is_playing(snd_tone_a) == false) {
    //     tone_b_started = true;
    //     var e = audio_emitter_create();
    //     audio_emitter_position(e, 100, 0, 0);
    //     audio_emitter_falloff(e, 50, 200, 1);
    //     audio_play_sound_on(e, snd_tone_b, false, 1);
    // }
    frame.SetLine(1);
    if (RValue_Compare(slot, &kToneAStep, kEpsilon, true) == 0) {
        Temp result;
        Call(self, other, FN_AUDIO_PLAY_SOUND, &result, &kToneA, &k1, &kFalse);
    }
    RValue* started = self->SlotByIndex(OWN_TONE_B_STARTED);
    bool startB = false;
    if (RValue_GetReal(started) == 0 && RValue_Compare(slot, &kToneAStep, kEpsilon, true) > 0) {
        // With "-noaudio" the answer stays undefined, which is not false.
        Temp playing;
        Call(self, other, FN_AUDIO_IS_PLAYING, &playing, &kToneA);
        startB = playing.value.Kind() != VALUE_UNDEFINED && RValue_Compare(&playing.value, &kFalse, kEpsilon, true) == 0;
    }
    if (startB) {
        RValue_Release(started);
        RValue_InitReal(started, 1);
        Temp emitter, result;
        Call(self, other, FN_AUDIO_EMITTER_CREATE, &emitter);
        Call(self, other, FN_AUDIO_EMITTER_POSITION, &result, &emitter, &kEmitterX, &k0, &k0);
        Call(self, other, FN_AUDIO_EMITTER_FALLOFF, &result, &emitter, &kFalloffReference, &kFalloffMaximum, &k1);
        Call(self, other, FN_AUDIO_PLAY_SOUND_ON, &result, &emitter, &kToneB, &kFalse, &k1);
    }
    SoundTour_Step(self, other);
    // show_debug_message("step " + string(frames) + " time " + string(get_timer())
    //     + " audio_is_playing " + string(audio_is_playing(snd_tone_a)) + " "
    //     + string(audio_is_playing(snd_tone_b)));
    frame.SetLine(2);
    {
        Temp time, a, b;
        Call(self, other, FN_GET_TIMER, &time);
        Call(self, other, FN_AUDIO_IS_PLAYING, &a, &kToneA);
        Call(self, other, FN_AUDIO_IS_PLAYING, &b, &kToneB);
        char textA[16], textB[16], text[128];
        NumberText(&a.value, textA, sizeof textA);
        NumberText(&b.value, textB, sizeof textB);
        std::snprintf(text, sizeof text, "step %g time %.0f audio_is_playing %s %s", frames, RValue_GetReal(&time),
                      textA, textB);
        Print(self, other, text);
    }
    // if (frames > 60) game_end();
    frame.SetLine(3);
    if (RValue_Compare(slot, &kLastSaved, kEpsilon, true) > 0) {
        Temp result;
        Call(self, other, FN_GAME_END, &result);
    }
}

// Draw GUI End: the application surface is already in the window and the
// GUI drawn over it, so what is saved here is the finished frame.
void Controller_DrawGuiEnd(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Draw_75");
    RValue* frames = self->SlotByIndex(OWN_FRAMES);
    Temp result, name;
    // if (frames == 1) screen_save("frame_001.png");
    if (RValue_Compare(frames, &kFirstSaved, kEpsilon, true) == 0) {
        RValue_InitString(&name.value, demo::kFirstFrameFile);
        Call(self, other, FN_SCREEN_SAVE, &result, &name);
    }
    // if (frames == 60) screen_save("frame_060.png");
    frame.SetLine(1);
    if (RValue_Compare(frames, &kLastSaved, kEpsilon, true) == 0) {
        RValue_Release(&name.value);
        RValue_InitString(&name.value, demo::kLastFrameFile);
        Call(self, other, FN_SCREEN_SAVE, &result, &name);
    }
}

// Other 75 (system event): show_debug_message("status event " +
// async_load[? "event_type"] + " " + async_load[? "status"]);
void Controller_System(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_controller_Other_75");
    Temp map, key, type, status;
    Get(self, VAR_ASYNC_LOAD, &map);
    RValue_InitString(&key.value, "event_type");
    Call(self, other, FN_DS_MAP_FIND_VALUE, &type, &map, &key);
    RValue_Release(&key.value);
    RValue_InitString(&key.value, "status");
    Call(self, other, FN_DS_MAP_FIND_VALUE, &status, &map, &key);
    const char* typeText = RValue_GetStringText(&type);
    const char* statusText = RValue_GetStringText(&status);
    char text[160];
    std::snprintf(text, sizeof text, "status event %s %s", typeText ? typeText : "?", statusText ? statusText : "?");
    Print(self, other, text);
}

// ---- obj_skeleton

void Skeleton_Draw(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_skeleton_Draw_0");
    // draw_self();
    Temp result;
    Call(self, other, FN_DRAW_SELF, &result);
    // if (skeleton_flag == true) {
    //     draw_set_colour(make_colour_rgb(255, 128, 0));
    //     draw_rectangle(116, 224, 131, 239, false);
    // }
    frame.SetLine(1);
    const RValue* flag = self->SlotByIndex(OWN_SKELETON_FLAG);
    if (flag->Kind() != VALUE_REAL || RValue_GetReal(flag) == 0) return;
    Call(self, other, FN_DRAW_SET_COLOUR, &result, &kEventColour);
    Call(self, other, FN_DRAW_RECTANGLE, &result, &kEventX1, &kEventY1, &kEventX2, &kEventY2, &kFalse);
}

// Other 59 (animation event): skeleton_flag = true;
void Skeleton_AnimationEvent(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_skeleton_Other_59");
    RValue* flag = self->SlotByIndex(OWN_SKELETON_FLAG);
    RValue_Release(flag);
    RValue_InitReal(flag, 1);
}

// ---- obj_particles

// A type of the shape and colour (speed 0, long life) burst `count` times
// into the room rectangle by an emitter of the system.
void Burst(CInstance* self, RValue* system, double shape, demo::Rgb colour, const demo::Rect& r, int count)
{
    // var t = part_type_create(); part_type_shape(t, shape); part_type_size(t, s, s, 0, 0);
    // part_type_colour1(t, colour); part_type_life(t, 1000, 1000);
    Temp type, emitter, result, shapeValue, size, colourValue, life, x1, x2, y1, y2, number;
    RValue_InitReal(&shapeValue.value, shape);
    RValue_InitReal(&size.value, demo::kParticleSize);
    RValue_InitReal(&colourValue.value, double(colour.r | (colour.g << 8) | (colour.b << 16)));
    RValue_InitReal(&life.value, demo::kParticleLife);
    Call(self, nullptr, FN_PART_TYPE_CREATE, &type);
    Call(self, nullptr, FN_PART_TYPE_SHAPE, &result, &type, &shapeValue);
    Call(self, nullptr, FN_PART_TYPE_SIZE, &result, &type, &size, &size, &k0, &k0);
    Call(self, nullptr, FN_PART_TYPE_COLOUR1, &result, &type, &colourValue);
    Call(self, nullptr, FN_PART_TYPE_LIFE, &result, &type, &life, &life);
    // var e = part_emitter_create(system);
    // part_emitter_region(system, e, x1, x2, y1, y2, ps_shape_rectangle, ps_distr_linear);
    // part_emitter_burst(system, e, t, count);
    RValue_InitReal(&x1.value, r.x);
    RValue_InitReal(&x2.value, r.x + r.w);
    RValue_InitReal(&y1.value, r.y);
    RValue_InitReal(&y2.value, r.y + r.h);
    RValue_InitReal(&number.value, count);
    Call(self, nullptr, FN_PART_EMITTER_CREATE, &emitter, system);
    Call(self, nullptr, FN_PART_EMITTER_REGION, &result, system, &emitter, &x1, &x2, &y1, &y2, &k0, &k0);
    Call(self, nullptr, FN_PART_EMITTER_BURST, &result, system, &emitter, &type, &number);
}

void Particles_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_particles_Create_0");
    // particle_steps = 0; random_set_seed(1234);
    RValue* steps = self->SlotByIndex(OWN_PARTICLE_STEPS);
    RValue_Release(steps);
    RValue_InitReal(steps, 0);
    Temp result, seed, system, layered, depth, layer;
    RValue_InitReal(&seed.value, demo::kParticleSeed);
    Call(self, nullptr, FN_RANDOM_SET_SEED, &result, &seed);
    // Disks burst into their rectangle.
    frame.SetLine(1);
    Call(self, nullptr, FN_PART_SYSTEM_CREATE, &system);
    Burst(self, &system, 1, demo::kBurstColour, demo::kBurstRect, demo::kBurstCount);
    // A second system on a layer between the background and the ground:
    // part_system_layer(ps2, layer_create(750, "Particles_between"));
    frame.SetLine(2);
    Text name("Particles_between");
    RValue_InitReal(&depth.value, demo::kParticleLayerDepth);
    Call(self, nullptr, FN_PART_SYSTEM_CREATE, &layered);
    Call(self, nullptr, FN_LAYER_CREATE, &layer, &depth, &name);
    Call(self, nullptr, FN_PART_SYSTEM_LAYER, &result, &layered, &layer);
    Burst(self, &layered, 2, demo::kLayeredColour, demo::kLayeredRect, demo::kBurstCount);
}

void Particles_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_particles_Step_0");
    // particle_steps += 1;
    RValue* steps = self->SlotByIndex(OWN_PARTICLE_STEPS);
    const double n = RValue_GetReal(steps) + 1;
    RValue_Release(steps);
    RValue_InitReal(steps, n);
    // if (particle_steps == 56) effect_create_above(ef_ring, 696, 234, 0, c_white);
    frame.SetLine(1);
    if (n != demo::kRingStep) return;
    Temp result, x, y, colour;
    RValue_InitReal(&x.value, demo::kRingX);
    RValue_InitReal(&y.value, demo::kRingY);
    RValue_InitReal(&colour.value,
                    double(demo::kRingColour.r | (demo::kRingColour.g << 8) | (demo::kRingColour.b << 16)));
    Call(self, nullptr, FN_EFFECT_CREATE_ABOVE, &result, &k1, &x, &y, &k0, &colour);
}

// ---- obj_fluid

void Fluid_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_fluid_Create_0");
    // physics_particle_set_radius(1.5);
    Temp result, radius;
    RValue_InitReal(&radius.value, demo::kFluidRadius);
    Call(self, nullptr, FN_PHYSICS_PARTICLE_SET_RADIUS, &result, &radius);
    // For each group: physics_particle_group_begin(flags, 0, x, y, 0, 0, 0, 0, colour, 1, 1, 0);
    // physics_particle_group_box(half width, half height); physics_particle_group_end();
    frame.SetLine(1);
    for (const demo::FluidGroup& g : demo::kFluidGroups) {
        Temp flags, x, y, colour, hw, hh, group;
        RValue_InitReal(&flags.value, g.flags);
        RValue_InitReal(&x.value, g.x);
        RValue_InitReal(&y.value, g.y);
        RValue_InitReal(&colour.value, ColourValue(g.colour));
        RValue_InitReal(&hw.value, g.halfWidth);
        RValue_InitReal(&hh.value, g.halfHeight);
        Call(self, nullptr, FN_PHYSICS_PARTICLE_GROUP_BEGIN, &result, &flags, &k0, &x, &y, &k0, &k0, &k0, &k0, &colour,
             &k1, &k1, &k0);
        Call(self, nullptr, FN_PHYSICS_PARTICLE_GROUP_BOX, &result, &hw, &hh);
        Call(self, nullptr, FN_PHYSICS_PARTICLE_GROUP_END, &group);
    }
}

// physics_particle_draw(all flags, every category, spr_dot, 0);
void Fluid_Draw(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_fluid_Draw_0");
    Temp result, mask, sprite;
    RValue_InitReal(&mask.value, double(0xFFFFFFFFu));
    RValue_InitReal(&sprite.value, demo::kSpriteDot);
    Call(self, other, FN_PHYSICS_PARTICLE_DRAW, &result, &mask, &k0, &sprite, &k0);
}

// In CODE order, then the closing entry of two nulls.
const CompiledFunctionEntry s_table[] = {
    {"lxs_Object_obj_ship_Create_0", {.event = Ship_Create}},
    {"lxs_Object_obj_ship_Step_0", {.event = Ship_Step}},
    {"lxs_Object_obj_ship_Draw_0", {.event = Ship_Draw}},
    {"lxs_Object_obj_orb_Create_0", {.event = Orb_Create}},
    {"lxs_Object_obj_orb_Step_0", {.event = Orb_Step}},
    {"lxs_Object_obj_orb_Draw_0", {.event = Orb_Draw}},
    {"lxs_Object_obj_hud_Draw_64", {.event = Hud_DrawGui}},
    {"lxs_Object_obj_controller_Create_0", {.event = Controller_Create}},
    {"lxs_Object_obj_controller_Step_0", {.event = Controller_Step}},
    {"lxs_Object_obj_controller_Draw_75", {.event = Controller_DrawGuiEnd}},
    {"lxs_Object_obj_controller_Other_75", {.event = Controller_System}},
    {"lxs_Object_obj_hud_Create_0", {.event = Hud_Create}},
    {"lxs_Object_obj_skeleton_Draw_0", {.event = Skeleton_Draw}},
    {"lxs_Object_obj_skeleton_Other_59", {.event = Skeleton_AnimationEvent}},
    {"lxs_Object_obj_particles_Create_0", {.event = Particles_Create}},
    {"lxs_Object_obj_particles_Step_0", {.event = Particles_Step}},
    {"lxs_Object_obj_controller_Other_72", {.event = Controller_GroupLoaded}},
    {"lxs_Object_obj_controller_Other_74", {.event = Controller_QueuePlayed}},
    {"lxs_Object_obj_controller_Other_70", {.event = Controller_ExtensionEvent}},
    {"lxs_Object_obj_fluid_Create_0", {.event = Fluid_Create}},
    {"lxs_Object_obj_fluid_Draw_0", {.event = Fluid_Draw}},
    {nullptr, {.routine = nullptr}},
};

}  // namespace

void Demo_FillCompiledCode(CompiledCodeDescriptor* d)
{
    d->gameData = nullptr;
    d->gameDataSize = 0;
    d->globalVariableCount = OWN_COUNT;
    d->instanceVariableCount = OWN_COUNT;
    d->functionCount = static_cast<intptr_t>(sizeof s_table / sizeof s_table[0]) - 1;
    d->variableRefs = s_variables;
    d->functionRefs = s_functions;
    d->functions = s_table;
    d->frameHead = &g_ScriptFrameHead;
}
