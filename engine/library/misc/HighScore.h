#pragma once
// The high-score table: ten entries of a name and a score, best first, kept in
// "hiscore.dat" in the save folder. Read when the game starts, written back at
// the end when an insertion changed it. Also the display settings the
// high-score built-ins store (this platform shows no high-score window).
#include <cstdint>
#include <string>

constexpr int kHighScoreEntries = 10;

// Every entry gets the default name and score 0; the changed flag stays.
void HighScore_Clear();
// Saves when changed, then frees the names (the end of the run).
void HighScore_FreeAll();
// Reads "hiscore.dat" from the save folder (the "HighScore.." registration
// step); a missing, foreign or truncated file leaves the table as it is.
void HighScore_Load();
// Inserts before the first entry with a strictly smaller score; the tenth
// drops out. Nothing when no entry is smaller.
void HighScore_Add(const char* name, int32_t score);
// Entry i counted from 1 (the caller checks the range); the name may be null.
const char* HighScore_GetName(int i);
int32_t HighScore_GetValue(int i);
bool HighScore_Changed();
void HighScore_SaveIfChanged();

// The table in the file's form, and back; false (table unchanged) when the
// bytes are not a table. Both clear the changed flag.
std::string HighScore_Encode();
bool HighScore_Decode(const uint8_t* bytes, size_t size);

// Display settings stored by the built-ins; only the default name is read.
struct HighScoreDisplay {
    std::string caption = "Top Ten Players";
    std::string nobody = "<nobody>";
    std::string escape = "press <Escape> to close";
    std::string font = "Times New Roman";
    int32_t fontSize = 0;
    int32_t background = -1;
    bool border = true;
    int32_t colours[3] = {};
};
HighScoreDisplay& HighScore_Display();
