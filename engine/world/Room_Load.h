#pragma once
// The room list: the template of every room of the game data, their names
// and the room order; the room chunk reader.
#include <cstdint>

class CRoom;
struct WadChunk;

// Empties the room list.
void Room_Init();
// Reads the room chunk. False (failure recorded, naming the chunk, the record
// and the file offset) for a damaged chunk.
bool Room_Load(const WadChunk& chunk);
bool Room_Prepare();
// Destroys every template and empties the list and the order.
void Room_FreeAll();
// The first existing room (ascending index) of that exact name, -1 when none.
int32_t Room_Find(const char* name);
// The room order: count little-endian words, the first room first.
void Room_ReadOrder(const uint8_t* order, int32_t count);
void Instance_SetNextId(int32_t id);
void Tile_SetNextId(int32_t id);
// Raises the instance and tile id counters to at least the highest id the
// loaded rooms hold, so that no new instance or tile takes a loaded one's id.
void Room_RaiseIdCounters();

CRoom* Room_Get(int32_t index);
bool Room_Exists(int32_t index);
int32_t Room_Count();
int32_t Room_CountExisting();
int32_t Room_First();
int32_t Room_Last();
// The neighbours in the room order; -1 for a room not in the order.
int32_t Room_Next(int32_t room);
int32_t Room_Previous(int32_t room);
int32_t Room_OrderCount();
// room_add: a new empty room with a record of its own; not in the order.
int32_t Room_Add();
// room_duplicate: -1 when the room does not exist.
int32_t Room_Duplicate(int32_t index);
// room_assign: false unless both rooms exist.
bool Room_Assign(int32_t target, int32_t source);
// The name of a room entry (null for an empty entry or outside the list).
const char* Room_NameAt(int32_t index);
