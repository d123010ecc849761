// Arrays.cpp - the Polar, Rect and Clump Arrays: generated Reference copies of every base child
// on a circle or helix, on a grid, or as a bundle of directions spread over part of a sphere.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "foundation/Utility.h"
#include "generators/Copies.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
constexpr float kPi = 3.1415927f;
// The Clump's spare candidates: at most this many (the pair table grows with their square).
constexpr int kMaxExtra = 100;

// The base children: positions 0, 1, ... up to the first empty slot or Reference.
std::vector<vn_Object*> BaseObjects(vn_Object* array)
{
    // The list is gathered once, before the first copy is made, so the builders' loops never walk
    // array->children while copies are being created.
    std::vector<vn_Object*> bases;
    for (vn_Object* child : array->children)
    {
        // This ends the scan rather than skipping: children A, B, empty, C give A and B, and C is
        // not arrayed.
        if (!child || child->kind == VN_OBJ_REFERENCE) break;
        bases.push_back(child);
    }
    return bases;
}

// A copy of a base object: the Path's Reference plus the base's pivot offset.
vn_Object* MakeArrayCopy(vn_Object* array, vn_Object* base)
{
    vn_Object* copy = qk_MakeGeneratedReference(array, base);
    // The result may be null; the builders then skip that copy without counting it towards the
    // cap.
    if (copy) copy->SetPivotOffset(base->pivotOffset);
    return copy;
}

// The noise of the Polar and Rect Arrays: present when an amount is not 0; each copy's offset
// takes Noise1D(n x scale) x amount - 0.5 on every axis, n counting copies from 1.
class ArrayNoise
{
public:
    ArrayNoise(int seed, const float amount[3], const float scale[3])
    {
        for (int a = 0; a < 3; ++a)
        {
            m_amount[a] = amount[a];
            m_scale[a] = scale[a];
        }
        if (amount[0] != 0 || amount[1] != 0 || amount[2] != 0) m_noise = std::make_unique<CNoise>(seed, 0);
    }
    D3DXVECTOR3 Next()
    {
        D3DXVECTOR3 offset(0, 0, 0);
        if (!m_noise) return offset;
        // Writes x, y and z through one pointer, relying on them lying next to each other in the
        // vector. Once one amount is not 0 the offset applies to all three axes, so an axis whose
        // amount is 0 gets exactly -0.5.
        for (int a = 0; a < 3; ++a)
            (&offset.x)[a] = float(m_noise->Noise1D(m_n * m_scale[a]) * m_amount[a] - 0.5);
        // The counter belongs to the array, not to a base: with three copies per base, the second
        // base starts at n = 4 and so gets different offsets from the first.
        m_n += 1.0f;
        return offset;
    }

private:
    std::unique_ptr<CNoise> m_noise;
    float m_amount[3] = {0, 0, 0}, m_scale[3] = {1, 1, 1};
    float m_n = 1.0f;
};

void BakeOffset(vn_Object* copy, const D3DXVECTOR3& offset, bool rebuild)
{
    if (offset == D3DXVECTOR3(0, 0, 0)) return;
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, offset.x, offset.y, offset.z);
    copy->BakeTransform(&t, rebuild);
}

// A point (a, b) laid into the plane of the axis: X into (y, z), Y into (x, z), Z into (x, y).
D3DXVECTOR3 InAxisPlane(int axis, float a, float b)
{
    if (axis == 0) return D3DXVECTOR3(0, a, b);
    if (axis == 1) return D3DXVECTOR3(a, 0, b);
    return D3DXVECTOR3(a, b, 0);
}

void LogCap(const char* generator, vn_Object* object)
{
    vn_LogMessage("%s: \"%s\" stopped at %u copies", generator, object->Name(),
                  unsigned(kMaxGeneratedCopies));
}

