// Message boxes without a display give their default answer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win32/MessageBox.h"

// Asks for each button set under SDL's offscreen driver and expects the answer that comes without
// a user: No where it is offered, otherwise Cancel, and Abort or OK for the rest.
TEST(MessageBox, DefaultAnswersWithoutADisplay)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const struct
    {
        UINT style;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},           {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL, IDNO},
        {MB_OKCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},         {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "text", "Vantrel", c.style), c.answer) << c.style;
}
