#include "world/IO_VirtualKeys.h"

#include <bitset>
#include <cstring>

#include "render/Window_Views.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "world/IO_Main.h"

namespace {
// Bytes of one slot in the saved block: two 16-bit words and ten 32-bit ones.
constexpr int32_t kSlotRecordBytes = 2 * 2 + 10 * 4;
constexpr uint32_t kPointerDownBit = 0x80000000u;

struct VirtualKeyState {
    VirtualKey* slots = nullptr;
    // One bit per slot: every slot handed out can react.
    std::bitset<kVirtualKeySlots> previousHits;
};
VirtualKeyState s_keys;

int32_t ReadNumber(IBuffer* b, int32_t type, bool* ok)
{
    RValue v;
    RValue_InitReal(&v, 0);
    if (b->Read(type, &v) != 0) *ok = false;
    const int32_t n = static_cast<int32_t>(RValue_GetReal(&v));
    RValue_Free(&v);
    return n;
}

void WriteNumber(IBuffer* b, int32_t type, int32_t value)
{
    RValue v;
    RValue_InitReal(&v, value);
    b->Write(type, &v);
}
}  // namespace

void IO_CreateVirtualKeys()
{
    if (s_keys.slots) return;
    s_keys.slots = new VirtualKey[kVirtualKeySlots];
    for (int i = 0; i < kVirtualKeySlots; ++i) {
        s_keys.slots[i] = VirtualKey{};
        s_keys.slots[i].index = static_cast<uint16_t>(i);
    }
}

void IO_DestroyVirtualKeys()
{
    delete[] s_keys.slots;
    s_keys.slots = nullptr;
}

bool IO_VirtualKeysExist() { return s_keys.slots != nullptr; }

int IO_FindFreeVirtualKey()
{
    if (!s_keys.slots) return -1;
    for (int i = 0; i < kVirtualKeySlots; ++i)
        if (s_keys.slots[i].flags == 0) return i;
    return -1;
}

VirtualKey* IO_GetVirtualKey(int index)
{
    if (!s_keys.slots || index < 0 || index >= kVirtualKeySlots) return nullptr;
    return &s_keys.slots[index];
}

void IO_FreeVirtualKey(int index)
{
    if (VirtualKey* k = IO_GetVirtualKey(index)) k->flags = 0;
}

void IO_ClearVirtualKeys()
{
    for (int i = 0; i < kVirtualKeySlots; ++i) IO_FreeVirtualKey(i);
}

int IO_AddVirtualKey(int left, int top, int width, int height, int key)
{
    const int index = IO_FindFreeVirtualKey();
    if (index < 0) return -1;
    VirtualKey& k = s_keys.slots[index];
    k.left = left;
    k.top = top;
    k.width = width;
    k.height = height;
    k.right = left + width;
    k.bottom = top + height;
    k.key = key;
    k.u = k.v = k.button = 0;
    k.flags = kVirtualKeyInUse;
    return index + 1;
}

bool IO_AnyVirtualKeyShown()
{
    if (!s_keys.slots) return false;
    for (int i = 0; i < kVirtualKeySlots; ++i)
        if (s_keys.slots[i].flags & kVirtualKeyShown) return true;
    return false;
}

void IO_ResetVirtualKeyHits() { s_keys.previousHits.reset(); }

void IO_UpdateVirtualKeys()
{
    if (!s_keys.slots) return;
    const float* m = Gui_WindowToGui();
    std::bitset<kVirtualKeySlots> hits;
    for (PointerRecord& record : g_PointerTableFrame) {
        if (!(static_cast<uint32_t>(record.state) & kPointerDownBit)) continue;
        const float x = float(record.x), y = float(record.y);
        const int32_t gx = int32_t(m[0] * x + m[4] * y + m[12]);
        const int32_t gy = int32_t(m[1] * x + m[5] * y + m[13]);
        for (int i = 0; i < kVirtualKeySlots; ++i) {
            const VirtualKey& k = s_keys.slots[i];
            if ((k.flags & kVirtualKeyInUse) && k.left <= gx && gx < k.right && k.top <= gy && gy < k.bottom)
                hits.set(size_t(i));
        }
        // No later reader of the frame table sees this pointer again.
        record.state = 0;
    }
    const std::bitset<kVirtualKeySlots> changed = hits ^ s_keys.previousHits;
    for (int i = 0; i < kVirtualKeySlots; ++i) {
        const VirtualKey& k = s_keys.slots[i];
        if (!(k.flags & kVirtualKeyInUse)) continue;
        const bool now = hits[size_t(i)], edge = changed[size_t(i)];
        if (k.key >= 1 && k.key <= 255) {
            IO_AddKeyFlags(k.key, now && edge, now && !edge, !now && edge);
        } else if (k.key == 0) {
            IO_AddButtonFlags(k.button, 0, now && edge, now && !edge, !now && edge);
        }
    }
    s_keys.previousHits = hits;
}

void IO_SaveVirtualKeys(IBuffer* b)
{
    WriteNumber(b, eBuffer_S32, kVirtualKeySaveTag);
    WriteNumber(b, eBuffer_S32, kVirtualKeySlots);
    for (int i = 0; i < kVirtualKeySlots; ++i) {
        const VirtualKey k = s_keys.slots ? s_keys.slots[i] : VirtualKey{0, uint16_t(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        WriteNumber(b, eBuffer_S16, k.flags);
        WriteNumber(b, eBuffer_S16, k.index);
        for (int32_t v : {k.left, k.top, k.right, k.bottom, k.width, k.height, k.u, k.v, k.key, k.button})
            WriteNumber(b, eBuffer_S32, v);
    }
}

bool IO_LoadVirtualKeysState(IBuffer* b)
{
    bool ok = true;
    if (ReadNumber(b, eBuffer_S32, &ok) != kVirtualKeySaveTag || !ok) return false;
    const int32_t count = ReadNumber(b, eBuffer_S32, &ok);
    const int64_t left = int64_t(b->m_Size) - int64_t(b->m_Position);
    if (!ok || count < 0 || count > kVirtualKeySlots || int64_t(count) * kSlotRecordBytes > left) return false;
    IO_CreateVirtualKeys();
    for (int i = 0; i < count && ok; ++i) {
        VirtualKey& k = s_keys.slots[i];
        k.flags = static_cast<uint16_t>(ReadNumber(b, eBuffer_S16, &ok));
        k.index = static_cast<uint16_t>(ReadNumber(b, eBuffer_S16, &ok));
        for (int32_t* v : {&k.left, &k.top, &k.right, &k.bottom, &k.width, &k.height, &k.u, &k.v, &k.key, &k.button})
            *v = ReadNumber(b, eBuffer_S32, &ok);
    }
    return ok;
}

bool IO_CheckVirtualKeysState(IBuffer* b)
{
    bool ok = true;
    if (ReadNumber(b, eBuffer_S32, &ok) != kVirtualKeySaveTag || !ok) return false;
    const int32_t count = ReadNumber(b, eBuffer_S32, &ok);
    const int64_t left = int64_t(b->m_Size) - int64_t(b->m_Position);
    if (!ok || count < 0 || count > kVirtualKeySlots || int64_t(count) * kSlotRecordBytes > left) return false;
    for (int i = 0; i < count && ok; ++i) {
        ReadNumber(b, eBuffer_S16, &ok);
        ReadNumber(b, eBuffer_S16, &ok);
        for (int v = 0; v < 10; ++v) ReadNumber(b, eBuffer_S32, &ok);
    }
    return ok;
}
