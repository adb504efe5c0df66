#pragma once
// Saving a level so that a power cut at any moment leaves a level that
// opens. The old record files are moved into the folder's "Level.bak\" (not
// destroyed) before the new ones are written, and "Level.bak\moved" marks
// that "Level\" holds only new, possibly partial, records. The header's
// "Saved" decides: 0 means the old records in the backup are the level, 1
// means the new ones are. Every reader calls LevelSave_Recover before it
// looks at "Saved"; the file formats are those of an ordinary level. A level
// whose folder, records or backup a link takes out of the save area is never
// saved or recovered: nothing of it is moved, deleted or written.
#include <string>

// The backup and the marker of a level folder (which ends in a backslash).
std::string LevelSave_BackupFolder(const std::string& folder);
std::string LevelSave_MovedMarker(const std::string& folder);

// The start of a save: recovers any earlier interrupted save, creates the
// backup folder, writes Saved 0 into the header, moves every record file of
// "Level\" into the backup and writes the empty marker. False (nothing
// moved, the header left as it was) when the header cannot be read or
// written, the backup folder cannot be made or a link leads out of the area.
bool LevelSave_Begin(const std::string& folder);

// The end of a save, after the header with Saved 1 is written: the backup
// goes.
void LevelSave_Finish(const std::string& folder);

// Puts an interrupted save right. Without a backup folder nothing happens.
// With Saved 0: the new records of "Level\" are deleted when the marker
// exists, the backup's records move back and Saved 1 is written. Then the
// backup goes. Each step can itself be cut off and run again. A header that
// cannot be read is left alone (its reader reports it).
void LevelSave_Recover(const std::string& folder);
