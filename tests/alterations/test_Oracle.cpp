// The alterations against a plain Python transcription (tests/oracle/alterations_oracle.py) over a
// few hundred seeded random cases: selections, Volume Select, the weld's sort and walk, normals,
// deleting faces by area, un-sharing, the deformers, the transforms, Surface and Tessellate.
// Meshes are software meshes here, so every normal is the transcribed average.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <map>
#include <sstream>

#include "alterations/MeshHelpers.h"
#include "alterations/Tessellate.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Draws a list of random cases from one seeded generator, writes them to a text file, runs a
// Python script over that file and then plays the same cases through the C++ alterations. A Case
// is the common form: Write prints it for the script, while Build makes the object from it and
// Apply or the test body calls the alteration with its values. The script's answers come back as
// one stream of lines read in case order with no markers to resynchronise on. So the number and
// order of lines read per operation must match what the script prints, or the cases after it
// compare against the wrong lines.
struct Case
{
    // Picks the branch or table entry in Apply, and goes into the case file as written, so the
    // script has to know the same word.
    std::string op;
    // Meaning goes by position: Apply reads fixed indices, and RunKind deals the values out to the
    // parameters in order.
    std::vector<double> values;
    // Written for every case, but drawn at random for the "tess" cases alone; the others keep
    // zero.
    D3DXVECTOR3 centre{0, 0, 0};
    // Positions, normals and uv run parallel, one entry per vertex; Build and Write index all
    // three with the same i.
    std::vector<D3DXVECTOR3> positions, normals;
    std::vector<std::pair<float, float>> uv;
    // Three vertex numbers per face, so the face count is faces.size() / 3, while attributes holds
    // one entry per face.
    std::vector<uint32_t> faces, attributes;
    // Kept apart from an empty list: false writes "sel none", while true with no entries writes
    // "sel 2 0" for mode 2.
    bool selected = false;
    int mode = 0;
    std::vector<int> list;
};

// Values are written and used as floats, so both sides start from the same numbers.
float F(double v)
{
    return float(v);
}

// One generator feeds all the draws, so adding, removing or moving a draw changes the cases after
// it. The standard leaves the distributions' exact output to the library, so another library may
// give other cases from the same seed; both sides still share them, because the script reads the
// written file.
class Cases
{
public:
    explicit Cases(uint32_t seed) : rng(seed) {}
    // The draw is rounded to float and widened back, so the double in a case holds exactly the
    // number that a later float cast gives.
    double Uniform(double lo, double hi) { return F(std::uniform_real_distribution<double>(lo, hi)(rng)); }
    // Both ends can come up, so lo must not exceed hi.
    int Integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Coin(double p = 0.5) { return std::bernoulli_distribution(p)(rng); }

