// The last blocks of the editor's Draw GUI event, over everything else: the
// message line, the leave curtain, whether the pointer is over the interface
// (so the next step places nothing under it), the first-use hint until a key
// is released once (remembered in the settings file), the back button while
// a sheet is open, and the cursor.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::Lerp;
using play::Own;
using play::SetOwn;
using play::True;

namespace editor {
namespace {

const char kHintText[] =
    "If you have any question about#the editor, you can press#this button to open the menu help!";

bool EmptyText(RValue* v)
{
    const char* text = RValue_GetStringText(v);
    return text && !text[0];
}

void Ease(CInstance* self, OwnName v, double target) { SetOwn(self, v, Lerp(Own(self, v), target, 0.2)); }

void HintText(CInstance* self, double x, double y)
{
    Temp raw(kHintText), text;
    frontend::Frontend_HashToNewline(self, &raw.value, &text.value);
    frontend::Frontend_TextScaled(self, x, y, &text.value, 0.5, 0.5, 0);
}

}  // namespace

void Gui_MessageLine(CInstance* self, const GuiFrame& f)
{
    RValue* tt = Own_Ref(self, OWN_tt);
    if (play::NoValue(tt) || EmptyText(tt)) return;
    Draw_Align(self, 1, 1);
    Draw_Font(self, kFontSmall);
    Draw_Colour(self, kBlack);
    Draw_Alpha(self, 0.6);
    const double w = frontend::Frontend_TextWidth(self, tt);
    Draw_Rect(self, f.W / 2 - w / 2 - 2, f.H / 2 - 10, f.W / 2 + w / 2 + 2, f.H / 2 + 8);
    Draw_Colour(self, kWhite);
    Draw_Alpha(self, 1);
    frontend::Frontend_Text(self, f.W / 2, f.H / 2, tt);
}

void Gui_Curtain(CInstance* self, const GuiFrame& f)
{
    if (True(play::G(OWN_move_to_room))) {
        SetOwn(self, OWN_time, Own(self, OWN_time) - 1);
        if (Own(self, OWN_time) < play::Var(self, VAR_room_speed) * 0.7) {
            Ease(self, OWN_xp1, f.W + 5);
            Ease(self, OWN_xp2, -6);
        }
    } else {
        Ease(self, OWN_xp1, -1);
        Ease(self, OWN_xp2, f.W);
    }
    Draw_Colour(self, 16777215);
    Gui_Rect(self, -1, 0, Own(self, OWN_xp1), f.H / 2);
    Draw_Rect(self, f.W, f.H / 2, Own(self, OWN_xp2), f.H);
}

void Gui_OverInterface(CInstance* self, const GuiFrame& f)
{
    const double x = Own(self, OWN_select_x), y = Own(self, OWN_ymaxsel);
    const bool over = Gui_Inside(self, f.mx, f.my, x, 50, x + 140, y + 5) ||
                      Gui_Inside(self, f.mx, f.my, x + 140, 70, x + 185, 101) ||
                      Gui_Inside(self, f.mx, f.my, f.W - (f.B + 16) * f.M - 3, 0, f.W, 40 * f.M) ||
                      Gui_Inside(self, f.mx, f.my, 0, f.H - 20, 85, f.H);
    SetOwn(self, OWN_cvg2, over ? 1 : 0);
}

// The hint rises 10 pixels as it fades in, with the guide button drawn again
// above the dimmed toolbar; only a key (not a mouse button) dismisses it.
void Gui_Hint(CInstance* self, const GuiFrame& f)
{
    if (True(Own(self, OWN_init_editor))) return;
    const double a = Own(self, OWN_init_al) / 0.7, d = 10 - 10 * a;
    Draw_Alpha(self, a);
    Draw_Font(self, kFontSmall);
    Draw_Align(self, 2, 0);
    HintText(self, f.W - f.G - 15, 75 * f.M + d);
    const double s = f.M * play::OwnElement(self, OWN_interface_bscale, 2);
    Fn(self, FN_draw_sprite_ext, {kSprToolbar, 0, f.W - f.G, 21 * f.M, s, s, 0, kWhite, a});
    Fn(self, FN_draw_sprite, {kSprHintMark, 0, f.W - f.G + 10, 45 + d});
    Draw_Align(self, 1, 1);
    Draw_Text(self, f.W / 2, f.H - 30 + d, "Press any key to continue...");
    if (!True(Fn(self, FN_keyboard_check_released, {kVkAnyKey}))) return;
    SetOwn(self, OWN_init_effect, 1);
    Settings_Write(self, {{"init", 1}});
}

void Gui_BackButton(CInstance* self)
{
    if (!True(Own(self, OWN_settings)) && !True(Own(self, OWN_help))) return;
    Temp on(1), r;
    RValue* args[] = {&on.value};
    lxs_Script_scr_button_back(self, self, &r.value, 1, args);
}

void Gui_Cursor(CInstance* self)
{
    Temp situation(2), frame(Own(self, OWN_cur_sit)), r;
    RValue* args[] = {&situation.value, &frame.value};
    lxs_Script_scr_cursor_sprite(self, self, &r.value, 2, args);
}

}  // namespace editor
