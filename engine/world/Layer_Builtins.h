#pragma once
// The layer family's built-ins: layers, background, sprite, tile and tilemap
// elements, the tile data word, and the target room they act on. The routines
// live in world/ beside the layer records; draw/Layer_Builtins.cpp adds the
// draw rows and the tile-set rows and registers the whole family in its fixed
// order, so the rows are handed out here as the runs of that order.
#include "runtime/Function_Registry.h"

struct LayerBuiltinRows {
    const BuiltinTableRow* rows;
    int count;
};

enum class LayerRowRun {
    Layers,          // layer_get_id .. layer_get_forced_depth
    Backgrounds,     // layer_background_*
    Sprites,         // layer_sprite_*
    Activation,      // instance_activate_layer, instance_deactivate_layer
    TilemapHead,     // layer_tilemap_* .. tilemap_set_at_pixel
    TilemapGetters,  // tilemap_get_tileset .. tilemap_clear
    TilemapTail,     // tilemap_set_global_mask .. tile_get_rotate
    Tiles,           // layer_tile_*
    InstanceGet,     // layer_instance_get_instance
};

LayerBuiltinRows Layer_BuiltinRows(LayerRowRun run);
