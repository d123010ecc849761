// test_Curve.cpp - response curves: presets, evaluation, the text field and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Curve.h"
#include "foundation/FieldReader.h"

// Checks response curves by evaluating presets and hand-set fields, and by reading and writing
// their text form. Evaluate takes a position and a scale, and type selects the shape: points,
// spline, gain or sine. The text separates values with bars inside a comma-separated line, so
// reading a curve has to change the reader's separator and put it back. The last test reaches
// curves and ramps through parameter records.
TEST(Curve, PresetExamples)
{
    struct Case
    {
        int preset;
        float t, scale, expected;
    };
    // Preset 4 falls as 1 - t, so 0.25 gives 0.75, and a position of 2 is held at the end and
    // gives 0. Preset 2 rises with t: 0.5 x 4 = 2. The unknown preset 99 has no points and returns
    // the scale.
    for (const Case& c : {Case{3, 0.0f, 5.0f, 5.0f}, Case{3, 0.7f, 5.0f, 5.0f}, Case{0, 0.4f, 2.0f, 2.0f},
                          Case{4, 0.25f, 1.0f, 0.75f}, Case{4, 2.0f, 1.0f, 0.0f}, Case{2, 0.5f, 4.0f, 2.0f},
                          Case{2, 0.0f, 4.0f, 0.0f}, Case{9, 1.0f, 1.0f, 0.0f}, Case{99, 0.5f, 3.0f, 3.0f}})
    {
        vn_Curve curve(c.preset);
        EXPECT_NEAR(curve.Evaluate(c.t, c.scale), c.expected, 1e-6f)
            << "preset " << c.preset << " at " << c.t;
    }
    // The sign of a preset number is dropped.
    EXPECT_EQ(vn_Curve(-4).preset, 4);
    EXPECT_EQ(vn_Curve(99).count, 0);
}

TEST(Curve, BoostAboveTwoHundred)
{
    vn_Curve curve(0);
    curve.SetPoints({{0, -0.5f}, {1, -0.5f}});
    curve.intParam = 300;
    // A height of -0.5 lands halfway between 1 and intParam / 100: 2.0 lies midway between 1 and
    // 3, and 1.5 midway between 1 and 2.
    EXPECT_NEAR(curve.Evaluate(0.3f, 1.0f), 2.0f, 1e-6f);
    curve.intParam = 200;
    EXPECT_NEAR(curve.Evaluate(0.3f, 1.0f), 1.5f, 1e-6f);
}

TEST(Curve, GainAndSines)
{
    vn_Curve curve(0);
    curve.type = 2;
    curve.param = 0.8f;
    // For 0.8 the exponent is -log2(0.2), about 2.32, and 0.5^2.32 = 0.2, so the value at 0.25 is
    // 0.1. The negative parameter mirrors it to 0.9.
    const double g = -std::log2(1.0 - 0.8f);
    EXPECT_NEAR(curve.Evaluate(0.25f, 1.0f), 0.5 * std::pow(0.5, g), 1e-6);
    EXPECT_NEAR(curve.Evaluate(0.25f, 1.0f), 0.1, 0.001);
    curve.param = -0.8f;
    EXPECT_NEAR(curve.Evaluate(0.25f, 1.0f), 1.0 - 0.5 * std::pow(0.5, g), 1e-6);
    // |p| >= 1 is the limiting step, never log2 of zero or less.
    for (float p : {1.0f, 1.5f, -2.0f})
    {
        curve.param = p;
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
            EXPECT_TRUE(std::isfinite(curve.Evaluate(t, 1.0f))) << p << " at " << t;
    }
    curve.param = 1.0f;
    EXPECT_EQ(curve.Evaluate(0.25f, 1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(0.75f, 1.0f), 1.0f);

    curve.type = 3;
    curve.param = 0.5f;
    EXPECT_NEAR(curve.Evaluate(0.5f, 2.0f), 2.0f * (0.5f * 0.5f + 0.5f), 1e-6f);
    curve.type = 4;
    // Type 4 reaches at 0.25 the value that type 3 reaches at 0.5: 2 x (0.25 + 0.5) = 1.5.
    EXPECT_NEAR(curve.Evaluate(0.25f, 2.0f), 2.0f * (0.5f * 0.5f + 0.5f), 1e-6f);
    curve.type = 1;
    curve.SetPoints({{0, -1}, {0, 1}, {0, -1}, {0, 1}}); // knots 0, 1, 0, 1: the spline runs 1 -> 0
    EXPECT_NEAR(curve.Evaluate(0.0f, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.0f, 1.0f), 1.0f, 1e-6f);
}

TEST(Curve, ReadsTheTextAndStopsAtTheLinesSeparator)
{
    vn_FieldReader reader;
    // Type 0, then -2: the minus sign says that a parameter, 200, comes before the two points
    // (0,0) and (1,1).
    reader.SetText("0|-2|200|0|0|1|1,next");
    vn_Curve curve(5);
    ASSERT_TRUE(curve.ReadFromFields(reader));
    EXPECT_EQ(curve.type, 0);
    EXPECT_EQ(curve.count, 2);
    EXPECT_EQ(curve.intParam, 200);
    EXPECT_EQ(curve.points[1].y, 1.0f);
    EXPECT_STREQ(reader.ReadField(), "next");
    // The comma is back in force, so the rest of the line can be read as fields.
    EXPECT_EQ(reader.separator, ',');

    // A positive count is an older text without a parameter: both parameters stay.
    reader.SetText("3|2|0|0.1|1|0.9");
    vn_Curve old(0);
    // Values unlike the ones in the text, so that a parameter overwritten by mistake would show.
    old.param = 0.3f;
    old.intParam = 150;
    ASSERT_TRUE(old.ReadFromFields(reader));
    EXPECT_EQ(old.type, 3);
    EXPECT_EQ(old.count, 2);
    EXPECT_FLOAT_EQ(old.points[1].y, 0.9f);
    EXPECT_FLOAT_EQ(old.param, 0.3f);
    EXPECT_EQ(old.intParam, 150);

    // No points: the parameter is the last value.
    reader.SetText("2|0|0.25,after");
    ASSERT_TRUE(old.ReadFromFields(reader));
    EXPECT_FLOAT_EQ(old.param, 0.25f);
    EXPECT_STREQ(reader.ReadField(), "after");
}

// A record line that ends before the curve's field leaves the curve as it was (the kind's
// default), not a curve of type 0 without points.
TEST(Curve, AMissingFieldKeepsTheCurve)
{
    vn_FieldReader reader;
    reader.SetText("1");
    // Uses up the only field, so the curve's read finds the line at its end.
    reader.ReadField();
    vn_Curve curve(2);
    const int type = curve.type, count = curve.count;
    const float half = curve.Evaluate(0.5f, 1.0f);
    EXPECT_FALSE(curve.ReadFromFields(reader));
    EXPECT_EQ(curve.type, type);
    EXPECT_EQ(curve.count, count);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), half);
    // The separator is restored on failure as well.
    EXPECT_EQ(reader.separator, ',');
}

