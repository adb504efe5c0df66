#pragma once
// The pieces of a placed level object's world Draw: the sight, range and beam
// marks of the shooting kinds, the attached saw, the object's own sprite with
// the tinted copies that show hover, duplication and selection, and the
// collision-mask view. The editing branch draws them tinted; outside editing
// the saw and the sprite are drawn plainly by the same calls.
#include "editor_tool/EditorTool_Glue.h"

namespace edtool {

// Which tinted copies follow an object's draw: yellow while the pointer is
// over a grabbable object, cyan for a fresh duplicate, else green while
// selected or marked. No tint at all outside editing.
struct Tints {
    bool hover = false, duplicated = false, selected = false;
};
Tints Tints_Of(CInstance* self);

// The sight line to the pointer and the range disc (shooting kinds, selected).
void Overlay_Sight(CInstance* self);
// The beam line one view width along the angle (beam kinds).
void Overlay_Beam(CInstance* self);
// The saw a saw base carries, then (editing with the mask view on) its disc.
void Overlay_Saw(CInstance* self, const Tints& tints, bool maskView);
// draw_sprite_ext of the object as the engine would draw it, flipped by its
// gravity, then its tinted copies.
void Overlay_OwnSprite(CInstance* self, const Tints& tints);
// The collision mask in translucent red: a disc for round kinds, the box
// for every other kind, nothing for the level-size marker.
void Overlay_Mask(CInstance* self);

}  // namespace edtool
