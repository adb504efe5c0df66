// Data-structure text readers: any text is read without reaching outside the
// data or allocating beyond what it can hold, and what was read writes a text
// that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

template <class T>
std::string Write(const T& s)
{
    char* t = s.WriteToText();
    std::string r = t ? t : "";
    LX_FREE(t);
    return r;
}

// Reads the text, then checks that writing and reading settle on one text.
template <class T>
void Check(const char* text, bool legacy)
{
    T* first = new T();
    first->ReadFromText(text, legacy);
    const std::string t1 = Write(*first);
    delete first;
    T* second = new T();
    if (!second->ReadFromText(t1.c_str(), false)) __builtin_trap();
    const std::string t2 = Write(*second);
    delete second;
    T* third = new T();
    if (!third->ReadFromText(t2.c_str(), false)) __builtin_trap();
    if (Write(*third) != t2) __builtin_trap();
    delete third;
}

}  // namespace

// First byte: bits 0-1 the kind, bit 2 the legacy layout, bit 3 the rest is
// raw stream bytes (written out as hexadecimal) instead of text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    g_MainConsole = &quiet;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string text;
    if (mode & 8) {
        static const char digits[] = "0123456789ABCDEF";
        for (size_t i = 1; i < size; ++i) {
            text += digits[data[i] >> 4];
            text += digits[data[i] & 15];
        }
    } else {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    const bool legacy = (mode & 4) != 0;
    switch (mode & 3) {
    case 0: Check<CDS_List>(text.c_str(), legacy); break;
    case 1: Check<CDS_Stack>(text.c_str(), legacy); break;
    case 2: Check<CDS_Queue>(text.c_str(), legacy); break;
    case 3: Check<CDS_Priority>(text.c_str(), legacy); break;
    }
    return 0;
}
