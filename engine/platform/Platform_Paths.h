#pragma once
// Paths the process computes once and keeps: the executable, the game file and
// its folder, the save area and the temporary folder. Texts are UTF-8 with "/"
// separators; folders end in "/".

// Full path of the running executable.
const char* Paths_Executable();
// Folder of the executable, with its trailing "/".
const char* Paths_ExecutableFolder();

// The game file path ("data.win" beside the executable, or "-game"); empty
// when none is known. Setting it forgets the kept game folder.
const char* Paths_GamePath();
void Paths_SetGamePath(const char* path);
// Folder of the game file path including its trailing "/" (empty for a path
// without a folder).
const char* Paths_GameFolder();

// Game name (from the data file's header) and whether the save area lives in
// the roaming base (header option bit 13). Set by the loader.
void Paths_SetGameName(const char* name);
const char* Paths_GameName();
void Paths_SetSaveRoaming(bool roaming);

// The save folder: "<base>/<game name>/", where base is $XDG_DATA_HOME
// (default ~/.local/share), or $XDG_CONFIG_HOME (default ~/.config) for the
// roaming form. Made once, on the first request after the game name is known;
// empty before. madeNow (optional) tells whether this request made it.
const char* Paths_SaveFolder(bool* madeNow = nullptr);
// Replaces the kept save folder (a game change prepares the next game's).
void Paths_SetSaveFolder(const char* path);
// Forgets the game path, game name, roaming choice and save folder (end of a
// restart pass).
void Paths_Reset();

// Reads the temporary folder from TMPDIR (else "/tmp") and keeps it.
const char* Paths_InitTempFolder();
// The kept temporary folder (read on first use).
const char* Paths_TempFolder();