// A 20-bin cumulative table of the weights; all zero (or not finite) gives equal bins.
std::vector<float> Cumulative(std::vector<float> w)
{
    // Summed in double; an infinite or NaN weight counts as 0, here and in the running total, so
    // the two agree.
    double sum = 0;
    for (float v : w)
        sum += std::isfinite(v) ? v : 0;
    // Both statements after the condition belong to the if: the weights become 1 and the sum their
    // count, which gives 0.05, 0.10 and so on for 20 bins. It also keeps the division below from
    // dividing by zero.
    if (!(sum != 0)) std::fill(w.begin(), w.end(), 1.0f), sum = double(w.size());
    double running = 0;
    for (float& v : w)
    {
        running += std::isfinite(v) ? v : 0;
        // Overwrites the weight only after it has entered the running total. Weights 1 and 3
        // become 0.25 and 1.
        v = float(running / sum);
    }
    return w;
}

int FirstBinAtLeast(const std::vector<float>& table, float r)
{
    // For r spread evenly over 0..1, a bin is hit in proportion to its weight. With equal bins r =
    // 0.12 passes 0.05 and 0.10 and stops at 0.15, bin 2.
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k] >= r) return int(k);
    // No entry reached r: use the last of the 20 bins, so the index stays usable.
    return 19;
}

std::vector<float> CurveTable(vn_Curve* curve)
{
    // Without a curve the weights stay equal. With one, each bin takes the curve's value at its
    // right edge: bin 0 at 0.05, bin 19 at 1.
    std::vector<float> w(20, 1.0f);
    if (curve)
        for (int k = 0; k < 20; ++k)
            w[size_t(k)] = curve->Evaluate(0.05f * float(k + 1), 1.0f);
    return Cumulative(std::move(w));
}
} // namespace

