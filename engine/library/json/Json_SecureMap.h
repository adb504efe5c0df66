#pragma once
// Secure map files and buffers: a map's JSON text, Base64-encoded, behind an
// 80-character header derived from the machine identifier, so that what one
// machine writes loads back only on that machine.
#include <cstddef>
#include <cstdint>

#include "runtime/RValue.h"

constexpr size_t kSecureMapHeaderSize = 80;

// The machine identifier the header is derived from. By default the machine's
// own ("/etc/machine-id", else "/var/lib/dbus/machine-id", else "NOT
// SUPPORTED"); a non-null text overrides it, null goes back to the machine's.
void SecureMap_SetMachineId(const char* id);
const char* SecureMap_MachineId();

// The 80 lower-case hexadecimal characters (and a NUL) of this machine's header.
void SecureMap_Header(char out[kSecureMapHeaderSize + 1]);

// The whole secure text of a map (header, then the Base64 of its JSON text
// with the text's NUL), LX_FREE by the caller. A bad index or an empty slot
// saves the text of an empty object.
char* SecureMap_Encode(int32_t map);
// A new map from a secure text of `length` bytes; -1 when the header does not
// match, the rest does not parse or does not hold an object.
int32_t SecureMap_Decode(const char* bytes, size_t length);
