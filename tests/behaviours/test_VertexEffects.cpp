// The vertex effects against a plain Python transcription (tests/oracle/vertexfx_oracle.py) with
// the C runtime's generator: Noise, UV Wobble, Explode and a 16 x 16 ripple grid after many
// frames; and the edge cases: the same seed moving two objects alike, a zero period, swapped
// period bounds, Spread 0 going straight up, deleted faces, the drop rate, wrapped cells.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours/VertexEffects.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "win32/CRuntime.h"

using behaviourtest::BehaviourTest;

namespace
{
// Position, normal and one set of texture coordinates. Grid fills all three for each vertex, and
// the fixture's reads and writes go through the object's accessors, so no vertex layout is spelled
// out here.
constexpr uint32_t kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Fixture for a fixed order of work. Grid builds a mesh, Start puts the behaviour into its started
// state, Oracle records the mesh while it is still at rest and works out the expected result, and
// Frame then plays the same frame lengths on the real object. Oracle has to run before the first
// Frame, because it reads the live vertices and the player's clock as the starting state.
class VertexEffects : public BehaviourTest
{
protected:
    // A grid of n x n vertices over [0, size] in x and y, z a gentle slope, two faces per cell;
    // with separate set, every face has its own three vertices.
    vn_Object* Grid(const char* name, int n, float size, bool separate = false, float x0 = 0.0f)
    {
        // n must be at least 2, since the spacing divides by n - 1. The slope in z makes the
        // vertices differ in height: for n = 4 it runs from 0 at the first corner to 0.06 at the
        // last.
        vn_Object* o = Make(VN_OBJ_MESH, name);
        o->fvf = kFvf;
        std::vector<D3DXVECTOR3> points;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                points.emplace_back(x0 + size * float(c) / float(n - 1), size * float(r) / float(n - 1),
                                    0.01f * float(c + r));
        std::vector<uint32_t> faces;
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c)
            {
                // The corners of one cell, with d and e in the next row. For n = 4, r = 1, c = 2
                // they are a = 6, b = 7, d = 10, e = 11, giving faces 6 7 11 and 6 11 10. Both run
                // counterclockwise seen from +z, in keeping with the upward normals.
                const uint32_t a = uint32_t(r * n + c), b = a + 1, d = a + uint32_t(n), e = d + 1;
                faces.insert(faces.end(), {a, b, e, a, e, d});
            }
        std::vector<D3DXVECTOR3> vertices = points;
        if (separate)
        {
            // Each face corner gets its own copy of its point, and the index is rewritten through
            // the reference to name that copy. A 4 x 4 grid has 9 cells and 18 faces, so its 16
            // shared points become 54 vertices. Explode needs this, as faces with shared corners
            // could not fly apart.
            vertices.clear();
            for (uint32_t& i : faces)
            {
                vertices.push_back(points[i]);
                i = uint32_t(vertices.size() - 1);
            }
        }
        // Allocated only now because splitting the faces changes the vertex count.
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(vertices.size()), uint32_t(faces.size() / 3)));
        o->LockVertices();
        o->LockIndices();
        const D3DXVECTOR3 up(0, 0, 1);
        for (uint32_t i = 0; i < vertices.size(); ++i)
        {
            o->SetVertexPosition(i, &vertices[i]);
            o->SetVertexNormal(i, &up);
            // x0 is not subtracted, so u equals x / size even for a shifted grid. The "Far" grid
            // begins at 500 / 7 = 71.4, and the texture test compares against this same quotient.
            const float u = vertices[i].x / size, v = vertices[i].y / size;
            o->SetVertexTexCoord(0, i, &u, &v);
        }
        for (size_t f = 0; f < faces.size() / 3; ++f)
            o->SetFaceIndices(uint32_t(f), faces[3 * f], faces[3 * f + 1], faces[3 * f + 2]);
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        // Oracle passes boxMin and boxMax on, so the bounds must be up to date before it runs.
        o->ComputeBounds(true);
        return o;
    }
    void Start(vn_Animation* a, vn_Object* o)
    {
        SetIndex(a, 1, 1); // Triggered
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, o, nullptr);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on and
        // reports its own failures as well.
        ASSERT_TRUE(a->Started);
    }
    void Frame(vn_Object* o, uint32_t ms)
    {
        // The clock moves first so that the evaluation sees the new time. With ms = 0 the object
        // is evaluated again at an unchanged clock.
        player.clock += ms;
        o->EvaluateAnimations(true);
    }
    std::vector<D3DXVECTOR3> Positions(vn_Object* o)
    {
        std::vector<D3DXVECTOR3> out(o->vertexCount);
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
            o->GetVertexPosition(i, &out[i]);
        o->UnlockVertices(false);
        return out;
    }
    // Runs the oracle on the object's starting state and the frame lengths; its lines back.
    std::vector<std::string> Oracle(const char* kind,
                                    const std::vector<std::pair<std::string, float>>& params, vn_Object* o,
                                    uint32_t clock, const std::vector<uint32_t>& frames, bool withUV = false)
    {
        // The process id keeps test processes running side by side out of each other's files.
        // Calls within one process reuse the name in turn, as the directory is removed at the end
        // of each.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("vn_vertexfx_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ostringstream in;
        // Nine significant digits are enough for a float to survive the trip through text
        // unchanged, so the oracle starts from the very same values.
        in.precision(9);
        in << "kind " << kind << "\nclock " << clock << "\n";
        for (const auto& [name, value] : params)
            in << "param " << name << " " << value << "\n";
        o->LockVertices();
        o->LockIndices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            D3DXVECTOR3 p;
            o->GetVertexPosition(i, &p);
            in << "vertex " << p.x << " " << p.y << " " << p.z;
            if (withUV)
            {
                float u = 0, v = 0;
                o->GetVertexTexCoord(0, i, &u, &v);
                in << " " << u << " " << v;
            }
            in << "\n";
        }
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            uint32_t a, b, c;
            o->GetFaceIndices(f, &a, &b, &c);
            in << "face " << a << " " << b << " " << c << "\n";
        }
        o->UnlockIndices(false);
        o->UnlockVertices(false);
        in << "box " << o->boxMin.x << " " << o->boxMin.y << " " << o->boxMin.z << " " << o->boxMax.x << " "
           << o->boxMax.y << " " << o->boxMax.z << "\n";
        for (uint32_t ms : frames)
            in << "frame " << ms << "\n";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the script opens the file. A named stream would have to be closed by hand.
        std::ofstream(dir / "in.txt") << in.str();
        const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/vertexfx_oracle.py " +
                                    (dir / "in.txt").string() + " " + (dir / "out.txt").string();
        // The function returns a value, so a fatal assertion cannot be used here. After a failed
        // run the result may be empty, which is why callers compare the number of lines with the
        // vertex count before indexing.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> lines;
        std::ifstream out(dir / "out.txt");
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        std::filesystem::remove_all(dir);
        return lines;
    }
    static void ExpectPositions(const std::vector<D3DXVECTOR3>& got, const std::vector<std::string>& lines,
                                float tolerance)
    {
        // Guards lines[i] below. Extra lines are accepted, since only the first got.size() of them
        // are vertices to compare.
        ASSERT_GE(lines.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            std::istringstream s(lines[i]);
            float x, y, z;
            s >> x >> y >> z;
            ASSERT_NEAR(got[i].x, x, tolerance) << "vertex " << i;
            ASSERT_NEAR(got[i].y, y, tolerance) << "vertex " << i;
            ASSERT_NEAR(got[i].z, z, tolerance) << "vertex " << i;
        }
    }
    // Uneven frame lengths, including a zero step.
    static std::vector<uint32_t> Frames(int n)
    {
        // The lengths begin 5, 42, 29, 11, 53. For i = 4, 4 x 37 = 148, which leaves 48 after the
        // modulo, plus 5 gives 53; at i = 3 nothing is added to the 11.
        std::vector<uint32_t> frames;
        for (int i = 0; i < n; ++i)
            frames.push_back(uint32_t((i * 37) % 50 + (i % 7 == 3 ? 0 : 5)));
        // The formula gives 40 here; the overwrite makes it the zero step. n must therefore be at
        // least 6.
        frames[5] = 0;
        return frames;
    }
};

