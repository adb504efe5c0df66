#include "world/Path_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Path_Main.h"

namespace {
bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }
CPath* PathArg(const RValue* args) { return Path_Get(Arg_GetInt32(args, 0)); }

// A query answering `missing` when the path does not exist.
template <class Read>
void Query(RValue& result, const RValue* args, double missing, Read read)
{
    const CPath* p = PathArg(args);
    Result_SetReal(result, p ? static_cast<double>(read(p)) : missing);
}

// A change, doing nothing for a missing path.
template <class Change>
void Edit(const RValue* args, Change change)
{
    if (CPath* p = PathArg(args)) change(p);
}
}  // namespace

// ---------------------------------------------------------------- queries

void F_PathGetLength(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Query(result, args, -1, [](const CPath* p) { return p->GetLength(); });
}

void F_PathGetTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const float speed = Arg_GetFloat(args, 1);
    Query(result, args, -1, [speed](const CPath* p) { return p->GetTimeLength() * speed; });
}

void F_PathGetKind(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Query(result, args, -1, [](const CPath* p) { return p->GetKind(); });
}

void F_PathGetClosed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Query(result, args, 0, [](const CPath* p) { return p->GetClosed() ? 1 : 0; });
}

void F_PathGetPrecision(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Query(result, args, -1, [](const CPath* p) { return p->GetPrecision(); });
}

void F_PathGetNumber(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Query(result, args, -1, [](const CPath* p) { return p->GetCount(); });
}

void F_PathGetPointX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t n = Arg_GetInt32(args, 1);
    Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).x; });
}

void F_PathGetPointY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t n = Arg_GetInt32(args, 1);
    Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).y; });
}

void F_PathGetPointSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t n = Arg_GetInt32(args, 1);
    Query(result, args, -1, [n](const CPath* p) { return p->GetPoint(n).speed; });
}

void F_PathGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const float t = Arg_GetFloat(args, 1);
    Query(result, args, -1, [t](const CPath* p) { return p->GetX(t); });
}

void F_PathGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const float t = Arg_GetFloat(args, 1);
    Query(result, args, -1, [t](const CPath* p) { return p->GetY(t); });
}

void F_PathGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const float t = Arg_GetFloat(args, 1);
    Query(result, args, -1, [t](const CPath* p) { return p->GetSpeed(t); });
}

// ---------------------------------------------------------------- settings and points

void F_PathSetKind(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t kind = Arg_GetInt32(args, 1);
    Edit(args, [kind](CPath* p) { p->SetKind(kind); });
}

void F_PathSetClosed(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const bool closed = Arg_GetBool(args, 1);
    Edit(args, [closed](CPath* p) { p->SetClosed(closed); });
}

void F_PathSetPrecision(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t precision = Arg_GetInt32(args, 1);
    Edit(args, [precision](CPath* p) { p->SetPrecision(precision); });
}

void F_PathAddPoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), speed = Arg_GetFloat(args, 3);
    Edit(args, [=](CPath* p) { p->AddPoint(x, y, speed); });
}

void F_PathInsertPoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const int32_t n = Arg_GetInt32(args, 1);
    const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), speed = Arg_GetFloat(args, 4);
    Edit(args, [=](CPath* p) { p->InsertPoint(n, x, y, speed); });
}

void F_PathChangePoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const int32_t n = Arg_GetInt32(args, 1);
    const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), speed = Arg_GetFloat(args, 4);
    Edit(args, [=](CPath* p) { p->ChangePoint(n, x, y, speed); });
}

void F_PathDeletePoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t n = Arg_GetInt32(args, 1);
    Edit(args, [n](CPath* p) { p->DeletePoint(n); });
}

void F_PathClearPoints(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Edit(args, [](CPath* p) { p->Clear(); });
}

// ---------------------------------------------------------------- transforms

void F_PathReverse(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Edit(args, [](CPath* p) { p->Reverse(); });
}

void F_PathMirror(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Edit(args, [](CPath* p) { p->Mirror(); });
}

void F_PathFlip(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Edit(args, [](CPath* p) { p->Flip(); });
}

void F_PathRotate(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const float angle = Arg_GetFloat(args, 1);
    Edit(args, [angle](CPath* p) { p->Rotate(angle); });
}

void F_PathRescale(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const float xs = Arg_GetFloat(args, 1), ys = Arg_GetFloat(args, 2);
    Edit(args, [xs, ys](CPath* p) { p->Rescale(xs, ys); });
}

void F_PathShift(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2);
    Edit(args, [dx, dy](CPath* p) { p->Shift(dx, dy); });
}

// ---------------------------------------------------------------- the list

void F_PathAdd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Result_SetReal(result, Path_Add());
}

void F_PathDuplicate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        Error_ReportRuntime("Trying to duplicate non-existing path.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Path_Duplicate(index));
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (!Path_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        Error_ReportRuntime("Error assigning a path.", false);
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CPath* path = PathArg(args);
    const CPath* other = Path_Get(Arg_GetInt32(args, 1));
    if (!path) {
        Error_ReportRuntime("Appending to non-existing path.", false);
        return;
    }
    if (!other) {
        Error_ReportRuntime("Appending a non-existing path.", false);
        return;
    }
    path->Append(other);
}

void F_PathDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing path.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Path_Delete(index) ? 1.0 : 0.0);
}

// ---------------------------------------------------------------- following

void F_PathStart(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 4, "path_start", &result));
    CInstance* caller = Instance_FromSelf(self);
    if (!caller) return;
    const int32_t path = Arg_GetInt32(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    const int32_t endAction = Arg_GetInt32(args, 2);
    const bool absolute = Arg_GetBool(args, 3);
    caller->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

void F_PathEnd(RValue& result, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGame, argc, 0, "path_end", &result));
    if (CInstance* caller = Instance_FromSelf(self)) caller->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
