// Scene builtins over the real entries: objects of a scene made, found, walked, placed, coloured
// and switched from Lisp texts, and drawing into a real image on llvmpipe.
#include <gtest/gtest.h>

#include <string>

#include "../images/ImageFixture.h"
#include "../scene/SceneFixture.h"
#include "foundation/AppContext.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"

namespace
{
std::string Lisp(CLispEvaluator& ev, const std::string& text)
{
    vn_LispCell* r = ev.EvaluateString(text, "test");
    if (!r) return "<none>";
    std::string out;
    ev.PrintCell(r, out, true);
    return out;
}

class BuiltinsSceneTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        SceneTest::SetUp();
        // Needs the scene that the base SetUp provides, and is taken back in TearDown before the
        // base class clears up.
        qk_InstallSceneSeams(scene);
        // One decimal makes reals print as 1.0, which the expected lists rely on. The setting is
        // shared by the whole application, so TearDown puts -1 back.
        qk_App().settings.numberDecimals = 1;
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        qk_App().settings.numberDecimals = -1;
        SceneTest::TearDown();
    }
    CLispEvaluator ev;
};

using BuiltinsImageTest = ImageTest;
} // namespace

TEST_F(BuiltinsSceneTest, ObjectsMadeFoundAndWalked)
{
    EXPECT_EQ(Lisp(ev, "(addobjecttoscene \"SPHERE\" \"Ball\")"), "T"); // the kind in any case
    EXPECT_EQ(Lisp(ev, "(addobjecttoscene \"NoSuchKind\" \"Other\")"), "nil");
    EXPECT_EQ(Lisp(ev, "(getobjecttype \"Ball\")"), "\"Sphere\"");
    EXPECT_EQ(Lisp(ev, "(getobjecttype \"Nobody\")"), "nil");
    // Only the ball counts: the refused kind has left no object behind.
    EXPECT_EQ(Lisp(ev, "(getscenenumberobjects)"), "1");
    EXPECT_EQ(Lisp(ev, "(makeuniqueobjectname \"Ball\")"), "\"Ball01\"");

    // A group's children, each result handed back for the next, then nil.
    ASSERT_EQ(Lisp(ev, "(addobjecttoscene \"Group\" \"G\")"), "T");
    for (const char* child : {"A", "B", "C"})
    {
        ASSERT_EQ(Lisp(ev, std::string("(addobjecttoscene \"Box\" \"") + child + "\")"), "T");
        ASSERT_EQ(Lisp(ev, std::string("(addchildobject \"G\" \"") + child + "\")"), "T");
    }
    EXPECT_EQ(Lisp(ev, "(getobjectparent \"B\")"), "\"G\"");
    EXPECT_EQ(Lisp(ev, "(getobjectparent \"G\")"), "nil");
    // Without a second argument the walk starts at the first child. Each answer is kept in c and
    // handed back, giving A, B, C in the order they were added; the last call leaves c alone, so
    // it still names C.
    EXPECT_EQ(Lisp(ev, "(setq c (getnextchildobject \"G\"))"), "\"A\"");
    EXPECT_EQ(Lisp(ev, "(setq c (getnextchildobject \"G\" c))"), "\"B\"");
    EXPECT_EQ(Lisp(ev, "(setq c (getnextchildobject \"G\" c))"), "\"C\"");
    EXPECT_EQ(Lisp(ev, "(getnextchildobject \"G\" c)"), "nil");

    EXPECT_EQ(Lisp(ev, "(deleteobjectfromscene \"C\")"), "T");
    EXPECT_EQ(Lisp(ev, "(getobjecttype \"C\")"), "nil");
}