TEST_F(VertexEffects, NoiseMatchesTheOracleWithAndWithoutRandomTimes)
{
    for (bool randomTimes : {false, true})
    {
        vn_Object* o = Grid(randomTimes ? "Random" : "Fixed", 6, 10.0f);
        vn_Animation* a = Add(o, VN_BEH_NOISE);
        Set(a, "Adjust seconds", 0.3f);
        Set(a, "Random Seed", 17);
        Set(a, "Max X Amount", 1.0f);
        Set(a, "Max Y Amount", 0.5f);
        Set(a, "Max Z Amount", 2.0f);
        Set(a, "Randomize Times", randomTimes);
        Start(a, o);
        const std::vector<uint32_t> frames = Frames(60);
        // The names are the oracle's own and the values repeat what was set on the behaviour
        // above; a change on one side has to be made on the other.
        const auto lines = Oracle("noise",
                                  {{"adjust", 0.3f},
                                   {"seed", 17},
                                   {"x", 1.0f},
                                   {"y", 0.5f},
                                   {"z", 2.0f},
                                   {"random", randomTimes ? 1.0f : 0.0f}},
                                  o, player.clock, frames);
        for (uint32_t ms : frames)
            Frame(o, ms);
        SCOPED_TRACE(randomTimes ? "random times" : "fixed times");
        ExpectPositions(Positions(o), lines, 1e-5f);
    }
}

