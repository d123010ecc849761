// Number texts, wide text and the dialog exchange routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "tests/foundation/test_EvaluatorOracle.h"

namespace
{
// Scope guard over a setting that the whole process shares. The constructor puts a test value in
// place and the destructor restores the old one, even when a failed ASSERT leaves the test early,
// so the next test doesn't format with the wrong precision.
struct Decimals
{
    // The old value has to be read in the initialiser, because the body overwrites the setting.
    explicit Decimals(int n) : saved(qk_App().settings.numberDecimals)
    {
        qk_App().settings.numberDecimals = n;
    }
    ~Decimals() { qk_App().settings.numberDecimals = saved; }
    int saved;
};

TEST(TextFormat, Thousands)
{
    EXPECT_EQ(qk_FormatThousands(1234567890), "1,234,567,890");
    EXPECT_EQ(qk_FormatThousands(-1234), "-1,234");
    // The fraction is dropped toward zero, not rounded: rounding 999.9 would give "1,000".
    EXPECT_EQ(qk_FormatThousands(999.9), "999");
    EXPECT_EQ(qk_FormatThousands(-999.9), "-999");
    EXPECT_EQ(qk_FormatThousands(1000), "1,000");
    EXPECT_EQ(qk_FormatThousands(-1000005), "-1,000,005");
    // Out of the 32-bit range saturates instead of wrapping.
    EXPECT_EQ(qk_FormatThousands(5e9), "2,147,483,647");
    EXPECT_EQ(qk_FormatThousands(-5e12), "-2,147,483,648");
    EXPECT_EQ(qk_FormatThousands(std::nan("")), "0");
}

TEST(TextFormat, FloatText)
{
    Decimals three(3);
    EXPECT_EQ(qk_FormatFloatText(2.5), "2.5");
    EXPECT_EQ(qk_FormatFloatText(100), "100");
    EXPECT_EQ(qk_FormatFloatText(0), "0");
    EXPECT_EQ(qk_FormatFloatText(1e10), "1e+10"); // the exponent's zero stays
    EXPECT_EQ(qk_FormatFloatText(-2e10), "-2e+10");
    // The setting limits the digits after the point, so three decimals round 1.23456 to 1.235,
    // while 2.5 above gets no padding zeros.
    EXPECT_EQ(qk_FormatFloatText(1.23456), "1.235");
    // This guard nests inside the first and saves 3. Destructors run in reverse order, so 3 comes
    // back first and then the value from before the test.
    Decimals none(0);
    // Without decimals there is no point in the text, so trimming zeros here would wrongly turn
    // 100 into 1.
    EXPECT_EQ(qk_FormatFloatText(100), "100");
    EXPECT_EQ(qk_FormatFloatText(1e10), "1e+10");
}

TEST(TextFormat, AgreesWithPythonFormatting)
{
    const std::vector<std::string> lines = vn_RunOracle("format_oracle.py 7 3000");
    // An empty list would let the loop below pass without comparing anything, so the count is
    // asserted first.
    ASSERT_EQ(lines.size(), 3000u) << "the oracle generator did not run";
    int failures = 0;
    for (const std::string& line : lines)
    {
        // Three tabs split a line into four fields: the value, the number of decimals, the
        // expected thousands text and the expected float text.
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        ASSERT_NE(t3, std::string::npos);
        const double value = strtod(line.substr(0, t1).c_str(), nullptr);
        // Has to exist before the formatting calls, and restores the setting at the end of each
        // pass.
        Decimals d(atoi(line.substr(t1 + 1, t2 - t1 - 1).c_str()));
        const std::string thousands = qk_FormatThousands(value);
        const std::string text = qk_FormatFloatText(value);
        if (thousands != line.substr(t2 + 1, t3 - t2 - 1) || text != line.substr(t3 + 1))
        {
            ADD_FAILURE() << line << " -> " << thousands << " / " << text;
            // Caps the output: the loop stops at the 21st mismatch.
            if (++failures > 20) break;
        }
    }
}

TEST(TextFormat, ParseHex)
{
    EXPECT_EQ(qk_ParseHex("0xFF"), 255u);
    // The prefix needs a small x, although the digits may be of either case.
    EXPECT_EQ(qk_ParseHex("0XFF"), 0u);
    // Parsing stops at the first character that is no hex digit and keeps the value so far, here
    // 1.
    EXPECT_EQ(qk_ParseHex("0x1g"), 1u);
    EXPECT_EQ(qk_ParseHex("0xdeadBEEF"), 0xDEADBEEFu);
    // Nine digits don't fit into 32 bits; the result saturates instead of keeping the low digits.
    EXPECT_EQ(qk_ParseHex("0x123456789"), 0xFFFFFFFFu);
    EXPECT_EQ(qk_ParseHex("FF"), 0u);
    EXPECT_EQ(qk_ParseHex(nullptr), 0u);
    EXPECT_EQ(qk_ParseHex("0"), 0u);
}

TEST(TextFormat, ToWide)
{
    char16_t wide[8];
    // With -1 the text is converted up to its terminating zero. Bytes follow Windows code page
    // 1252, so 0x80 becomes U+20AC and 0x9F becomes U+0178, while 0xE9 keeps its value.
    qk_ToWide(wide, "A\x80\xE9\x9F", -1);
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], 0x20AC);
    EXPECT_EQ(wide[2], 0xE9);
    EXPECT_EQ(wide[3], 0x178);
    EXPECT_EQ(wide[4], 0);
    // The count includes the terminator, so 3 leaves room for two letters and the zero.
    qk_ToWide(wide, "abcdef", 3);
    EXPECT_EQ(std::u16string(wide), u"ab");
    qk_ToWide(nullptr, "abc", 3);
    qk_ToWide(wide, nullptr, 3);
}

