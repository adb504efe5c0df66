// Byte stream reader: the input is both the stream and a script of reads
// over it. Nothing may read outside the buffer or allocate on a bad count.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"

namespace {
struct Silent : tagIConsole {
    void Output(const char*, ...) override {}
};
Silent s_silent;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_DebugConsole = &s_silent;
    if (size < 1) return 0;
    CStream s;
    s.Attach(const_cast<uint8_t*>(data + 1), int64_t(size - 1));
    s.SetBorrowed(true);
    uint8_t script = data[0];
    for (int step = 0; step < 16 && s.GetPosition() < s.GetSize(); ++step) {
        switch ((script >> (step % 4 * 2)) & 3) {
        case 0: {
            char* text = nullptr;
            int64_t before = s.GetPosition();
            int64_t n = s.ReadString(&text);
            if (s.GetPosition() - before != n) __builtin_trap();
            if (text) LX_FREE(text);
            break;
        }
        case 1: {
            CStream* out = ZDecompressStream(&s);
            if (out) out->Delete();
            break;
        }
        case 2: {
            CStream part;
            int64_t n = s.ReadInt32() & 0xFFFF;
            part.TakeFrom(&s, n, (step & 1) != 0);
            char* hex = nullptr;
            part.SetPosition(part.GetSize());
            part.ToHexText(&hex);
            if (hex) {
                CStream back;
                back.FromHexText(hex);
                if (back.GetSize() != part.GetSize() ||
                    (part.GetSize() && memcmp(back.GetBuffer(), part.GetBuffer(), size_t(part.GetSize()))))
                    __builtin_trap();
                LX_FREE(hex);
            }
            break;
        }
        default:
            s.ReadDouble();
            s.Seek(int64_t(int8_t(s.ReadInt32())), int16_t(step % 4));
            if (s.GetPosition() < 0) s.SetPosition(0);
            break;
        }
    }
    return 0;
}
