// The cipher family as the game's scripts call it: file to file both ways
// (also through the buffers' zlib path), a file deciphered into a text, a text both ways, the two key-less members,
// and the level key table. The byte work is the native core; the direction
// is chosen by equality with 1, so true enciphers and every other value
// deciphers. The members check nothing of their own: a file that cannot be
// loaded reports the buffer error and nothing is written; a write that fails
// leaves the old file and still answers 1 (no caller reads it).
#include <string>
#include <vector>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "levels/Levels_Values.h"
#include "library/buffer/Buffer_Standard.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"

using namespace bridge;

namespace {

bool Enciphers(RValue* mode)
{
    Temp one(1);
    return Equal(mode, &one.value);
}

void AnswerOne(RValue* result)
{
    RValue_Release(result);
    RValue_InitReal(result, 1);
}

// The bytes as a text that ends at the first zero byte.
void AnswerText(RValue* result, const std::vector<uint8_t>& bytes)
{
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    RValue_SetString(result, text.c_str());
}

// Loads, changes the bytes in place and saves: the key-less members.
template <typename Change>
void ChangeFile(RValue* source, RValue* destination, Change change)
{
    std::vector<uint8_t> bytes;
    if (!Cipher_LoadFile(Levels_TextOf(source).c_str(), &bytes)) return;
    change(bytes);
    Cipher_SaveFile(Levels_TextOf(destination).c_str(), bytes.data(), bytes.size());
}

// The bytes through the buffers' zlib path (buffer_compress of the whole
// buffer, or buffer_decompress): false when the buffers would answer no
// buffer (an empty input, or a stream that does not inflate, whose error
// the inflate step prints).
bool Zlib(std::vector<uint8_t>* bytes, bool compress)
{
    Buffer_Standard view;
    const int32_t size = static_cast<int32_t>(bytes->size());
    view.WrapMemory(bytes->data(), size, eBuffer_Grow, 1, false);
    int32_t length = 0;
    uint8_t* block = compress ? view.Compress(0, size, &length) : view.Decompress(&length);
    if (!block) return false;
    bytes->assign(block, block + length);
    LX_FREE(block);
    return true;
}

}  // namespace

RValue* lxs_Script_fast_file_key_crypt(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_file_key_crypt");
    StartResult(result);
    Cipher_TransformFile(Levels_TextOf(Arg(argc, args, 0)).c_str(), Levels_TextOf(Arg(argc, args, 1)).c_str(),
                         Enciphers(Arg(argc, args, 2)), Levels_TextOf(Arg(argc, args, 3)));
    AnswerOne(result);
    return result;
}

RValue* lxs_Script_fast_file_string_key_crypt(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_file_string_key_crypt");
    StartResult(result);
    std::vector<uint8_t> plain;
    Cipher_DecipherFile(Levels_TextOf(Arg(argc, args, 0)).c_str(), Levels_TextOf(Arg(argc, args, 1)), &plain);
    AnswerText(result, plain);
    return result;
}

RValue* lxs_Script_fast_string_key_crypt(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_string_key_crypt");
    StartResult(result);
    const std::string text = Levels_TextOf(Arg(argc, args, 0));
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Cipher_Transform(bytes.data(), bytes.size(), Enciphers(Arg(argc, args, 1)), Levels_TextOf(Arg(argc, args, 2)));
    AnswerText(result, bytes);
    return result;
}

RValue* lxs_Script_fast_file_encrypt(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_file_encrypt");
    StartResult(result);
    const bool encipher = Enciphers(Arg(argc, args, 2));
    ChangeFile(Arg(argc, args, 0), Arg(argc, args, 1),
               [encipher](std::vector<uint8_t>& b) { Cipher_Shift(b.data(), b.size(), encipher); });
    AnswerOne(result);
    return result;
}

RValue* lxs_Script_fast_file_crypt(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_file_crypt");
    StartResult(result);
    ChangeFile(Arg(argc, args, 0), Arg(argc, args, 1),
               [](std::vector<uint8_t>& b) { Cipher_Offset(b.data(), b.size()); });
    AnswerOne(result);
    return result;
}

// A true mode compresses before the transform, any other value inflates
// after it; the direction is still chosen by equality with 1, so a true mode
// other than 1 compresses and deciphers. Where the buffer calls would be
// handed the failed buffer (-1), the first of them reports it and nothing is
// written.
RValue* lxs_Script_fast_file_key_crypt_compress(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_fast_file_key_crypt_compress");
    StartResult(result);
    RValue* mode = Arg(argc, args, 2);
    const bool compress = Truthy(mode);
    std::vector<uint8_t> bytes;
    if (Cipher_LoadFile(Levels_TextOf(Arg(argc, args, 0)).c_str(), &bytes)) {
        bool ok = !compress || Zlib(&bytes, true);
        if (ok) Cipher_Transform(bytes.data(), bytes.size(), Enciphers(mode), Levels_TextOf(Arg(argc, args, 3)));
        if (ok && !compress) ok = Zlib(&bytes, false);
        if (ok)
            Cipher_SaveFile(Levels_TextOf(Arg(argc, args, 1)).c_str(), bytes.data(), bytes.size());
        else
            Script_Error("Illegal Buffer Index %d", -1);
    }
    AnswerOne(result);
    return result;
}

RValue* lxs_Script_scr_blowfish(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_blowfish");
    StartResult(result);
    Temp table;
    for (int k = 0; k < 3; ++k) {
        Temp key(Cipher_Setting().levelKeys[k].c_str());
        RValue_SetArrayElement(&table.value, &key.value, k);
    }
    RValue_Assign(result, RValue_ArrayElement(&table.value, RValue_GetInt32(Arg(argc, args, 0))));
    return result;
}
