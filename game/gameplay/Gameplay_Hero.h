#pragma once
// What the hero's event files share.
class CInstance;

// sprite_index = player_jump, image_index = its last frame.
void Hero_ShowJumpLastFrame(CInstance* self);
// The second hero's random skin and colour.
void Hero_RandomLook(CInstance* self);