    // A random mesh: n points (some in tight clusters), faces of three distinct corners.
    void RandomMesh(Case& c, int minPoints = 4, int maxPoints = 24)
    {
        const int n = Integer(minPoints, maxPoints);
        for (int i = 0; i < n; ++i)
        {
            D3DXVECTOR3 p(F(Uniform(-3, 3)), F(Uniform(-3, 3)), F(Uniform(-3, 3)));
            // About a third of the points copy an earlier one and shift x by at most 0.0002. The
            // weld cases draw their first value from 0.001 upwards, five times that shift, so
            // near-duplicates are there to be joined. The i > 0 test keeps Integer(0, i - 1) from
            // getting an empty range.
            if (i > 0 && Coin(0.3))
            {
                p = c.positions[size_t(Integer(0, i - 1))];
                p.x = F(p.x + Uniform(-0.0002, 0.0002));
            }
            c.positions.push_back(p);
            // The components are drawn separately and not normalised, so the starting normals have
            // varying lengths.
            D3DXVECTOR3 nrm(F(Uniform(-1, 1)), F(Uniform(-1, 1)), F(Uniform(-1, 1)));
            c.normals.push_back(nrm);
            c.uv.push_back({F(Uniform(0, 1)), F(Uniform(0, 1))});
        }
        // Corners lie apart (no sliver whose normal float and double would turn differently).
        auto apart = [&](uint32_t x, uint32_t y)
        {
            D3DXVECTOR3 d = c.positions[x] - c.positions[y];
            // A point and its shifted copy, 0.0002 apart, fail this, and so does a vertex paired
            // with itself at distance 0. That makes the check cover repeated corners as well.
            return D3DXVec3Length(&d) > 0.05f;
        };
        const int faces = Integer(1, 2 * n);
        // f counts accepted faces and tries counts attempts. The cap of 1000 ends the loop when
        // few or no corners lie far enough apart, for instance when all the points are copies of
        // one.
        for (int f = 0, tries = 0; f < faces && tries < 1000; ++tries)
        {
            const uint32_t a = uint32_t(Integer(0, n - 1)), b = uint32_t(Integer(0, n - 1)),
                           d = uint32_t(Integer(0, n - 1));
            if (!apart(a, b) || !apart(b, d) || !apart(a, d)) continue;
            c.faces.insert(c.faces.end(), {a, b, d});
            c.attributes.push_back(uint32_t(Integer(0, 3)));
            ++f;
        }
        // Guarantees at least one face, which RandomSelection relies on: with no faces its
        // Integer(0, range - 1) would be asked for 0 to -1. The two new points lie well outside
        // the random ones, and n is still the old count, so they are vertices n and n + 1.
        if (c.faces.empty())
        {
            c.positions.push_back(D3DXVECTOR3(9, 9, 9));
            c.positions.push_back(D3DXVECTOR3(9, 8, 9));
            for (int k = 0; k < 2; ++k)
            {
                c.normals.push_back(D3DXVECTOR3(0, 0, 1));
                c.uv.push_back({0, 0});
            }
            c.faces = {0, uint32_t(n), uint32_t(n + 1)};
            c.attributes = {0};
        }
    }
    // A selection in mode with a list that may repeat entries and leave the range.
    void RandomSelection(Case& c, std::initializer_list<int> modes)
    {
        // A quarter of the cases keep no selection at all, which is a different case from an empty
        // list.
        if (Coin(0.25)) return;
        c.selected = true;
        c.mode = *(modes.begin() + Integer(0, int(modes.size()) - 1));
        // In modes 1, 4 and 5 the entries are drawn as face numbers, in the others as vertex
        // numbers.
        const int range =
            c.mode == 1 || c.mode == 4 || c.mode == 5 ? int(c.faces.size() / 3) : int(c.positions.size());
        // The length runs from 0 to two more than there are elements, so empty lists and lists
        // with certain repeats both occur.
        const int length = Integer(0, range + 2);
        // About 8 entries in 100 come from the wider range. With 10 elements that is -3 to 13, of
        // which -3 to -1 and 10 to 13 name nothing.
        for (int i = 0; i < length; ++i)
            c.list.push_back(Coin(0.08) ? Integer(-3, range + 3) : Integer(0, range - 1));
    }
    std::mt19937 rng;
};

