// The Change Display dialog's model over the real Direct3D object: the controls follow the edited
// values, OK keeps them, Cancel gives back the entry values.
#include <gtest/gtest.h>

#include "app/DisplayDlgs.h"
#include "foundation/AppContext.h"

namespace
{
// Each test gets a dialog opened on a windowed 640x480x32 entry, with a real Direct3D object lent
// to the application context until TearDown.
class DisplayDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        // The context outlives the test, so its former pointer is kept for TearDown.
        saved_ = qk_App().deviceFacts.direct3d;
        qk_App().deviceFacts.direct3d = d3d_;
        dlg_.entry.windowed = true;
        dlg_.entry.width = 640, dlg_.entry.height = 480, dlg_.entry.depth = 32;
        // Both copies are filled before OnInitDialog, so the controls start from a known, unedited
        // state.
        dlg_.edited = dlg_.entry;
        dlg_.OnInitDialog();
    }
    void TearDown() override
    {
        // Put back before the release, so the context is not left holding a released object.
        qk_App().deviceFacts.direct3d = saved_;
        d3d_->Release();
    }
    IDirect3D9* d3d_ = nullptr;
    IDirect3D9* saved_ = nullptr;
    CChangeDisplayDlg dlg_;
};

TEST_F(DisplayDlgTest, ControlsFollowTheEditedValues)
{
    EXPECT_TRUE(dlg_.windowRadio);
    EXPECT_FALSE(dlg_.mode.enabled); // full screen only
    EXPECT_FALSE(dlg_.refresh.enabled);
    EXPECT_EQ(dlg_.refresh.GetCount(), 0);
    EXPECT_GE(dlg_.adapter.GetCount(), 1);
    EXPECT_EQ(dlg_.adapter.selection, 0);
    EXPECT_GE(dlg_.device.GetCount(), 1);
    dlg_.OnWindowed(false);
    EXPECT_TRUE(dlg_.fullScreenRadio);
    EXPECT_TRUE(dlg_.mode.enabled);
    ASSERT_GT(dlg_.mode.GetCount(), 0);
}

TEST_F(DisplayDlgTest, OkKeepsTheEditAndCancelRestoresTheEntry)
{
    dlg_.OnWindowed(false);
    // An empty list gives -1, and the assert stops the test before OnMode gets a bad index.
    const int last = dlg_.mode.GetCount() - 1;
    ASSERT_GE(last, 0);
    dlg_.OnMode(last);
    long w = 0, h = 0, d = 0;
    // The expected size comes from the entry's own text, as the modes depend on the adapter.
    ASSERT_TRUE(qk_ParseModeText(dlg_.mode.entries[size_t(last)].text.c_str(), &w, &h, &d));
    dlg_.OnOk();
    EXPECT_FALSE(dlg_.edited.windowed);
    EXPECT_EQ(dlg_.edited.width, int(w));
    EXPECT_EQ(dlg_.edited.height, int(h));
    EXPECT_TRUE(dlg_.entry.windowed);

    // Here entry and edited differ before OnCancel, so equality afterwards shows the restore.
    CChangeDisplayDlg other;
    other.entry = dlg_.entry;
    other.edited = dlg_.edited;
    other.OnInitDialog();
    other.OnCancel();
    EXPECT_EQ(other.edited, other.entry);
}
} // namespace
