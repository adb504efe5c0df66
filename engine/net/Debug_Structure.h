#pragma once
// The game's structure as the debugger needs it once on attaching (command
// 2): code units with their byte code, object types and their events,
// scripts, the names of built-ins and variables, room and instance creation
// codes, timelines; and the debug-information side file (command 21). Code
// positions go out as code handles, never as addresses.
#include <cstdint>

class IBuffer;
struct DebugReplyContext;

void Debug_SendGameStructure(DebugReplyContext* context, IBuffer* reply);
void Debug_WriteCodeBlocks(IBuffer* reply);
void Debug_WriteObjects(IBuffer* reply);
void Debug_WriteScripts(IBuffer* reply);
void Debug_WriteNames(IBuffer* reply);
void Debug_WriteRoomCodes(IBuffer* reply);
void Debug_WriteTimelines(IBuffer* reply);
// u32 length, the bytes, then zero bytes up to the next multiple of 4.
void Debug_WriteBytesPadded(IBuffer* reply, const uint8_t* bytes, uint32_t length);
