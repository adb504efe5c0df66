#pragma once
// The two files the start-up loader reads once: the settings file, repaired
// from older versions and read into the setting globals, and the account
// file, from which only the player's skin is taken.
class CInstance;

namespace startup {

// The window's place and size as the settings file holds them (defaults: a
// 480 by 270 window centred on the display).
struct SavedWindow {
    double x = 0, y = 0, width = 480, height = 270;
};

// Opens "User_data.zqx", turns an older "player_color" section into the
// colour text, reads every "game_settings" key into its global, drops the
// obsolete "spr_player" key and reads the window's rectangle; the file is
// written back only when one of the two repairs changed it.
void Settings_ReadAtStart(CInstance* self, CInstance* other, SavedWindow* window);

// Creates "User_account.zqx" empty when it is missing and sets
// global.spr_player from its "Player" section (0 when absent or not a skin).
// The file is deciphered into memory, so its bytes on disk never change.
void Account_ReadAtStart(CInstance* self, CInstance* other);

}  // namespace startup