bool qk_BuildPolarArray(vn_Object* object, const vn_BuildArgs&)
{
    // The values are read one after another, so the order of these reads must match the order of
    // the parameters; a value that is not used here still has to be read.
    vn_ParamList& p = *object->params;
    p.ReadNextBool(); // "Hide Base Objects": the drawing's
    const int sort = p.ReadNextInt();
    // Braces: the three reads run in order.
    const D3DXVECTOR3 increment{p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const int N = std::max(p.ReadNextInt(), 1);
    const float R = p.ReadNextFloat();
    const float theta0 = p.ReadNextFloat() * kGenDegrees;
    const float A = p.ReadNextFloat() * kGenDegrees;
    const int axis = std::clamp(p.ReadNextInt(), 0, 2);
    const bool rotate = p.ReadNextBool();
    const int seed = p.ReadNextInt();
    const float amount[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const float scale[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    object->AddChildSortOrder(sort);
    // Runs ahead of the N == 1 return, so a count lowered to 1 goes through the same clearing as a
    // larger one.
    object->DropGeneratedReferences(0);
    vn_ChildGenerationScope generating(object->scene);
    if (N == 1) return true;
    // On a full turn the last copy must not land on the base, so the angle is split N ways: 360
    // degrees with N = 4 gives 90, 180 and 270. On a part turn the last copy sits at the end: 90
    // degrees with N = 4 gives 30, 60 and 90. The return above keeps N - 1 from being 0.
    const float step = std::fabs(A - kGenTwoPi) <= 0.00001f ? A / float(N) : A / float(N - 1);
    ArrayNoise noise(seed, amount, scale);
    // Pairs with AppendLocal(object->local) at the end of each copy: the turn and the offset in
    // between are applied in the array's own space.
    const D3DXMATRIX inverse = qk_InverseOrIdentity(object->local, "Polar Array");
    // Counts over all bases, so the cap limits the whole array and later bases may get fewer
    // copies or none.
    uint32_t made = 0;
    for (vn_Object* base : BaseObjects(object))
    {
        base->RebuildGeometry();
        // The circle's centre lies R back from the base along the start angle: the offset from
        // the base's pivot to the centre does not depend on the pivot itself.
        const D3DXVECTOR3 D = -InAxisPlane(axis, R * std::cos(theta0), R * std::sin(theta0));
        // The base itself stands for position 0, so each base gets at most N - 1 copies.
        for (int c = 1; c < N; ++c)
        {
            if (made >= kMaxGeneratedCopies)
            {
                LogCap("Polar Array", object);
                // Reaching the cap is not a failure: the copies made so far stay and the build
                // reports success.
                return true;
            }
            const float theta = theta0 + float(c) * step;
            vn_Object* copy = MakeArrayCopy(object, base);
            if (!copy) continue;
            ++made;
            copy->PlaceCopyOf(*base, inverse);
            if (rotate)
            {
                // The turn uses theta, which includes the start angle: a start of 30 degrees and a
                // step of 45 turn the first copy by 75.
                const D3DXVECTOR3 angles =
                    axis == 0 ? D3DXVECTOR3(theta, 0, 0)
                              : (axis == 1 ? D3DXVECTOR3(0, theta, 0) : D3DXVECTOR3(0, 0, theta));
                D3DXVECTOR3 pivot(0, 0, 0);
                // Read after PlaceCopyOf, so it is the pivot of the placed copy. Turning about
                // that point spins the copy where it stands; its travel along the circle comes
                // from the offset alone.
                copy->GetPivotPoint(&pivot, 4, false);
                D3DXMATRIX turn;
                if (qk_BuildRotationAboutPoint(&turn, &angles, &pivot, nullptr)) copy->AppendLocal(turn);
            }
            // D cancels the start point, leaving the move from the start angle to theta. About Z
            // with R = 10, start 0 and theta 90 degrees: (0, 10, 0) + (-10, 0, 0) = (-10, 10, 0).
            // The increment grows with c and turns the circle into a helix.
            const D3DXVECTOR3 offset = InAxisPlane(axis, R * std::cos(theta), R * std::sin(theta)) +
                                       increment * float(c) + D + noise.Next();
            BakeOffset(copy, offset, false);
            copy->AppendLocal(object->local);
            qk_MarkGeneratedCopy(copy);
        }
    }
    return true;
}

bool qk_BuildRectArray(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    // The value is dropped, but the read keeps the following ones in line with their parameters.
    p.ReadNextBool();
    const int sort = p.ReadNextInt();
    const float spacing[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const int nx = std::max(p.ReadNextInt(), 1), ny = std::max(p.ReadNextInt(), 1),
              nz = std::max(p.ReadNextInt(), 1);
    const int seed = p.ReadNextInt();
    const float amount[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const float scale[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const D3DXVECTOR3 shift{p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    object->AddChildSortOrder(sort);
    object->DropGeneratedReferences(0);
    vn_ChildGenerationScope generating(object->scene);
    // A single cell holds just the base, so there is nothing to copy.
    if (nx <= 1 && ny <= 1 && nz <= 1) return true;
    ArrayNoise noise(seed, amount, scale);
    const D3DXMATRIX Q = qk_InverseOrIdentity(object->local, "Rect Array");
    // At least 3, since each count is at least 1.
    const float divisor = float(nx + ny + nz);
    uint32_t c = 1, made = 0;
    for (vn_Object* base : BaseObjects(object))
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                {
                    // Cell (0, 0, 0) is the base's own place. A 3 x 2 x 1 grid therefore makes 5
                    // copies of each base.
                    if (i == 0 && j == 0 && k == 0) continue;
                    if (made >= kMaxGeneratedCopies)
                    {
                        LogCap("Rect Array", object);
                        return true;
                    }
                    vn_Object* copy = MakeArrayCopy(object, base);
                    if (!copy) continue;
                    ++made;
                    copy->PlaceCopyOf(*base, Q);
                    // The shift grows with the running copy number, not with the cell. In a 3 x 1
                    // x 1 grid the divisor is 5, so the first base's copies take 0.2 and 0.4 of
                    // it.
                    const D3DXVECTOR3 offset =
                        D3DXVECTOR3(float(i) * spacing[0], float(j) * spacing[1], float(k) * spacing[2]) +
                        noise.Next() + shift * (float(c) / divisor);
                    // Like the noise counter, c carries on from base to base and does not advance
                    // for a copy that could not be made.
                    ++c;
                    BakeOffset(copy, offset, true);
                    copy->AppendLocal(object->local);
                    qk_MarkGeneratedCopy(copy);
                }
    return true;
}

namespace
{
// The Clump's directions: T candidates drawn in a fixed order, then, when spreading, the E
// candidates of the closest pairs dropped; the first M left.
std::vector<D3DXVECTOR3> qk_ClumpDirections(int M, float poleStart, float poleWidth, vn_Curve* pole,
                                            float longStart, float longWidth, vn_Curve* longCurve,
                                            float extra, bool randomize)
{
    std::vector<D3DXVECTOR3> directions;
    if (M < 1) return directions;
    // Spreading needs at least two directions to compare; otherwise the first M candidates are
    // taken as drawn.
    bool spread = !randomize && M > 1;
    int E = 0;
    if (spread)
    {
        // Below 1, extra is a share of M: 0.5 with M = 40 gives 20 spares. From 1 up it is a
        // count, limited before the conversion so that a huge float never reaches int. The rest
        // gives 5, which is also the least: 0.5 with M = 4 gives 2, raised to 5.
        if (extra > 0 && extra < 1)
            E = int(extra * float(M));
        else if (extra >= 1)
            E = int(std::min(extra, float(kMaxExtra)));
        else
            E = 5;
        E = std::clamp(E, 5, kMaxExtra);
    }
    // 64-bit, because the pair count grows with the square of T: M = 40 with 20 spares is 60
    // candidates and 1770 pairs.
    const int64_t T = int64_t(M) + (spread ? E : 0);
    const int64_t pairs = T * (T - 1) / 2;
    if (pairs < 1) spread = false;
    poleStart = std::clamp(poleStart, 0.0f, kPi);
    // The band may not run past the far pole: a start of 150 degrees leaves at most 30 of width.
    poleWidth = std::clamp(poleWidth, 0.0f, kPi - poleStart);
    longWidth = std::clamp(longWidth, -kGenTwoPi, kGenTwoPi);
    if (longWidth < 0)
    {
        // A negative width covers the same arc from its other end: start 90 and width -30 become
        // start 60 and width 30.
        longStart -= -longWidth;
        longWidth = -longWidth;
    }
    longStart = qk_WrapTurn(longStart);
    std::vector<float> area(20);
    const float w = poleWidth * 0.05f;
    // Weights each bin by the sine of its middle angle, as rings near a pole have less area. The
    // factor 1 / (2 pi) fades this with the longitude width: a full turn gives the pure sine, a
    // width of 0 gives equal weights.
    for (int i = 0; i < 20; ++i)
        area[size_t(i)] = 1 + (std::sin((float(i) + 0.5f) * w) - 1) * longWidth * 0.15915494f;
    const std::vector<float> areaTable = Cumulative(std::move(area));
    const std::vector<float> poleTable = CurveTable(pole), longTable = CurveTable(longCurve);
    std::vector<D3DXVECTOR3> candidates(size_t(spread ? T : M));
    for (D3DXVECTOR3& candidate : candidates)
    {
        // Each candidate uses five random draws, in separate statements so that their order is
        // fixed. Adding, removing or swapping a draw changes the whole clump for a given seed.
        const int k = FirstBinAtLeast(areaTable, qk_UnitRand());
        const float t = (float(k) + qk_UnitRand()) * 0.05f;
        // The area-weighted t, not a new draw, selects from the pole curve's table, so both
        // weightings act on the pole angle. Bin 9 plus a draw of 0.5 gives t = 0.475, which equal
        // bins map to bin 9 again.
        const int kp = FirstBinAtLeast(poleTable, t);
        const float poleAngle = poleStart + (float(kp) + qk_UnitRand()) * 0.05f * poleWidth;
        const int kl = FirstBinAtLeast(longTable, qk_UnitRand());
        const float longitude = longStart + (float(kl) + qk_UnitRand()) * 0.05f * longWidth;
        // A unit vector with the pole along +Z: pole angle 0 gives (0, 0, 1) at any longitude.
        candidate = D3DXVECTOR3(std::sin(poleAngle) * std::cos(longitude),
                                std::sin(poleAngle) * std::sin(longitude), std::cos(poleAngle));
    }
    std::vector<bool> dropped(candidates.size(), false);
    if (spread)
    {
        struct Pair
        {
            float distance;
            int i, j;
        };
        std::vector<Pair> list;
        list.reserve(size_t(pairs));
        for (int i = 0; i < int(T); ++i)
            for (int j = i + 1; j < int(T); ++j)
            {
                const D3DXVECTOR3 d = candidates[size_t(i)] - candidates[size_t(j)];
                // The squared length orders the pairs just as the length would, without a square
                // root.
                list.push_back({D3DXVec3LengthSq(&d), i, j});
            }
        // Equal distances keep the order of (i, j): the same spread on every platform.
        std::stable_sort(list.begin(), list.end(),
                         [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
        int count = 0;
        for (const Pair& pair : list)
        {
            if (count >= E) break;
            // Each pair, closest first, costs at most one candidate: i, or j if i is already gone.
            // Pairs (0, 3) and (0, 5) drop 0 and then 5. Stopping at E leaves exactly M of the T
            // candidates.
            if (!dropped[size_t(pair.i)])
                dropped[size_t(pair.i)] = true, ++count;
            else if (!dropped[size_t(pair.j)])
                dropped[size_t(pair.j)] = true, ++count;
        }
        if (count < E)
        {
            // The marks are cleared first, so this fallback also drops E candidates and leaves M.
            std::fill(dropped.begin(), dropped.end(), false);
            for (int i = 0; i < E && i < int(T); ++i)
                dropped[size_t(i)] = true;
        }
    }
    for (size_t i = 0; i < candidates.size() && int(directions.size()) < M; ++i)
        if (!dropped[i]) directions.push_back(candidates[i]);
    return directions;
}
} // namespace

bool qk_BuildClumpArray(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    p.ReadNextBool();
    const int sort = p.ReadNextInt();
    const int M = p.ReadNextInt();
    const float poleStart = p.ReadNextFloat() * kGenDegrees, poleWidth = p.ReadNextFloat() * kGenDegrees;
    vn_Curve* pole = p.ReadNextCurve();
    const float longStart = p.ReadNextFloat() * kGenDegrees, longWidth = p.ReadNextFloat() * kGenDegrees;
    vn_Curve* longCurve = p.ReadNextCurve();
    const float extra = p.ReadNextFloat();
    const bool randomize = p.ReadNextBool();
    const int seed = p.ReadNextInt();
    object->AddChildSortOrder(sort);
    object->DropGeneratedReferences(0);
    // Must come before qk_ClumpDirections, so that the seed governs its draws.
    crt_srand(uint32_t(seed));
    // By now the old references have been dropped and the sort order added; unlike the other two
    // arrays, an empty count reports false.
    if (M < 1) return false;
    vn_ChildGenerationScope generating(object->scene);
    // Drawn once and shared, so every base is spread along the same directions.
    std::vector<D3DXVECTOR3> directions =
        qk_ClumpDirections(M, poleStart, poleWidth, pole, longStart, longWidth, longCurve, extra, randomize);
    D3DXMATRIX arrayAxes;
    qk_OrthonormalizeMatrix(&arrayAxes, &object->local);
    uint32_t made = 0;
    for (vn_Object* base : BaseObjects(object))
    {
        base->RebuildGeometry();
        D3DXVECTOR3 P(0, 0, 0);
        base->GetPivotPoint(&P, 0, false);
        D3DXMATRIX axes, X, turnless = base->local;
        qk_OrthonormalizeMatrix(&axes, &base->local);
        // Only turn and scale are wanted here; the position comes from P.
        turnless._41 = turnless._42 = turnless._43 = 0;
        const D3DXMATRIX inverseAxes = qk_InverseOrIdentity(axes, "Clump Array");
        // Multiplied left to right: the inverse axes cancel the base's own turn but not its scale,
        // then the array's axes are applied. The output may be one of the inputs in
        // D3DXMatrixMultiply, so X can be reused.
        D3DXMatrixMultiply(&X, &inverseAxes, &turnless);
        D3DXMatrixMultiply(&X, &X, &arrayAxes);
        // Direction 0 is drawn but left to the base, so M = 10 gives 9 copies per base and M = 1
        // gives none.
        for (size_t k = 1; k < directions.size(); ++k)
        {
            if (made >= kMaxGeneratedCopies)
            {
                LogCap("Clump Array", object);
                return true;
            }
            vn_Object* copy = MakeArrayCopy(object, base);
            if (!copy) continue;
            ++made;
            D3DXVECTOR3 direction = directions[k];
            D3DXMATRIX placed;
            qk_BuildDirectionMatrix(&placed, &direction, &P, 0.0f, &X);
            // Sets the whole matrix at once, so this array needs neither PlaceCopyOf nor a closing
            // AppendLocal.
            copy->SetLocalMatrix(placed);
            qk_MarkGeneratedCopy(copy);
        }
    }
    return true;
}
