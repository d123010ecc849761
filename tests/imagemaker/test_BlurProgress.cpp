// The box blur stopped through the progress bar: the columns before the stop are blurred, the
// rest keep the pixels they had.
#include <utility>
#include <vector>

#include "foundation/SeamSlot.h"
#include "scene/ScenePlayer.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
// Records every progress call; answers false to call number `stopAt` (counted from 0).
class ProgressSeam : public vn_ScenePlayer
{
public:
    std::vector<std::pair<int, int>> calls;
    long stopAt = -1;
    bool UpdateProgressBar(int total, int done) override
    {
        calls.emplace_back(total, done);
        return long(calls.size()) - 1 != stopAt;
    }
};

using BlurProgressTest = OpsFixture;

TEST_F(BlurProgressTest, AStoppedBlurLeavesTheColumnsFromTheStopAsTheyWere)
{
    constexpr int W = 23, H = 17, kStop = 9;
    ProgressSeam seam;
    // Installed for the test, put back however it ends.
    const vn_SeamInstall<vn_ScenePlayer> install(qk_ScenePlayer, qk_SetScenePlayer, &seam);
    vn_ProcImage* img = Noisy("blur progress", W, H, 77);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    vn_ImageLayerItem* blur = Add(img, VN_IMGOP_BOX_BLUR);
    SetInts(blur, {{0, 2}});
    seam.calls.clear();
    ASSERT_TRUE(RenderIt(img));
    const Pixels blurred = Read(img);
    // The blur's own calls close the render: one a column, (W, 0) .. (W, W - 1).
    ASSERT_GE(seam.calls.size(), size_t(W));
    const size_t first = seam.calls.size() - W;
    for (int x = 0; x < W; ++x)
        ASSERT_EQ(seam.calls[first + size_t(x)], std::make_pair(W, x));
    seam.calls.clear();
    seam.stopAt = long(first) + kStop;
    RenderIt(img);
    const Pixels stopped = Read(img);
    ASSERT_EQ(stopped.w, W);
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const Pixels& want = x < kStop ? blurred : before;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(stopped.At(x, y)[k], want.At(x, y)[k]) << x << ", " << y << " channel " << k;
            changed += before.At(x, y)[0] != blurred.At(x, y)[0];
        }
    EXPECT_GT(changed, W * H / 2); // the blur changed most pixels, so the halves differ
}
} // namespace
