#pragma once
// The room's name; "<undefined>" for an index without a room.
const char* Room_GetName(int index);
