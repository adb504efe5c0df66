#include "world/Timeline_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "world/Timeline_Main.h"

namespace {
bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }
CTimeLine* TimelineArg(const RValue* args) { return TimeLine_Get(Arg_GetInt32(args, 0)); }
}  // namespace



void F_TimelineAdd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Result_SetReal(result, TimeLine_Add());
}

void F_TimelineDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!TimeLine_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing timeline.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, TimeLine_Delete(index) ? 1.0 : 0.0);
}

void F_TimelineMomentClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CTimeLine* t = TimelineArg(args)) t->DeleteMoment(Arg_GetInt32(args, 1));
}

void F_TimelineClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    if (CTimeLine* t = TimelineArg(args)) t->Clear();
}

void F_TimelineMomentAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("timeline_moment_add :: deprecated function\n");
}

void F_TimelineMomentAddScript(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CTimeLine* t = TimelineArg(args);
    if (!t) return;
    const int32_t step = Arg_GetInt32(args, 1);
    const int32_t script = Arg_GetInt32(args, 2);
    if (t->FindMoment(step) < 0)
        t->AddMomentScript(step, script);
    else
        t->SetMomentScript(step, script);
}

void F_TimelineSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const CTimeLine* t = TimelineArg(args);
    Result_SetReal(result, t ? t->GetMomentCount() : -1);
}

void F_TimelineMaxMoment(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const CTimeLine* t = TimelineArg(args);
    Result_SetReal(result, t ? t->GetMomentTime(t->GetMomentCount() - 1) : -1);
}
