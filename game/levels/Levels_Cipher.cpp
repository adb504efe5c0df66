// The keyed byte cipher. Each byte is combined with a key byte, the running
// value and the byte counter; after it the counter moves (rehashing the key
// material every period), the running value rises by the low bit of the
// mirror key byte and wraps between its bounds, and the key position moves on.
#include "levels/Levels_Cipher.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "levels/Levels_Setting.h"
#include "library/digest/Digest_Md5.h"
#include "library/digest/Digest_Sha1.h"
#include "library/file/LoadSave.h"
#include "library/text/String_Utf8.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

namespace {

// The digest text is made once per rehash, every period of bytes: it is
// written into one reserved text without temporaries.
void AppendMd5(std::string* out, const void* bytes, size_t n)
{
    Md5Context ctx;
    Md5_Init(&ctx);
    Md5_Update(&ctx, bytes, n);
    Md5_Final(&ctx);
    char hex[33];
    Md5_HexInto(&ctx, hex);
    out->append(hex, 32);
}

void AppendSha1(std::string* out, const void* bytes, size_t n)
{
    Sha1Context ctx;
    Sha1_Reset(&ctx);
    Sha1_Input(&ctx, bytes, n);
    Sha1_Result(&ctx);
    char hex[41];
    Sha1_HexInto(&ctx, hex);
    out->append(hex, 40);
}

// Key bytes j0 onwards from the pairs of one 144-character digest text.
void FillKeyBytes(const std::string& half, int j0, CipherKey* key)
{
    for (int j = 0; j < kCipherKeyBytes / 2; ++j)
        key->bytes[j0 + j] = static_cast<uint8_t>(Cipher_KeyByte(half[size_t(2 * j)], half[size_t(2 * j + 1)]));
}

// A text made into key material: first half its digest text, second half the
// digest text of that; the key bytes are read from both halves.
void MakeFrom(const std::string& text, CipherKey* key)
{
    const std::string first = Cipher_DigestText(text);
    key->second = Cipher_DigestText(first);
    FillKeyBytes(first, 0, key);
    FillKeyBytes(key->second, kCipherKeyBytes / 2, key);
}

}  // namespace

std::string Cipher_DigestText(const std::string& text)
{
    // The UTF-16 form: at most two bytes per byte of the UTF-8 form.
    uint8_t small[640];
    std::vector<uint8_t> large;
    uint8_t* units = small;
    if (text.size() * 2 > sizeof small) {
        large.resize(text.size() * 2);
        units = large.data();
    }
    size_t n = 0;
    for (const char* p = text.c_str(); *p;) {
        const uint32_t c = Utf8_Decode(&p);
        units[n++] = uint8_t(c & 0xFF);
        units[n++] = uint8_t((c >> 8) & 0xFF);
    }
    std::string digest;
    digest.reserve(144);
    AppendMd5(&digest, units, n);
    AppendSha1(&digest, units, n);
    AppendMd5(&digest, text.data(), text.size());
    AppendSha1(&digest, text.data(), text.size());
    return digest;
}

namespace {

int DigitByFormula(uint32_t c)
{
    const double rest = std::fmod(static_cast<double>(c) + 4.0, 23.0) - 6.0;
    return static_cast<int>(static_cast<int64_t>(rest) & 15);
}

// The rule's values of the byte characters, made once: every key byte of
// every rehash reads two of them.
struct DigitTable {
    uint8_t value[256];
    DigitTable()
    {
        for (uint32_t c = 0; c < 256; ++c) value[c] = static_cast<uint8_t>(DigitByFormula(c));
    }
};
const DigitTable s_digits;

}  // namespace

int Cipher_HexDigit(uint32_t c) { return c < 256 ? s_digits.value[c] : DigitByFormula(c); }

int Cipher_KeyByte(char high, char low)
{
    return Cipher_HexDigit(static_cast<uint8_t>(high)) * 16 + Cipher_HexDigit(static_cast<uint8_t>(low));
}

void Cipher_MakeKey(const std::string& keyText, CipherKey* key) { MakeFrom(keyText, key); }

void Cipher_Rehash(CipherKey* key)
{
    const std::string previous = std::move(key->second);
    MakeFrom(previous, key);
}

uint8_t Cipher_TransformByte(uint8_t b, bool encipher, int bitShift, int64_t xorShift, int keyByte)
{
    if (encipher) {
        const int64_t t = (int64_t(b) + bitShift + keyByte) % 256;
        return static_cast<uint8_t>(t ^ xorShift ^ keyByte);
    }
    // The remainder may be negative; the stored byte is its low 8 bits.
    const int64_t t = ((int64_t(b) ^ xorShift ^ keyByte) - bitShift - keyByte) % 256;
    return static_cast<uint8_t>(t);
}

