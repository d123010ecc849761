// Key tracks against GLM (glm::mix for positions and scales, glm::slerp for rotations) on random
// sorted keys, before the first key and past a short track; matrix keys switch at the midpoint;
// group time overrides the clock; Key Transform and Follow Path as behaviours.
#include <cmath>
#include <random>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
// Adds nothing to its base: TEST_F takes the suite name from the fixture class, so the tests below
// run as Keys with the helpers and scripted clock of BehaviourTest.
class Keys : public BehaviourTest
{
};

// The position track at t with GLM's mix, holding the end keys outside the track.
glm::vec3 PositionAt(const std::vector<vn_TransformKeys::PositionKey>& keys, float t)
{
    // Needs at least one key, in ascending time order. The two early returns also bound the search
    // below: past them t lies strictly between the first and last times, so d ends at 1 or more
    // and inside the vector.
    if (t <= keys.front().time) return {keys.front().x, keys.front().y, keys.front().z};
    if (t >= keys.back().time) return {keys.back().x, keys.back().y, keys.back().z};
    size_t d = 0;
    while (keys[d].time < t)
        ++d;
    const auto& a = keys[d - 1];
    const auto& b = keys[d];
    // The divisor is nonzero because the search stops at the first time not below t, so a.time < t
    // <= b.time. Keys at 1 and 3 with t = 1.5 give s = 0.25.
    const float s = (t - a.time) / (b.time - a.time);
    return glm::mix(glm::vec3(a.x, a.y, a.z), glm::vec3(b.x, b.y, b.z), s);
}

TEST_F(Keys, PositionsFollowGlmMixOnRandomSortedKeys)
{
    // The fixed seed repeats the same tracks on every run, so the trial and t printed on a failure
    // are enough to find the case again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50, 50), gap(0.1f, 2.0f);
    for (int trial = 0; trial < 50; ++trial)
    {
        vn_TransformKeys keys;
        float time = gap(random);
        // Two to seven keys. The first time is already a gap above 0 and each later one adds at
        // least 0.1, so times strictly increase and t = 0 falls before the first key.
        for (int k = 0; k < 2 + trial % 6; ++k, time += gap(random))
            keys.positions.push_back({time, coordinate(random), coordinate(random), coordinate(random)});
        const float end = keys.GetEndTime();
        for (float t : {0.0f, keys.positions.front().time * 0.5f, end * 0.3f, end * 0.77f, end, end + 3})
        {
            D3DXMATRIX m;
            keys.Evaluate(t, &m, nullptr);
            // For end + 3 the expected value is the last key's position.
            const glm::vec3 want = PositionAt(keys.positions, std::min(t, end));
            EXPECT_NEAR(m._41, want.x, 1e-3f) << trial << " t " << t;
            EXPECT_NEAR(m._42, want.y, 1e-3f);
            EXPECT_NEAR(m._43, want.z, 1e-3f);
        }
    }
}

TEST_F(Keys, RotationsFollowGlmSlerp)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> component(-1, 1);
    for (int trial = 0; trial < 30; ++trial)
    {
        vn_TransformKeys keys;
        // glm::slerp expects unit quaternions, hence the normalising. The constructor takes w
        // first, while the key holds x, y, z, w after its time.
        glm::quat qa = glm::normalize(
            glm::quat(component(random), component(random), component(random), component(random)));
        glm::quat qb = glm::normalize(
            glm::quat(component(random), component(random), component(random), component(random)));
        keys.rotations.push_back({0.0f, qa.x, qa.y, qa.z, qa.w});
        keys.rotations.push_back({2.0f, qb.x, qb.y, qb.z, qb.w});
        for (float t : {0.0f, 0.5f, 1.3f, 2.0f})
        {
            D3DXMATRIX m;
            keys.Evaluate(t, &m, nullptr);
            // The keys sit at 0 and 2 seconds, so the fraction is t / 2: 0.5 gives 0.25 and 1.3
            // gives 0.65.
            glm::quat q = glm::slerp(qa, qb, t / 2.0f);
            q.w = -q.w; // the tracks store the conjugate's w
            const glm::mat3 r = glm::mat3_cast(q);
            // D3DX rows are GLM columns.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    EXPECT_NEAR(m.m[row][col], r[row][col], 2e-4f) << trial << " t " << t;
        }
    }
}