std::vector<Case> RandomCases()
{
    Cases r(20261229);
    std::vector<Case> cases;
    // The values are drawn while the call's arguments are evaluated, before the mesh and the
    // selection are drawn in the body.
    auto add = [&](const char* op, std::vector<double> values, std::initializer_list<int> modes)
    {
        Case c;
        c.op = op;
        c.values = values;
        r.RandomMesh(c);
        r.RandomSelection(c, modes);
        cases.push_back(c);
    };
    for (int i = 0; i < 30; ++i)
        add("select", {}, {0, 1, 2, 3, 4, 5, 6, -2});
    // Ten values, which the test body puts into parameters 1 to 10 in this order.
    for (int i = 0; i < 30; ++i)
        add("volume",
            {double(r.Integer(1, 3)), double(r.Coin()), double(r.Coin()), r.Uniform(0, 100),
             r.Uniform(0, 100), r.Uniform(0, 100), r.Uniform(0, 100), r.Uniform(0, 100), r.Uniform(0, 100),
             double(r.Coin())},
            {1, 2});
    for (int i = 0; i < 40; ++i)
    {
        Case c;
        c.op = "weld";
        c.values = {r.Uniform(0.001, 0.01), double(r.Coin(0.3))};
        r.RandomMesh(c, 6);
        // A vertex list that leaves at least vertex 0 out, so the walk of the selection runs.
        c.selected = true;
        c.mode = 2;
        // Counted after RandomMesh, so it includes the two extra points if those were added.
        const int n = int(c.positions.size());
        // The draws start at 1, so vertex 0 stays out. 2n draws from n - 1 numbers also make
        // repeats certain.
        for (int k = 0; k < 2 * n; ++k)
            c.list.push_back(r.Integer(1, n - 1));
        cases.push_back(c);
    }
    // The order is the one Apply unpacks: the first argument, the angle, three centre coordinates
    // and a flag. The angle is exactly 0 in about half the cases.
    for (int i = 0; i < 40; ++i)
        add("normals",
            {double(r.Integer(0, 4)), r.Coin() ? 0.0 : r.Uniform(0.05, 1.5), r.Uniform(-1, 1),
             r.Uniform(-1, 1), r.Uniform(-1, 1), double(r.Coin(0.3))},
            {1, 2, 3});
    for (int i = 0; i < 30; ++i)
        add("delarea", {r.Uniform(0, 0.4), r.Uniform(0, 0.4), double(r.Integer(0, 3)), double(r.Coin())},
            {1});
    for (int i = 0; i < 20; ++i)
        add("unshare", {double(r.Coin())}, {1, 2});
    // One draw in five is exactly 0, a value the continuous range would hardly ever hit.
    auto angle = [&] { return r.Coin(0.2) ? 0.0 : r.Uniform(-180, 180); };
    // Neighbouring percentages are drawn independently, so the first of a pair can be larger than
    // the second.
    auto percent = [&] { return r.Uniform(0, 100); };
    // Twelve rounds of twelve kinds, 144 cases.
    for (int i = 0; i < 12; ++i)
    {
        add("bend", {angle(), angle(), double(r.Integer(0, 3)), percent(), percent(), double(r.Coin())},
            {2, 1});
        add("twist",
            {angle(), double(r.Integer(0, 2)), percent(), percent(), double(r.Integer(0, 3)),
             r.Uniform(-2, 2)},
            {2});
        add("taper",
            {r.Uniform(-2, 2), double(r.Integer(0, 2)), double(r.Integer(0, 6)), double(r.Coin()), percent(),
             percent()},
            {2});
        add("skew", {r.Uniform(-3, 3), r.Uniform(-3, 3), double(r.Integer(0, 2)), percent(), percent()}, {2});
        add("stretch",
            {r.Uniform(0.2, 3), r.Uniform(0.2, 3), r.Uniform(0.5, 2), double(r.Integer(0, 2)),
             double(r.Integer(0, 2)), double(r.Integer(0, 3)), angle(), angle(), percent(), percent()},
            {2});
        add("wave",
            {r.Uniform(-3, 3), r.Uniform(-6, 6), r.Uniform(-3, 3), double(r.Integer(0, 3)),
             double(r.Integer(0, 4))},
            {2});
        add("ripple", {r.Uniform(-1, 1), r.Uniform(-3, 3), r.Uniform(-3, 3), double(r.Integer(0, 2))}, {2});
        add("noise",
            {double(r.Integer(1, 1000)), r.Uniform(-2, 2), r.Uniform(-2, 2), r.Uniform(-2, 2),
             r.Uniform(-2, 2), r.Uniform(-2, 2), r.Uniform(-2, 2), double(r.Coin())},
            {2});
        add("move", {r.Uniform(-2, 2), r.Uniform(-2, 2), r.Uniform(-2, 2), double(r.Coin()), 0}, {1, 2});
        add("scale",
            {r.Uniform(-2, 2), r.Uniform(-2, 2), r.Uniform(-2, 2), double(r.Integer(3, 4)), 0,
             double(r.Coin())},
            {1, 2});
        add("rotate", {angle(), angle(), angle(), double(r.Integer(3, 4)), 0, double(r.Coin())}, {1, 2});
        add("mirror", {double(r.Integer(0, 7)), double(r.Coin()), double(r.Integer(0, 5))}, {1, 2});
    }
    for (int i = 0; i < 40; ++i)
    {
        Case c;
        c.op = "surface";
        c.values = {double(r.Coin()), double(r.Coin()), double(r.Coin()), double(r.Integer(0, 1))};
        // A star-shaped outline in a turned plane.
        const int n = r.Integer(3, 14);
        D3DXMATRIX turn;
        D3DXMatrixRotationYawPitchRoll(&turn, F(r.Uniform(-3, 3)), F(r.Uniform(-3, 3)), F(r.Uniform(-3, 3)));
        for (int k = 0; k < n; ++k)
        {
            // The angle grows by equal steps while the radius varies, so the outline goes once
            // round the origin without crossing itself. With n = 4 the points lie at 0, 90, 180
            // and 270 degrees.
            const double a = 6.2831853 * k / n, radius = r.Uniform(0.5, 3);
            D3DXVECTOR3 p(F(radius * std::cos(a)), F(radius * std::sin(a)), 0), q;
            D3DXVec3TransformCoord(&q, &p, &turn);
            c.positions.push_back(D3DXVECTOR3(F(q.x), F(q.y), F(q.z)));
            c.normals.push_back(D3DXVECTOR3(0, 0, 1));
            c.uv.push_back({0, 0});
        }
        // n is at least 3, so these three vertices exist. The one face gives Build a valid mesh;
        // the outline itself is the order of the points.
        c.faces = {0, 1, 2};
        c.attributes = {0};
        cases.push_back(c);
    }
    for (int i = 0; i < 40; ++i)
    {
        Case c;
        c.op = "tess";
        c.values = {double(r.Integer(0, 1)), double(r.Coin())};
        c.centre = D3DXVECTOR3(F(r.Uniform(-1, 1)), F(r.Uniform(-1, 1)), F(r.Uniform(-1, 1)));
        // At most 12 drawn points, half the usual limit.
        r.RandomMesh(c, 4, 12);
        r.RandomSelection(c, {1, 3});
        cases.push_back(c);
    }
    return cases;
}

class AlterationOracleTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        player.maxVertices = 0; // software meshes throughout, replacements included
    }
    // Vertex data and face attributes are set between their own lock and unlock calls. The bounds
    // are computed once the vertices are unlocked, and the selection is set last, on the finished
    // mesh.
    vn_Object* Build(const Case& c)
    {
        vn_Object* o = MakeMesh(c.positions, c.faces, alttest::kFvf, true);
        o->LockVertices();
        o->LockFaceAttributes();
        for (uint32_t i = 0; i < c.positions.size(); ++i)
        {
            o->SetVertexNormal(i, &c.normals[i]);
            o->SetVertexTexCoord(0, i, &c.uv[i].first, &c.uv[i].second);
        }
        for (uint32_t f = 0; f < c.attributes.size(); ++f)
            o->SetFaceAttribute(f, c.attributes[f]);
        o->UnlockFaceAttributes();
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        if (c.selected) Select(o, c.mode, c.list);
        return o;
    }
    // The alteration of kind with the case's values for its parameters after "Alteration on?",
    // curves made flat (they take no value).
    bool RunKind(vn_Object* o, int kind, const Case& c)
    {
        vn_Alteration* a = o->NewAlteration(kind, nullptr, false);
        // Runs separately from i because curves use up no value. If parameter 3 is a curve, values
        // 0 and 1 go to parameters 1 and 2 and value 2 goes to parameter 4.
        size_t next = 0;
        for (int i = 1; i < a->params.Count(); ++i)
        {
            vn_Param* p = a->params.GetItem(i);
            if (p->valueType == VN_PT_CURVE)
            {
                if (p->curve) p->curve->type = 99;
                continue;
            }
            // Parameters beyond the listed values keep what NewAlteration gave them. The loop goes
            // on rather than stopping, since a later curve still has to be flattened.
            if (next >= c.values.size()) continue;
            const double v = c.values[next++];
            switch (p->valueType)
            {
            case VN_PT_FLOAT:
            case VN_PT_ANGLE: p->value.f = float(v); break;
            case VN_PT_BOOL: p->value.b = v != 0 ? 1 : 0; break;
            // Whole numbers and choices were stored as doubles made from ints, so this cast gives
            // them back exactly.
            default: p->value.i = int(v); break;
            }
        }
        a->centre = c.centre;
        // Puts the list's cursor back at the start after the GetItem calls, before the handler
        // gets the list.
        a->params.m_Cursor = 0;
        return qk_RunAlterationHandler(kind, o, a);
    }
    // Operations with a function of their own are called directly; the rest go by kind through
    // RunKind. "select" and "volume" are dealt with in the test body and don't come here, and a
    // name missing from the table makes at() throw.
    bool Apply(vn_Object* o, const Case& c)
    {
        const std::vector<double>& v = c.values;
        static const std::map<std::string, int> kinds = {
            {"bend", VN_ALT_BEND},      {"twist", VN_ALT_TWIST},     {"taper", VN_ALT_TAPER},
            {"skew", VN_ALT_SKEW},      {"stretch", VN_ALT_STRETCH}, {"wave", VN_ALT_WAVE},
            {"ripple", VN_ALT_RIPPLE},  {"noise", VN_ALT_NOISE},     {"move", VN_ALT_MOVE},
            {"scale", VN_ALT_SCALE},    {"rotate", VN_ALT_ROTATE},   {"mirror", VN_ALT_MIRROR},
            {"surface", VN_ALT_SURFACE}};
        if (c.op == "weld") return qk_WeldVertices(o, float(v[0]), false, v[1] != 0);
        if (c.op == "normals")
        {
            const D3DXVECTOR3 centre{float(v[2]), float(v[3]), float(v[4])};
            // The angle is the second value of the case but the last argument here.
            return qk_ComputeNormals(o, int(v[0]), &centre, v[5] != 0, float(v[1]));
        }
        if (c.op == "delarea")
            return qk_DeleteFacesByArea(o, float(v[0]), float(v[1]), 0, int(v[2]), v[3] != 0);
        if (c.op == "unshare") return qk_AlterRemoveSharedVerticesUnsmooth(o, nullptr, v[0] != 0, true);
        if (c.op == "tess") return qk_Tessellate(o, int(v[0]), v[1] != 0, c.centre);
        return RunKind(o, kinds.at(c.op), c);
    }
};

