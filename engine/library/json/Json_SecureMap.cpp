#include "library/json/Json_SecureMap.h"

#include <cctype>
#include <cstring>
#include <string>

#include "library/digest/Digest_Sha1.h"
#include "library/json/Json_Main.h"
#include "runtime/Base64.h"
#include "runtime/MemoryManager.h"

namespace {
std::string s_machineIdOverride;
bool s_hasOverride = false;
std::string s_machineId;
bool s_machineIdRead = false;

// The first line of a small identifier file, blanks trimmed; empty when absent.
std::string ReadIdFile(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return std::string();
    char text[1025];
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    std::string id(text, std::strcspn(text, "\r\n"));
    while (!id.empty() && std::isspace((unsigned char)id.back())) id.pop_back();
    size_t lead = 0;
    while (lead < id.size() && std::isspace((unsigned char)id[lead])) ++lead;
    return id.substr(lead);
}

void Sha1Hex(const std::string& text, char out[41])
{
    Sha1Context ctx;
    Sha1_Reset(&ctx);
    Sha1_Input(&ctx, text.data(), text.size());
    Sha1_Result(&ctx);
    Sha1_HexInto(&ctx, out);
}

// Compares the header in ten pieces of 8 bytes, each as C text.
bool HeaderMatches(const char* bytes)
{
    char expected[kSecureMapHeaderSize + 1];
    SecureMap_Header(expected);
    for (size_t piece = 0; piece < kSecureMapHeaderSize; piece += 8)
        if (std::strncmp(bytes + piece, expected + piece, 8) != 0) return false;
    return true;
}
}  // namespace

void SecureMap_SetMachineId(const char* id)
{
    s_hasOverride = id != nullptr;
    s_machineIdOverride = id ? id : "";
}

const char* SecureMap_MachineId()
{
    if (s_hasOverride) return s_machineIdOverride.c_str();
    if (!s_machineIdRead) {
        s_machineId = ReadIdFile("/etc/machine-id");
        if (s_machineId.empty()) s_machineId = ReadIdFile("/var/lib/dbus/machine-id");
        if (s_machineId.empty()) s_machineId = "NOT SUPPORTED";
        s_machineIdRead = true;
    }
    return s_machineId.c_str();
}

// Two digests: one of the identifier, one of that digest's text followed by
// the identifier. Save and load derive the same text on one machine.
void SecureMap_Header(char out[kSecureMapHeaderSize + 1])
{
    const std::string id = SecureMap_MachineId();
    char first[41], second[41];
    Sha1Hex("secure map:" + id, first);
    Sha1Hex(std::string(first) + id, second);
    std::memcpy(out, first, 40);
    std::memcpy(out + 40, second, 40);
    out[kSecureMapHeaderSize] = '\0';
}

char* SecureMap_Encode(int32_t map)
{
    char* json = Json_EncodeMap(map);
    const char* text = json ? json : "{ }";
    const size_t length = std::strlen(text) + 1;  // the NUL travels with the text
    const size_t encoded = (length + 2) / 3 * 4;
    char* out = static_cast<char*>(LX_ALLOC_NOCLEAR(kSecureMapHeaderSize + encoded + 1));
    SecureMap_Header(out);
    Base64_Encode(text, length, out + kSecureMapHeaderSize);
    if (json) LX_FREE(json);
    return out;
}

int32_t SecureMap_Decode(const char* bytes, size_t length)
{
    if (!bytes || length < kSecureMapHeaderSize || !HeaderMatches(bytes)) return -1;
    const size_t rest = length - kSecureMapHeaderSize;
    char* base64 = static_cast<char*>(LX_ALLOC_NOCLEAR(rest + 1));
    std::memcpy(base64, bytes + kSecureMapHeaderSize, rest);
    base64[rest] = '\0';
    const size_t size = Base64_DecodedLength(base64) + 1;
    char* json = static_cast<char*>(LX_ALLOC_NOCLEAR(size));
    Base64_Decode(base64, size, json, true);
    LX_FREE(base64);
    const int32_t map = Json_TextToMap(json, -1);
    LX_FREE(json);
    return map;
}
