#pragma once
// The keys and constants of the game's file cipher, kept in one setting: the
// three level key texts, the key of single-file levels, the account key and
// the five numbers of the byte transform. They are the file format, not a
// secret (the cipher only obscures), so they live here once; tests replace
// them through the setter. Nothing prints them.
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
