#pragma once
// Runs of instructions that compiled code emits together, done by one
// handler placed at the run's first instruction so that the loop dispatches
// once for the run:
//   - a sum of locals into a local (push.l.v a, then push.l.v b / add.v.v up
//     to four times, pop.v.v into a local): reals added left to right, texts
//     joined with one allocation, or none when the local's old text is held
//     by nothing else and has the room;
//   - a counting step (push.l.v i, push.d/.i k, add or sub, dup.v, pop.v.v i,
//     push.d/.i n, set, bt or bf): the counter stepped, stored, compared and
//     the branch taken; when the branch goes back over sum runs only, the
//     loop turns inside the handler;
//   - an argument or a local with a constant (push.v arg or push.l.v, push.d
//     or .i k): with add, sub or mul the real result is pushed (and, when
//     a call.i of a script with one argument follows, the call is made
//     with it); with a comparison and bt or bf the branch is taken, and
//     when the branch falls on push.v of an argument and ret.v, that
//     return is made too;
//   - a return of a whole value as it is made (push.v of an argument or
//     add.v.v, then ret.v): the call ends with the argument's copy or the
//     sum of two reals.
// Each fused handler checks at run time that the values are the ones it
// serves (locals present, reals or texts); anything else is handed to the
// first instruction's own handler and the run goes on one instruction at a
// time, so every error and every other type behaves as without fusion.
#include <cstdint>

#include "runtime/vm/VM_Buffer.h"

// The fused handler of the run starting at offset `at` of the code, or
// null when no run starts there. Every instruction of a run lies inside
// the code's `size` bytes.
VMHandler VM_ChooseFused(const uint8_t* code, int32_t at, int32_t size);

// Fused runs taken and runs handed back to the single-instruction road,
// since start (tests).
struct VMFusedCounters {
    uint64_t taken = 0;
    uint64_t declined = 0;
};
extern VMFusedCounters g_VMFusedCounters;
