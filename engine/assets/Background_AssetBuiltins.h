#pragma once
// The background rows of the resource family: getters of a background's
// size and flags, makers (colour, gradient, screen, surface, file), and
// replace, duplicate, assign, delete, save and alpha from another background.
// Each reads its arguments and hands them to the background list or
// CBackground.
struct RValue;
class CInstance;

void F_BackgroundGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetTransparent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetSmooth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetPreload(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundSetAlphaFromBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundCreateColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundCreateGradient(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundCreateFromScreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundCreateFromSurface(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundReplace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// background_add_background and background_replace_background.
void F_BackgroundUnsupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundDuplicate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundAssign(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
