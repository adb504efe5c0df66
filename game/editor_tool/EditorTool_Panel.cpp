// The selected instance's options panel: opened by a right click on the
// instance once the editor's cool-down has run out, faded in and out, drawn
// over a dimmed view below and to the right of the instance's sprite box,
// with its rows in option order and a close check after each row, so that
// Escape or Back commits whichever field is being typed into.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"
#include "editor_tool/EditorTool_Panel.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace edtool {

namespace {

constexpr double kRightButton = 2, kEscape = 27, kOpenDepth = -260, kFadeStep = 0.1, kShownAbove = 0.1;
constexpr double kDimAlpha = 0.8, kBackHeld = 0x808080, kBackHover = 0x404040;

// The editor's cool-down as it stands now: a handle drag earlier in this
// frame has already set it back to 0.
double TimeToWait(CInstance* self, const DrawFrame& f)
{
    CInstance* editor = Editor(self);
    return editor ? Own(editor, OWN_time_to_wait) : f.time_to_wait;
}

bool OnInstance(CInstance* self, double mx, double my)
{
    const double found = play::Fn(self, FN_collision_point, {mx, my, play::Var(self, VAR_id), 0, 0});
    return !play::Same(found, play::kNoone);
}

// The cheap tests first: the hit test runs only in a frame with a right press.
void Open(CInstance* self, const DrawFrame& f)
{
    if (!MousePressed(self, kRightButton) || !play::Same(TimeToWait(self, f), 2)) return;
    if (play::True(play::G(OWN_multiple_instances)) || play::True(play::G(OWN_multiselect))) return;
    if (OnInstance(self, play::G(OWN_mouseX), play::G(OWN_mouseY))) SetOwn(self, OWN_menu, 1);
}

// While open the instance draws in front of every other placed object.
void Fade(CInstance* self)
{
    const bool open = play::True(Own(self, OWN_menu));
    SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), open ? 1 : 0, kFadeStep));
    if (open) play::SetVar(self, VAR_depth, kOpenDepth);
}

PanelFrame Frame(CInstance* self, const DrawFrame& f, int rows)
{
    PanelFrame p;
    p.x = f.box_right + 25;
    p.y = f.box_bottom + 15;
    p.h = 25.0 * rows + 15;
    p.al = Own(self, OWN_al);
    p.menu = play::True(Own(self, OWN_menu));
    p.released = MouseReleased(self, kLeftButton);
    p.mx = play::G(OWN_mouseX);
    p.my = play::G(OWN_mouseY);
    return p;
}

void Dim(CInstance* self, const PanelFrame& p)
{
    editor::Draw_Alpha(self, kDimAlpha * p.al);
    editor::Draw_Colour(self, kBlackColour);
    const double vx = play::G(OWN_x_camera), vy = play::G(OWN_y_camera), zoom = play::G(OWN_zoom);
    editor::Draw_Rect(self, vx, vy, vx + play::G(OWN_ideal_width) * zoom, vy + play::G(OWN_ideal_height) * zoom);
}

// The instance again, above the dimming.
void Redraw(CInstance* self, const PanelFrame& p)
{
    using play::Var;
    play::Fn(self, FN_draw_sprite_ext,
             {Var(self, VAR_sprite_index), Var(self, VAR_image_index), Var(self, VAR_x), Var(self, VAR_y),
              Var(self, VAR_image_xscale), Var(self, VAR_image_yscale) * Own(self, OWN_gr),
              Var(self, VAR_image_angle), Var(self, VAR_image_blend), p.al});
}

