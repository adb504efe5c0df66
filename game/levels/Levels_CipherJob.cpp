// The frame-sliced cipher job: an instance of obj_encrypt_async that runs the
// keyed cipher over a text a bounded number of bytes per Step and reports
// its progress and its result into a map of the instance that started it.
// The job's state lives in its instance variables, as between the events of
// any object; a slice reads it, runs the native cipher core over the job's
// buffer in place (the same bytes as the per-byte buffer calls) and writes it
// back, so between Steps every field reads as the per-byte loop leaves it.
// Nothing in the game arms the job's slot 0, so a started job waits; when its
// starter is gone by the time a stage reports, the report is skipped and the
// job still finishes.
#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "levels/Levels_Values.h"
#include "library/buffer/Buffer_Table.h"
#include "runtime/IBuffer.h"
#include "world/Code_Target.h"
#include "world/Code_With.h"
#include "world/Event_Builtins.h"

using namespace bridge;

namespace {

constexpr int kJobObject = 55;     // obj_encrypt_async
constexpr int kSteppedSlots = 10;  // timer slots 0 to 9; slot 10 only sizes the array
constexpr double kSliceBytes = 500;

RValue* Field(CInstance* self, OwnName v) { return self->SlotByIndex(v); }
double FieldReal(CInstance* self, OwnName v) { return RValue_GetReal(Field(self, v)); }
void SetText(CInstance* self, OwnName v, const std::string& text)
{
    Temp t(text.c_str());
    Own_Set(self, v, &t.value);
}

double Element(RValue* array, int32_t i)
{
    const RValue* e = RValue_ArrayElementPtr(array, i);
    return e ? RValue_GetReal(e) : 0;
}
void SetElement(RValue* array, int32_t i, double d)
{
    Temp t(d);
    RValue_SetArrayElement(array, &t.value, i);
}

// key = value in the map held by the starter's async_encrypt.
void Report(CInstance* self, const char* key, RValue* value)
{
    Temp map;
    if (!Variable_GetOnTarget(RValue_GetInt32(Field(self, OWN_obj_id)), OWN_async_encrypt, ARRAY_INDEX_NONE,
                              &map.value))
        return;
    Temp name(key), r;
    Call(self, self, FN_ds_map_set, &r, &map, &name, value);
}

// key_hash, key_hash2 and key_arr from a first digest text.
void SetKeyMaterial(CInstance* self, const std::string& first, const std::string& second)
{
    const std::string hash = first + second;
    SetText(self, OWN_key_hash, hash);
    SetText(self, OWN_key_hash2, second);
    Own_SetReal(self, OWN_key_len, std::floor(double(hash.size()) / 2));
    for (int j = 0; j < kCipherKeyBytes; ++j)
        SetElement(Field(self, OWN_key_arr), j, Cipher_KeyByte(hash[size_t(2 * j)], hash[size_t(2 * j + 1)]));
}

void StagePrepare(CInstance* self)
{
    Own_SetReal(self, OWN_key_pos, 0);
    Own_SetReal(self, OWN_pos, 0);
    Own_SetReal(self, OWN_bit_shift, Cipher_Setting().startValue);
    Own_SetReal(self, OWN_xor_shift, 1);
    const std::string first = Cipher_DigestText(Levels_TextOf(Field(self, OWN_enc_key)));
    SetKeyMaterial(self, first, Cipher_DigestText(first));
    Own_SetReal(self, OWN_shift_direction, Truthy(Field(self, OWN_encrypt)) ? 1 : -1);

    Temp text, bytes, grow(1), one(1), buffer, r, size, start(0);
    RValue_Assign(&text.value, Field(self, OWN_string_in));
    Call(self, self, FN_string_byte_length, &bytes, &text);
    Call(self, self, FN_buffer_create, &buffer, &bytes, &grow, &one);
    Own_Set(self, OWN_string_buffer, &buffer.value);
    Temp textType(eBuffer_Text);
    Call(self, self, FN_buffer_write, &r, &buffer, &textType, &text);
    Call(self, self, FN_buffer_get_size, &size, &buffer);
    Own_Set(self, OWN_len, &size.value);
    Call(self, self, FN_buffer_seek, &r, &buffer, &start, Field(self, OWN_pos));
    SetElement(Field(self, OWN_timer), 1, 2);
}

// The job's cipher state as its fields hold it.
void LoadRun(CInstance* self, CipherRun* run)
{
    for (int j = 0; j < kCipherKeyBytes; ++j)
        run->key.bytes[j] = static_cast<uint8_t>(Element(Field(self, OWN_key_arr), j));
    run->key.second = Levels_TextOf(Field(self, OWN_key_hash2));
    run->keyPos = static_cast<int>(FieldReal(self, OWN_key_pos));
    run->bitShift = static_cast<int>(FieldReal(self, OWN_bit_shift));
    run->xorShift = static_cast<int64_t>(FieldReal(self, OWN_xor_shift));
    run->encipher = FieldReal(self, OWN_shift_direction) == 1;
}

// The bytes through the run, cut where a rehash falls so that the digest
// text the last rehash started from is known (key_hash is rebuilt from it).
void ApplyNoting(CipherRun* run, uint8_t* bytes, size_t n, std::string* lastRehashFrom, bool* rehashed)
{
    const int64_t period = Cipher_Setting().rehashPeriod;
    size_t done = 0;
    while (done < n) {
        const size_t toRehash = static_cast<size_t>(std::max<int64_t>(1, period - run->xorShift + 1));
        const size_t chunk = std::min(n - done, toRehash);
        std::string from = chunk == toRehash ? run->key.second : std::string();
        CipherRun_Apply(run, bytes + done, chunk);
        if (chunk == toRehash) {
            *rehashed = true;
            *lastRehashFrom = std::move(from);
        }
        done += chunk;
    }
}

// The transformed byte as the script's arithmetic leaves it in `data`,
// before the store keeps its low 8 bits.
double RawData(const CipherRun& run, uint8_t b)
{
    const int64_t k = run.key.bytes[run.keyPos];
    if (run.encipher) return double(((int64_t(b) + run.bitShift + k) % 256) ^ run.xorShift ^ k);
    return double(((int64_t(b) ^ run.xorShift ^ k) - run.bitShift - k) % 256);
}

void Finish(CInstance* self)
{
    Temp start(0), r, textType(eBuffer_Text), text;
    RValue* index = Field(self, OWN_string_buffer);
    Call(self, self, FN_buffer_seek, &r, index, &start, &start);
    // An empty text leaves an empty buffer, where a text read would fail as
    // a read past the end and end the game: its result is the empty text.
    if (FieldReal(self, OWN_len) > 0)
        Call(self, self, FN_buffer_read, &text, index, &textType);
    else
        RValue_InitString(&text.value, "");
    Call(self, self, FN_buffer_delete, &r, index);
    Report(self, "output", &text.value);
    Call(self, self, FN_instance_destroy, &r);
}

// One slice; true when it finished the job (the instance is destroyed).
bool StageSlice(CInstance* self)
{
    Temp force;
    Global_Get(OWN_force_cpu, &force.value);
    const double limit = kSliceBytes * RValue_GetReal(&force.value);
    const int64_t steps = limit > 0 ? static_cast<int64_t>(std::ceil(limit)) : 0;
    IBuffer* buffer = Buffer_Get(RValue_GetInt32(Field(self, OWN_string_buffer)));
    const int64_t pos = static_cast<int64_t>(FieldReal(self, OWN_pos));
    const int64_t len = static_cast<int64_t>(FieldReal(self, OWN_len));
    const int64_t left = buffer ? std::max<int64_t>(0, std::min<int64_t>(len, buffer->m_Size) - pos) : 0;
    const int64_t n = std::min(steps, left);
    if (n > 0) {
        CipherRun run;
        LoadRun(self, &run);
        uint8_t* bytes = buffer->m_pData + pos;
        std::string from;
        bool rehashed = false;
        ApplyNoting(&run, bytes, size_t(n - 1), &from, &rehashed);
        const double data = RawData(run, bytes[n - 1]);
        ApplyNoting(&run, bytes + n - 1, 1, &from, &rehashed);
        buffer->Seek(eBuffer_SeekStart, static_cast<int32_t>(pos + n));
        buffer->NoteWritten(pos + n);

        Own_SetReal(self, OWN_data, data);
        Own_SetReal(self, OWN_xor_shift, double(run.xorShift));
        if (rehashed) SetKeyMaterial(self, Cipher_DigestText(from), run.key.second);
        Own_SetReal(self, OWN_bit_shift, run.bitShift);
        Own_SetReal(self, OWN_key_pos, run.keyPos);
        Own_SetReal(self, OWN_pos, double(pos + n));
        const double count = FieldReal(self, OWN_count) + double(n);
        Own_SetReal(self, OWN_count, count);

        Temp share(100 * count / FieldReal(self, OWN_len)), rounded, text;
        Call(self, self, FN_round, &rounded, &share);
        Call(self, self, FN_string, &text, &rounded);
        const char* digits = RValue_GetStringText(&text.value);
        Temp status((std::string(digits ? digits : "") + "%").c_str());
        Report(self, "status", &status.value);
    }
    // An iteration left over finds pos at len: the job is done.
    if (steps > n && buffer && FieldReal(self, OWN_pos) == FieldReal(self, OWN_len)) {
        Finish(self);
        return true;
    }
    SetElement(Field(self, OWN_timer), 1, 1);
    return false;
}

}  // namespace

