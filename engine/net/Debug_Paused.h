#pragma once
// The state the debugger reads while the game is held: the interpreter's
// current frame and its call stack, the render state, the surfaces, the
// pending error; and the pixels of surfaces and textures (command 18).
#include <cstdint>

class IBuffer;
class CCode;
struct VMExec;

// The handle of a position in a code unit's byte code:
// (code index + 1) << 32 | byte offset; 0 for a unit without an index.
uint64_t Debug_CodeHandle(const CCode* unit, uint32_t offset);

// Command 11 while paused, after the paused flag and the memory words.
void Debug_WritePausedState(IBuffer* reply, int32_t flags);
void Debug_WriteCallStack(IBuffer* reply, const VMExec* frame, bool flag);
void Debug_WriteRenderState(IBuffer* reply, bool flag);
void Debug_WriteSurfaces(IBuffer* reply, bool flag);
void Debug_WritePendingError(IBuffer* reply);
// One entry of command 18: kind 0 a surface, any other a texture.
void Debug_WriteImage(IBuffer* reply, uint32_t id, uint32_t kind);
