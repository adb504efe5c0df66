#pragma once
// The draw_background* built-ins of the graphics family. In a version-2 game
// the index names a sprite and its first frame is drawn through the sprite
// drawers (the sprite's origin applies where those drawers apply it); in an
// older game it names a background, drawn without an origin. A missing asset
// is the non-fatal run-time error "Trying to draw non-existing background."
// and nothing is drawn. Each checks its argument count before it reads an
// argument; none sets a result.
#include "runtime/Function_Registry.h"

// (back, x, y)
LX_BUILTIN(F_DrawBackground);
// (back, x, y, xscale, yscale, rot, colour, alpha)
LX_BUILTIN(F_DrawBackgroundExt);
// (back, x, y, w, h): white at the draw alpha
LX_BUILTIN(F_DrawBackgroundStretched);
// (back, x, y, w, h, colour, alpha)
LX_BUILTIN(F_DrawBackgroundStretchedExt);
// (back, left, top, width, height, x, y): scale 1, white at the draw alpha
LX_BUILTIN(F_DrawBackgroundPart);
// (back, left, top, width, height, x, y, xscale, yscale, colour, alpha)
LX_BUILTIN(F_DrawBackgroundPartExt);
// (back, left, top, width, height, x, y, xscale, yscale, rot, c1, c2, c3, c4, alpha)
LX_BUILTIN(F_DrawBackgroundGeneral);
// (back, x, y): both directions across the room, scale 1, white at the draw alpha
LX_BUILTIN(F_DrawBackgroundTiled);
// (back, x, y, xscale, yscale, colour, alpha)
LX_BUILTIN(F_DrawBackgroundTiledExt);
