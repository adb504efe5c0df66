// The in-room list's "+" button (obj_new_level, object 45) and the dialog it
// opens: the button keeps to the view's lower right corner (left of the
// slider's strip when the list overflows), switches the cards' highlight off
// while it is pointed at or its dialog is open, and the dialog names a new
// level, made 0.6 seconds after Create, when the room starts again.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Glue.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::SetOwn;

namespace {

constexpr int32_t kSlots = 10;
constexpr double kEscape = 27, kNoone = -4;

double Cards(CInstance* self) { return play::Fn(self, FN_instance_number, {kCardObject}); }

bool PointedAt(CInstance* self)
{
    const double id = play::Var(self, VAR_id);
    const double hit = play::Fn(self, FN_collision_point, {play::G(OWN_mouseX), play::G(OWN_mouseY), id, 0, 0});
    return !play::Same(hit, kNoone);
}

void PlaceButton(CInstance* self, double cards)
{
    play::SetVar(self, VAR_x, play::G(OWN_x_camera) + W() - NewLevel_RightGap(cards, H()));
    play::SetVar(self, VAR_y, play::G(OWN_y_camera) + H() - 29);
}

void EaseDialog(CInstance* self)
{
    if (!play::True(Own(self, OWN_new_level))) {
        SetOwn(self, OWN_sz, play::Lerp(Own(self, OWN_sz), 0, 0.4));
        SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), 0, 0.4));
        return;
    }
    Spring s{Own(self, OWN_sz), Own(self, OWN_sp), Own(self, OWN_desp)};
    s.Step();
    SetOwn(self, OWN_desp, s.distance);
    SetOwn(self, OWN_sp, s.speed);
    SetOwn(self, OWN_sz, s.size);
    SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), 0.6, 0.4));
}

// Every card's `b`: the highlight is off under the button and while the
// dialog is open, and in the slider's strip when the list overflows.
void GateCards(CInstance* self, double cards, bool pointed)
{
    const bool allowed = !play::True(Own(self, OWN_new_level)) && !pointed &&
                         NewLevel_HighlightAllowed(cards, H(), play::Fn(self, FN_device_mouse_x_to_gui, {0}), W());
    for (int32_t i = 0; i < static_cast<int32_t>(cards); ++i)
        if (CInstance* card = play::ById(play::Fn(self, FN_instance_find, {kCardObject, double(i)})))
            Own_SetReal(card, OWN_b, allowed ? 1 : 0);
}

void Press(CInstance* self, bool pointed)
{
    const double size = Own(self, OWN_size);
    if (play::True(Own(self, OWN_new_level))) {
        SetOwn(self, OWN_size, play::Lerp(size, 1, 0.4));
        if (!play::True(play::Fn(self, FN_keyboard_check_pressed, {kEscape}))) return;
        SetOwn(self, OWN_new_level, 0);
        SetOwn(self, OWN_new_level_write, 0);
        return;
    }
    if (pointed && play::True(play::Fn(self, FN_mouse_check_button, {1}))) {
        SetOwn(self, OWN_size, play::Lerp(size, 1.2, 0.4));
    } else if (pointed && play::True(play::Fn(self, FN_mouse_check_button_released, {1}))) {
        SetOwn(self, OWN_new_level, 1);
    } else {
        SetOwn(self, OWN_size, play::Lerp(size, 1, 0.4));
    }
}

void CreateLevel(CInstance* self)
{
    Temp r;
    RValue* args[] = {Own_Ref(self, OWN_lvl_name)};
    lxs_Script_scr_create_level(self, self, &r.value, 1, args);
    play::Fn(self, FN_room_restart, {});
}

void Countdowns(CInstance* self)
{
    for (int32_t i = 0; i < kSlots; ++i) {
        const double left = play::OwnElement(self, OWN_timer, i);
        if (!(left > kEpsilon)) continue;
        play::SetOwnElement(self, OWN_timer, i, left - 1);
        if (left - 1 <= kEpsilon && i == 0) CreateLevel(self);
    }
}

// ---------------------------------------------------------------- dialog

void Typing(CInstance* self, const frontend::Mouse& m, double cx, double cy)
{
    if (m.released)
        SetOwn(self, OWN_new_level_write, Page_InsideGui(self, m.x, m.y, cx - 120, cy - 10, cx + 120, cy + 10) ? 1 : 0);
    if (!play::True(Own(self, OWN_new_level_write))) return SetTyped(self, Own_Ref(self, OWN_lvl_name));
    Temp typed, from(0), count(kNewNameCap), cut;
    Builtin_Get(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &typed.value);
    Call(self, self, FN_string_copy, &cut.value, &typed.value, &from, &count);
    Own_Set(self, OWN_lvl_name, &cut.value);
}

void Rect(CInstance* self, double colour, double x1, double y1, double x2, double y2)
{
    play::DrawColour(self, colour);
    play::Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
}

// Cancel (side -1) or Create (side 1): lit under the pointer while the
// dialog is open, and acting on a release there.
void DialogButton(CInstance* self, const frontend::Mouse& m, double side)
{
    const double cx = W() / 2, cy = H() / 2, sz = Own(self, OWN_sz);
    const double x1 = side < 0 ? -140 : 5, x2 = side < 0 ? -5 : 140;
    const bool over =
        Page_InsideGui(self, m.x, m.y, cx + x1, cy + 23, cx + x2, cy + 43) && play::True(Own(self, OWN_new_level));
    Rect(self, over ? kHover : kIdle, cx + x1 * sz, cy + 23 * sz, cx + x2 * sz, cy + 43 * sz);
    if (!over || !m.released) return;
    if (side < 0) return SetOwn(self, OWN_new_level, 0);
    play::SetOwnElement(self, OWN_timer, 0, play::Var(self, VAR_room_speed) * 0.6);
    play::SetG(OWN_move_to_room, 1);
}

