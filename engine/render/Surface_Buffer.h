#pragma once
// Transfers between a buffer and a surface's pixels (buffer_get_surface and
// buffer_set_surface): four bytes a pixel, row after row, through the
// surface's texture. The buffer built-ins reach these through the hooks render
// installs.
#include <cstdint>

class IBuffer;

// The surface's pixels into the buffer from `offset`, `rowGap` bytes left
// after every row; nothing when the whole area does not fit the buffer.
void Surface_ReadIntoBuffer(IBuffer* buffer, int32_t surface, int32_t mode, int32_t offset, int32_t rowGap);
// The buffer's bytes from `offset` onto the whole surface; nothing when the
// buffer holds too few.
void Surface_WriteFromBuffer(IBuffer* buffer, int32_t surface, int32_t offset, int32_t rowGap);