TEST_F(BuiltinsSceneTest, PlacementColoursAndSwitches)
{
    ASSERT_EQ(Lisp(ev, "(addobjecttoscene \"Box\" \"Box01\")"), "T");
    ev.SetStringVariable("obj", "Box01");
    EXPECT_EQ(Lisp(ev, "(setobjectlocation obj 1 2 3)"), "T");
    EXPECT_EQ(Lisp(ev, "(getobjectlocation obj)"), "(1.0 2.0 3.0)");
    // The position may also come as one list of three. Two loose numbers, as below, are an error,
    // and the old position stays.
    EXPECT_EQ(Lisp(ev, "(setobjectlocation obj '(4 5 6))"), "T");
    EXPECT_EQ(Lisp(ev, "(getobjectlocation obj)"), "(4.0 5.0 6.0)");
    EXPECT_EQ(Lisp(ev, "(setobjectlocation obj 1 2)"), "<none>"); // nothing moved
    EXPECT_EQ(Lisp(ev, "(getobjectlocation obj)"), "(4.0 5.0 6.0)");

    EXPECT_EQ(Lisp(ev, "(setobjectdiffcolor obj 0 255 0)"), "T");
    // Three components were set; the fourth, 255, is filled in.
    EXPECT_EQ(Lisp(ev, "(getobjectdiffcolor obj)"), "(0 255 0 255)");

    // The switch is checked on the object itself: bit 0 of its flags must follow both the text
    // "OFF" and the number 1.
    vn_Object* box = scene->FindObjectByName("Box01");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Lisp(ev, "(objectonoff obj \"OFF\")"), "T");
    EXPECT_EQ(box->flags & 1u, 0u);
    EXPECT_EQ(Lisp(ev, "(objectonoff obj 1)"), "T");
    EXPECT_EQ(box->flags & 1u, 1u);

    EXPECT_EQ(Lisp(ev, "(setobjectxdata obj \"score\" 42)"), "T");
    EXPECT_EQ(Lisp(ev, "(getobjectxdata obj \"score\")"), "42");
    EXPECT_EQ(Lisp(ev, "(setobjectxdata obj \"who\" \"me\")"), "T");
    EXPECT_EQ(Lisp(ev, "(getobjectxdata obj \"who\" 3)"), "\"me\""); // the engine's copy freed (ASan)

    EXPECT_EQ(Lisp(ev, "(addobjecttoinventory obj)"), "T");
    EXPECT_EQ(Lisp(ev, "(isobjectininventory obj)"), "T");
    EXPECT_EQ(Lisp(ev, "(getinventorycount)"), "1");
    EXPECT_EQ(Lisp(ev, "(emptyinventory)"), "T");
    EXPECT_EQ(Lisp(ev, "(getinventorycount)"), "0");
    // Zero switches the mode off, and the text "any" below switches it on.
    EXPECT_EQ(Lisp(ev, "(setinventorymode 0)"), "T");
    EXPECT_EQ(Lisp(ev, "(isininventorymode)"), "nil");
    EXPECT_EQ(Lisp(ev, "(setinventorymode \"any\")"), "T");
    EXPECT_EQ(Lisp(ev, "(isininventorymode)"), "T");
}

TEST_F(BuiltinsImageTest, DrawingThroughTheBuiltins)
{
    // At 16 by 8 the valid pixels run from 0 0 to 15 7, which the edge cases below depend on.
    vn_Image* image = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 8, "canvas", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    image->namedAsset = true;
    CLispEvaluator ev;
    ev.SetStringVariable("img", "canvas");
    EXPECT_EQ(Lisp(ev, "(drawpixel img 1 1 255 0 0)"), "nil"); // no canvas open yet
    EXPECT_EQ(Lisp(ev, "(lockimage img)"), "T");
    // A second lock is refused while the first is open, and the drawing that follows still uses
    // the first.
    EXPECT_EQ(Lisp(ev, "(lockimage img)"), "nil");
    EXPECT_EQ(Lisp(ev, "(getimagewidth img)"), "16");
    EXPECT_EQ(Lisp(ev, "(getimagewidth \"none\")"), "-1");
    EXPECT_EQ(Lisp(ev, "(setdrawfillcolor img 255 255 255)"), "T");
    EXPECT_EQ(Lisp(ev, "(fillimage img)"), "T");
    EXPECT_EQ(Lisp(ev, "(getpixel img 0 0)"), "(255 255 255 255)");
    // The optional last number is the alpha. It is cut and not rounded, so 127.8 reads back as
    // 127.
    EXPECT_EQ(Lisp(ev, "(drawpixel img 3 2 10 20 30 127.8)"), "T");
    EXPECT_EQ(Lisp(ev, "(getpixel img 3 2)"), "(10 20 30 127)");
    // Column 16 is one past the last, and the answer is nil, not an error.
    EXPECT_EQ(Lisp(ev, "(getpixel img 16 0)"), "nil");
    // The call answers T either way, so the canvas is looked at directly: the symbol T leaves wrap
    // off, and the number 1 turns it on.
    EXPECT_EQ(Lisp(ev, "(setdrawpentiled img T)"), "T");
    EXPECT_FALSE(image->drawingCanvas->wrap);
    EXPECT_EQ(Lisp(ev, "(setdrawpentiled img 1)"), "T");
    EXPECT_TRUE(image->drawingCanvas->wrap);
    // A font name only ever names the family: a pattern's file element is not followed.
    EXPECT_EQ(Lisp(ev, "(drawtext img 0 0 \"x\" \"Sans:file=/etc/passwd\")"), "T");
    // The canvas is still open after the text: drawing goes on, and the unlock succeeds.
    EXPECT_EQ(Lisp(ev, "(drawpixel img 15 7 1 2 3)"), "T");
    // This is the last pixel of the image. No alpha was given when it was drawn, so it reads back
    // as 255.
    EXPECT_EQ(Lisp(ev, "(getpixel img 15 7)"), "(1 2 3 255)");
    EXPECT_EQ(Lisp(ev, "(unlockimage img)"), "T");
}
