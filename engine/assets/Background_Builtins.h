#pragma once
// The background and tile-set texture built-ins. They always read the
// background list, whatever the file's version. The tile-set forms are the
// same routines registered a second time by the layer family.
struct RValue;
class CInstance;

// background_get_texture (back) and tileset_get_texture (tileset): a pointer
// value holding the page entry, or the texture id when there is no entry.
void F_BackgroundGetTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilesetGetTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// background_get_uvs (back, unused) and tileset_get_uvs (tileset): the array
// of 8 numbers of the page entry, [0, 0, 1, 1, 0, 0, 1, 1] without one.
void F_BackgroundGetUVs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilesetGetUVs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// tileset_get_name (tileset): the background's name, "<undefined>" for none.
void F_TilesetGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
