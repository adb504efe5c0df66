// The widgets the front-end screens share: the back button in the top-left
// corner, which also carries out the "back" of whichever screen calls it;
// the outlined rectangle drawn as one triangle strip; the progress line of a
// level being saved or loaded.
#include <cmath>
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"

using namespace bridge;
using play::Fn;

namespace {

constexpr double kEditorRoom = 4, kEditorObject = 32;
constexpr double kCredits = 25, kColour = 48, kSettings = 49, kBrowser = 51, kSupport = 54;
constexpr double kBackSprite = 74, kBackFrame = 2;
constexpr double kSupportWait = 36;

bool HasOwn(CInstance* self, const char* name)
{
    Temp r, id, text(name);
    Builtin_Get(self, VAR_id, ARRAY_INDEX_NONE, &id.value);
    Call(self, self, FN_variable_instance_exists, &r.value, &id.value, &text.value);
    return Truthy(&r.value);
}

bool EditorPanels(CInstance* self)
{
    return play::Same(play::Var(self, VAR_room), kEditorRoom) &&
           play::True(Fn(self, FN_instance_exists, {kEditorObject}));
}

// Element `k` of the editor's panel arrays closes: the panel slides out to a
// side drawn at random.
void ClosePanel(CInstance* self, bridge::OwnName flag, int32_t k)
{
    play::SetOwn(self, flag, 0);
    Fn(self, FN_randomize, {});
    const double w = play::G(OWN_ideal_width);
    play::SetOwnElement(self, OWN_xdest, k, Fn(self, FN_choose, {w, -w}));
    play::SetOwnElement(self, OWN_sp, k, 0);
    play::SetOwnElement(self, OWN_desp, k, 0);
}

void BrowserBack(CInstance* self)
{
    const double menu = play::G(OWN_menu_active);
    if (play::Same(menu, 1)) return play::SetG(OWN_menu_active, -1);
    if (!play::Same(menu, 1.3)) return play::SetG(OWN_menu_active, 1);
    if (play::True(play::Own(self, OWN_new_lvl)) || play::True(play::Own(self, OWN_going_to_dlt))) return;
    if (play::True(play::GElement(OWN_lvl_data, 0))) {
        Temp zero(0);
        Global_SetElement(OWN_lvl_data, 0, &zero.value);
    } else {
        play::SetG(OWN_menu_active, 1);
    }
}

void Release(CInstance* self, bool editor)
{
    if (editor) {
        if (play::True(play::Own(self, OWN_help))) ClosePanel(self, OWN_help, 0);
        else if (play::True(play::Own(self, OWN_settings))) ClosePanel(self, OWN_settings, 1);
        return;
    }
    const double object = play::Var(self, VAR_object_index);
    if (play::Same(object, kCredits) || play::Same(object, kColour) || play::Same(object, kSettings)) {
        play::SetG(OWN_menu_active, -1);
    } else if (play::Same(object, kBrowser)) {
        BrowserBack(self);
    } else if (play::Same(object, kSupport)) {
        play::SetAlarm(self, 0, kSupportWait);
        play::SetG(OWN_move_to_room, 1);
    }
}

double ArgOr(int argc, RValue** args, int i, double fallback)
{
    return i < argc ? RValue_GetReal(Arg(argc, args, i)) : fallback;
}

}  // namespace

RValue* lxs_Script_scr_button_back(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_button_back");
    StartResult(result);
    const frontend::Mouse m = frontend::Mouse_Read(self);
    frame.SetLine(1);
    const bool enabled = argc < 1 || Truthy(Arg(argc, args, 0));
    const double yOffset = ArgOr(argc, args, 1, 0), alpha = ArgOr(argc, args, 2, 1);
    frame.SetLine(2);
    if (!HasOwn(self, "btn_back_size")) play::SetOwn(self, OWN_btn_back_size, 1);
    frame.SetLine(3);
    const bool editor = EditorPanels(self);
    double xOff = 0;
    if (editor) {
        const double k = std::fmod(play::Own(self, OWN_settings) + play::Own(self, OWN_help) * 2, 2);
        xOff = play::OwnElement(self, OWN_xda, static_cast<int32_t>(k));
    }
    frame.SetLine(4);
    const double size = play::Own(self, OWN_btn_back_size);
    const bool inside = enabled && frontend::Frontend_Inside(m.x, m.y, 0, 0, 50, 60);
    play::SetOwn(self, OWN_btn_back_size, play::Lerp(size, inside && m.held ? 1.3 : 1, 0.3));
    if (inside && m.released) Release(self, editor);
    frame.SetLine(5);
    const double drawn = play::Own(self, OWN_btn_back_size);
    Fn(self, FN_draw_sprite_ext, {kBackSprite, kBackFrame, xOff + 25, 28 + yOffset, drawn, drawn, 0, -1, alpha});
    return result;
}

