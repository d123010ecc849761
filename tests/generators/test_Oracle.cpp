// The generators against a plain Python transcription (tests/oracle/generators_oracle.py) over a
// few hundred seeded random parameter sets: counts, positions, normals, indices and the texture
// coordinates of one generator-mapped layer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
// Draws random parameter lists, hands them to the Python script through a text file and compares
// its meshes with the ones the generators build. The position of a value in the list is its
// parameter index, which both the input file and Apply rely on. The script's output is read in
// step with the cases: a line REFUSED, or a line with the two counts followed by one line per
// vertex and one per face. Each of those lines has to be consumed even when the counts disagree,
// or the later cases would be compared with the wrong data.
struct Case
{
    int kind;
    std::vector<double> values; // in definition order; ints and booleans as whole numbers
};

// Rounds to float before printing, so the script gets the same value that Apply stores. Nine
// significant digits are enough to restore any float exactly: 0.1 is written as 0.100000001.
std::string FormatValue(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(float(v)));
    return text;
}

// Builds 620 cases from one random stream with a fixed seed, so runs with the same standard
// library repeat the same cases. The braced lists are evaluated from left to right, which fixes
// the order of the draws; adding or removing one changes the cases after it.
std::vector<Case> RandomCases()
{
    std::mt19937 rng(20261229);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto integer = [&](int lo, int hi) { return double(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    auto coin = [&](double p = 0.5) { return std::bernoulli_distribution(p)(rng) ? 1.0 : 0.0; };
    // Returns one of the listed special values in about three cases out of ten, otherwise the
    // random one. The random argument has been drawn by then in either case, before the coin.
    auto pick = [&](std::initializer_list<double> choices, double random)
    {
        if (coin(0.3)) return *(choices.begin() + size_t(integer(0, int(choices.size()) - 1)));
        return random;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 80; ++i)
        cases.push_back({VN_OBJ_PLANE,
                         {pick({0, -5}, uniform(-10, 10)), pick({0, 5}, uniform(-10, 10)), integer(0, 12),
                          integer(1, 12), coin(), coin(), coin(), coin()}});
    for (int i = 0; i < 80; ++i)
        cases.push_back({VN_OBJ_DISK,
                         {pick({0, 3}, uniform(-8, 8)), uniform(-360, 360),
                          pick({360, 90, 0}, uniform(0, 360)), integer(1, 24), coin(), coin(), coin()}});
    for (int i = 0; i < 100; ++i)
    {
        const int kind = coin() ? VN_OBJ_SPHERE : VN_OBJ_CAPSULE;
        // Drawn ahead of the list because the sixth value, uniform(0, r), must not exceed the
        // radius.
        const double r = pick({3}, uniform(0.5, 8));
        std::vector<double> v = {r,
                                 pick({0}, uniform(-360, 360)),
                                 pick({360, 180, 0}, uniform(0, 360)),
                                 pick({90, 180, 270}, uniform(90, 270)),
                                 pick({180, 90, 0}, uniform(0, 180)),
                                 pick({0}, uniform(0, r)),
                                 kind == VN_OBJ_CAPSULE ? uniform(0, 6) : 0.0,
                                 integer(3, 16),
                                 integer(2, 16),
                                 integer(1, 3)};
        for (int b = 0; b < 12; ++b)
            v.push_back(coin(b == 5 ? 0.8 : 0.5)); // Top .. Separate; Outer mostly on
        // The twelve flags occupy indexes 10 to 21, so this overwrites the tenth, whose coin has
        // already been drawn.
        v[19] = 1.0;                               // Smooth (the oracle has no face-normal pass)
        cases.push_back({kind, v});
    }
    for (int i = 0; i < 80; ++i)
    {
        std::vector<double> v = {pick({0, 5}, uniform(-8, 8)),
                                 pick({0, 5}, uniform(-8, 8)),
                                 pick({0, 5}, uniform(-8, 8)),
                                 integer(1, 5),
                                 integer(1, 5),
                                 integer(1, 5)};
        // At 0.85 each, all six flags are on in about 38 % of the boxes, so both complete and
        // partial ones turn up.
        for (int b = 0; b < 6; ++b)
            v.push_back(coin(0.85));
        v.push_back(coin());
        v.push_back(coin());
        v.push_back(coin());
        v.push_back(integer(0, 8));
        cases.push_back({VN_OBJ_BOX, v});
    }
    for (int i = 0; i < 80; ++i)
    {
        const int kind = coin() ? VN_OBJ_TORUS : VN_OBJ_SPRING;
        const bool spring = kind == VN_OBJ_SPRING;
        // A spring may sweep several turns or run backwards, -720 to 1080, while a torus draws
        // from 0 to 360. The listed -90 can reach either kind.
        std::vector<double> v = {pick({3}, uniform(0.5, 6)),
                                 pick({1}, uniform(0.1, 2)),
                                 uniform(-360, 360),
                                 pick({360, 180, -90}, uniform(spring ? -720 : 0, spring ? 1080 : 360)),
                                 uniform(0, 360),
                                 pick({360, 180}, uniform(0, 360)),
                                 integer(3, 14),
                                 integer(3, 10),
                                 integer(1, 3),
                                 pick({0}, uniform(-0.5, 0.8))};
        for (int k = 10; k < 14; ++k)
            v.push_back(pick({0}, uniform(-1, 1)));
        for (int b = 14; b < 20; ++b)
            v.push_back(coin(b == 14 ? 0.8 : 0.5)); // Outer mostly on
        v.push_back(coin());                        // 2 Sided
        v.push_back(1.0);                           // Smooth (the oracle has no face-normal pass)
        v.push_back(coin());                        // Separate Material Indexes
        // Indexes 23 to 27 are filled for springs alone; a torus list ends at 22.
        if (spring)
            for (int k = 23; k < 28; ++k)
                v.push_back(pick({0}, uniform(-1, 1)));
        cases.push_back({kind, v});
    }
    for (int i = 0; i < 80; ++i)
    {
        const int kind = coin() ? VN_OBJ_DONUT : VN_OBJ_STAR;
        cases.push_back({kind,
                         {pick({3}, uniform(0.2, 6)), pick({1}, uniform(0.2, 6)), uniform(-360, 360),
                          pick({360, 90, 0}, uniform(0, 360)), integer(1, 16), coin(), coin(), coin()}});
    }
    for (int i = 0; i < 120; ++i)
    {
        const int kinds[] = {VN_OBJ_CYLINDER, VN_OBJ_PYRAMID, VN_OBJ_GENGON,
                             VN_OBJ_CONE,     VN_OBJ_TUBE,    VN_OBJ_SPINDLE};
        const int kind = kinds[int(integer(0, 5))];
        std::vector<double> v = {pick({3, 0}, uniform(0.2, 6)),
                                 pick({3, 0}, uniform(0.2, 6)),
                                 pick({5, -5}, uniform(-6, 6)),
                                 uniform(-360, 360),
                                 pick({360, 90, -90, 0}, uniform(-360, 360)),
                                 integer(3, 14),
                                 integer(1, 4),
                                 integer(1, 3),
                                 pick({0, 1}, uniform(-1, 3)),
                                 pick({0, 1}, uniform(-1, 3)),
                                 0.0, // spindle offsets off: they average normals afterwards
                                 0.0};
        for (int b = 12; b < 18; ++b)
            v.push_back(coin(0.7)); // Top .. Outer
        v.push_back(coin());        // 2 Sided
        v.push_back(1.0);           // Smooth (the oracle has no face-normal pass)
        v.push_back(0.0);           // Flip Sides
        v.push_back(coin());        // Separate Material Indexes
        v.push_back(integer(0, 1)); // Origin
        cases.push_back({kind, v});
    }
    return cases;
}

class OracleTest : public GeneratorTest
{
protected:
    // Writes the values straight into the parameters, picking the union member by the parameter's
    // type. A failed assertion here leaves this function but not the calling test, which then
    // carries on with the remaining parameters unset.
    void Apply(vn_Object* o, const Case& c)
    {
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            vn_Param* p = o->params->GetItem(int(i));
            ASSERT_NE(p, nullptr);
            const float value = float(c.values[i]);
            switch (p->valueType)
            {
            case VN_PT_FLOAT:
            case VN_PT_ANGLE: p->value.f = value; break;
            case VN_PT_BOOL: p->value.b = value != 0.0f ? 1 : 0; break;
            default: p->value.i = int(value); break;
            }
        }
    }
};
} // namespace