TEST_F(VertexEffects, NoiseWithOneSeedMovesTwoObjectsAlikeAndAZeroPeriodNothing)
{
    vn_Object* first = Grid("First", 4, 5.0f);
    vn_Object* second = Grid("Second", 4, 5.0f);
    vn_Object* still = Grid("Still", 4, 5.0f);
    for (vn_Object* o : {first, second, still})
    {
        vn_Animation* a = Add(o, VN_BEH_NOISE);
        Set(a, "Random Seed", 5);
        if (o == still) Set(a, "Adjust seconds", 0.0f);
        Start(a, o);
    }
    // Taken after Start but before any frame. All three grids are built alike, so this serves as
    // the rest position of the first one too.
    const auto rest = Positions(still);
    for (int i = 0; i < 20; ++i)
    {
        // The clock is advanced once for the three objects. Calling Frame for each would move it
        // three times, and the exact comparison of first and second would then be between
        // different moments.
        player.clock += 40;
        first->EvaluateAnimations(true);
        second->EvaluateAnimations(true);
        still->EvaluateAnimations(true);
    }
    const auto a = Positions(first), b = Positions(second), c = Positions(still);
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i], b[i]);
        EXPECT_EQ(c[i], rest[i]);
    }
    // Without this the test would also pass if the noise moved nothing at all.
    EXPECT_NE(a[0], rest[0]);
}

TEST_F(VertexEffects, UVWobbleMatchesTheOracleWithSwappedPeriodBounds)
{
    vn_Object* o = Grid("Wobble", 5, 4.0f);
    vn_Animation* a = Add(o, VN_BEH_UV_WOBBLE);
    // The minimum is above the maximum on purpose, and the oracle receives the bounds in the same
    // swapped order.
    Set(a, "Min Adjust Sec", 3.0f);
    Set(a, "Max Adjust Sec", 1.0f);
    Set(a, "Max U Amount", 0.2f);
    Set(a, "Max V Amount", 0.1f);
    Start(a, o);
    const std::vector<uint32_t> frames = Frames(80);
    const auto lines =
        Oracle("wobble", {{"min", 3.0f}, {"max", 1.0f}, {"u", 0.2f}, {"v", 0.1f}, {"w", 0.1f}, {"rand", 99}},
               o, player.clock, frames, true);
    // The same seed as the oracle's "rand". It is set right before the frames because the
    // generator is shared state: a draw made between here and the first frame would shift every
    // later number.
    crt_srand(99);
    for (uint32_t ms : frames)
        Frame(o, ms);
    ASSERT_GE(lines.size(), o->vertexCount);
    o->LockVertices();
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        float u = 0, v = 0, eu = 0, ev = 0;
        o->GetVertexTexCoord(0, i, &u, &v);
        std::istringstream(lines[i]) >> eu >> ev;
        EXPECT_NEAR(u, eu, 1e-5f) << i;
        EXPECT_NEAR(v, ev, 1e-5f) << i;
    }
    o->UnlockVertices(false);
}