// A black body under a white title strip, with a white rim.
void Body(CInstance* self, const PanelFrame& p)
{
    editor::Draw_Alpha(self, p.al);
    editor::Draw_Colour(self, kWhite);
    editor::Draw_Rect(self, p.x, p.y, p.x + kPanelW, p.y + p.h);
    editor::Draw_Rect(self, p.x - 2, p.y + 2, p.x + kPanelW + 2, p.y + p.h - 2);
    editor::Draw_Colour(self, kBlackColour);
    editor::Draw_Font(self, kPanelFont);
    editor::Draw_Align(self, kAlignCentre, kAlignCentre);
    Temp title;
    RValue_Copy(&title.value, Own_Ref(self, OWN_wht_is));
    frontend::Frontend_TextScaled(self, p.x + 75, p.y + 5, &title.value, 0.5, 0.5, 0);
    editor::Draw_Rect(self, p.x + 2, p.y + 10, p.x + 148, p.y + p.h - 2);
    editor::Draw_Rect(self, p.x, p.y + 12, p.x + kPanelW, p.y + p.h - 4);
}

// The Back button, only while the panel is open: true when it was let go.
bool Back(CInstance* self, const PanelFrame& p)
{
    if (!p.menu) return false;
    const bool over = Panel_Inside(p, p.x, p.y - 30, p.x + kPanelW, p.y - 5);
    const bool held = play::True(play::Fn(self, FN_mouse_check_button, {kLeftButton}));
    editor::Draw_Colour(self, over ? (held ? kBackHeld : kBackHover) : kBlackColour);
    editor::Draw_Rect(self, p.x, p.y - 30, p.x + kPanelW, p.y - 5);
    editor::Draw_Colour(self, kWhite);
    editor::Draw_Border(self, p.x, p.y - 5, p.x + kPanelW, p.y - 30, 1);
    editor::Draw_Align(self, kAlignCentre, kAlignCentre);
    Panel_Text(self, p.x + 75, p.y - 15, Panel_BackText(), 1);
    return over && p.released;
}

void Row(CInstance* self, const PanelFrame& p, const PanelRow& r)
{
    if (Panel_IsTyped(r.option)) Typed_Row(self, p, r);
    else if (Panel_IsPicker(r.option)) Picker_Row(self, p, r);
    else Check_Row(self, p, r);
}

// Escape or Back: the row being typed into is committed, the instance gets
// its own depth back and the panel closes.
void CloseCheck(CInstance* self, const PanelRow& r, bool backReleased)
{
    if (!play::True(Pressed(self, static_cast<int>(kEscape))) && !backReleased) return;
    if (play::True(play::OwnElement(self, OWN_arg, r.pos))) {
        Typed_Commit(self, r.pos, r.option);
        play::SetOwnElement(self, OWN_arg, r.pos, 0);
    }
    play::SetVar(self, VAR_depth, Own(self, OWN__depth));
    SetOwn(self, OWN_menu, 0);
}

void RowLoop(CInstance* self, const PanelFrame& p, const PanelRows& rows, bool backReleased)
{
    const std::array<std::string, OPT_COUNT> labels = Panel_Labels(self);
    PanelRow r;
    r.pos = -1;
    for (int option = 0; option < OPT_COUNT; ++option) {
        if (!rows.shown[option]) continue;
        r.pos += 1;
        r.option = option;
        r.y = p.y + 23 + 25.0 * r.pos;
        r.label = labels[option];
        Row(self, p, r);
        CloseCheck(self, r, backReleased);
    }
}

}  // namespace

bool Panel_Inside(const PanelFrame& p, double x1, double y1, double x2, double y2)
{
    return frontend::Frontend_Inside(p.mx, p.my, x1, y1, x2, y2);
}

void Panel_Text(CInstance* self, double x, double y, const std::string& text, double scale)
{
    editor::Draw_TextScaled(self, x, y, text, scale, scale);
}

void Panel_Draw(CInstance* self, DrawFrame& f)
{
    Open(self, f);
    Fade(self);
    if (!play::Less(kShownAbove, Own(self, OWN_al))) return;
    const PanelRows rows = Panel_Rows(self);
    const PanelFrame p = Frame(self, f, rows.count);
    Dim(self, p);
    Redraw(self, p);
    Body(self, p);
    RowLoop(self, p, rows, Back(self, p));
}

}  // namespace edtool
