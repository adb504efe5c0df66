#pragma once
// The game's options.ini beside the data file: the keys that change the
// options record, the sleep margin, the debug overlay and tracing. The
// command line's own settings win over the file's.
class IniFile;

// Every key: the [Windows] keys, the orientations, "Debug" and "Trace".
void OptionsIni_ReadKeys(IniFile* ini);
// The [Windows] keys: vertex buffer method, alternate sync, sleep margin.
void OptionsIni_ReadWindowsKeys(IniFile* ini);
