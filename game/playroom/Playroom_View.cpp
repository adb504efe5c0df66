// The controller's view: the zoom easing toward its target, the single view
// following the hero with a look-ahead and a 1/25 smoothing, the two split
// views following one hero each, the screen shake added to where the views
// are put, and the audio listeners at the views' centres.
#include <algorithm>
#include <cstdint>

#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;

namespace {

// choose(1, -1): the side the shake pushes toward on one axis.
double Side(CInstance* self) { return Fn(self, FN_choose, {1, -1}); }

// The look-ahead target: the hero pushed along the controller's direction by
// the controller's distance to it, at most `reach`.
void LookAhead(CInstance* self, double hx, double hy, double reach, double& tx, double& ty)
{
    const double d = std::min(reach, Fn(self, FN_distance_to_point, {hx, hy}));
    const double direction = Var(self, VAR_direction);
    tx = hx + Fn(self, FN_lengthdir_x, {d, direction});
    ty = hy + Fn(self, FN_lengthdir_y, {d, direction});
}

void ListenAt(CInstance* self, double x, double y)
{
    Fn(self, FN_audio_listener_position, {x, y, -1});
    Fn(self, FN_audio_listener_orientation, {0, 1, 0, 0, 0, 1});
}

void FollowHero(CInstance* self, CInstance* hero)
{
    const double hx = Var(hero, VAR_x), hy = Var(hero, VAR_y);
    const double w = room::IdealWidth(), h = room::IdealHeight(), zoom = G(OWN_zoom);
    Fn(self, FN_move_towards_point, {hx, hy, 0});
    double tx = 0, ty = 0;
    LookAhead(self, hx, hy, 95, tx, ty);
    Fn(self, FN_camera_set_view_size, {room::ViewCamera(self, 0), w * zoom, h * zoom});
    SetVar(self, VAR_x, Var(self, VAR_x) + (tx - Var(self, VAR_x)) / 25);
    SetVar(self, VAR_y, Var(self, VAR_y) + (ty - Var(self, VAR_y)) / 25);
    SetG(OWN_x_camera, Var(self, VAR_x) - (w / 2) * zoom);
    SetG(OWN_y_camera, Var(self, VAR_y) - (h / 2) * zoom);
    ListenAt(self, G(OWN_x_camera) + (w / 2) * zoom, G(OWN_y_camera) + (h / 2) * zoom);
}

void FollowSingle(CInstance* self, double shake)
{
    if (CInstance* hero = room::FirstHero(self)) FollowHero(self, hero);
    const double zoom = G(OWN_zoom);
    const double a = Side(self), b = Side(self);
    Fn(self, FN_camera_set_view_pos,
       {room::ViewCamera(self, 0), G(OWN_x_camera) + shake * a * zoom, G(OWN_y_camera) + shake * b * zoom});
    const double hw = (room::IdealWidth() / 2) * zoom, hh = (room::IdealHeight() / 2) * zoom;
    SetVar(self, VAR_x, room::Clamped(Var(self, VAR_x), hw, Var(self, VAR_room_width) - hw));
    SetVar(self, VAR_y, room::Clamped(Var(self, VAR_y), hh, Var(self, VAR_room_height) - hh));
}

struct SplitView {
    bool placed = false;
    double w = 0, h = 0;
};

// View i: the half of the screen, sized by the zoom, its centre eased toward
// the seat's hero.
SplitView FollowSeat(CInstance* self, int i, double shake)
{
    SplitView v;
    CInstance* hero = room::SeatHero(self, i);
    // A seat whose hero is gone leaves its view where it is.
    if (!hero) return v;
    double tx = 0, ty = 0;
    LookAhead(self, Var(hero, VAR_x), Var(hero, VAR_y), 5, tx, ty);
    const double w = room::IdealWidth(), h = room::IdealHeight(), zoom = G(OWN_zoom), camera = room::ViewCamera(self, i);
    SetVar(self, VAR_view_xport, (w / 2) * (i % 2), i);
    SetVar(self, VAR_view_wport, w / 2, i);
    SetVar(self, VAR_view_yport, 0, i);
    SetVar(self, VAR_view_hport, h, i);
    SetVar(self, VAR_view_visible, 1, i);
    Fn(self, FN_camera_set_view_size, {camera, Var(self, VAR_view_wport, i) * zoom, Var(self, VAR_view_hport, i) * zoom});
    v.w = Fn(self, FN_camera_get_view_width, {camera});
    v.h = Fn(self, FN_camera_get_view_height, {camera});
    SetOwnElement(self, OWN_new_x, i, OwnElement(self, OWN_new_x, i) + (tx - OwnElement(self, OWN_new_x, i)) / 25);
    SetOwnElement(self, OWN_new_y, i, OwnElement(self, OWN_new_y, i) + (ty - OwnElement(self, OWN_new_y, i)) / 25);
    SetOwnElement(self, OWN_new_x_camera, i, OwnElement(self, OWN_new_x, i) - Lerp(0, v.w, 0.5));
    SetOwnElement(self, OWN_new_y_camera, i, OwnElement(self, OWN_new_y, i) - Lerp(0, v.h, 0.5));
    const double a = Side(self), b = Side(self);
    Fn(self, FN_camera_set_view_pos,
       {camera, OwnElement(self, OWN_new_x_camera, i) + shake * a * zoom,
        OwnElement(self, OWN_new_y_camera, i) + shake * b * zoom});
    SetOwnElement(self, OWN_new_x, i, room::Clamped(OwnElement(self, OWN_new_x, i), v.w / 2, Var(self, VAR_room_width) - v.w / 2));
    SetOwnElement(self, OWN_new_y, i, room::Clamped(OwnElement(self, OWN_new_y, i), v.h / 2, Var(self, VAR_room_height) - v.h / 2));
    v.placed = true;
    return v;
}

// One listener per placed view, at its centre; the masks joined.
void PlaceListeners(CInstance* self, const SplitView (&views)[2])
{
    const int n = int(Fn(self, FN_audio_get_listener_count, {}));
    int64_t mask = 0;
    for (int i = 0; i < std::min(n, 2); ++i) {
        if (!views[i].placed) continue;
        const double info = Fn(self, FN_audio_get_listener_info, {double(i)});
        if (info < 0) continue;
        const double listener = [&] {
            Temp r, map(info), key("index");
            Call(self, self, FN_ds_map_find_value, &r.value, &map, &key);
            return NoValue(&r.value) ? 0.0 : r.Real();
        }();
        const double cx = OwnElement(self, OWN_new_x_camera, i) + Lerp(0, views[i].w, 0.5);
        const double cy = OwnElement(self, OWN_new_y_camera, i) + Lerp(0, views[i].h, 0.5);
        Fn(self, FN_audio_listener_set_position, {listener, cx, cy, -1});
        Fn(self, FN_audio_listener_set_orientation, {listener, 0, 1, 0, 0, 0, 1});
        Temp r, map(info), key("mask");
        Call(self, self, FN_ds_map_find_value, &r.value, &map, &key);
        mask |= NoValue(&r.value) ? 0 : int64_t(r.Real());
        Fn(self, FN_ds_map_destroy, {info});
    }
    Fn(self, FN_audio_set_listener_mask, {double(mask)});
}

void FollowSplit(CInstance* self, const room::Shake& shake)
{
    if (!room::SeatsSet(self)) return;
    const SplitView views[2] = {FollowSeat(self, 0, shake.split[0]), FollowSeat(self, 1, shake.split[1])};
    PlaceListeners(self, views);
}

}  // namespace

namespace room {

void Camera_Zoom(CInstance* self)
{
    const double zoom = G(OWN_zoom);
    const double eased = zoom + Fn(self, FN_sin, {Fn(self, FN_degtorad, {G(OWN_zm) - zoom})}) * 10;
    SetG(OWN_zoom, room::Clamped(eased, 0.5, 2.5));
}

void Camera_Follow(CInstance* self, const Shake& shake)
{
    if (True(Own(self, OWN_pant_div))) FollowSplit(self, shake);
    else FollowSingle(self, shake.single);
}

}  // namespace room
