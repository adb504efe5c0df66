#pragma once
// The chunks that carry code and tie compiled or byte code to names: "CODE",
// "VARI" and "FUNC".
#include <cstddef>
#include <cstdint>

struct WadChunk;

// The CODE chunk as the pre-scan found it (count 0 and null before).
struct CodeChunkInfo {
    bool present;               // the file holds code
    int32_t count;              // code entries
    const uint8_t* offsets;     // count record offsets (unaligned words)
    uint32_t start, end;        // file range of the chunk's content
};
extern CodeChunkInfo g_CodeChunk;

// Pre-scan of CODE: keeps the entry count and the record list (checked).
bool Code_ScanEntries(const WadChunk& chunk);
// In a program that carries compiled code, every code entry of the file must
// be this program's unit of that index (the same name) or carry byte code of
// its own; false (refusal recorded, naming the first unit missing) otherwise.
bool Code_CheckCarried();
// A code index the loader will run as an event (object events, timeline
// moments, room and instance creation code, the global-script and end lists)
// must not name a compiled script, and a script's code index must name no
// compiled event: a routine called through the other shape reads and writes
// what its caller never gave it. False (failure recorded at the file offset)
// otherwise; -1 (no code) and byte code pass.
bool Code_CheckEventReference(const WadChunk& c, uint64_t fileOffset, int32_t codeIndex);
bool Code_CheckScriptReference(const WadChunk& c, uint64_t fileOffset, int32_t codeIndex);
// Every entry of a list of code indices (kept by Chunk_KeepList) is an event reference.
bool Code_CheckEventList(const WadChunk& c, const uint8_t* entries, int32_t count);
// The walk's CODE reader: older byte code is rewritten to the newer opcodes.
bool Code_ReadEntries(const WadChunk& chunk);
// Rewrites older-layout byte code in place.
void Code_TranslateOldOpcodes(uint8_t* code, uint32_t length);
// A code entry's name and, for byte code, its block (null/0 when the index is
// outside the table or the record is damaged).
const char* Code_EntryName(int32_t index);
// The entry as the interpreter runs it: its byte code inside the image and
// its counts; false when the index is outside the table or the record or its
// code lies outside the image (or off a 4-byte boundary).
struct VMCodeEntry;
bool Code_Entry(int32_t index, VMCodeEntry* out);

bool Vari_Read(const WadChunk& chunk);
bool Vari_ReadOld(const WadChunk& chunk);
bool Func_Read(const WadChunk& chunk);
bool Func_ReadOld(const WadChunk& chunk);

// Forgets every pointer into the image (game data freed).
void LoaderCode_Reset();
// The number of instruction operands the chains may still patch (each
// operand is patched once; a chain that goes on past this is damaged).
void LoaderCode_ResetReferenceBudget();
