// The window cursor from the program's cursor resources and the standard ones.
#include <gtest/gtest.h>

#include "win32/Cursor.h"

// Loads every listed id with a null module and checks that a repeated load gives the same handle
// and that setting it makes it the current resource. The cursor found at the start is put back at
// the end.
TEST(Cursor, ResourcesLoadTheirCursorAndSetCursorReturnsThePrevious)
{
    const int resources[] = {kCursorArrow, kCursorHand, kCursorWait, kCursorCross, kCursorText,
                             IDC_ARROW,    IDC_HAND,    IDC_WAIT,    IDC_CROSS,    IDC_IBEAM};
    HCURSOR previous = SetCursor(nullptr);
    for (int id : resources)
    {
        HCURSOR c = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(id)), c) << id;
        SetCursor(c);
        EXPECT_EQ(pl_CurrentCursorResource(), id);
    }
    HCURSOR hand = LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorHand));
    // The loop left the text cursor of IDC_IBEAM set, so that is what comes back here.
    HCURSOR last = SetCursor(hand);
    EXPECT_EQ(SetCursor(last), hand);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(160)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "ARROW"), nullptr); // names are not resources of this program
    EXPECT_EQ(LoadCursorA(nullptr, nullptr), nullptr);
    SetCursor(previous);
}
