#pragma once
// The game's keyed file cipher as a small C++ core: the key material made
// from a key text, the byte transform with its running value, byte counter
// and periodic rehash, and the file ends (load as the buffers load, bounded
// and never waiting on a pipe; decipher into memory; encipher into a file
// written beside and renamed over). The
// game's cipher scripts and the frame-sliced job are built on it; the output
// is byte for byte what the scripts' per-byte buffer loop would store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Files.h"

constexpr int kCipherKeyBytes = 144;

// Key bytes (each 0 to 153) and the second half of the key material, from
// which the next rehash starts.
struct CipherKey {
    uint8_t bytes[kCipherKeyBytes];
    std::string second;
};

// md5 and sha1 of the text's UTF-16 form (low 16 bits per character, little
// end first), then of its UTF-8 form: 144 lower-case hexadecimal characters.
std::string Cipher_DigestText(const std::string& text);
// The game's fast hexadecimal digit rule ('0'-'9' 0-9, 'a'-'f' 3-8, 'A'-'F'
// 10-15) and a key byte made of two digits.
int Cipher_HexDigit(uint32_t c);
int Cipher_KeyByte(char high, char low);
void Cipher_MakeKey(const std::string& keyText, CipherKey* key);
void Cipher_Rehash(CipherKey* key);

// One byte with the given state (only the low 8 bits of the counter act).
uint8_t Cipher_TransformByte(uint8_t b, bool encipher, int bitShift, int64_t xorShift, int keyByte);

// The state of one run, kept between calls so a run may be cut into slices.
struct CipherRun {
    CipherKey key;
    int keyPos = 0;
    int bitShift = 0;
    int64_t xorShift = 1;
    bool encipher = true;
};
void CipherRun_Start(CipherRun* run, const std::string& keyText, bool encipher);
// Transforms the bytes in place and moves the state past them.
void CipherRun_Apply(CipherRun* run, uint8_t* data, size_t length);

// A whole run over the bytes with the key text.
void Cipher_Transform(uint8_t* data, size_t length, bool encipher, const std::string& keyText);
// The key-less members: a running shift, and a fixed offset.
void Cipher_Shift(uint8_t* data, size_t length, bool encipher);
void Cipher_Offset(uint8_t* data, size_t length);

// The largest file the cipher scripts take whole into memory: far beyond
// any file of the game, and a bound on what a damaged or foreign file (a
// sparse file of gigabytes) can cost.
constexpr size_t kCipherFileLimit = size_t(64) << 20;

// The file as buffer_load finds it (the player's saved copy first, then the
// game's own), read whole when it is a regular file of at most `limit`
// bytes; a pipe is never waited on. Quiet: the answer says why nothing was
// read.
FileReadResult Cipher_ReadFile(const char* name, size_t limit, std::vector<uint8_t>* bytes);
// The same for the cipher scripts, which report what they cannot load: a
// missing file raises "Cannot load buffer file %s"; a file that exists but
// cannot be used (not a regular file, too large, unreadable) is named on the
// debug console instead, so a damaged file never ends the game. False in
// both cases.
bool Cipher_LoadFile(const char* name, std::vector<uint8_t>* bytes);
// Writes the bytes as the save-area file `name`, replacing the old file in
// one step (LoadSave_WriteSaveFile: never through a link that leads out of
// the save area); a failure prints one debug-console line and answers false.
bool Cipher_SaveFile(const char* name, const uint8_t* bytes, size_t length,
                     FileDurability durability = FILE_WRITE_DURABLE);
// Deciphers a file into memory.
bool Cipher_DecipherFile(const char* name, const std::string& keyText, std::vector<uint8_t>* plain);
// Enciphers the bytes into a file.
bool Cipher_EncipherToFile(const char* name, const uint8_t* bytes, size_t length, const std::string& keyText,
                           FileDurability durability = FILE_WRITE_DURABLE);
// Loads, transforms and saves (source and destination may be the same).
bool Cipher_TransformFile(const char* source, const char* destination, bool encipher, const std::string& keyText);