TEST_F(OracleTest, GeneratorsAgreeWithThePythonTranscription)
{
    const std::vector<Case> cases = RandomCases();
    // The process id keeps test processes running at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_oracle_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, which flushes the file before the script reads it.
        std::ofstream input(dir / "cases.txt");
        for (const Case& c : cases)
        {
            input << c.kind;
            for (double v : c.values)
                input << ' ' << FormatValue(v);
            input << '\n';
        }
    }
    const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/generators_oracle.py " +
                                (dir / "cases.txt").string() + " " + (dir / "meshes.txt").string();
    // A failure here returns before the cleanup at the end, so the directory stays behind with its
    // input file.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream output(dir / "meshes.txt");
    std::string line;
    int compared = 0;
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE(testing::Message() << "case " << n << " kind " << c.kind);
        ASSERT_TRUE(std::getline(output, line));
        vn_Object* o = Make(c.kind);
        Apply(o, c);
        o->AddUVWrap(); // one generator-mapped layer with its defaults
        o->RebuildGeometry();
        // No vertex or face lines follow a refusal. The generator must then have no store or no
        // vertices, and the case does not count as compared.
        if (line == "REFUSED")
        {
            EXPECT_FALSE(o->HasStore() && o->vertexCount > 0);
            continue;
        }
        uint32_t vertices = 0, faces = 0;
        std::istringstream(line) >> vertices >> faces;
        EXPECT_EQ(o->vertexCount, vertices);
        EXPECT_EQ(o->faceCount, faces);
        const gentest::Mesh m = gentest::Read(o);
        std::vector<std::pair<float, float>> uv(m.positions.size());
        o->LockVertices();
        for (uint32_t i = 0; i < uv.size(); ++i)
            o->GetVertexTexCoord(0, i, &uv[i].first, &uv[i].second);
        o->UnlockVertices(true);
        // The tolerance grows with the largest parameter below 100 in magnitude, and with at least
        // 1. The limit leaves out angles such as 360, though a 90 still counts: a largest value of
        // 8 allows 1.6e-4, and 90 allows 1.8e-3.
        double extent = 1.0;
        for (double v : c.values)
            extent = std::max(extent, std::fabs(v) < 100 ? std::fabs(v) : 0.0);
        const float tolerance = float(1e-5 * extent * 2);
        for (uint32_t i = 0; i < vertices; ++i)
        {
            ASSERT_TRUE(std::getline(output, line));
            float p[8];
            std::istringstream(line) >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5] >> p[6] >> p[7];
            // The line has been read already, so a mesh with too few vertices does not shift the
            // reading of the faces.
            if (i >= m.positions.size()) continue;
            EXPECT_NEAR(m.positions[i].x, p[0], tolerance) << "vertex " << i;
            EXPECT_NEAR(m.positions[i].y, p[1], tolerance) << "vertex " << i;
            // A capsule vertex on the equator goes up or down by the sign of a z that is 0 up to
            // rounding; float and double may take it differently.
            const float gap = float(c.values.size() > 6 ? c.values[6] : 0.0);
            // With a gap of 4, one side may have z = 2 and the other -2: the script's value is
            // half the gap from 0 and the two differ by the whole gap. Then z goes unchecked,
            // while x, y, the normal and the texture coordinates still are.
            const bool equator = c.kind == VN_OBJ_CAPSULE &&
                                 std::fabs(std::fabs(p[2]) - gap / 2) < tolerance &&
                                 std::fabs(std::fabs(m.positions[i].z - p[2]) - gap) < tolerance;
            if (!equator)
            {
                EXPECT_NEAR(m.positions[i].z, p[2], tolerance) << "vertex " << i;
            }
            EXPECT_NEAR(m.normals[i].x, p[3], 1e-5f) << "normal " << i;
            EXPECT_NEAR(m.normals[i].y, p[4], 1e-5f) << "normal " << i;
            EXPECT_NEAR(m.normals[i].z, p[5], 1e-5f) << "normal " << i;
            // Relative above 1 and absolute below: a coordinate of 10 may be off by 2e-4, one of
            // 0.5 by 2e-5.
            EXPECT_NEAR(uv[i].first, p[6], 2e-5f * std::max(1.0f, std::fabs(p[6]))) << "u " << i;
            EXPECT_NEAR(uv[i].second, p[7], 2e-5f * std::max(1.0f, std::fabs(p[7]))) << "v " << i;
        }
        for (uint32_t f = 0; f < faces; ++f)
        {
            ASSERT_TRUE(std::getline(output, line));
            uint32_t a, b, cc;
            std::istringstream(line) >> a >> b >> cc;
            if (3 * f + 2 >= m.indices.size()) continue;
            // Compared index by index, so the order of the faces and the first corner of each must
            // agree too, not just the surface.
            EXPECT_EQ(m.indices[3 * f], a) << "face " << f;
            EXPECT_EQ(m.indices[3 * f + 1], b) << "face " << f;
            EXPECT_EQ(m.indices[3 * f + 2], cc) << "face " << f;
        }
        ++compared;
        // Stops after the first compared case that fails, as later ones might be read out of step
        // and bury the cause.
        if (HasFailure()) break;
    }
    // Keeps the test from passing when the script refuses nearly everything.
    EXPECT_GT(compared, 200);
    std::filesystem::remove_all(dir);
}