TEST(TextFormat, ColourModelForms)
{
    // Starting at 9 exposes an output that the call leaves unwritten, since no expected value is
    // 9.
    uint16_t h = 9, l = 9, s = 9;
    qk_RgbToHls(255, 0, 0, &h, &l, &s);
    EXPECT_EQ(h, 0);
    // Lightness is the mean of the largest and smallest channel in whole numbers: (255 + 0) / 2
    // gives 127.
    EXPECT_EQ(l, 127);
    EXPECT_EQ(s, 255);
    qk_RgbToHls(100 + 256, 100, 100, &h, &l, &s); // each taken as its low byte
    EXPECT_EQ(l, 100);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(qk_HlsToRgb(0, 128, 0), 0x808080u);
    // With saturation 0 the hue has no effect, and lightness 200, or 0xC8, fills all three
    // channels.
    EXPECT_EQ(qk_HlsToRgb(40, 200, 0), 0xC8C8C8u);
}

TEST(TextFormat, DialogExchange)
{
    Decimals three(3);
    // A number box holding 2*3 shows 6 after saving, and its float field is 6.
    std::string box = "2*3";
    float field = 1;
    // The result tells whether the field changed, not whether the text was valid; true as first
    // argument moves the box into the field.
    EXPECT_TRUE(qk_DDX_FloatText(true, box, field));
    EXPECT_EQ(box, "6");
    EXPECT_EQ(field, 6.0f);
    box = "6.000001";
    EXPECT_FALSE(qk_DDX_FloatText(true, box, field)); // within 0.00001: unchanged
    box = "1/0";
    EXPECT_FALSE(qk_DDX_FloatText(true, box, field));
    EXPECT_EQ(box, "1/0"); // a failing expression keeps its text
    EXPECT_EQ(field, 6.0f);
    // The other direction: the field overwrites the box, which still held "1/0".
    qk_DDX_FloatText(false, box, field);
    EXPECT_EQ(box, "6");

    char* slot = nullptr;
    box = "";
    EXPECT_FALSE(qk_DDX_TextString(true, box, &slot)); // an empty slot is the empty text
    box = "Name";
    EXPECT_TRUE(qk_DDX_TextString(true, box, &slot));
    EXPECT_STREQ(slot, "Name");
    EXPECT_FALSE(qk_DDX_TextString(true, box, &slot));
    box.clear();
    qk_DDX_TextString(false, box, &slot);
    EXPECT_EQ(box, "Name");
    qk_SetString(&slot, nullptr);

    uint8_t flag = 0;
    int check = 1;
    EXPECT_TRUE(qk_DDX_CheckBool(true, check, flag));
    EXPECT_EQ(flag, 1);
    check = 7;
    // Both sides are compared as truth values, so 7 against a flag of 1 is no change.
    EXPECT_FALSE(qk_DDX_CheckBool(true, check, flag));
    flag = 0;
    qk_DDX_CheckBool(false, check, flag);
    EXPECT_EQ(check, 0);
}
} // namespace
