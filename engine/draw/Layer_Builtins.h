#pragma once
// The registrar of the layer family: the layer, element, tilemap and tile
// rows of world/, the tile-set rows of assets/, and draw_tilemap and
// draw_tile, registered in the family's fixed order.

void Layer_RegisterBuiltins();