// The outer corners take the pixel column and row of the larger coordinate;
// the inner ones lie 1.5 x width inside on every side.
RValue* lxs_Script_draw_rectangle_border(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_draw_rectangle_border");
    StartResult(result);
    const double x1 = RValue_GetReal(Arg(argc, args, 0)), y1 = RValue_GetReal(Arg(argc, args, 1));
    const double x2 = RValue_GetReal(Arg(argc, args, 2)), y2 = RValue_GetReal(Arg(argc, args, 3));
    const double w = RValue_GetReal(Arg(argc, args, 4));
    const double a0 = play::Clamp(play::Sign(x2 - x1), 0, 1), a1 = play::Clamp(play::Sign(x1 - x2), 0, 1);
    const double a2 = play::Clamp(play::Sign(y2 - y1), 0, 1), a3 = play::Clamp(play::Sign(y1 - y2), 0, 1);
    const double a4 = play::Sign(x2 - x1) * 1.5, a5 = play::Sign(x1 - x2) * 1.5;
    const double a6 = play::Sign(y2 - y1) * 1.5, a7 = play::Sign(y1 - y2) * 1.5;
    const double strip[10][2] = {
        {x1 + a1, y1 + a3},
        {x1 + a4 * w + a1, y1 + a6 * w + a3},
        {x2 + a0, y1 + a3},
        {x2 - a4 * w + a0, y1 + a6 * w + a3},
        {x2 + a0, y2 + a2},
        {x2 - a4 * w + a0, y2 + a7 * w + a2},
        {x1 + a1, y2 + a2},
        {x1 - a5 * w + a1, y2 + a7 * w + a2},
        {x1 + a1, y1 + a3},
        {x1 + a4 * w + a1, y1 + a6 * w + a3},
    };
    frame.SetLine(1);
    Fn(self, FN_draw_primitive_begin, {5});
    for (const auto& v : strip) Fn(self, FN_draw_vertex, {v[0], v[1]});
    Fn(self, FN_draw_primitive_end, {});
    return result;
}

namespace {

struct LoadTexts {
    const char* percent[2];  // loading, saving
    const char* count[2];
};
// By language: Spanish, English, Portuguese.
constexpr LoadTexts kLoadTexts[] = {
    {{"% cargado...", "% guardado..."}, {" instancias cargadas...", " instancias guardadas..."}},
    {{"% loaded...", "% saved..."}, {" instances loaded...", " instances saved..."}},
    {{"% carregado...", "% salvo..."}, {" instâncias carregadas...", " instâncias salvas..."}},
};

// string(value) as the runtime prints a number.
std::string Printed(CInstance* self, double value)
{
    Temp v(value), text;
    Call(self, self, FN_string, &text.value, &v.value);
    const char* s = RValue_GetStringText(&text.value);
    return s ? s : "";
}

}  // namespace

RValue* lxs_Script_scr_text_load(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_text_load");
    StartResult(result);
    const double total = RValue_GetReal(Arg(argc, args, 1));
    const double n = play::Clamp(RValue_GetReal(Arg(argc, args, 0)), 0, total);
    const int saving = Truthy(Arg(argc, args, 2)) ? 1 : 0;
    frame.SetLine(1);
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang == frontend::kNoLanguage) {
        Temp english("Inglés");
        Global_Set(OWN_languaje, &english.value);
        play::SetG(OWN_text_change, 1);
        RValue_Release(result);
        RValue_InitString(result, "");
        return result;
    }
    frame.SetLine(2);
    const LoadTexts& t = kLoadTexts[lang];
    // A total of 0 shows 0 per cent rather than the quotient of a division
    // by zero.
    const double percent = total == 0 ? 0 : Fn(self, FN_round, {n * 100 / total});
    const std::string forms[2] = {Printed(self, percent) + t.percent[saving],
                                  Printed(self, n + 1) + "/" + Printed(self, total) + t.count[saving]};
    const int which = play::True(play::G(OWN_prec_data)) ? 1 : 0;
    RValue_Release(result);
    RValue_InitString(result, forms[which].c_str());
    return result;
}
