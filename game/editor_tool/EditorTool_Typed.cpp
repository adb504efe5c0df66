// The options panel's typed fields: a click into a field starts typing into
// it from its current text through the engine's keyboard text, a release
// anywhere else (or the panel's close check) commits the text through
// set_config, and an idle field shows the instance's value with the editor's
// decimals setting. Typing state and texts are kept by row position, so a
// field being typed into survives a deselection and commits later.
#include <cctype>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"
#include "editor_tool/EditorTool_Panel.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace edtool {

namespace {

constexpr double kDepthMin = -255, kDepthMax = 90, kLabelScale = 0.8;

// What a typed row shows and a commit writes: an own or a built-in variable.
struct Target {
    bool own;
    OwnName ownVar;
    BuiltinVariable var;
};

Target TargetOf(int option)
{
    switch (option) {
    case OPT_X: return {false, OWN_COUNT, VAR_x};
    case OPT_Y: return {false, OWN_COUNT, VAR_y};
    case OPT_Z: return {true, OWN__depth, VAR_COUNT};
    case OPT_SCALE:
    case OPT_SCALE_X: return {false, OWN_COUNT, VAR_image_xscale};
    case OPT_SCALE_Y: return {false, OWN_COUNT, VAR_image_yscale};
    case OPT_ANGLE: return {false, OWN_COUNT, VAR_image_angle};
    case OPT_TIME: return {true, OWN_time, VAR_COUNT};
    case OPT_START_TIME: return {true, OWN_start_time, VAR_COUNT};
    default: return {true, OWN_obj_speed, VAR_COUNT};
    }
}

double Value(CInstance* self, const Target& t) { return t.own ? Own(self, t.ownVar) : play::Var(self, t.var); }
void Write(CInstance* self, const Target& t, double v)
{
    if (t.own) SetOwn(self, t.ownVar, v);
    else play::SetVar(self, t.var, v);
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// What string2real keeps of a text: a leading "-", then its digits and points.
std::string Kept(const std::string& text)
{
    std::string kept = !text.empty() && text[0] == '-' ? "-" : "";
    for (char c : text)
        if (IsDigit(c) || c == '.') kept += c;
    return kept;
}

// The run of digits from `from`.
std::string Digits(const std::string& s, size_t from)
{
    size_t end = from;
    while (end < s.size() && IsDigit(s[end])) ++end;
    return s.substr(from, end - from);
}

// arg_txt[pos] as a text (a number held there is printed).
std::string FieldText(CInstance* self, int pos)
{
    RValue* held = Own_Ref(self, OWN_arg_txt);
    const RValue* e = held->Kind() == VALUE_ARRAY && pos >= 0 ? RValue_ArrayElementPtr(held, pos) : nullptr;
    if (!e || play::NoValue(e)) return "";
    if (e->Kind() == VALUE_STRING) {
        const char* t = RValue_GetStringText(e);
        return t ? t : "";
    }
    return editor::Printed(self, RValue_GetReal(e));
}

void SetField(CInstance* self, int pos, const RValue* text)
{
    RValue_SetArrayElement(Own_Ref(self, OWN_arg_txt), text, pos);
}

double Typed(CInstance* self, const std::string& text)
{
    Temp arg(Typed_LeadingNumber(text).c_str()), r;
    RValue* args[] = {&arg.value};
    lxs_Script_string2real(self, self, &r.value, 1, args);
    return play::NoValue(&r.value) ? 0 : r.Real();
}

// The controller's view centre goes with a typed position: from its previous
// position by the instance's distance from it, which lands on the instance.
void MoveEditor(CInstance* self, BuiltinVariable axis, double previous)
{
    CInstance* editor = Editor(self);
    if (!editor) return;
    const double v = play::Var(self, axis);
    play::SetVar(editor, axis, previous + (v - previous));
}

double Previous(CInstance* self, BuiltinVariable v)
{
    CInstance* editor = Editor(self);
    return editor ? play::Var(editor, v) : 0;
}

bool InField(const PanelFrame& p, const PanelRow& r, double labelW)
{
    return Panel_Inside(p, p.x + 3 + kLabelScale * labelW, p.y + 15 + 25.0 * r.pos, p.x + 147,
                        p.y + 30 + 25.0 * r.pos);
}

// A release in the field while open starts (or goes on) typing from the
// field's text; any other release ends typing with a commit.
void Click(CInstance* self, const PanelFrame& p, const PanelRow& r, double labelW)
{
    if (!p.released) return;
    if (InField(p, r, labelW) && p.menu) {
        play::SetOwnElement(self, OWN_arg, r.pos, 1);
        Temp text(FieldText(self, r.pos).c_str());
        Builtin_Set(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &text.value);
    } else if (play::True(play::OwnElement(self, OWN_arg, r.pos))) {
        play::SetOwnElement(self, OWN_arg, r.pos, 0);
        Typed_Commit(self, r.pos, r.option);
    }
}

// string_format(v, string_length(string(round(v))), decimals + 1).
void Idle(CInstance* self, const PanelRow& r)
{
    const double v = Value(self, TargetOf(r.option));
    const double places = static_cast<double>(editor::Printed(self, play::Fn(self, FN_round, {v})).size());
    Temp shown;
    CallWithReals(self, self, FN_string_format, &shown.value, v, places, play::G(OWN_decimal_nmb) + 1);
    SetField(self, r.pos, &shown.value);
}

void Typing(CInstance* self, const PanelFrame& p, const PanelRow& r, double labelW)
{
    editor::Draw_Colour(self, kRed);
    editor::Draw_Rect(self, p.x + 2 + kLabelScale * labelW, p.y + 14 + 25.0 * r.pos, p.x + 148,
                      p.y + 31 + 25.0 * r.pos);
    Temp typed;
    Builtin_Get(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &typed.value);
    SetField(self, r.pos, &typed.value);
}

// The field's text at 0.8 when it fits, smaller when it does not.
void FieldValue(CInstance* self, const PanelFrame& p, const PanelRow& r, double labelW)
{
    const std::string text = FieldText(self, r.pos);
    const double width = editor::Text_Width(self, text);
    const double room = kPanelW - kLabelScale * labelW - 10;
    const double scale = width > 0 ? play::Clamp(room / width, 0, kLabelScale) : kLabelScale;
    editor::Draw_Colour(self, kBlackColour);
    Panel_Text(self, p.x + 7 + kLabelScale * labelW, r.y, text, scale);
}

}  // namespace

void Typed_Row(CInstance* self, const PanelFrame& p, const PanelRow& r)
{
    editor::Draw_Align(self, kAlignLeft, kAlignCentre);
    const double labelW = editor::Text_Width(self, r.label);
    Click(self, p, r, labelW);
    if (play::True(play::OwnElement(self, OWN_arg, r.pos))) Typing(self, p, r, labelW);
    else Idle(self, r);
    editor::Draw_Colour(self, kWhite);
    editor::Draw_Rect(self, p.x + 3 + kLabelScale * labelW, p.y + 15 + 25.0 * r.pos, p.x + 147,
                      p.y + 30 + 25.0 * r.pos);
    Panel_Text(self, p.x + 3, r.y, r.label, kLabelScale);
    FieldValue(self, p, r, labelW);
}

void Typed_Commit(CInstance* self, int pos, int option)
{
    Temp row(pos), code(option), r;
    RValue* args[] = {&row.value, &code.value};
    lxs_Script_set_config(self, self, &r.value, 2, args);
}

std::string Typed_LeadingNumber(const std::string& text)
{
    const std::string kept = Kept(text);
    const size_t sign = kept.empty() || kept[0] != '-' ? 0 : 1;
    const std::string whole = Digits(kept, sign);
    const size_t point = sign + whole.size();
    const std::string fraction = point < kept.size() && kept[point] == '.' ? Digits(kept, point + 1) : "";
    if (whole.empty() && fraction.empty()) return "";
    return kept.substr(0, sign) + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace edtool

namespace {

// Writes the typed number by option; the depth is kept as a number within
// the range every placed object's depth keeps.
void Apply(CInstance* self, int option, double n, double xp, double yp)
{
    using namespace edtool;
    switch (option) {
    case OPT_X: play::SetVar(self, VAR_x, n); MoveEditor(self, VAR_x, xp); break;
    case OPT_Y: play::SetVar(self, VAR_y, n); MoveEditor(self, VAR_y, yp); break;
    case OPT_Z: SetOwn(self, OWN__depth, play::Clamp(n, kDepthMin, kDepthMax)); break;
    case OPT_SCALE:
        play::SetVar(self, VAR_image_xscale, n);
        play::SetVar(self, VAR_image_yscale, n);
        break;
    case OPT_SCALE_X: case OPT_SCALE_Y: case OPT_ANGLE: case OPT_TIME: case OPT_START_TIME: case OPT_SPEED:
        Write(self, TargetOf(option), n);
        break;
    default: break;
    }
}

// The option number as the game compares it: within the epsilon of a whole
// number, else none of the options.
int OptionOf(RValue* code)
{
    const double c = RValue_GetReal(code);
    for (int o = 0; o < edtool::OPT_COUNT; ++o)
        if (play::Same(c, o)) return o;
    return -1;
}

}  // namespace

RValue* lxs_Script_set_config(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_set_config");
    (void)other;
    StartResult(result);
    if (argc < 2) return result;
    const double xp = edtool::Previous(self, VAR_xprevious), yp = edtool::Previous(self, VAR_yprevious);
    const int option = OptionOf(Arg(argc, args, 1));
    if (!edtool::Panel_IsTyped(option)) return result;
    const double row = RValue_GetReal(Arg(argc, args, 0));
    const double n = edtool::Typed(self, edtool::FieldText(self, static_cast<int>(row)));
    Apply(self, option, n, xp, yp);
    return result;
}