void Write(std::ostream& out, const Case& c)
{
    // Nine significant digits identify a float uniquely, so the script reads back the same numbers
    // that Build uses.
    out.precision(9);
    out << "op " << c.op << "\nvalues";
    for (double v : c.values)
        out << ' ' << v;
    // The vertex and face counts come first and tell the reader how many "v" and "f" lines follow.
    out << "\ncentre " << c.centre.x << ' ' << c.centre.y << ' ' << c.centre.z << "\nmesh "
        << c.positions.size() << ' ' << c.faces.size() / 3 << '\n';
    for (size_t i = 0; i < c.positions.size(); ++i)
        out << "v " << c.positions[i].x << ' ' << c.positions[i].y << ' ' << c.positions[i].z << ' '
            << c.normals[i].x << ' ' << c.normals[i].y << ' ' << c.normals[i].z << ' ' << c.uv[i].first << ' '
            << c.uv[i].second << '\n';
    for (size_t f = 0; f < c.faces.size() / 3; ++f)
        out << "f " << c.faces[3 * f] << ' ' << c.faces[3 * f + 1] << ' ' << c.faces[3 * f + 2] << ' '
            << c.attributes[f] << '\n';
    if (c.selected)
    {
        out << "sel " << c.mode << ' ' << c.list.size();
        for (int e : c.list)
            out << ' ' << e;
        out << '\n';
    }
    else
        out << "sel none\n";
    out << "end\n";
}

// Drops the first skip words, then collects integers until one fails to parse or the line ends.
// For "x 2 7 9", skip 1 gives 2, 7, 9 and skip 2 gives 7, 9. A line without numbers gives an empty
// list, on which at(0) throws.
std::vector<int> Numbers(const std::string& line, size_t skip)
{
    std::istringstream in(line);
    std::string word;
    for (size_t i = 0; i < skip; ++i)
        in >> word;
    std::vector<int> out;
    for (int v; in >> v;)
        out.push_back(v);
    return out;
}

std::vector<int> ListOf(const std::vector<uint32_t>& values)
{
    return std::vector<int>(values.begin(), values.end());
}
} // namespace