TEST(Curve, AbsurdCountsAreBounded)
{
    vn_FieldReader reader;
    reader.SetText("0|-2000000000|200|0|0|1|1");
    vn_Curve curve(0);
    ASSERT_TRUE(curve.ReadFromFields(reader));
    EXPECT_EQ(curve.count, vn_Curve::kMaxPoints);
    EXPECT_EQ(int(curve.points.size()), vn_Curve::kMaxPoints);
    // The lowest 32-bit int has no positive counterpart, so a plain negation would overflow before
    // the limit applies.
    reader.SetText("0|-2147483648|200");
    ASSERT_TRUE(curve.ReadFromFields(reader));
    EXPECT_EQ(curve.count, vn_Curve::kMaxPoints);
    // Has no expected value: the call only has to get through points that the text never supplied.
    curve.Evaluate(0.5f, 1.0f);
}

TEST(Curve, FormatsAndRoundTrips)
{
    vn_Curve curve(10);
    std::string text;
    curve.FormatText(text);
    // The fields are type, negated count, intParam, then x and y of the three points.
    EXPECT_EQ(text, "0|-3|100|0|1|0.92|1|1|-1");
    curve.type = 2;
    curve.param = 0.8f;
    curve.FormatText(text);
    // For type 2 the float parameter takes the place of intParam, with six decimals. The old text
    // is replaced, not added to.
    EXPECT_EQ(text.substr(0, 13), "2|-3|0.800000");

    vn_FieldReader reader;
    reader.SetText(text.c_str());
    vn_Curve back(0);
    ASSERT_TRUE(back.ReadFromFields(reader));
    EXPECT_EQ(back.type, 2);
    EXPECT_FLOAT_EQ(back.param, 0.8f);
    ASSERT_EQ(back.count, 3);
    EXPECT_FLOAT_EQ(back.points[1].x, 0.92f);
}

TEST(Curve, CopiesOwnTheirPoints)
{
    vn_Curve source(4);
    source.intParam = 250;
    vn_Curve copy(source);
    EXPECT_NE(copy.points.data(), source.points.data());
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(copy.Evaluate(t, 2.0f), source.Evaluate(t, 2.0f));
    // Editing a source point must leave the copy alone, which holds only if the points are not
    // shared.
    source.points[1].y = 0.0f;
    EXPECT_NE(copy.Evaluate(0.5f, 1.0f), source.Evaluate(0.5f, 1.0f));
    EXPECT_TRUE(copy.smoothCache.empty());
}

#include "foundation/ColorRamp.h"
#include "foundation/Param.h"

TEST(Curve, RampsAndCurvesAreTheParameterRecords)
{
    vn_ParamDef curveDef, rampDef;
    curveDef.Init(VN_PT_CURVE, "Weight", "4", nullptr, 0.0f, 0.0f, 0);
    rampDef.Init(VN_PT_RAMP, "Colours", "3,0,1,10,0,0,1,20,0,0,1,30,0,0", nullptr, 0.0f, 0.0f, 0);
    vn_Param curve, ramp;
    curve.definition = &curveDef;
    curve.valueType = VN_PT_CURVE;
    // Null text makes the parameter use the default text from its definition.
    curve.SetFromText(nullptr, 1.0f);
    ASSERT_NE(curve.curve, nullptr);
    curve.curve->MapY(0.5f, 0.0f); // (1, 1) becomes (1, 0.5)
    EXPECT_NEAR(curve.curve->Evaluate(1.0f, 1.0f), 0.5f, 1e-6f);
    vn_Param copy;
    copy.CopyFrom(curve);
    ASSERT_NE(copy.curve, nullptr);
    // The copied parameter owns a curve of its own with the same shape.
    EXPECT_NE(copy.curve, curve.curve);
    EXPECT_EQ(copy.curve->Evaluate(0.5f, 2.0f), curve.curve->Evaluate(0.5f, 2.0f));
    ramp.definition = &rampDef;
    ramp.valueType = VN_PT_RAMP;
    ramp.SetFromText(nullptr, 1.0f);
    ASSERT_NE(ramp.ramp, nullptr);
    EXPECT_EQ(ramp.ramp->mode, 3);
}
