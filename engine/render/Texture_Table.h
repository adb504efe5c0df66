#pragma once
// The texture table of the texture pages.

void Texture_FreeAll();
