// The selected level page's Draw GUI event: the four page buttons (whose
// hover and press animation runs here, in the drawing pass), the name box
// and the renaming, the info line, the dark layer with the delete dialog,
// and the shared back button on top.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::OwnElement;
using play::SetOwn;

namespace {

constexpr int32_t kFolderSearch = 16;
constexpr double kRed = 0x0000FF;

double NameScale() { return play::Clamp(W() * 0.5 / 280, 0, 1); }

struct PageButton {
    double frame, cx, cy, extra, blend;
    double x1, y1, x2, y2;
};

// Play, edit, corner, delete: frame, centre, scale added, blend, hit box.
PageButton ButtonOf(int k)
{
    const double w = W(), cx = w / 2, cy = H() / 2;
    switch (k) {
    case 0: return {2, cx - 48, cy + 32, 0.3, kWhite, cx - 80, cy, cx - 16, cy + 64};
    case 1: return {1, cx + 48, cy + 32, 0.3, kWhite, cx + 16, cy, cx + 80, cy + 64};
    case 2: return {4, w - 32, 32, 0, kDarkGrey, w - 60, 0, w, 60};
    default: return {3, w - 32, 92, 0, kWhite, w - 60, 64, w, 124};
    }
}

void Leave(CInstance* self, int alarm)
{
    play::SetAlarm(self, alarm, play::Var(self, VAR_room_speed) * 0.6);
    play::SetG(OWN_move_to_room, 1);
}

void ButtonAction(CInstance* self, int k)
{
    static const int kAlarms[] = {1, 0, 3};
    if (k < 3) return Leave(self, kAlarms[k]);
    SetOwn(self, OWN_dlt_lvl, 1);
    SetOwn(self, OWN_anim, 1);
}

void Button(CInstance* self, const frontend::Mouse& m, int k, bool active)
{
    const PageButton b = ButtonOf(k);
    const double size = OwnElement(self, OWN_bnt_size, k);
    play::Fn(self, FN_draw_sprite_ext, {kButtonSprite, b.frame, b.cx, b.cy, size + b.extra, size + b.extra, 0,
                                        b.blend, 1});
    if (!Inside(self, m.x, m.y, b.x1, b.y1, b.x2, b.y2) || active) {
        play::SetOwnElement(self, OWN_bnt_size, k, play::Lerp(size, 0.8, 0.3));
        return;
    }
    play::SetOwnElement(self, OWN_bnt_size, k, play::Lerp(size, m.held ? 1 : 0.8, 0.3));
    if (m.released) ButtonAction(self, k);
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Stores the name in the header and shows what the header then holds. Once
// the level is gone nothing is written: no folder or header is made again.
void StoreName(CInstance* self)
{
    const std::string path = levelglue::Text(Own_Ref(self, OWN_lvl_file)) + "data.zqd";
    IniFile ini;
    if (!FileSystem_Exists(path.c_str()) || !LevelHeader_Read(path, &ini)) return;
    std::string name = levelglue::Text(Own_Ref(self, OWN_lvl_name));
    if (Blank(name)) name = "Unnamed";
    ini.Write("Data", "Name", Level_Base64(name).c_str());
    const char* stored = LevelHeader_Write(path, &ini) ? ini.ReadText("Data", "Name", "FATAL_ERROR_CHGNAME_01")
                                                       : "FATAL_ERROR_CHGNAME_01";
    levelglue::OwnSetText(self, OWN_lvl_name, Level_FromBase64(stored));
}

std::string VerifyLabel(bool verified)
{
    static const char* const kYes[] = {" | Verificado", " | Verified", " | Verificado"};
    static const char* const kNo[] = {" | No verificado", " | Unverified", " | Não verificado"};
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang == frontend::kNoLanguage) return "";
    return verified ? kYes[lang] : kNo[lang];
}

void DialogButton(CInstance* self, const frontend::Mouse& m, double side, bool confirm)
{
    const double cx = W() / 2, cy = H() / 2, sz = Own(self, OWN_sz);
    const double x1 = side < 0 ? cx - 140 : cx + 5, x2 = side < 0 ? cx - 5 : cx + 140;
    const bool over = Page_InsideGui(self, m.x, m.y, x1, cy + 23, x2, cy + 43) && play::True(Own(self, OWN_dlt_lvl));
    play::DrawColour(self, over ? kHover : kIdle);
    const double sx1 = side < 0 ? cx - 140 * sz : cx + 5 * sz, sx2 = side < 0 ? cx - 5 * sz : cx + 140 * sz;
    play::Fn(self, FN_draw_rectangle, {sx1, cy + 23 * sz, sx2, cy + 43 * sz, 0});
    if (!over || !m.released) return;
    if (!confirm) return SetOwn(self, OWN_anim, 0);
    const std::string mask = levelglue::Text(Own_Ref(self, OWN_lvl_file)) + "Level\\*.zqol";
    const char* first = FileFind_First(mask.c_str(), kFolderSearch);
    play::SetOwnText(self, OWN_file_to_delete, first ? first : "");
    SetOwn(self, OWN_deleting, 1);
    play::SetOwnElement(self, OWN_timer, 0, 2);
}

void DialogText(CInstance* self, double x, double y, RValue* text)
{
    const double sz = Own(self, OWN_sz);
    frontend::Frontend_TextScaled(self, x, y, text, sz, sz, 0);
}

void UiTextAt(CInstance* self, double x, double y, int32_t message)
{
    Temp text;
    UiText(message, &text.value);
    DialogText(self, x, y, &text.value);
}

void DialogTexts(CInstance* self)
{
    const double cx = W() / 2, cy = H() / 2, sz = Own(self, OWN_sz);
    if (!play::True(Own(self, OWN_deleting))) {
        UiTextAt(self, cx, cy, 44);
        UiTextAt(self, cx + 72.5 * sz, cy + 34 * sz, 45);
        UiTextAt(self, cx - 72.5 * sz, cy + 34 * sz, 39);
        return;
    }
    std::string line;
    if (!levelglue::Text(Own_Ref(self, OWN_file_to_delete)).empty()) {
        Temp message;
        UiText(112, &message.value);
        line = Printed(self, Own(self, OWN_files_deleted)) + levelglue::Text(&message.value);
    } else {
        static const char* const kDone[] = {"Hecho", "Done", "Feito"};
        const frontend::Language lang = frontend::CurrentLanguage();
        if (lang == frontend::kNoLanguage) return;
        line = kDone[lang];
    }
    Temp text(line.c_str());
    DialogText(self, cx, cy, &text.value);
}

}  // namespace

