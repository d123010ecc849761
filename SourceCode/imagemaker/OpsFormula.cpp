// OpsFormula.cpp - formula images: a value per pixel over a mirrored, repeating coordinate grid,
// from one of the preset formulas computed natively or from the formula's Lisp text, normalised to
// the values' own range and painted through a colour ramp.
#include <cmath>
#include <cstring>

#include "foundation/Noise.h"
#include "foundation/Utility.h"
#include "imagemaker/FormulaLisp.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"
#include "win32/Names.h"

namespace
{
// The preset texts by number; 28, 32, 33 and 43 repeat earlier texts and are never reached.
struct Preset
{
    // The number is the case PresetValue switches on, not an index into kPresets; 0 is left free
    // to mean no preset.
    int number;
    const char* text;
};
constexpr Preset kPresets[] = {
    {1, "(sin (* x y))"},
    {2, "(cos (* x y))"},
    {3, "(* (sin (+ x y)) (cos (+ x y)))"},
    {4, "(* x y)"},
    {5, "(+ x y)"},
    {6, "(- x y)"},
    {7, "(abs (+ (* x y) x y))"},
    {8, "(* (+ x y) (- x y))"},
    {9, "(+ (pow (- x y) 2) (pow (+ x y) 2))"},
    {10, "(rand)"},
    {11, "(+ (pow x 2) (pow y 2))"},
    {12, "(+ x (sin (* y 2 pi)))"},
    {13, "(+ y (sin (* x 2 pi)))"},
    {14, "(+ x y (/ (cos (* x 2 pi)) 20) (/ (sin (* y 2 pi)) 20))"},
    {15, "(+ (- (* x x) (* y x)) (abs (* y (+ x y))))"},
    {16, "(- (* x y) (* (+ y x) (- x y)))"},
    {17, "(/ (+ y (/ x (+ (abs y) 1))) (+ (abs x) 1))"},
    {18, "(+ (pow x 2) (abs (* 2 x y)) (pow y 2))"},
    {19, "(+ (abs (* x y)) (* x y))"},
    {20, "(sqrt (+ (* x x) (* y y)))"},
    {21, "(+ a (* (abs y) (abs x) (abs y)))"},
    {22, "(* (cos (* 2 x pi)) (sin (* 2 (+ x y) pi)))"},
    {23, "(* (cos (+ x y)) (sin (- x y)))"},
    {24, "(+ (sin (* x y)) (sin (* pi (+ x y))))"},
    {25, "(+ (- (* x x) (abs (+ y x))) (* y y) (abs (- x y)))"},
    {26, "(* (sqrt (- x y)) (sqrt (+ x y)))"},
    {27, "(* (/ 1 (+ 0.2 (abs x))) (/ 1 (+ 0.2 (abs y))))"},
    {28, "(* (cos (* 2 x pi)) (sin (* 2 (+ x y) pi)))"},
    {29, "(* (cos (* 2 x pi)) (sin (* 2 y pi)))"},
    {30, "(/ (+ (sin (* pi y)) (cos (* pi x 2))) 5)"},
    {31, "(sin (sin (* pi x pi y)))"},
    {32, "(sin (sin (* pi x pi y)))"},
    {33, "(- (* x y) (* (+ y x) (- x y)))"},
    {34, "(* (cos x) (sin y))"},
    {35, "(noise 0 x y)"},
    {36, "(noise 1 x y)"},
    {37, "(noise 2 x y)"},
    {38, "(noise 3 x y)"},
    {39, "(noise 4 x y)"},
    {40, "(noise 5 x y)"},
    {41, "(noise 6 x y)"},
    {42, "(noise 7 x y)"},
    {43, "(+ x y)"},
};

constexpr double kPi = 3.141592654;

// The value of a preset at (x, y) in double precision; a the bound real A.
double PresetValue(int number, double x, double y, double a, CNoise& noise)
{
    switch (number)
    {
    case 1: return std::sin(x * y);
    case 2: return std::cos(x * y);
    case 3: return std::sin(x + y) * std::cos(x + y);
    case 4: return x * y;
    case 5: return x + y;
    case 6: return x - y;
    case 7: return std::fabs(x * y + x + y);
    case 8: return (x + y) * (x - y);
    case 9: return std::pow(x - y, 2) + std::pow(x + y, 2);
    // Ignores x and y and takes the next draw of the generator seeded in qk_ComputeFormulaField,
    // so the values depend on the order in which pixels are visited. The draw is not scaled here,
    // because the field goes out with its own minimum and maximum.
    case 10: return double(crt_rand());
    case 11: return std::pow(x, 2) + std::pow(y, 2);
    case 12: return x + std::sin(2 * kPi * y);
    case 13: return y + std::sin(2 * kPi * x);
    case 14: return x + y + 0.05 * std::cos(2 * kPi * x) + 0.05 * std::sin(2 * kPi * y);
    case 15: return x * x - x * y + std::fabs(y * (x + y));
    case 16: return x * y - (x + y) * (x - y);
    case 17: return (y + x / (std::fabs(y) + 1)) / (std::fabs(x) + 1);
    case 18: return std::pow(x, 2) + std::fabs(2 * x * y) + std::pow(y, 2);
    case 19: return std::fabs(x * y) + x * y;
    case 20: return std::sqrt(x * x + y * y);
    case 21: return a + std::fabs(x) * y * y;
    case 22: return std::cos(2 * kPi * x) * std::sin(2 * kPi * (x + y));
    case 23: return std::cos(x + y) * std::sin(x - y);
    case 24: return std::sin(x * y) + std::sin(kPi * (x + y));
    case 25: return x * x - std::fabs(x + y) + y * y + std::fabs(x - y);
    case 26: return std::sqrt(x - y) * std::sqrt(x + y);
    case 27: return 1 / (std::fabs(x) + 0.2) * (1 / (std::fabs(y) + 0.2));
    case 29: return std::cos(2 * kPi * x) * std::sin(2 * kPi * y);
    case 30: return (std::sin(kPi * y) + std::cos(6.283185308 * x)) * 0.2;
    case 31: return std::sin(std::sin(9.869604403666765 * x * y));
    // The factor is pi squared, since the text multiplies by pi twice.
    case 34: return std::cos(x) * std::sin(y);
    // Presets 35 to 42 end here and give basis types 0 to 7: number 37 sets type 2, matching its
    // text (noise 2 x y).
    default: noise.basisType = number - 35; return noise.Noise2D(float(x), float(y));
    }
}

// A triangle-wave counter: 0, 1, .., top, top - 1, .., 0, 1, ..
struct Bounce
{
    int value = 0;
    int step = 1;
    void Turn(int top)
    {
        // Turns only when the step points past an end, so a counter at 0 with step 1 goes on
        // upward. The caller adds the step afterwards; with top 3 it sees 0, 1, 2, 3, 2, 1, 0, 1,
        // each end once per swing.
        if ((step > 0 && value >= top) || (step < 0 && value <= 0)) step = -step;
    }
};
} // namespace

