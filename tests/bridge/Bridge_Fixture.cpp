#include "Bridge_Fixture.h"

#include "bridge/Bridge_Names.h"
#include "bridge/Bridge_Table.h"
#include "bridge/Bridge_Units.h"
#include "library/maths/Array_Builtins.h"
#include "library/text/String_Builtins.h"
#include "runtime/Code_Descriptor.h"
#include "world/Variable_Builtin.h"

void BridgeTest::SetUp()
{
    BuiltGameTest::SetUp();
    ScriptErrors().clear();
}

void BridgeTest::LoadWithout(const std::vector<std::string>& leftOut, bool builtinVariables,
                             const BridgeGameNames& gameNames)
{
    if (builtinVariables) Variable_BuiltIn_Init();
    CompiledCode_SetFiller(Bridge_FillCompiledCode);
    std::vector<std::string> names;
    for (int i = 0; i < bridge::FN_COUNT; ++i) {
        const std::string name = bridge::g_Functions[i].name;
        bool skip = name == "array_length_1d" || name == "string";
        for (const std::string& out : leftOut) skip = skip || out == name;
        if (!skip) names.push_back(name);
    }
    fakes.Install(names);
    TypeArrayBuiltins_Register();
    StringBuiltins_Register();

    datafile::CDataFileBuilder b;
    b.Header().gameName = gameNames.game;
    b.Header().majorVersion = 2;
#define LX_UNIT_NAME(kind, unit) #unit,
    const char* const units[] = {LX_GAME_UNITS(LX_UNIT_NAME)};
#undef LX_UNIT_NAME
    for (const char* unit : units) {
        datafile::SCodeEntry e;
        e.name = unit;
        b.AddCode(e);
    }
    datafile::SRoom room;
    room.name = gameNames.room;
    b.Header().roomOrder = {b.AddRoom(room)};
    ASSERT_TRUE(Load(b)) << DebugText();
    self = new CInstance(0, 0, 100001, gameNames.selfObject, false);
}

void BridgeTest::TearDown()
{
    delete self;
    self = nullptr;
    CompiledCode_SetFiller(nullptr);
    BuiltGameTest::TearDown();
}

std::string BridgeTest::RunScript(PFUNC_SCRIPT script, std::vector<double> args)
{
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        RValue_InitReal(&values[i], args[i]);
        pointers.push_back(&values[i]);
    }
    bridge::Temp result;
    script(self, self, &result.value, static_cast<int>(args.size()), pointers.data());
    return builtinfakes::Printed(&result.value);
}

std::string BridgeTest::RunValues(PFUNC_SCRIPT script, std::vector<RValue> args, RValue* kept)
{
    std::vector<RValue*> pointers;
    for (RValue& v : args) pointers.push_back(&v);
    bridge::Temp result;
    script(self, self, &result.value, static_cast<int>(args.size()), pointers.data());
    for (RValue& v : args) RValue_Free(&v);
    const std::string printed = builtinfakes::Printed(&result.value);
    if (kept) RValue_Copy(kept, &result.value);
    return printed;
}

std::string BridgeTest::Own(bridge::OwnName v) { return builtinfakes::Printed(self->SlotByIndex(v)); }

std::string BridgeTest::Global(bridge::OwnName v)
{
    bridge::Temp value;
    bridge::Global_Get(v, &value.value);
    return builtinfakes::Printed(&value.value);
}

std::string BridgeTest::GlobalElement(bridge::OwnName v, int32_t i)
{
    bridge::Temp value;
    bridge::Global_Get(v, &value.value);
    RValue* element = RValue_ArrayElementPtr(&value.value, i);
    return element ? builtinfakes::Printed(element) : "none";
}

int32_t BridgeTest::GlobalLength(bridge::OwnName v)
{
    int32_t n = 0;
    while (GlobalElement(v, n) != "none") ++n;
    return n;
}

std::string BridgeTest::CallsOf(const std::vector<std::string>& names) const
{
    std::string log;
    for (const std::string& c : fakes.calls)
        for (const std::string& n : names)
            if (c.rfind(n + "(", 0) == 0) log += (log.empty() ? "" : "; ") + c;
    return log;
}
