#pragma once
// gif_open, gif_add_surface, gif_save and gif_save_buffer: surfaces recorded
// as the frames of an animated GIF, written to a file in the save area or
// handed over in a buffer. The GIF itself is library/gif's; these rows read
// the surfaces' pixels and the scripts' arguments.

// Registers the four rows; only games of format version 2 or later have them.
void Gif_RegisterBuiltins(bool version2);
