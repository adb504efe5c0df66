// Activation by region: while start_opt is on, every step deactivates the
// room's instances and activates again the controllers, the hero, the
// objects that move or shoot, and whatever lies near them or inside the
// views; the level editor's instance tool stays asleep either way.
#include <cmath>
#include <iterator>
#include <vector>

#include "playroom/Playroom_Camera.h"
#include "world/Instance_Activation.h"
#include "world/Instance_Commands.h"

using namespace bridge;
using namespace play;
using namespace room;

namespace {

// Activated whole every step: the list, then the objects whose instances
// give regions. One walk of the sleeping instances wakes them all, as one
// instance_activate_object each would.
constexpr int32_t kWhole[] = {OBJ_PLAYER, int32_t(kObjDisplayController), int32_t(kObjTouchpad),
                              int32_t(kObjLaserGun), int32_t(kObjSoundController), int32_t(kObjTextController),
                              OBJ_FINAL_DOOR, OBJ_SWITCH, int32_t(kObjGunWall), int32_t(kObjSaw),
                              int32_t(kObjCannon), OBJ_BULLET, int32_t(kObjGun), OBJ_ROCKET,
                              OBJ_MOBILE_SAW_BASE, OBJ_PLATFORM};

// The step's regions, activated together at the end of the block: the
// same instances wake as with one instance_activate_region per region, in one
// walk of the sleeping instances instead of one walk per region.
std::vector<ActivationRegion> s_regions;

void Region(CInstance* self, double left, double top, double width, double height)
{
    (void)self;
    s_regions.push_back(ActivationRegion_Make(float(left), float(top), float(width), float(height), true));
}

// A square of `half` about the instance, scaled by its image scales.
void Around(CInstance* self, CInstance* inst, double half)
{
    const double x = Var(inst, VAR_x), y = Var(inst, VAR_y);
    const double xs = Var(inst, VAR_image_xscale), ys = Var(inst, VAR_image_yscale);
    Region(self, x - half * xs, y - half * ys, 2 * half * xs, 2 * half * ys);
}

void CannonRegion(CInstance* self, CInstance* inst) { Around(self, inst, 150); }
void BulletRegion(CInstance* self, CInstance* inst) { Around(self, inst, 20); }
void RocketRegion(CInstance* self, CInstance* inst) { Around(self, inst, 10); }

// The 5 x 5 square at the end of the beam.
void LaserRegion(CInstance* self, CInstance* inst)
{
    const double length = Own(inst, OWN_long), angle = Var(inst, VAR_image_angle);
    const double ex = Var(inst, VAR_x) + Fn(self, FN_lengthdir_x, {length, angle});
    const double ey = Var(inst, VAR_y) + Fn(self, FN_lengthdir_y, {length, angle});
    Region(self, ex - 2.5, ey - 2.5, 5, 5);
}

// A box reaching `left` to the left, `right` beyond and `up` / `tall` by the
// scales; the heights stay positive whatever the vertical scale.
void Walker(CInstance* self, CInstance* inst, double left, double width, double up, double tall)
{
    const double x = Var(inst, VAR_x), y = Var(inst, VAR_y);
    const double xs = Var(inst, VAR_image_xscale), ys = Var(inst, VAR_image_yscale);
    Region(self, x - left * xs, y - std::abs(up * ys), width * xs, std::abs(tall * ys));
}
void MobileSawRegion(CInstance* self, CInstance* inst) { Walker(self, inst, 36, 108, 14, 42); }
void PlatformRegion(CInstance* self, CInstance* inst) { Walker(self, inst, 38, 114, 5, 15); }

using RegionOf = void (*)(CInstance* self, CInstance* inst);

bool Gather(CInstance* inst, void* list)
{
    static_cast<std::vector<CInstance*>*>(list)->push_back(inst);
    return true;
}

// The object's instances (all awake by now) in instance_find's order,
// gathered in one walk (instance_find walks them all again for each index).
void ObjectRegions(CInstance* self, double object, RegionOf region)
{
    static std::vector<CInstance*> found;
    found.clear();
    Instance_ForEachTarget(self, self, int32_t(object), Gather, &found);
    for (CInstance* inst : found) region(self, inst);
}

void HeroRegion(CInstance* self, CInstance* hero)
{
    if (hero) Region(self, Var(hero, VAR_x) - 50, Var(hero, VAR_y) - 50, 150, 150);
}

// Heroes that are gone have no region.
void HeroRegions(CInstance* self)
{
    if (!True(Own(self, OWN_pant_div))) {
        HeroRegion(self, FirstHero(self));
        return;
    }
    for (int i = 0; i < 2; ++i) HeroRegion(self, SeatHero(self, i));
}

// The views in use, 20 pixels wider on the left and top.
void ViewRegions(CInstance* self)
{
    const int views = True(Own(self, OWN_pant_div)) ? 2 : 1;
    for (int i = 0; i < views; ++i) {
        const double camera = ViewCamera(self, i);
        Region(self, Fn(self, FN_camera_get_view_x, {camera}) - 20, Fn(self, FN_camera_get_view_y, {camera}) - 20,
               Fn(self, FN_camera_get_view_width, {camera}) + 20, Fn(self, FN_camera_get_view_height, {camera}) + 20);
    }
}

void Trigger(CInstance* self)
{
    if (!InEditor(self)) return;
    const bool dead = True(G(OWN_IsDead));
    if (!dead && Same(Own(self, OWN_test), 1) &&
        Fn(self, FN_distance_to_object, {OBJ_PLAYER}) < IdealWidth())
        SetOwn(self, OWN_start_opt, 1);
    if (dead) SetOwn(self, OWN_start_opt, 0);
}

void KeepNear(CInstance* self)
{
    s_regions.clear();
    Fn(self, FN_instance_deactivate_all, {1});
    Instance_ActivateObjects(kWhole, int32_t(std::size(kWhole)));
    ObjectRegions(self, kObjCannon, CannonRegion);
    ObjectRegions(self, OBJ_BULLET, BulletRegion);
    HeroRegions(self);
    ObjectRegions(self, kObjGun, CannonRegion);
    ObjectRegions(self, kObjLaserGun, LaserRegion);
    ObjectRegions(self, OBJ_ROCKET, RocketRegion);
    ObjectRegions(self, OBJ_MOBILE_SAW_BASE, MobileSawRegion);
    ObjectRegions(self, OBJ_PLATFORM, PlatformRegion);
    ViewRegions(self);
    Instance_ActivateRegions(s_regions.data(), int32_t(s_regions.size()));
}

}  // namespace

namespace room {

void Camera_Activation(CInstance* self)
{
    Trigger(self);
    if (True(Own(self, OWN_start_opt))) KeepNear(self);
    else Fn(self, FN_instance_activate_all, {});
    Fn(self, FN_instance_deactivate_object, {kObjCreateObjEditor});
}

}  // namespace room
