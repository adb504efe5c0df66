#pragma once
// The data-structure built-ins ("DS.." family), registered in one table with
// the secure-map built-ins, followed by the JSON built-ins; and the map
// operations of native code that go through the built-ins.
#include <cstdint>

void Ds_RegisterBuiltins();

// Binds the checked (true) or unchecked ds_grid_get / ds_grid_set and turns
// the grid warnings on or off with them.
void Ds_SetGridAccessors(bool checked);

// Map operations of native code: each calls its built-in (ds_map_add,
// ds_map_add_list, ds_map_clear, ds_map_destroy), so a bad index reports as
// the built-in does.
void DsMap_AddReal(int32_t map, const char* key, double real);
void DsMap_AddInt(int32_t map, const char* key, int32_t value);
void DsMap_AddInt64(int32_t map, const char* key, int64_t value);
void DsMap_AddString(int32_t map, const char* key, const char* text);
void DsMap_AddList(int32_t map, const char* key, int32_t list);
void DsMap_ClearIndex(int32_t map);
void DsMap_DestroyIndex(int32_t map);
