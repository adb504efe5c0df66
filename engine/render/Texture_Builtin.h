#pragma once
// Built-in textures (white pixel, shapes) made at start.

void BuiltinTextures_Register();