void CipherRun_Start(CipherRun* run, const std::string& keyText, bool encipher)
{
    Cipher_MakeKey(keyText, &run->key);
    run->keyPos = 0;
    run->bitShift = Cipher_Setting().startValue;
    run->xorShift = 1;
    run->encipher = encipher;
}

void CipherRun_Apply(CipherRun* run, uint8_t* data, size_t length)
{
    const CipherSetting& s = Cipher_Setting();
    for (size_t i = 0; i < length; ++i) {
        data[i] = Cipher_TransformByte(data[i], run->encipher, run->bitShift, run->xorShift,
                                       run->key.bytes[run->keyPos]);
        if (++run->xorShift > s.rehashPeriod) {
            run->xorShift = 1;
            Cipher_Rehash(&run->key);
        }
        run->bitShift += run->key.bytes[kCipherKeyBytes - 1 - run->keyPos] % 2;
        if (run->bitShift > s.upperBound)
            run->bitShift = s.lowerBound;
        else if (run->bitShift < s.lowerBound)
            run->bitShift = s.upperBound;
        if (++run->keyPos > kCipherKeyBytes - 1) run->keyPos = 0;
    }
}

void Cipher_Transform(uint8_t* data, size_t length, bool encipher, const std::string& keyText)
{
    CipherRun run;
    CipherRun_Start(&run, keyText, encipher);
    CipherRun_Apply(&run, data, length);
}

void Cipher_Shift(uint8_t* data, size_t length, bool encipher)
{
    const CipherSetting& s = Cipher_Setting();
    int bitShift = s.startValue;
    for (size_t i = 0; i < length; ++i) {
        data[i] = static_cast<uint8_t>(encipher ? data[i] + bitShift : data[i] - bitShift);
        if (++bitShift > s.upperBound)
            bitShift = s.lowerBound;
        else if (bitShift < s.lowerBound)
            bitShift = s.upperBound;
    }
}

void Cipher_Offset(uint8_t* data, size_t length)
{
    const int offset = Cipher_Setting().byteOffset;
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(data[i] + offset);
}

FileReadResult Cipher_ReadFile(const char* name, size_t limit, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    std::string full;
    if (name && LoadSave_SaveFileExists(name))
        full = LoadSave_SaveName(name);
    else if (name && LoadSave_BundleFileExists(name))
        full = LoadSave_BundleName(name);
    if (full.empty()) {
        // Existence asks for a readable entry; a name that fails it may still
        // be a damaged file (a folder, a loop of links) rather than none.
        const std::string save = name ? LoadSave_SaveName(name) : std::string();
        if (save.empty() || !Files_LinkStatus(save.c_str(), nullptr)) return FILE_READ_MISSING;
        full = save;
    }
    return Files_ReadRegular(full.c_str(), limit, bytes);
}

bool Cipher_LoadFile(const char* name, std::vector<uint8_t>* bytes)
{
    const FileReadResult read = Cipher_ReadFile(name, kCipherFileLimit, bytes);
    if (read == FILE_READ_OK) return true;
    if (read == FILE_READ_MISSING)
        Script_Error("Cannot load buffer file %s", name ? name : "");
    else
        g_DebugConsole->Output("Cannot load buffer file %s: %s\n", name, Files_ReadResultText(read));
    return false;
}

bool Cipher_SaveFile(const char* name, const uint8_t* bytes, size_t length, FileDurability durability)
{
    const bool ok = name && LoadSave_WriteSaveFile(name, bytes, length, durability);
    if (!ok) g_DebugConsole->Output("Cipher: could not write %s\n", name ? name : "");
    return ok;
}

bool Cipher_DecipherFile(const char* name, const std::string& keyText, std::vector<uint8_t>* plain)
{
    if (!Cipher_LoadFile(name, plain)) return false;
    Cipher_Transform(plain->data(), plain->size(), false, keyText);
    return true;
}

bool Cipher_EncipherToFile(const char* name, const uint8_t* bytes, size_t length, const std::string& keyText,
                           FileDurability durability)
{
    std::vector<uint8_t> out(bytes, bytes + length);
    Cipher_Transform(out.data(), out.size(), true, keyText);
    return Cipher_SaveFile(name, out.data(), out.size(), durability);
}

bool Cipher_TransformFile(const char* source, const char* destination, bool encipher, const std::string& keyText)
{
    std::vector<uint8_t> bytes;
    if (!Cipher_LoadFile(source, &bytes)) return false;
    Cipher_Transform(bytes.data(), bytes.size(), encipher, keyText);
    return Cipher_SaveFile(destination, bytes.data(), bytes.size());
}