RValue* lxs_Script_scr_encrypt_async(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_encrypt_async");
    StartResult(result);
    Temp x, y, depth(-1), object(kJobObject), job;
    Builtin_Get(self, VAR_x, ARRAY_INDEX_NONE, &x.value);
    Builtin_Get(self, VAR_y, ARRAY_INDEX_NONE, &y.value);
    Call(self, other, FN_instance_create_depth, &job, &x, &y, &depth, &object);

    frame.SetLine(1);
    WithIterator it;
    CInstance* s = self;
    CInstance* o = other;
    if (With_Begin(&it, &s, &o, RValue_GetInt32(&job.value)) > 0) {
        do {
            Own_Set(s, OWN_string_in, Arg(argc, args, 0));
            Own_Set(s, OWN_encrypt, Arg(argc, args, 1));
            Own_Set(s, OWN_enc_key, Arg(argc, args, 2));
            Temp id;
            Builtin_Get(o, VAR_id, ARRAY_INDEX_NONE, &id.value);
            Own_Set(s, OWN_obj_id, &id.value);
        } while (With_Next(&it, &s));
    }
    With_End(&it, &s, &o);

    frame.SetLine(2);
    Temp map, r, idKey("id"), statusKey("status"), waiting("Waiting..."), outputKey("output"), empty("");
    Call(self, other, FN_ds_map_create, &map);
    Own_Set(self, OWN_async_encrypt, &map.value);
    Call(self, other, FN_ds_map_set, &r, &map, &idKey, &job);
    Call(self, other, FN_ds_map_set, &r, &map, &statusKey, &waiting);
    Call(self, other, FN_ds_map_set, &r, &map, &outputKey, &empty);
    return result;
}

