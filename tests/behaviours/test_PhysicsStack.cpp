// Resting stacks of Rigid Body boxes read from scene files (tests/fixtures/scenes/stack.scn and
// stack_overhang.scn, made by make_stacks.py there) and played frame by frame with fixed frame
// times on the real ODE world: the boxes settle and stay, nothing is thrown, ODE reports nothing,
// and two runs with the same frame times give the same positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "tests/support/KeptSceneSeams.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "tests/scene/PhysicsFixture.h"
#include "tests/support/FakePlayers.h"

namespace
{
// A box as it is drawn: its collision centre and the rotation of its world matrix.
struct Pose
{
    D3DXVECTOR3 centre;
    D3DXQUATERNION turn;
};

struct StackRun
{
    std::vector<std::vector<Pose>> frames; // per frame, per box
    float drift = 0.0f;                    // largest distance from the settled pose
    float turnDegrees = 0.0f;              // largest turn from the settled pose
    float thrown = 0.0f;                   // largest distance from the start
    std::string odeMessages;               // what ODE reported while the scene played
};

// The scene has settled one scene second in; drift and turn are measured from there to the end.
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kSceneMs = 10000;

float TurnDegrees(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

// The player's frame times, repeated: its scene clock is the physics clock.
class StackPlayer : public physicstest::PlayingPlayer
{
public:
    uint32_t SceneClock() override { return clock; }
};

class PhysicsStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kept.emplace();
        qk_InstallGenerators();
        qk_InstallBehaviours();
        player.device = scenetest::SharedDevice();
        ASSERT_NE(player.device, nullptr);
        player.device->GetDeviceCaps(&player.caps);
        player.playState = VN_PLAY_RUNNING;
        testsupport::InstallPlayer(&player);
    }
    void TearDown() override
    {
        testsupport::RemovePlayer(&player);
        pl_SetScriptedClock(false);
        kept.reset();
    }

    // Starts the scene file as the player does and plays it for kSceneMs of scene time, the frames
    // taking the given times in turn: the physics clock, the update pass (Rigid Body behaviours).
    StackRun Play(const char* file, const std::vector<uint32_t>& frameMs, int boxes)
    {
        StackRun run;
        pl_SetScriptedClock(true, 5000);
        player.clock = 0;
        FILE* log = std::tmpfile();
        qk_SetLogStream(log);
        auto scene = std::make_unique<CSceneMgr>(true);
        player.scene = scene.get();
        const std::string path = std::string(VN_SOURCE_DIR) + "/tests/fixtures/scenes/" + file;
        EXPECT_TRUE(scene->DoLoadScene(path.c_str()));
        scene->ResetAllObjects();
        EXPECT_TRUE(scene->InitPhysics());
        scene->CreatePhysicsObjects();
        scene->StartObjectAnimations();
        std::vector<vn_Object*> box;
        for (int i = 1; i <= boxes; ++i)
            if (vn_Object* o = scene->FindObjectByName(("Box" + std::to_string(i)).c_str())) box.push_back(o);
        EXPECT_EQ(box.size(), size_t(boxes));
        size_t settled = 0;
        for (uint32_t t = 0, f = 0; t < kSceneMs && box.size() == size_t(boxes); ++f)
        {
            const uint32_t ms = frameMs[f % frameMs.size()];
            t += ms;
            pl_AdvanceScriptedClock(ms);
            player.clock += ms;
            player.frameStep = ms;
            scene->StepPhysics();
            scene->RunUpdatePass();
            std::vector<Pose> poses;
            for (vn_Object* o : box)
            {
                Pose p;
                o->ComputeCollisionVolume(&p.centre);
                D3DXMATRIX m;
                D3DXMatrixIdentity(&m);
                o->AppendAnimatedTransforms(&m, nullptr);
                m._41 = m._42 = m._43 = 0;
                D3DXQuaternionRotationMatrix(&p.turn, &m);
                poses.push_back(p);
            }
            run.frames.push_back(poses);
            if (t <= kSettleMs) settled = run.frames.size() - 1;
        }
        scene.reset();
        player.scene = nullptr;
        qk_SetLogStream(nullptr);
        std::rewind(log);
        char line[512];
        while (std::fgets(line, sizeof line, log))
            if (std::strstr(line, "ODE ")) run.odeMessages += line;
        std::fclose(log);
        if (run.frames.empty()) return run;
        for (size_t f = 0; f < run.frames.size(); ++f)
            for (size_t i = 0; i < box.size(); ++i)
            {
                const Pose& p = run.frames[f][i];
                const D3DXVECTOR3 moved = p.centre - run.frames[0][i].centre;
                run.thrown = std::max(run.thrown, D3DXVec3Length(&moved));
                if (f < settled) continue;
                const Pose& s = run.frames[settled][i];
                const D3DXVECTOR3 d = p.centre - s.centre;
                run.drift = std::max(run.drift, D3DXVec3Length(&d));
                run.turnDegrees = std::max(run.turnDegrees, TurnDegrees(p.turn, s.turn));
            }
        return run;
    }

