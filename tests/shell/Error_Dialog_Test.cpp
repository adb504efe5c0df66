// The error box: Abort and Ignore end it, Copy puts the report on the
// clipboard and shows the box again, Clear forgets the report so that a later
// Copy leaves the clipboard alone. The boxes are answered by the test.
#include <string>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"
#include "runtime/Error_Dialog.h"
#include "support/Input_Support.h"

using namespace input_test;

namespace {
struct ErrorDialogTest : InputTest {
    void TearDown() override
    {
        Platform_AnswerNextBoxes({});
        Platform_TakeAnsweredBoxTexts();
        InputTest::TearDown();
    }
};
}  // namespace

TEST_F(ErrorDialogTest, ButtonsEndCopyOrClear)
{
    const char* report = "ERROR in action number 1";
    struct Case {
        bool offerIgnore;
        std::vector<int> buttons;  // indices of the buttons as shown
        int result;
        size_t boxes;
    } cases[] = {
        {true, {0}, 1, 1},        // Abort
        {true, {1}, 0, 1},        // Ignore
        {false, {0}, 1, 1},       // Abort, Ignore not offered
        {false, {1, 0}, 1, 2},    // Copy (second without Ignore), then Abort
        {true, {-1}, 0, 1},       // closed
    };
    for (const Case& c : cases) {
        ErrorFormRecord form{report, c.offerIgnore};
        Platform_AnswerNextBoxes(c.buttons);
        EXPECT_EQ(Error_RunDialog(&form), c.result);
        const std::vector<std::string> texts = Platform_TakeAnsweredBoxTexts();
        ASSERT_EQ(texts.size(), c.boxes);
        EXPECT_EQ(texts[0], std::string("Code Error|") + report);
    }

    // Copy, then Clear, then Copy again, then Abort.
    Platform_SetClipboardText("before");
    ErrorFormRecord form{report, true};
    Platform_AnswerNextBoxes({2, 3, 2, 0});
    EXPECT_EQ(Error_RunDialog(&form), 1);
    EXPECT_EQ(Platform_ClipboardText(), report);
    const std::vector<std::string> texts = Platform_TakeAnsweredBoxTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "Code Error| ");  // the cleared box shows a single space
    EXPECT_EQ(form.text, nullptr);

    Platform_SetClipboardText("before");
    Platform_AnswerNextBoxes({3, 2, 0});
    ErrorFormRecord again{report, true};
    EXPECT_EQ(Error_RunDialog(&again), 1);
    EXPECT_EQ(Platform_ClipboardText(), "before");
}