namespace browser {

bool Page_InsideGui(CInstance* self, double px, double py, double x1, double y1, double x2, double y2)
{
    Temp a(px), b(py), c(x1), d(y1), e(x2), f(y2), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &d.value, &e.value, &f.value};
    lxs_Script_point_in_rectangle_to_gui(self, self, &r.value, 6, args);
    return Truthy(&r.value);
}

void PageDraw_Buttons(CInstance* self, const frontend::Mouse& m)
{
    const bool active = play::True(Own(self, OWN_dlt_lvl)) || play::True(Own(self, OWN_deleting)) ||
                        play::True(play::G(OWN_move_to_room));
    SetOwn(self, OWN_active, active ? 1 : 0);
    for (int k = 0; k < 4; ++k) Button(self, m, k, active);
}

void PageDraw_NameBox(CInstance* self, const frontend::Mouse& m)
{
    const double s = NameScale(), cx = W() / 2;
    const bool editing = play::True(Own(self, OWN_lvl_change_name));
    play::DrawColour(self, editing ? kRed : kWhite);
    play::Fn(self, FN_draw_rectangle, {cx - 140 * s, 30 * s, cx + 140 * s, 80 * s, 0});
    play::DrawColour(self, kBlack);
    play::Fn(self, FN_draw_rectangle, {cx - 135 * s, 35 * s, cx + 135 * s, 75 * s, 0});
    if (m.released) {
        const bool inside = Page_InsideGui(self, m.x, m.y, cx - 140 * s, 30 * s, cx + 140 * s, 80 * s);
        SetOwn(self, OWN_lvl_change_name, inside ? 1 : 0);
        if (inside)
            SetTyped(self, Own_Ref(self, OWN_lvl_name));
        else
            StoreName(self);
    }
    if (play::True(Own(self, OWN_lvl_change_name))) {
        Temp typed;
        Builtin_Get(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &typed.value);
        Own_Set(self, OWN_lvl_name, &typed.value);
    }
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_valign, {1});
    play::DrawColour(self, kWhite);
    frontend::Frontend_TextScaled(self, cx, 55 * s, Own_Ref(self, OWN_lvl_name), 1.4 * s, 1.4 * s, 0);
}

void PageDraw_Info(CInstance* self)
{
    const std::string line = "User: " + levelglue::Text(Own_Ref(self, OWN_lvl_user)) +
                             " | ID: " + levelglue::Text(Own_Ref(self, OWN_lvl_id)) +
                             VerifyLabel(play::True(Own(self, OWN_lvl_verify))) +
                             " | Attempts: " + Printed(self, Own(self, OWN_lvl_attempts));
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_valign, {2});
    play::DrawColour(self, kWhite);
    play::DrawAlpha(self, 1);
    Temp text(line.c_str());
    const double q = play::Clamp((W() - 10) / frontend::Frontend_TextWidth(self, &text.value), 0, 1);
    frontend::Frontend_TextScaled(self, W() / 2, H() - 5, &text.value, q, q, 0);
}

void PageDraw_DeleteDialog(CInstance* self, const frontend::Mouse& m)
{
    const double cx = W() / 2, cy = H() / 2, sz = Own(self, OWN_sz);
    play::DrawAlpha(self, 1);
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_rectangle, {cx - 150 * sz, cy - 30 * sz, cx + 150 * sz, cy + 50 * sz, 0});
    play::DrawColour(self, kBlack);
    play::Fn(self, FN_draw_rectangle, {cx - 145 * sz, cy - 25 * sz, cx + 145 * sz, cy + 45 * sz, 0});
    if (!play::True(Own(self, OWN_deleting))) {
        DialogButton(self, m, -1, false);
        DialogButton(self, m, 1, true);
    }
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    play::Fn(self, FN_draw_set_valign, {1});
    DialogTexts(self);
}

}  // namespace browser

void lxs_Object_obj_level_interface_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Draw_64");
    const frontend::Mouse m = frontend::Mouse_Read(self);
    PageDraw_Buttons(self, m);
    frame.SetLine(1);
    PageDraw_NameBox(self, m);
    PageDraw_Info(self);
    frame.SetLine(2);
    play::DrawColour(self, kBlack);
    play::DrawAlpha(self, Own(self, OWN_al));
    play::Fn(self, FN_draw_rectangle, {0, 0, W(), H(), 0});
    if (Own(self, OWN_sz) > 0.1 && play::True(Own(self, OWN_dlt_lvl))) PageDraw_DeleteDialog(self, m);
    frontend::Frontend_ResetText(self);
    frame.SetLine(3);
    play::DrawAlpha(self, 1);
    Temp live(play::True(Own(self, OWN_dlt_lvl)) ? 0 : 1), offset(2), r;
    RValue* args[] = {&live.value, &offset.value};
    lxs_Script_scr_button_back(self, self, &r.value, 2, args);
}
