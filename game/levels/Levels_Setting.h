#pragma once
// The keys and constants of the game's file cipher, kept in one setting: the
// three level key texts, the key of single-file levels, the account key and
// the five numbers of the byte transform. They are the file format, not a
// secret (the cipher only obscures); the values chosen with the game are the
// defaults, and a player's setting file can give others (files written with
// one setting are read only with the same). Nothing prints them.
#include <string>

struct CipherSetting {
    std::string levelKeys[3];   // keys of level headers, ..., the account file at start-up
    std::string singleFileKey;  // single-file levels exchanged with the server
    std::string accountKey;     // the account file
    int startValue;             // running value of the first byte of every run
    int lowerBound;             // the running value wraps between these two
    int upperBound;
    int rehashPeriod;           // bytes between two rehashes of the key material
    int byteOffset;             // added to every byte by the key-less member
};

// The setting in force (the defaults until replaced).
const CipherSetting& Cipher_Setting();
// Replaces the setting; null brings the defaults back.
void Cipher_SetSetting(const CipherSetting* setting);

// Where the game's setting file is looked for: the file the environment
// variable of this name gives, else kCipherSettingFile in the game's folder.
constexpr const char* kCipherSettingVariable = "LUDAXIS_CIPHER_SETTING";
constexpr const char* kCipherSettingFile = "cipher.ini";
// Reads the setting file at the start of the game: an ini file whose section
// [cipher] may give level_key_0, level_key_1, level_key_2, single_file_key,
// account_key (texts, not empty; quoted when they hold ';' or '#'),
// start_value, lower_bound, upper_bound, byte_offset (whole numbers 0 to 255,
// lower_bound <= start_value <= upper_bound) and rehash_period (a whole
// number from 1); a value left out keeps its default. Without a file the
// defaults stay. A file that is named but cannot be read, or that holds a
// value out of its range, is refused whole: the defaults stay and the debug
// console names the file or the value, never what it holds. True when the
// file's values were taken.
bool Cipher_LoadSetting();