TEST_F(AlterationOracleTest, AlterationsAgreeWithThePythonTranscription)
{
    const std::vector<Case> cases = RandomCases();
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_alteration_oracle_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, which flushes the whole file to disk before the
        // script opens it.
        std::ofstream input(dir / "cases.txt");
        for (const Case& c : cases)
            Write(input, c);
    }
    const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/alterations_oracle.py " +
                                (dir / "cases.txt").string() + " " + (dir / "results.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream output(dir / "results.txt");
    std::string line;
    int compared = 0;
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE(testing::Message() << "case " << n << " " << c.op);
        vn_Object* o = Build(c);
        if (c.op == "select")
        {
            // A "select" case takes four lines: selected vertices, selected faces, then the two
            // counts. The lists start after two words, the counts after one.
            ASSERT_TRUE(std::getline(output, line));
            EXPECT_EQ(ListOf(qk_SelectedVertices(o)), Numbers(line, 2));
            ASSERT_TRUE(std::getline(output, line));
            EXPECT_EQ(ListOf(qk_SelectedFaces(o)), Numbers(line, 2));
            ASSERT_TRUE(std::getline(output, line));
            EXPECT_EQ(qk_CountSelectedVertices(o), Numbers(line, 1).at(0));
            ASSERT_TRUE(std::getline(output, line));
            EXPECT_EQ(qk_CountSelectedFaces(o), Numbers(line, 1).at(0));
            ++compared;
            continue;
        }
        if (c.op == "volume")
        {
            vn_Alteration* v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
            for (size_t i = 0; i < c.values.size(); ++i)
            {
                // Parameter 0 is the on/off switch, so value i belongs to parameter i + 1.
                vn_Param* p = v->params.GetItem(int(i) + 1);
                if (p->valueType == VN_PT_FLOAT)
                    p->value.f = float(c.values[i]);
                else if (p->valueType == VN_PT_BOOL)
                    p->value.b = c.values[i] != 0;
                else
                    p->value.i = int(c.values[i]);
            }
            v->params.m_Cursor = 0;
            ASSERT_TRUE(qk_AlterVolumeSelectSubObjects(o, v));
            ASSERT_TRUE(std::getline(output, line));
            // Has to hold before the next line dereferences entries.
            ASSERT_TRUE(v->entries);
            EXPECT_EQ(std::vector<int>(v->entries->begin(), v->entries->end()), Numbers(line, 2));
            ++compared;
            continue;
        }
        // False is a valid outcome: it is compared with the script's, and the mesh is compared
        // either way.
        const bool result = Apply(o, c);
        ASSERT_TRUE(std::getline(output, line));
        EXPECT_EQ(line, std::string("result ") + (result ? "1" : "0"));
        ASSERT_TRUE(std::getline(output, line));
        const std::vector<int> counts = Numbers(line, 1);
        EXPECT_EQ(o->vertexCount, uint32_t(counts.at(0)));
        EXPECT_EQ(o->faceCount, uint32_t(counts.at(1)));
        const Mesh m = o->vertexCount ? Read(o) : Mesh{};
        // Runs over the script's count, not the mesh's, so that every vertex line is consumed even
        // when the counts differ; the size check further down then skips the comparison.
        for (int i = 0; i < counts[0]; ++i)
        {
            ASSERT_TRUE(std::getline(output, line));
            std::istringstream in(line.substr(2));
            float p[6];
            in >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5];
            if (size_t(i) >= m.positions.size()) continue;
            // Grows with the coordinates: (3, 2, 1) sums to 6 and allows 0.00012, while a sum of 1
            // or less allows 0.00002.
            const float tolerance =
                2e-5f * std::max(1.0f, std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]));
            EXPECT_NEAR(m.positions[i].x, p[0], tolerance) << "vertex " << i;
            EXPECT_NEAR(m.positions[i].y, p[1], tolerance) << "vertex " << i;
            EXPECT_NEAR(m.positions[i].z, p[2], tolerance) << "vertex " << i;
            EXPECT_NEAR(m.normals[i].x, p[3], 1e-4f) << "normal " << i;
            EXPECT_NEAR(m.normals[i].y, p[4], 1e-4f) << "normal " << i;
            EXPECT_NEAR(m.normals[i].z, p[5], 1e-4f) << "normal " << i;
        }
        for (int f = 0; f < counts[1]; ++f)
        {
            ASSERT_TRUE(std::getline(output, line));
            const std::vector<int> face = Numbers(line, 1);
            if (3 * size_t(f) + 2 >= m.indices.size()) continue;
            EXPECT_EQ(int(m.indices[3 * f]), face.at(0)) << "face " << f;
            EXPECT_EQ(int(m.indices[3 * f + 1]), face.at(1)) << "face " << f;
            EXPECT_EQ(int(m.indices[3 * f + 2]), face.at(2)) << "face " << f;
            if (size_t(f) < m.attributes.size())
            {
                EXPECT_EQ(int(m.attributes[f]), face.at(3)) << "face " << f;
            }
        }
        ASSERT_TRUE(std::getline(output, line));
        if (line == "list none")
        {
            EXPECT_FALSE(o->selection) << "own list";
        }
        else
        {
            ASSERT_TRUE(o->selection);
            // Compares order and repeats too, not just which elements are listed.
            EXPECT_EQ(*o->selection, Numbers(line, 2));
        }
        ++compared;
        // Stops at the first case that differs, leaving its trace as the last one reported.
        // "select" and "volume" cases skip this check through their continue.
        if (HasFailure()) break;
    }
    // RandomCases makes 414: 190 before the deformer rounds, 144 in them, 40 outlines and 40
    // tessellations. The check catches a loop that ended early.
    EXPECT_GT(compared, 400);
    std::filesystem::remove_all(dir);
}
