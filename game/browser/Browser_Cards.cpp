// The in-room level cards (obj_level_selector, object 47): one card per
// level folder, made by the folder scan of the room's creation code. A card
// waits, staggered by its place in the list, reads its level's header and
// size on its own, then shows the name and a line of facts, lit under the
// pointer while the "+" button allows it. Cards outside the view draw
// nothing.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_SafeSave.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::SetOwn;

namespace {

std::string HeaderPath(CInstance* self)
{
    return levelglue::UsersFolder() + levelglue::Text(Own_Ref(self, OWN_file)) + "data.zqd";
}

void SetText(CInstance* self, OwnName v, const std::string& text) { levelglue::OwnSetText(self, v, text); }

double Right() { return play::G(OWN_x_camera) + W(); }

// The facts line: size, date, verification, version and mode.
std::string FactsLine(CInstance* self)
{
    static const char* const kVerified[] = {" | Verificado | ", " | Verified | ", " | Verificado | "};
    static const char* const kUnverified[] = {" | No verificado | ", " | Unverified | ", " | Não verificado | "};
    static const char* const kMulti[] = {" | Multijugador", " | Multiplayer", " | Multijogador"};
    static const char* const kSolo[] = {" | Solitario", " | Solo", " | Solo"};
    const frontend::Language lang = frontend::CurrentLanguage();
    std::string verify, mode;
    if (lang != frontend::kNoLanguage) {
        verify = play::True(Own(self, OWN_lvl_verify)) ? kVerified[lang] : kUnverified[lang];
        mode = play::True(Own(self, OWN_lvl_pant_div)) ? kMulti[lang] : kSolo[lang];
    }
    return levelglue::Text(Own_Ref(self, OWN_lvl_size)) + " | " + levelglue::Text(Own_Ref(self, OWN_lvl_date)) +
           verify + levelglue::Text(Own_Ref(self, OWN_lvl_lx_version)) + mode;
}

// A text drawn at (x, y), shrunk to the card's inner width when wider.
void FittedText(CInstance* self, double y, RValue* text)
{
    const double x = play::Var(self, VAR_x);
    const double room = play::PointDistance(self, x + 10, 0, Right() - 60, 0);
    const double s = play::Clamp(room / frontend::Frontend_TextWidth(self, text), 0, 1);
    frontend::Frontend_TextScaled(self, x + 10, y, text, s, s, 0);
}

void DrawReady(CInstance* self)
{
    const double y = play::Var(self, VAR_y);
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    play::Fn(self, FN_draw_set_halign, {0});
    play::Fn(self, FN_draw_set_valign, {1});
    Temp name;
    Call(self, self, FN_string, &name.value, Own_Ref(self, OWN_lvl_name));
    FittedText(self, y + 16, &name.value);
    play::Fn(self, FN_draw_set_valign, {2});
    Temp line(FactsLine(self).c_str());
    FittedText(self, y + 55, &line.value);
}

void DrawWaiting(CInstance* self)
{
    const double x = play::Var(self, VAR_x), y = play::Var(self, VAR_y), right = Right();
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_valign, {1});
    Temp state;
    Call(self, self, FN_string, &state.value, Own_Ref(self, OWN_state));
    frontend::Frontend_TextScaled(self, play::Lerp(x, right - 50, 0.5), y + 30, &state.value, 2, 2, 0);
    if (!(Own(self, OWN_a) < Own(self, OWN_af))) return;
    SetOwn(self, OWN_a, Own(self, OWN_a) + 1);
    const double length = Own(self, OWN_a) * play::PointDistance(self, x + 6, y, right - 56, y) / Own(self, OWN_af);
    play::Fn(self, FN_draw_rectangle, {x + 6, y + 49, x + 6 + length, y + 54, 0});
}

}  // namespace

namespace browser {

bool Card_InView(double top, double viewTop, double viewHeight)
{
    auto inside = [&](double edge) { return edge > viewTop && edge < viewTop + viewHeight; };
    return inside(top) || inside(top + 60);
}

}  // namespace browser

LX_GAMEPLAY_PRECREATE(obj_level_selector)

void lxs_Object_obj_level_selector_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Create_0");
    play::SetVar(self, VAR_x, play::G(OWN_x_camera) + 50);
    play::SetVar(self, VAR_y, play::G(OWN_y_camera) + 20);
    play::SetVar(self, VAR_depth, 2);
    SetOwn(self, OWN_pos, 0);
    SetText(self, OWN_file, "Unknown.zql");
    SetText(self, OWN_lvl_name, "Unknown");
    SetText(self, OWN_lvl_size, "Calculating...");
    SetText(self, OWN_lvl_date, "");
    SetOwn(self, OWN_lvl_verify, 0);
    SetText(self, OWN_lvl_lx_version, kGameVersion);
    SetOwn(self, OWN_lvl_pant_div, 0);
    SetOwn(self, OWN_lvl_saved, 1);
    SetOwn(self, OWN_t, 1);
    for (OwnName v : {OWN_a, OWN_af, OWN_final_size, OWN_al, OWN_searched}) SetOwn(self, v, 0);
    SetOwn(self, OWN_b, 1);
    static const char* const kLoading[] = {"Cargando...", "Loading...", "Carregando..."};
    const frontend::Language lang = frontend::CurrentLanguage();
    SetText(self, OWN_state, lang == frontend::kNoLanguage ? "" : kLoading[lang]);
    play::SetAlarm(self, 2, 5);
}

