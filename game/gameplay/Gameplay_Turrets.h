#pragma once
// What the two turrets, the cannon and the gun, share: the hero they aim at,
// the engagement test (reach and clear sight of a living hero) and the pulse
// disc drawn around them.
#include "gameplay/Gameplay_Glue.h"

namespace play {

// lxs_Script_scr_search_player() from self: the hero to aim at, or null when
// there is none.
CInstance* Turret_Target(CInstance* self);
// The hero is in clear sight (bounding boxes of blocks), within
// (rad - 5) x image_xscale, and alive. The tests have no side effects, so
// the cannon's order and the gun's give the same answer.
bool Turret_Engaged(CInstance* self, CInstance* target);
// The pulse: al rises over the first half of the radius and falls over the
// second; rad1 grows by 2.5 x scale up to rad x scale and starts again.
void Turret_Pulse(CInstance* self);
// The pulse disc, then the turret itself.
void Turret_DrawPulse(CInstance* self);

}  // namespace play