void lxs_Object_obj_encrypt_async_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_encrypt_async_PreCreate_0");
    Event_Inherited(self, other);
}

void lxs_Object_obj_encrypt_async_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_encrypt_async_Create_0");
    SetElement(Field(self, OWN_timer), 10, -1);
    Own_SetReal(self, OWN_key_pos, 0);
    Own_SetReal(self, OWN_pos, 0);
    Own_SetReal(self, OWN_bit_shift, Cipher_Setting().startValue);
    Own_SetReal(self, OWN_xor_shift, 1);
    Own_SetReal(self, OWN_shift_direction, 1);
    Own_SetReal(self, OWN_count, 0);
    SetText(self, OWN_key_hash, "");
    SetText(self, OWN_key_hash2, "");
    Own_SetReal(self, OWN_key_len, 0);
    Temp empty;
    Call(self, other, FN_new_array, &empty);
    Own_Set(self, OWN_key_arr, &empty.value);
    Own_SetReal(self, OWN_string_buffer, -1);
    Own_SetReal(self, OWN_len, 0);
    SetText(self, OWN_string_in, "");
    Own_SetReal(self, OWN_encrypt, 1);
    SetText(self, OWN_enc_key, "");
    Own_SetReal(self, OWN_obj_id, -1);
    frame.SetLine(1);
    Temp on(1), r;
    RValue_InitBool(&on.value, true);
    Call(self, other, FN_show_debug_overlay, &r, &on);
}

void lxs_Object_obj_encrypt_async_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_encrypt_async_Step_0");
    for (int i = 0; i < kSteppedSlots; ++i) {
        const double t = Element(Field(self, OWN_timer), i);
        if (!(t > 0)) continue;
        SetElement(Field(self, OWN_timer), i, t - 1);
        if (t - 1 > 0) continue;
        if (i == 0) {
            frame.SetLine(1);
            StagePrepare(self);
        } else if (i == 1) {
            frame.SetLine(2);
            // A finished job is destroyed: its other slots do nothing.
            if (StageSlice(self)) return;
        }
    }
}

void lxs_Object_obj_encrypt_async_Draw_64(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_encrypt_async_Draw_64");
    Temp newer("1.0.0.23"), older("1.0.0.15"), answer, five(5), r;
    RValue* versions[] = {&newer.value, &older.value};
    lxs_Script_scr_compare_versions(self, other, &answer.value, 2, versions);
    Call(self, other, FN_draw_text, &r, &five, &five, &answer);
}