TEST_F(VertexEffects, ExplodeMatchesTheOracleInEachDirectionMode)
{
    struct Case
    {
        int direction;
        float spin;
        bool randomVelocity;
    } cases[] = {{0, 0.0f, true}, {1, 30.0f, true}, {2, 0.0f, false}, {2, 12.0f, true}};
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case gets a fresh, separately named object, so no displacement carries over from
        // the previous mode.
        vn_Object* o = Grid(("Explode" + std::to_string(n++)).c_str(), 4, 6.0f, true);
        vn_Animation* a = Add(o, VN_BEH_EXPLODE);
        Set(a, "Direction", float(c.direction));
        Set(a, "Spin Speed", c.spin);
        Set(a, "Random Velocity", c.randomVelocity);
        Set(a, "Total Spread", 60.0f);
        Set(a, "Random seed", 11);
        Set(a, "At Elev", 0);
        Start(a, o);
        std::vector<uint32_t> frames(30, 100);
        // One zero step and 29 steps of 100 ms make 2.9 s, well inside the 8 s given as "time".
        frames[0] = 0;
        // Velocity, gravity, time and stop are not set on the behaviour above, so these numbers
        // have to agree with its defaults.
        const auto lines = Oracle("explode",
                                  {{"spread", 60.0f},
                                   {"velocity", 8.0f},
                                   {"gravity", 3.0f},
                                   {"time", 8.0f},
                                   {"stop", 0.0f},
                                   {"spin", c.spin},
                                   {"seed", 11},
                                   {"direction", float(c.direction)},
                                   {"atelev", 0},
                                   {"randomvel", c.randomVelocity ? 1.0f : 0.0f}},
                                  o, player.clock, frames);
        for (uint32_t ms : frames)
            Frame(o, ms);
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " spin " << c.spin);
        ExpectPositions(Positions(o), lines, 2e-4f);
    }
}

TEST_F(VertexEffects, ExplodeWithNoSpreadGoesStraightUpAndDeletesFacesBelowTheStop)
{
    vn_Object* o = Grid("Up", 3, 2.0f, true);
    vn_Animation* a = Add(o, VN_BEH_EXPLODE);
    Set(a, "Direction", 1);
    Set(a, "Total Spread", 0.0f);
    // Over half a second this gravity takes off only 0.001 x 0.5 x 0.5 / 2 = 0.000125 units, too
    // little to hide the rise.
    Set(a, "Gravity", 0.001f);
    Set(a, "Spin Speed", 0.0f);
    Set(a, "At Elev", 0); // the corners on z = 0 would stop their faces at once
    Start(a, o);
    const auto before = Positions(o);
    Frame(o, 0);
    Frame(o, 500);
    const auto after = Positions(o);
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-5f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-5f);
        EXPECT_GT(after[i].z, before[i].z);
    }

    vn_Object* falling = Grid("Falling", 3, 2.0f, true);
    vn_Animation* b = Add(falling, VN_BEH_EXPLODE);
    Set(b, "Velocity", 0.0f);
    Set(b, "Gravity", 60.0f);
    Set(b, "Elevation Stop", -1.0f);
    Set(b, "At Elev", 2); // Delete Face
    Start(b, falling);
    Frame(falling, 0);
    // 60 x 0.5 x 0.5 / 2 = 7.5. The highest corner starts at 0.04, so every face ends far below
    // the stop at -1.
    Frame(falling, 500); // 7.5 units down
    falling->LockIndices();
    for (uint32_t f = 0; f < falling->faceCount; ++f)
    {
        uint32_t i0, i1, i2;
        ASSERT_TRUE(falling->GetFaceIndices(f, &i0, &i1, &i2));
        // A deleted face stays in the index buffer with three equal indices, so it has no area and
        // faceCount does not shrink.
        EXPECT_TRUE(i0 == i1 && i1 == i2) << f;
    }
    falling->UnlockIndices(false);
}

TEST_F(VertexEffects, RipplesOnASixteenGridMatchTheOracleAndKeepAZeroMean)
{
    // Sixteen vertices over 15 units lie one unit apart, matching the 16 x 16 cells set below.
    vn_Object* o = Grid("Water", 16, 15.0f);
    vn_Animation* a = Add(o, VN_BEH_WATER_RIPPLES);
    Set(a, "Res Width", 16);
    Set(a, "Res Height", 16);
    Set(a, "Drops Per Sec", 10.0f);
    Set(a, "Viscosity", 40.0f);
    Set(a, "Texture Tweak", 0);
    Start(a, o);
    const std::vector<uint32_t> frames = Frames(90);
    const auto lines = Oracle(
        "ripples",
        {{"width", 16}, {"height", 16}, {"drops", 10.0f}, {"viscosity", 40.0f}, {"depth", 1.0f}, {"rand", 7}},
        o, player.clock, frames);
    // Seeded after Start and Oracle so that the drops draw the same numbers as the oracle's "rand"
    // 7.
    crt_srand(7);
    for (uint32_t ms : frames)
        Frame(o, ms);
    ExpectPositions(Positions(o), lines, 1e-5f);
    auto* ripples = dynamic_cast<vn_WaterRipples*>(a->kindData.get());
    ASSERT_NE(ripples, nullptr);
    // A drop only takes velocity away, so left alone the mean height would sink over the frames;
    // the sum checks that the water level is held.
    double sum = 0.0;
    for (const vn_RippleCell& cell : ripples->cells)
        sum += cell.height;
    EXPECT_NEAR(sum / double(ripples->cells.size()), 0.0, 1e-6);
    // A flat grid would have a zero mean too, so at least one cell must have left its rest height.
    bool moved = false;
    for (const vn_RippleCell& cell : ripples->cells)
        moved = moved || std::fabs(cell.height) > 1e-4f;
    EXPECT_TRUE(moved);
}

