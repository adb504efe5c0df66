#pragma once
// Base64 with the standard alphabet and "=" padding (buffers, the secure map
// and the base64 built-ins).
#include <cstddef>

// Writes 4 characters per 3 bytes (the last group padded with "="), then a
// NUL. out needs 4 * ceil(length / 3) + 1 bytes.
void Base64_Encode(const void* bytes, size_t length, char* out);

// Decodes text into out, which holds size bytes. Decoding ends at the text's
// end, at the first "=" or at the first character outside the alphabet; a
// last group of k (1 to 3) characters gives k - 1 bytes. Without terminate at
// most size bytes are written; with it at most size - 1 bytes followed by a
// NUL (nothing at all when size is 0).
void Base64_Decode(const char* text, size_t size, void* out, bool terminate);

// The byte count that text decodes to, judged from its length and its last
// group; 0 for an empty or null text. At least the count Base64_Decode writes.
size_t Base64_DecodedLength(const char* text);
