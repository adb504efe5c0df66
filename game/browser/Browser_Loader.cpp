// The level loader (obj_load_lvl, object 34) in the play room: Create reads
// the level's header, Step makes the level's instances from their records a
// batch per step while the view follows them, then fades in, makes the hero
// with the hero record's settings and removes itself; Draw GUI draws the
// loading screen over everything.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_SafeSave.h"
#include "levels/Level_Records.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnArray;

namespace {

constexpr int32_t kSlots = 10;

void SetRunGlobals()
{
    play::SetG(OWN_zoom, 0.5);
    play::SetG(OWN_zm, 0.5);
    play::SetG(OWN_pause, 1);
    play::SetG(OWN_lvl_start, 0);
    play::SetG(OWN_restart, 0);
    play::SetG(OWN_attempts, 1);
}

void SetStart(CInstance* self)
{
    play::SetVar(self, VAR_x, 0);
    play::SetVar(self, VAR_y, 0);
    play::SetVar(self, VAR_image_alpha, 0);
    Temp slots, count(kSlots), zero(0);
    Call(self, self, FN_array_create, &slots.value, &count, &zero);
    Own_Set(self, OWN_timer, &slots.value);
    play::SetOwnPair(self, OWN_pos, 0, 0);
    for (OwnName v : {OWN_obj_nmb, OWN_finished, OWN_load_x}) SetOwn(self, v, 0);
    SetOwn(self, OWN_alph, 1);
    // The batch script reads the default depths of the record types from
    // its caller.
    Temp depths;
    LevelRecord_DefaultDepths(&depths.value);
    Own_Set(self, OWN_dp, &depths.value);
}

// The hero's values until the hero's record is met: all zeros, gravity 1.
void SetHeroValues(CInstance* self)
{
    SetOwn(self, OWN_grav, 1);
    play::SetOwnPair(self, OWN_player_2, 0, 0);
    SetOwn(self, OWN_pant_div_, 0);
    play::SetOwnPair(self, OWN_player_pos, 0, 0);
}

bool NoLevelNamed()
{
    Temp name;
    Global_Get(OWN_level_name, &name.value);
    return levelglue::Text(&name.value).empty();
}

// The header's record count, password and saved flag; a damaged header ends
// the game with its code.
void ReadHeader(CInstance* self)
{
    LevelSave_Recover(levelglue::LevelFolder());
    IniFile ini;
    LevelHeader_Read(levelglue::LevelFolder() + "data.zqd", &ini);
    SetOwn(self, OWN_obj_max, Header_Real(ini, "Controllers", "Obj_nmb", -1));
    const std::string password = Header_Text(ini, "Controllers", "Password", "N/A");
    levelglue::OwnSetText(self, OWN_lvl_pass, password);
    SetOwn(self, OWN_lvl_saved, Header_Real(ini, "Controllers", "Saved", 0));
    if (password == "N/A")
        Page_Fatal(self, "FATAL_ERROR_LVLBUGDECRYPT_01");
    else if (!play::True(Own(self, OWN_lvl_saved)))
        Page_Fatal(self, "FATAL_ERROR_LVLBUGSAVED_01");
}

// The hero at the hero record's place, handed that record's settings.
void MakeHero(CInstance* self)
{
    const double id = play::MakeAtDepth(self, OwnElement(self, OWN_player_pos, 0), OwnElement(self, OWN_player_pos, 1),
                                        -10, kHeroObject);
    if (CInstance* hero = play::ById(id)) {
        Own_Set(hero, OWN_grav, Own_Ref(self, OWN_grav));
        Own_Set(hero, OWN_player_2, Own_Ref(self, OWN_player_2));
        Own_Set(hero, OWN_pant_div, Own_Ref(self, OWN_pant_div_));
    }
    play::Destroy(self);
}

void Closing(CInstance* self)
{
    SetOwn(self, OWN_alph, play::Lerp(Own(self, OWN_alph), 1, 0.2));
    static const char* const kDone[] = {"Hecho", "Done", "Feito"};
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang != frontend::kNoLanguage) play::SetOwnText(self, OWN_txt, kDone[lang]);
    if (Own(self, OWN_alph) > 0.9) MakeHero(self);
}

void Loading(CInstance* self)
{
    SetOwn(self, OWN_alph, play::Lerp(Own(self, OWN_alph), 0, 0.2));
    const double target = Loader_BarTarget(W(), Own(self, OWN_obj_max), Own(self, OWN_obj_nmb));
    SetOwn(self, OWN_load_x, play::Lerp(Own(self, OWN_load_x), target, 0.1));
    Temp n(Own(self, OWN_obj_nmb)), max(Own(self, OWN_obj_max)), saving(0), text;
    RValue* args[] = {&n.value, &max.value, &saving.value};
    lxs_Script_scr_text_load(self, self, &text.value, 3, args);
    Own_Set(self, OWN_txt, &text.value);
}