void lxs_Object_obj_level_selector_Alarm_2(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Alarm_2");
    const double wait = Own(self, OWN_t) + 15;
    play::SetAlarm(self, 3, wait);
    SetOwn(self, OWN_af, wait);
    play::SetVar(self, VAR_x, play::G(OWN_x_camera) + 50);
    play::SetVar(self, VAR_y, play::G(OWN_y_camera) + 20 + 70 * Own(self, OWN_pos));
}

void lxs_Object_obj_level_selector_Alarm_3(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Alarm_3");
    LevelSave_Recover(levelglue::UsersFolder() + levelglue::Text(Own_Ref(self, OWN_file)));
    IniFile ini;
    const bool loaded = LevelHeader_Read(HeaderPath(self), &ini);
    SetText(self, OWN_lvl_name,
            Level_BoundedText(Level_FromBase64(Header_Text(ini, "Data", "Name", "FATAL_READELVL_ERROR_1")), kNewNameCap));
    SetText(self, OWN_lvl_date,
            Level_BoundedText(Header_Text(ini, "Data", "Date", levelglue::Today(self).c_str()), kNewNameCap));
    SetOwn(self, OWN_lvl_pant_div, Header_Real(ini, "Data", "Pant_div", 0));
    SetOwn(self, OWN_final_size, Header_Real(ini, "Data", "Level_size", -1));
    SetOwn(self, OWN_lvl_verify, Header_Real(ini, "Controllers", "Verify", 0));
    SetText(self, OWN_lvl_lx_version, Header_Text(ini, "Controllers", "LX_version", kGameVersion));
    SetOwn(self, OWN_lvl_saved, Header_Real(ini, "Controllers", "Saved", 0));
    // A damaged header shows as a level that cannot be opened (see the scan).
    if (!loaded || !LevelHeader_Damage(ini).empty()) {
        SetText(self, OWN_lvl_lx_version, kGameVersion);
        SetOwn(self, OWN_final_size, -1);
        SetOwn(self, OWN_lvl_verify, 0);
        SetOwn(self, OWN_lvl_saved, 0);
    }
    play::SetAlarm(self, 0, 2);
}

void lxs_Object_obj_level_selector_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Alarm_0");
    const double stored = Own(self, OWN_final_size);
    if (play::Same(stored, -1)) {
        SetText(self, OWN_lvl_size, "FATAL_ERROR_FSIZE1");
    } else {
        const double bytes = stored + static_cast<double>(Level_FileSize(HeaderPath(self)));
        SetText(self, OWN_lvl_size, Card_SizeText(self, bytes));
    }
    SetOwn(self, OWN_searched, 1);
}

void lxs_Object_obj_level_selector_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Step_0");
    const double x = play::G(OWN_x_camera) + 50, y = play::Var(self, VAR_y);
    play::SetVar(self, VAR_x, x);
    const bool lit = Inside(self, play::G(OWN_mouseX), play::G(OWN_mouseY), x, y, Right() - 50, y + 60) &&
                     play::True(Own(self, OWN_b)) && play::True(Own(self, OWN_searched));
    SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), lit ? 0.4 : 0, 0.3));
}

void lxs_Object_obj_level_selector_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_selector_Draw_0");
    const double x = play::Var(self, VAR_x), y = play::Var(self, VAR_y), right = Right();
    if (!Card_InView(y, play::G(OWN_y_camera), H())) return;
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_rectangle, {x, y, right - 50, y + 60, 0});
    play::DrawColour(self, kBlack);
    play::Fn(self, FN_draw_rectangle, {x + 5, y + 5, right - 55, y + 55, 0});
    play::DrawColour(self, kWhite);
    play::DrawAlpha(self, Own(self, OWN_al));
    play::Fn(self, FN_draw_rectangle, {x, y, right - 50, y + 60, 0});
    play::DrawAlpha(self, 1);
    frame.SetLine(1);
    if (play::True(Own(self, OWN_searched)))
        DrawReady(self);
    else
        DrawWaiting(self);
    frontend::Frontend_ResetText(self);
}

// The in-room list: one card per level folder (and the slider of a long
// list), made once the room's instances exist.
void lxs_Room_rm_levels_Create(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Room_rm_levels_Create");
    Temp r;
    lxs_Script_scr_search_editor_levels(self, other, &r.value, 0, nullptr);
}