void Scaled(CInstance* self, double x, double y, RValue* text, double k)
{
    frontend::Frontend_TextScaled(self, x, y, text, k, k, 0);
}

void UiTextAt(CInstance* self, double x, double y, int32_t message, double k)
{
    Temp text;
    UiText(message, &text.value);
    Scaled(self, x, y, &text.value, k);
}

void NameOrPlaceholder(CInstance* self, double cx, double cy, double sz)
{
    RValue* name = Own_Ref(self, OWN_lvl_name);
    if (!levelglue::Text(name).empty()) {
        const double k = play::Clamp(220 / frontend::Frontend_TextWidth(self, name), 0, 1);
        return Scaled(self, cx, cy, name, k * sz);
    }
    static const char* const kPlaceholder[] = {"Inserte un nombre...", "Insert a name...", "Inserir um nome..."};
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang == frontend::kNoLanguage) {
        play::SetG(OWN_text_change, 1);
        Temp english("Inglés");
        Global_Set(OWN_languaje, &english.value);
    }
    play::DrawAlpha(self, 0.3);
    Temp text(lang == frontend::kNoLanguage ? "" : kPlaceholder[lang]);
    Scaled(self, cx, cy, &text.value, sz);
    play::DrawAlpha(self, 1);
}

void Dialog(CInstance* self, const frontend::Mouse& m)
{
    const double cx = W() / 2, cy = H() / 2, sz = Own(self, OWN_sz);
    Rect(self, kWhite, cx - 150 * sz, cy - 50 * sz, cx + 150 * sz, cy + 50 * sz);
    Rect(self, kBlack, cx - 145 * sz, cy - 45 * sz, cx + 145 * sz, cy + 45 * sz);
    Typing(self, m, cx, cy);
    const bool focused = play::True(Own(self, OWN_new_level_write));
    Rect(self, focused ? 0x0000FF : kWhite, cx - 120 * sz, cy - 10 * sz, cx + 120 * sz, cy + 10 * sz);
    Rect(self, kBlack, cx - 118 * sz, cy - 8 * sz, cx + 118 * sz, cy + 8 * sz);
    DialogButton(self, m, -1);
    DialogButton(self, m, 1);
    play::DrawColour(self, kWhite);
    play::Fn(self, FN_draw_set_halign, {1});
    play::Fn(self, FN_draw_set_valign, {0});
    play::Fn(self, FN_draw_set_font, {kSmallFont});
    UiTextAt(self, cx, cy - 35 * sz, 41, sz);
    play::Fn(self, FN_draw_set_valign, {1});
    NameOrPlaceholder(self, cx, cy, sz);
    UiTextAt(self, cx + 72.5 * sz, cy + 34 * sz, 40, sz);
    UiTextAt(self, cx - 72.5 * sz, cy + 34 * sz, 39, sz);
    frontend::Frontend_ResetText(self);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_new_level)

void lxs_Object_obj_new_level_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_new_level_Create_0");
    Temp slots, count(kSlots), zero(0);
    Call(self, self, FN_array_create, &slots.value, &count, &zero);
    Own_Set(self, OWN_timer, &slots.value);
    play::SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_size, 1);
    SetOwn(self, OWN_new_level, 0);
    play::SetOwnText(self, OWN_lvl_name, "");
    for (OwnName v : {OWN_al, OWN_new_level_write, OWN_desp, OWN_sz, OWN_sp}) SetOwn(self, v, 0);
}

void lxs_Object_obj_new_level_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_new_level_Step_0");
    const double cards = Cards(self);
    PlaceButton(self, cards);
    EaseDialog(self);
    frame.SetLine(1);
    const bool pointed = PointedAt(self);
    if (cards > 0) GateCards(self, cards, pointed);
    Press(self, pointed);
    frame.SetLine(2);
    Countdowns(self);
}

void lxs_Object_obj_new_level_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_new_level_Draw_0");
    const double size = Own(self, OWN_size);
    play::Fn(self, FN_draw_sprite_ext, {play::Var(self, VAR_sprite_index), 0, play::Var(self, VAR_x),
                                        play::Var(self, VAR_y), size, size, 0, -1, 1});
}

void lxs_Object_obj_new_level_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_new_level_Draw_64");
    const frontend::Mouse m = frontend::Mouse_Read(self);
    const double w = W(), h = H();
    play::DrawAlpha(self, Own(self, OWN_al));
    Rect(self, kBlack, 0, 0, w, h);
    play::DrawColour(self, -1);
    play::DrawAlpha(self, 1);
    if (!(Cards(self) > 0)) {
        play::DrawColour(self, kWhite);
        play::Fn(self, FN_draw_set_halign, {1});
        play::Fn(self, FN_draw_set_valign, {1});
        play::Fn(self, FN_draw_set_font, {kSmallFont});
        Temp text;
        UiText(38, &text.value);
        frontend::Frontend_Text(self, w / 2, h / 2, &text.value);
        frontend::Frontend_ResetText(self);
    }
    frame.SetLine(1);
    if (Own(self, OWN_sz) > 0.1)
        Dialog(self, m);
    else
        play::SetOwnText(self, OWN_lvl_name, "");
    play::DrawAlpha(self, 1);
}