// Walks the table from the top, so a text listed twice gives its first number: (+ x y) gives 5,
// not 43. Null or a text outside the table gives 0, which sends the caller to the Lisp reader.
int qk_FormulaPresetNumber(const char* text)
{
    if (!text) return 0;
    for (const Preset& p : kPresets)
        if (pl_CompareNoCase(text, p.text) == 0) return p.number;
    return 0;
}

// The item hands out its arguments in sequence, so the reads below must keep their order. Returns
// true even when the formula is unreadable or evaluation stops early; computed then tells how many
// values were stored.
bool qk_ComputeFormulaField(vn_ProcImage* image, vn_ImageLayerItem* item, vn_FormulaField* result)
{
    // Must come before the noise object and preset 10 draw from crt_rand, so that both follow the
    // item's seed.
    crt_srand(uint32_t(item->NextInt()));
    vn_ColorRamp* ramp = item->NextRamp();
    const char* text = item->NextText();
    // At least 1, since both divide the image size below.
    const int U = std::max(item->NextInt(), 1), V = std::max(item->NextInt(), 1);
    double reals[6];
    for (double& r : reals)
        r = item->NextFloat();
    // Given in thousandths per counter step: 20 gives 0.02, so a counter value of 50 becomes a
    // coordinate of about 1.0.
    const float s = float(item->NextInt()) * 0.001f;
    const bool centred = item->NextBool();
    result->opacity = item->NextInt();
    result->ramp = ramp;

    vn_FormulaLisp lisp;
    lisp.SetIntVariable("U", U);
    lisp.SetIntVariable("V", V);
    static const char* const kNames[6] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i)
        lisp.SetRealVariable(kNames[i], reals[i]);
    const int slotX = lisp.VariableSlot("X"), slotY = lisp.VariableSlot("Y");
    const int preset = qk_FormulaPresetNumber(text);
    // Takes one draw even when the formula uses no noise; without it preset 10 would start one
    // draw earlier and give other values.
    CNoise noise(crt_rand(), 0);
    lisp.noise = &noise;
    bool readable = preset != 0 || lisp.Read(text);
    if (!readable)
        vn_LogMessage("Formula image %s: the formula cannot be read (%s); no values", image->name.c_str(),
                      lisp.Error().c_str());

    const int W = image->width, H = image->height;
    // V splits the width and U the height, rounded down: a width of 300 with V 3 gives tw 100.
    const int tw = W / V, th = H / U;
    float minimum = 0.0f, maximum = 0.0f;
    bool first = true;
    // Filled without gaps, down each column and then rightwards, skipping pixels outside the
    // region. On a full image 3 pixels high, pixel (1, 0) lands at index 3, not at y * W + x.
    std::vector<float> field = image->MakeBrightnessField(nullptr, nullptr, false);
    size_t place = 0;
    Bounce k;
    // Centring starts the counter half a tile in: with tw 100 it runs from 50 up to 100 before it
    // first turns.
    k.value = centred ? tw / 2 : 0;
    bool stopped = !readable;
    for (int x = 0; x < W && !stopped; ++x)
    {
        if (!qk_ImageProgress(W, x)) break;
        Bounce n;
        n.value = centred ? th / 2 : 0;
        for (int y = 0; y < H; ++y)
        {
            if (image->InRegion(x, y))
            {
                // Rounded to float before either evaluator sees them, so presets and Lisp texts
                // work from the same coordinates.
                const float fx = float(k.value) * s, fy = float(n.value) * s;
                double v = 0.0;
                if (preset)
                    v = PresetValue(preset, fx, fy, reals[0], noise);
                else
                {
                    lisp.SetRealSlot(slotX, fx);
                    lisp.SetRealSlot(slotY, fy);
                    if (!lisp.Evaluate(&v))
                    {
                        vn_LogMessage(
                            "Formula image %s: the formula gives no number; the values so far are painted",
                            image->name.c_str());
                        // The break leaves only the row loop; this flag ends the column loop as
                        // well.
                        stopped = true;
                        break;
                    }
                }
                const float value = float(v);
                if (place < field.size()) field[place++] = value;
                // The first value sets both ends, so a field running from 5 to 9 keeps that range
                // instead of being stretched down to the initial 0.
                if (first || value < minimum) minimum = value;
                if (first || value > maximum) maximum = value;
                first = false;
                n.Turn(th);
            }
            n.value += n.step;
        }
        k.Turn(tw);
        k.value += k.step;
    }
    result->values = std::move(field);
    result->minimum = minimum, result->maximum = maximum;
    result->computed = place;
    return true;
}

// The result of qk_ComputeFormulaField needs no check, as it is true on every path. An unreadable
// formula still reaches the painting call, with minimum and maximum both 0.
bool qk_FormulaImageOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    if (!image->EnsureOutput()) return false;
    vn_FormulaField f;
    qk_ComputeFormulaField(image, item, &f);
    image->PaintFieldThroughRamp(f.ramp, f.values.data(), f.minimum, f.maximum, f.opacity);
    return true;
}