TEST_F(Keys, AShortTrackHoldsItsLastKeyAndTheFirstKeyHoldsBeforeIt)
{
    vn_TransformKeys keys;
    keys.positions = {{0, 0, 0, 0}, {4, 8, 0, 0}};
    keys.scales = {{1, 2, 2, 2}, {2, 3, 3, 3}}; // ends before the positions do
    D3DXMATRIX m;
    // At 3 the position is three quarters of the way to x = 8, which is 6, while the scale track
    // ended at 2 and stays at 3. The translation is not multiplied by the scale.
    keys.Evaluate(3.0f, &m, nullptr);
    EXPECT_NEAR(m._11, 3.0f, 1e-5f);
    EXPECT_NEAR(m._41, 6.0f, 1e-4f);
    keys.Evaluate(0.5f, &m, nullptr); // before the first scale key: that key
    EXPECT_NEAR(m._11, 2.0f, 1e-5f);
}

TEST_F(Keys, MatrixKeysSwitchAtTheMidpointAndGroupTimeOverridesTheClock)
{
    vn_TransformKeys keys;
    keys.matrices.resize(2);
    keys.matrices[0].time = 0;
    keys.matrices[1].time = 1;
    D3DXMatrixTranslation(&keys.matrices[0].matrix, 1, 0, 0);
    D3DXMatrixTranslation(&keys.matrices[1].matrix, 2, 0, 0);
    D3DXMATRIX m;
    // Exactly halfway still yields the earlier matrix; the switch comes just after it, with no
    // blending between the two.
    keys.Evaluate(0.5f, &m, nullptr);
    EXPECT_EQ(m._41, 1.0f);
    keys.Evaluate(0.5001f, &m, nullptr);
    EXPECT_EQ(m._41, 2.0f);
    keys.groupTimeOverride = 1;
    keys.groupTime = 0.1f;
    // The clock value 0.9 alone would pick the second matrix; the group time 0.1 picks the first.
    keys.Evaluate(0.9f, &m, nullptr);
    EXPECT_EQ(m._41, 1.0f);
    vn_TransformKeys empty;
    D3DXMatrixTranslation(&m, 9, 9, 9);
    empty.Evaluate(1.0f, &m, nullptr);
    EXPECT_EQ(m._41, 9.0f); // untouched without keys
}

TEST_F(Keys, KeyTransformPlaysItsKeysAndStopsAtTheEnd)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Keyed");
    vn_Animation* a = Add(o, VN_BEH_KEY_TRANSFORM);
    a->keys = std::make_unique<vn_TransformKeys>();
    a->keys->positions = {{0, 0, 0, 0}, {2, 10, 0, 0}};
    Set(a, "Action", 1);
    SetIndex(a, 1, 1);
    bool rebuild = false;
    // Event 4 starts a behaviour whose activation choice is 1, set just above; the clock moves
    // only after that.
    a->HandleActivationEvent(4, rebuild, o, nullptr);
    player.clock += 500;
    o->EvaluateAnimations(true);
    // 500 ms is a quarter of the two second track, so x is 10 * 0.25 = 2.5.
    EXPECT_NEAR(o->animMatrix->_41, 2.5f, 1e-4f);
    EXPECT_TRUE(o->flags & VN_OF_POST_MULTIPLY);
    // Three seconds in total, one past the last key: the end position holds and the behaviour
    // stops itself.
    player.clock += 2500;
    o->EvaluateAnimations(true);
    EXPECT_NEAR(o->animMatrix->_41, 10.0f, 1e-4f);
    EXPECT_FALSE(a->Started);
    // Before the scene runs: the rest placement.
    player.playState = VN_PLAY_STOPPED;
    o->EvaluateAnimations(true);
    EXPECT_EQ(o->animMatrix->_41, 0.0f);
}

TEST_F(Keys, FollowPathWithoutAPathLeavesTheObject)
{
    vn_Object* o = Make(VN_OBJ_BOX, "Walker");
    vn_Animation* a = Add(o, VN_BEH_FOLLOW_PATH);
    // No object in this scene has that name, so the behaviour starts without a path: the placement
    // stays at 0 and WorkRef stays unset.
    a->params.FindParam("Path")->SetFromText("Nowhere", 1.0f);
    SetIndex(a, 1, 1);
    bool rebuild = false;
    a->HandleActivationEvent(4, rebuild, o, nullptr);
    player.clock += 500;
    o->EvaluateAnimations(true);
    EXPECT_EQ(o->animMatrix->_41, 0.0f);
    EXPECT_EQ(a->WorkRef.type, vn_WorkRef::None);
}
} // namespace