TEST_F(VertexEffects, DropsComeAtTheirRateAndNeverHangTheFrame)
{
    // The sum does not depend on where drops land: the indices wrap, so a drop at the edge still
    // reaches nine cells. No seed is needed for that reason.
    auto velocitySum = [](const vn_WaterRipples& w)
    {
        double s = 0.0;
        for (const vn_RippleCell& c : w.cells)
            s += c.velocity;
        return s;
    };
    // Each drop takes 4 s of velocity from the grid: s + 4 s/2 + 4 s/4.
    struct Case
    {
        // A drop counts only once its time is strictly past. At 2 a second the times are 500, 1000
        // and so on, so until = 1000 gives one and 1001 gives two. At 5000 a second they lie 0.2
        // ms apart, and the fiftieth, at exactly 10 ms, is still to come, leaving 49.
        float rate;
        uint32_t until;
        double drops;
    } cases[] = {
        {2.0f, 1000, 1},      // the first drop once half a second has passed, the second after 1 s
        {2.0f, 1001, 2},      //
        {2.0f, 5001, 10},     //
        {0.0f, 5000, 0},      // no rate, no drops
        {-3.0f, 5000, 0},     //
        {5000.0f, 10, 49},    // above 1000 a second the loop still ends
        {1e9f, 1000, 16 * 16} // at most one grid of drops in a frame
    };
    for (const Case& c : cases)
    {
        vn_WaterRipples w;
        // With 0.25 each drop sums to exactly -1, so the total reads as minus the number of drops.
        w.spring = 0.25f;
        w.Init(16, 16);
        w.dropClock = 0;
        w.DropsUntil(c.until, c.rate);
        SCOPED_TRACE(testing::Message() << c.rate << " per second until " << c.until);
        EXPECT_NEAR(velocitySum(w), -4.0 * 0.25 * c.drops, 1e-4);
    }
}

TEST_F(VertexEffects, CellIndicesWrapAndGridSidesAreClamped)
{
    vn_WaterRipples w;
    w.Init(64, 32);
    EXPECT_EQ(w.CellIndex(64, 0), 0);
    EXPECT_EQ(w.CellIndex(-1, 0), 63);
    // Row -1 wraps to row 31, and row 33 in the next check wraps to row 1, which starts at index
    // 64.
    EXPECT_EQ(w.CellIndex(0, -1), 64 * 31);
    EXPECT_EQ(w.CellIndex(3, 33), 3 + 64);
    // Sides are held between 1 and 300, each on its own.
    w.Init(0, 100000);
    EXPECT_EQ(w.width, 1);
    EXPECT_EQ(w.height, 300);
}

TEST_F(VertexEffects, TheTextureTweakBendsNearbyWaterAndKeepsUnreachableCoordinates)
{
    vn_WaterRipples near;
    near.Init(8, 8);
    // The drop gives the steps something to spread; on flat water the coordinates would have less
    // reason to change.
    near.AddDrop(3, 3);
    vn_Object* o = Grid("Pond", 8, 7.0f);
    for (int i = 0; i < 5; ++i)
        near.Step(o, D3DXVECTOR3(0, 0, 0));
    bool bent = false;
    o->LockVertices();
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        float u = 0, v = 0;
        o->GetVertexTexCoord(0, i, &u, &v);
        // Checked separately because a NaN compares false and would slip through the test for
        // bending.
        EXPECT_TRUE(std::isfinite(u) && std::isfinite(v));
        D3DXVECTOR3 p;
        o->GetVertexPosition(i, &p);
        bent = bent || std::fabs(u - p.x / 7.0f) > 1e-4f;
    }
    o->UnlockVertices(false);
    EXPECT_TRUE(bent);

    // Far outside the sphere the refracted ray meets nothing: the coordinates stay.
    vn_WaterRipples far;
    far.Init(8, 8);
    far.AddDrop(3, 3);
    // The same pond moved 500 units along x, with the same drop and steps, so distance is the only
    // difference from the first half.
    vn_Object* f = Grid("Far", 8, 7.0f, false, 500.0f);
    for (int i = 0; i < 5; ++i)
        far.Step(f, D3DXVECTOR3(0, 0, 0));
    f->LockVertices();
    for (uint32_t i = 0; i < f->vertexCount; ++i)
    {
        float u = 0, v = 0;
        f->GetVertexTexCoord(0, i, &u, &v);
        D3DXVECTOR3 p;
        f->GetVertexPosition(i, &p);
        EXPECT_NEAR(u, p.x / 7.0f, 1e-5f);
    }
    f->UnlockVertices(false);
}
} // namespace

