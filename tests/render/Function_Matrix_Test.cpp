#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Matrix_Builtins.h"
#include "render/Matrix_Stack.h"
#include "render/VertexBuilderM.h"
#include "RenderFixture.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"

namespace {
RValue Call(const char* name, std::vector<RValue> args)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    PFUNC_BUILTIN routine = nullptr;
    Function_GetInfo(id, nullptr, &routine, nullptr, nullptr);
    RValue result;
    RValue_InitUnset(&result);
    RValue_SetUndefined(&result);
    routine(result, nullptr, nullptr, int(args.size()), args.data());
    for (RValue& a : args) RValue_Free(&a);
    return result;
}
RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}
double At(RValue& arr, int i) { return RValue_GetReal(RValue_ArrayElementPtr(&arr, i)); }

class FunctionMatrixTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("matrix_stack_top", &id)) Matrix_RegisterBuiltins(true);
    }
};
}  // namespace

TEST_F(FunctionMatrixTest, BuildAndTransformVertex)
{
    RValue m = Call("matrix_build", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(90), Real(2), Real(1), Real(1)});
    RValue copy;
    RValue_InitUnset(&copy);
    RValue_Copy(&copy, &m);
    RValue p = Call("matrix_transform_vertex", {m, Real(0), Real(1), Real(0)});
    EXPECT_NEAR(At(p, 0), 2, 1e-6);
    EXPECT_NEAR(At(p, 1), 0, 1e-6);
    RValue_Free(&p);
    RValue q = Call("matrix_transform_vertex", {copy, Real(1), Real(0), Real(0)});
    EXPECT_NEAR(At(q, 1), -1, 1e-6);
    RValue_Free(&q);
}

TEST_F(FunctionMatrixTest, StackBuiltins)
{
    Call("matrix_stack_clear", {});
    Call("matrix_stack_pop", {});
    RValue empty = Call("matrix_stack_is_empty", {});
    EXPECT_EQ(RValue_GetReal(&empty), 1.0);
    RValue t = Call("matrix_build", {Real(5), Real(0), Real(0), Real(0), Real(0), Real(0), Real(1), Real(1), Real(1)});
    Call("matrix_stack_push", {t});
    RValue top = Call("matrix_stack_top", {});
    EXPECT_EQ(At(top, 12), 5.0);
    RValue_Free(&top);
    Call("matrix_stack_push", {Real(3)});  // not a matrix: refused, nothing pushed
    EXPECT_NE(std::string(Error_GetLast()).find("matrix_stack_push() - argument must be matrix"), std::string::npos);
    EXPECT_EQ(MatrixStack_TopIndex(), 1);
    Call("matrix_stack_clear", {});
}

namespace {
// The frustum is built from the device's view and projection.
class FunctionFrustumTest : public RecordedBackEnd {
protected:
    void SetUp() override
    {
        RecordedBackEnd::SetUp();
        int32_t id;
        if (!Function_Find("frustum_build", &id)) Matrix_RegisterBuiltins(true);
    }
};
}  // namespace

TEST_F(FunctionFrustumTest, SpheresAreTestedAgainstTheNormalisedPlanesOfViewAndProjection)
{
    // Identity view and projection: the box -1..1 on x and y, 0..1 on z.
    Matrix identity;
    Matrix_SetIdentity(&identity);
    GR_SetMatrices(&identity, &identity, &identity);
    Call("frustum_build", {});
    struct Row {
        double x, y, z, radius, inside;
    } rows[] = {
        {0, 0, 0.5, 0, 1}, {-5, 0, 0.5, 1, 0}, {-1.5, 0, 0.5, 0.6, 1}, {0, 3, 0.5, 1.9, 0}, {0, 0, 2, 0.5, 0},
    };
    for (const Row& r : rows) {
        RValue v = Call("frustum_test_sphere", {Real(r.x), Real(r.y), Real(r.z), Real(r.radius)});
        EXPECT_EQ(RValue_GetReal(&v), r.inside) << r.x << " " << r.y << " " << r.z << " " << r.radius;
    }
}

TEST_F(FunctionMatrixTest, MatrixGetOfAnUnknownTypeIsRefused)
{
    // The world matrix is whatever the test before left: set it first.
    RValue none = Call("matrix_set", {Real(2), Call("matrix_build_identity", {})});
    RValue_Free(&none);
    for (double type : {3.0, -1.0}) {
        Error_SetLast(nullptr);
        Error_SetAborting(false);
        RValue v = Call("matrix_get", {Real(type)});
        EXPECT_NE(std::string(Error_GetLast()).find("Illegal matrix type"), std::string::npos) << type;
        RValue_Free(&v);
    }
    Error_SetAborting(false);
    RValue identity = Call("matrix_get", {Real(2)});
    EXPECT_EQ(At(identity, 0), 1.0);
    EXPECT_EQ(At(identity, 15), 1.0);
    RValue_Free(&identity);
}
