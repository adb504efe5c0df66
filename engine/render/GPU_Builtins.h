#pragma once
// The GPU state built-ins: scripts read and write the wanted render and
// sampler states, push and pop them, copy them to and from a ds_map, and
// flush the batch. None of them talks to the device; the next batch flush
// sends what changed.

// The gpu_ rows (version-2 games only).
void GPU_RegisterBuiltins();
// draw_texture_flush and draw_flush (every game).
void GPU_RegisterFlushBuiltins();
// draw_enable_alphablend and Trevant_EnableAlphaBlend (older games).
void GPU_RegisterAlphaBlendBuiltins();
