#pragma once
// Paths the process computes once and keeps: the executable, the game folder
// and the save folder. Texts are UTF-8 with "/" separators and end in "/".

// Full path of the running executable.
const char* GetExecutablePath();
// Folder of the executable, with its trailing "/".
const char* Runner_GetExecutableDirectory();

// The game file path ("data.win" beside the executable, or "-game"); empty
// when none is known. Setting it forgets the cached game folder.
const char* Runner_GetGamePath();
void Runner_SetGamePath(const char* path);
// Folder of the game file path including its trailing "/".
const char* Runner_GetGameDirectory();

// Game name (from the data file's header) and whether the save area lives in
// the roaming base (header option bit 13). Set by the loader.
void Runner_SetGameName(const char* name);
const char* Runner_GetGameName();
void Runner_SetSaveRoaming(bool roaming);

// The save folder: "<base>/<game name>/", where base is $XDG_DATA_HOME
// (default ~/.local/share), or $XDG_CONFIG_HOME (default ~/.config) for the
// roaming form. Computed once, after the game name is known; empty before.
const char* GetSavePrePend();
// Replaces the kept save folder (a game change prepares the next game's).
void Runner_SetSavePrePend(const char* path);
// Forgets every kept path (end of a restart pass).
void Runner_ResetPaths();
