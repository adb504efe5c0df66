// a - b on script values as the editor's typed values and camera compute it:
// the left value is read only (a text keeps its reference count), and a pair
// the compound "-=" refuses is refused with its error text.
#include <gtest/gtest.h>

#include "bridge/Bridge_Operators.h"
#include "runtime/Array_Ref.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

TEST(EditorValueSub, TheLeftValueIsReadOnlyAndARefusedPairNamesTheCompound)
{
    ScriptErrorRecording recording;
    ScriptErrors().clear();

    RValue seven = Real(7), half = Real(2.5), out;
    RValue_Sub(&out, &seven, &half);
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    EXPECT_EQ(out.val, 4.5);
    EXPECT_EQ(seven.val, 7);

    RValue ten = Str("10"), four = Real(4), six;
    const int32_t before = ten.pStr->m_refCount;
    RValue_Sub(&six, &ten, &four);
    EXPECT_EQ(six.Kind(), VALUE_REAL);
    EXPECT_EQ(six.val, 6);
    EXPECT_STREQ(RValue_GetStringText(&ten), "10");
    EXPECT_EQ(ten.pStr->m_refCount, before);
    RValue_Release(&ten);

    RValue array = Undef(), one = Real(1), refused;
    RValue_SetArrayElement(&array, &one, 0);
    RValue_Sub(&refused, &array, &one);
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_NE(ScriptErrors()[0].find("invalid type for -= lhs="), std::string::npos) << ScriptErrors()[0];
    RValue_Release(&refused);
    RValue_Release(&array);
}

}  // namespace
