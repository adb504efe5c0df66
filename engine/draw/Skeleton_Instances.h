#pragma once
// The glue between game instances and their skeletons: the instance hooks of
// the world (made, copied, freed, framed, boxed and tested from the
// instance's pose), the skeleton's view of the world (frame rates, Other
// events, event_data, the blend-modes switch, lines) and the drawing of a
// skeletal sprite by SpriteDraw.
#include <cstdint>

class CInstance;
class CSprite;

// Installs both sides (called by Draw_InstallHooks).
void SkeletonGlue_Install();

// A skeletal sprite's draw: the instance being drawn (null: none) wraps the
// frame into its track-0 animation length and is the current skeleton owner
// for the call.
void SkeletonGlue_Draw(CSprite* sprite, CInstance* instance, float subImage, float x, float y, float xscale,
                       float yscale, float angle, int32_t colour, float alpha);
