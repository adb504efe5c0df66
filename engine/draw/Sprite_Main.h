#pragma once
// Sprite assets.

void Sprite_FreeAll();