// The view centred on (x, y), which eases after the newest instance, and
// every deactivated instance inside it woken.
void FollowView(CInstance* self)
{
    play::SetVar(self, VAR_x, play::Lerp(play::Var(self, VAR_x), OwnElement(self, OWN_pos, 0), 0.5));
    play::SetVar(self, VAR_y, play::Lerp(play::Var(self, VAR_y), OwnElement(self, OWN_pos, 1), 0.5));
    const double camera = play::Var(self, VAR_view_camera, 0);
    play::Fn(self, FN_camera_set_view_pos,
             {camera, play::Var(self, VAR_x) - W() / 2, play::Var(self, VAR_y) - H() / 2});
    const double vx = play::Fn(self, FN_camera_get_view_x, {camera});
    const double vy = play::Fn(self, FN_camera_get_view_y, {camera});
    const double vw = play::Fn(self, FN_camera_get_view_width, {camera});
    const double vh = play::Fn(self, FN_camera_get_view_height, {camera});
    play::Fn(self, FN_instance_activate_region, {vx, vy, vw, vh, 1});
}

void SlotZero(CInstance* self)
{
    if (play::Less(Own(self, OWN_obj_nmb), Own(self, OWN_obj_max))) {
        Temp r;
        lxs_Script_scr_create_object(self, self, &r.value, 0, nullptr);
        play::SetOwnElement(self, OWN_timer, 0, 1);
    } else if (play::Same(Own(self, OWN_obj_max), -1)) {
        play::Fn(self, FN_room_goto, {kMenuRoom});
    } else {
        SetOwn(self, OWN_finished, 1);
    }
}

void Countdowns(CInstance* self)
{
    for (int32_t i = 0; i < kSlots; ++i) {
        const double left = OwnElement(self, OWN_timer, i);
        if (!(left > kEpsilon)) continue;
        play::SetOwnElement(self, OWN_timer, i, left - 1);
        if (left - 1 <= kEpsilon && i == 0) SlotZero(self);
    }
}

void DrawWarning(CInstance* self, double cx)
{
    const std::string warning = Loader_Warning(self, play::Var(self, VAR_delta_time));
    if (warning.empty()) return;
    play::Fn(self, FN_draw_set_valign, {0});
    Temp text(warning.c_str());
    frontend::Frontend_TextScaled(self, cx, 5, &text.value, 0.5, 0.5, 0);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_load_lvl)

void lxs_Object_obj_load_lvl_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_load_lvl_Create_0");
    SetRunGlobals();
    SetStart(self);
    frame.SetLine(1);
    if (!NoLevelNamed()) {
        ReadHeader(self);
    } else {
        SetOwn(self, OWN_obj_max, -1);
        play::Fn(self, FN_room_goto, {kMenuRoom});
    }
    frame.SetLine(2);
    SetHeroValues(self);
    play::SetOwnElement(self, OWN_timer, 0, 5);
}

void lxs_Object_obj_load_lvl_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_load_lvl_Step_0");
    if (play::True(Own(self, OWN_finished)))
        Closing(self);
    else
        Loading(self);
    frame.SetLine(1);
    FollowView(self);
    frame.SetLine(2);
    Countdowns(self);
}

void lxs_Object_obj_load_lvl_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_load_lvl_Draw_64");
    const double w = W(), h = H(), cx = w / 2, cy = h / 2;
    play::DrawColour(self, kBlack);
    play::DrawAlpha(self, 0.8);
    play::Fn(self, FN_draw_rectangle, {0, 0, w, h, 0});
    play::DrawAlpha(self, 1);
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_sprite_ext, {kEmblemSprite, 0, cx, cy, 1.5, 1.5, 0, -1, 1});
    frame.SetLine(1);
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_valign, {2});
    frontend::Frontend_Text(self, cx, h - 12, Own_Ref(self, OWN_txt));
    DrawWarning(self, cx);
    frame.SetLine(2);
    play::Fn(self, FN_draw_rectangle, {5, h - 10, Own(self, OWN_load_x) + 5, h - 5, 0});
    if (Own(self, OWN_alph) > 0) {
        play::DrawColour(self, kWhite);
        play::DrawAlpha(self, Own(self, OWN_alph));
        play::Fn(self, FN_draw_rectangle, {0, 0, w, h, 0});
    }
    frontend::Frontend_ResetText(self);
    play::DrawAlpha(self, 1);
}