TEST_F(VertexEffects, UserPickDropsFallOnThePickedCell)
{
    vn_Object* o = Grid("Pond", 16, 15.0f);
    vn_Animation* a = Add(o, VN_BEH_WATER_RIPPLES);
    Set(a, "Res Width", 16);
    Set(a, "Res Height", 16);
    // No timed drops, so whatever velocity appears in the cells comes from a pick.
    Set(a, "Drops Per Sec", 0.0f);
    Set(a, "Viscosity", 40.0f);
    Set(a, "User Pick Drops", 1);
    Start(a, o);
    Frame(o, 20); // the grid is made, still flat
    auto* ripples = dynamic_cast<vn_WaterRipples*>(a->kindData.get());
    ASSERT_NE(ripples, nullptr);
    struct Case
    {
        float x, y;
        int column, row;
    } cases[] = {
        {7.3f, 3.2f, 7, 3},   // 7.3 / 15 x 16 = 7.8, 3.2 / 15 x 16 = 3.4
        {0.2f, 0.2f, 0, 0},   // the first cell, not a random one
        {14.9f, 0.5f, 15, 0}, // the last column
    };
    for (const Case& c : cases)
    {
        // Clears the previous case's drop so that the total below covers one drop only. No frame
        // runs between the event and the checks, so the velocities are still as the drop left
        // them.
        for (vn_RippleCell& cell : ripples->cells)
            cell = vn_RippleCell{};
        // A real pick from above: the scene's last pick point is where the ray met the water.
        ASSERT_EQ(scene->PickObjectAt(-1, -1, D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(c.x, c.y, 50.0f)), o);
        o->DispatchEvent(VN_EVENT_PICK, nullptr, nullptr, nullptr);
        // Goes with the Viscosity of 40 set above; the two have to change together.
        const float s = 0.4f;
        EXPECT_FLOAT_EQ(ripples->cells[size_t(ripples->CellIndex(c.column, c.row))].velocity, -s) << c.x;
        // CellIndex wraps the neighbours: beside column 15 lies column 0, and the diagonal
        // neighbour of cell 0, 0 is 15, 15, index 255.
        EXPECT_FLOAT_EQ(ripples->cells[size_t(ripples->CellIndex(c.column + 1, c.row))].velocity, -s * 0.5f);
        EXPECT_FLOAT_EQ(ripples->cells[size_t(ripples->CellIndex(c.column - 1, c.row - 1))].velocity,
                        -s * 0.25f);
        double total = 0.0;
        for (const vn_RippleCell& cell : ripples->cells)
            total += cell.velocity;
        // The centre, four sides at a half and four corners at a quarter give 0.4 x 4 = 1.6, so a
        // second drop elsewhere would show up here.
        EXPECT_NEAR(total, -s * 4.0, 1e-5) << "one drop of nine cells";
    }
    // Without "User Pick Drops" a pick drops nothing.
    Set(a, "User Pick Drops", 0);
    for (vn_RippleCell& cell : ripples->cells)
        cell = vn_RippleCell{};
    // The pick must still hit the water; otherwise the zero velocities would say nothing about the
    // setting.
    ASSERT_EQ(scene->PickObjectAt(-1, -1, D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(5, 5, 50.0f)), o);
    o->DispatchEvent(VN_EVENT_PICK, nullptr, nullptr, nullptr);
    for (const vn_RippleCell& cell : ripples->cells)
        EXPECT_EQ(cell.velocity, 0.0f);
}