    StackPlayer player;
    std::optional<testsupport::KeptSceneSeams> kept;
};

struct StackCase
{
    const char* file;
    int boxes;
};
const StackCase kStacks[] = {{"stack.scn", 3}, {"stack_overhang.scn", 4}};

// Frame times: steady at 60 and 30 frames a second, long frames that reach the step cap, a 10 ms
// frame (steps every other frame) and an uneven run like a loaded machine's.
const std::vector<std::vector<uint32_t>> kFrameTimes = {
    {16}, {33}, {10}, {200}, {16, 17, 33, 15, 16, 100, 16, 50, 20, 16}};
} // namespace

TEST_F(PhysicsStackTest, RestingStacksSettleAndStay)
{
    for (const StackCase& c : kStacks)
        for (const std::vector<uint32_t>& frames : kFrameTimes)
        {
            SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(frames[0]) + " ms frames");
            const StackRun run = Play(c.file, frames, c.boxes);
            ASSERT_FALSE(run.frames.empty());
            EXPECT_LT(run.drift, 0.05f);
            EXPECT_LT(run.turnDegrees, 2.0f);
            // Settling moves a box by the contacts' give, a few hundredths; a throw by units.
            EXPECT_LT(run.thrown, 0.1f);
            EXPECT_EQ(run.odeMessages, "");
            // The boxes are still stacked: each about 2 above the one below, the top one overhanging.
            const std::vector<Pose>& last = run.frames.back();
            for (size_t i = 0; i < last.size(); ++i)
                EXPECT_NEAR(last[i].centre.z, 1.0f + 2.0f * float(i), 0.05f) << "box " << i + 1;
            if (c.boxes == 4)
            {
                EXPECT_NEAR(last[3].centre.x, 2.0f / 3.0f, 0.05f);
            }
        }
}

TEST_F(PhysicsStackTest, TwoRunsWithTheSameFrameTimesAgree)
{
    for (const StackCase& c : kStacks)
    {
        SCOPED_TRACE(c.file);
        const StackRun first = Play(c.file, kFrameTimes.back(), c.boxes);
        // Memory laid out otherwise for the second run: its records and geometries sit elsewhere.
        std::vector<std::unique_ptr<char[]>> spacers;
        for (int i = 0; i < 64; ++i)
            spacers.emplace_back(new char[size_t(48 + 16 * i)]);
        const StackRun second = Play(c.file, kFrameTimes.back(), c.boxes);
        ASSERT_EQ(first.frames.size(), second.frames.size());
        for (size_t f = 0; f < first.frames.size(); ++f)
            for (size_t i = 0; i < first.frames[f].size(); ++i)
            {
                const Pose& a = first.frames[f][i];
                const Pose& b = second.frames[f][i];
                ASSERT_EQ(std::memcmp(&a.centre, &b.centre, sizeof a.centre), 0)
                    << "frame " << f << " box " << i;
                ASSERT_EQ(std::memcmp(&a.turn, &b.turn, sizeof a.turn), 0) << "frame " << f << " box " << i;
            }
    }
}
