// The controller's Draw event: the debug cross-hairs through the hero and
// the mouse, and in a test run the trail each hero leaves (a point every
// path_quality moving Draw events, at most test_nmb points, sliding once
// full) drawn as a fading line, with the death mark. player_path keeps the
// layout the level editor reads when the run ends: rows 0 and 1 the single
// hero's (or seat 0's) x and y, row 2 the death record, rows 3 and 4 seat
// 1's trail.
#include "playroom/Playroom_Camera.h"
#include "runtime/Array_Ref.h"

using namespace bridge;
using namespace play;
using namespace room;

namespace {

constexpr double kRed = 255, kBlue = 16711680, kYellow = 65535, kWhite = 16777215;
constexpr double kLime = 65280, kAqua = 16776960, kDeathMark = 81;
constexpr int32_t kDeathRow = 2;

double Cell(CInstance* self, int32_t row, int32_t j)
{
    return OwnElement(self, OWN_player_path, row * ARRAY_ROW_STRIDE + j);
}
void SetCell(CInstance* self, int32_t row, int32_t j, double d)
{
    SetOwnElement(self, OWN_player_path, row * ARRAY_ROW_STRIDE + j, d);
}

int32_t RowLength(CInstance* self, int32_t row)
{
    const RValue* path = Own_Ref(self, OWN_player_path);
    if (path->Kind() != VALUE_ARRAY || !path->pArr || row >= path->pArr->m_rowCount) return 0;
    return path->pArr->m_rows[row].length;
}

void MouseText(CInstance* self, double x, double y, double value)
{
    Temp text(Str(self, value).c_str()), lines, a(x), b(y), s(0.8), angle(0), r;
    Call(self, self, FN_string_hash_to_newline, &lines.value, &text);
    Call(self, self, FN_draw_text_transformed, &r.value, &a, &b, &lines, &s, &s, &angle);
}

// With no hero only the mouse lines are drawn.
void CrossHairs(CInstance* self)
{
    Alpha(self, 0.5);
    if (CInstance* hero = FirstHero(self)) {
        const double hx = Var(hero, VAR_x), hy = Var(hero, VAR_y);
        Colour(self, kRed);
        Fn(self, FN_draw_line, {0, hy, hx, hy});
        Colour(self, kBlue);
        Fn(self, FN_draw_line, {hx, 0, hx, hy});
    }
    const double mx = G(OWN_mouseX), my = G(OWN_mouseY);
    Colour(self, kYellow);
    Fn(self, FN_draw_line, {0, my, mx, my});
    Fn(self, FN_draw_line, {mx, 0, mx, my});
    Alpha(self, 1);
    Fn(self, FN_draw_set_halign, {0});
    MouseText(self, mx + 5, my - 5, mx);
    Fn(self, FN_draw_set_halign, {1});
    MouseText(self, mx, my + 5, my);
}

// One seat's trail: rows rx (x) and rx + 1 (y), kept by moment[seat] and
// mfix[seat], at most `cap` points. A cap below 1 records nothing: the
// sliding write would have no element to take the point.
void Record(CInstance* self, CInstance* hero, int seat, double cap)
{
    if (Same(Var(hero, VAR_speed), 0) || cap < 1) return;
    const int32_t rx = (seat % 2) * 3, ry = rx + 1;
    SetOwnElement(self, OWN_mfix, seat, OwnElement(self, OWN_mfix, seat) + 1);
    if (OwnElement(self, OWN_mfix, seat) < Own(self, OWN_path_quality)) return;
    const double px = Var(hero, VAR_x), py = Var(hero, VAR_y);
    const double moment = OwnElement(self, OWN_moment, seat);
    if (moment < cap) {
        SetCell(self, rx, int32_t(moment), px);
        SetCell(self, ry, int32_t(moment), py);
        SetOwnElement(self, OWN_moment, seat, moment + 1);
    } else {
        const int32_t last = RowLength(self, rx) - 1;
        SetCell(self, rx, last, px);
        SetCell(self, ry, last, py);
        for (int32_t j = 0; j < last; ++j) {
            SetCell(self, rx, j, Cell(self, rx, j + 1));
            SetCell(self, ry, j, Cell(self, ry, j + 1));
        }
    }
    SetOwnElement(self, OWN_mfix, seat, 0);
}

struct Box {
    double left, top, right, bottom;
};

// The strokes whose start lies strictly inside the box, older ones fainter.
void DrawTrail(CInstance* self, int32_t rx, double colour, const Box& box)
{
    Colour(self, colour);
    const int32_t n = RowLength(self, rx);
    const double width = 0.5 * G(OWN_zoom);
    for (int32_t j = 0; j < n - 1; ++j) {
        const double x = Cell(self, rx, j), y = Cell(self, rx + 1, j);
        if (!(x > box.left && x < box.right && y > box.top && y < box.bottom)) continue;
        Alpha(self, double(j) / n);
        Fn(self, FN_draw_line_width, {x, y, Cell(self, rx, j + 1), Cell(self, rx + 1, j + 1), width});
    }
    Colour(self, -1);
    Alpha(self, 1);
}

void SingleTrail(CInstance* self, CInstance* hero)
{
    Record(self, hero, 0, Own(self, OWN_test_nmb));
    const double x = G(OWN_x_camera), y = G(OWN_y_camera), zoom = G(OWN_zoom);
    DrawTrail(self, 0, kLime, {x, y, x + IdealWidth() * zoom, y + IdealHeight() * zoom});
}

// A seat that is empty or whose hero is gone is skipped.
void SplitTrails(CInstance* self)
{
    const double cap = Fn(self, FN_round, {Own(self, OWN_test_nmb) / 2});
    for (int seat = 0; seat < 2; ++seat) {
        CInstance* hero = SeatHero(self, seat);
        if (!hero) continue;
        Record(self, hero, seat, cap);
        const double camera = ViewCamera(self, seat);
        const double left = Fn(self, FN_camera_get_view_x, {camera}), top = Fn(self, FN_camera_get_view_y, {camera});
        const Box box{left, top, left + Fn(self, FN_camera_get_view_width, {camera}),
                      top + Fn(self, FN_camera_get_view_height, {camera})};
        DrawTrail(self, (seat % 2) * 3, seat == 0 ? kLime : kAqua, box);
    }
}

void DeathMark(CInstance* self, CInstance* hero)
{
    const double dx = Var(hero, VAR_x), dy = Var(hero, VAR_y);
    if (True(G(OWN_IsDead)) && !True(G(OWN_won))) {
        Fn(self, FN_draw_sprite, {kDeathMark, 0, dx + 0.5, dy + 0.5});
        SetCell(self, kDeathRow, 0, dx);
        SetCell(self, kDeathRow, 1, dy);
        SetCell(self, kDeathRow, 2, 1);
    }
    SetCell(self, kDeathRow, 3, 1);
}

}  // namespace

void lxs_Object_obj_camera_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Draw_0");
    (void)other;
    if (True(G(OWN_debug))) CrossHairs(self);
    Alpha(self, 1);
    Fn(self, FN_draw_set_halign, {0});
    Colour(self, kWhite);
    CInstance* hero = FirstHero(self);
    if (!InEditor(self) || !hero || !True(Own(self, OWN_draw_test_path))) return;
    if (True(Own(self, OWN_pant_div))) SplitTrails(self);
    else SingleTrail(self, hero);
    DeathMark(self, hero);
}
