// The field reader and the append routines of field text.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/Utility.h"

// Feeds comma-separated lines to vn_FieldReader and checks what each typed read returns, then
// checks the append routines that produce such text. A reader keeps its position, so the reads in
// a test depend on their order, and SetText starts again at the first field of a new line. A read
// returns whether its fields were there, and most reads still write a defined value when they were
// not. The matrix test joins both halves by writing a matrix and reading it back.
TEST(FieldReader, IntegersWithEmptyField)
{
    vn_FieldReader r;
    ASSERT_TRUE(r.SetText("5,,7"));
    // All start at -1 so that a 0 proves the read wrote it: b gets 0 from an empty field that
    // exists, d gets 0 although no field is left and the read returns false.
    int a = -1, b = -1, c = -1, d = -1;
    EXPECT_TRUE(r.ReadInt(&a));
    EXPECT_TRUE(r.ReadInt(&b));
    EXPECT_TRUE(r.ReadInt(&c));
    EXPECT_FALSE(r.ReadInt(&d));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(d, 0);
}

TEST(FieldReader, ConversionTable)
{
    // Each text has a fixed meaning per type. -3 wraps to 2^32 - 3 as unsigned and 256 - 3 = 253
    // as a byte, and 258 keeps only 258 - 256 = 2 as a byte. 99999999999 saturates as int, but as
    // unsigned it keeps its low 32 bits, 99999999999 - 23 * 2^32 = 1215752191. Integers stop at
    // the point or the exponent, so 2.5e1 is 2 as int and 25 as float. Only a capital R in front
    // is the random marker, and only for int and float.
    const struct
    {
        const char* field;
        int asInt;
        unsigned asUInt;
        uint8_t asByte;
        uint8_t asBool;
        float asFloat;
    } cases[] = {
        {"R", VN_RANDOM_INT, 0, 0, 0, VN_RANDOM_FLOAT},
        {"r", 0, 0, 0, 0, 0.0f},
        {"Rx", VN_RANDOM_INT, 0, 0, 0, VN_RANDOM_FLOAT},
        {"12abc", 12, 12, 12, 1, 12.0f},
        {"-3", -3, 4294967293u, 253, 1, -3.0f},
        {"  +4", 4, 4, 4, 1, 4.0f},
        {"258", 258, 258, 2, 1, 258.0f},
        {"2.5e1", 2, 2, 2, 1, 25.0f},
        {"99999999999", 2147483647, 1215752191u, 255, 1, 99999999999.0f},
        {"1e99", 1, 1, 1, 1, 3.40282347e38f},
        {"x", 0, 0, 0, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        vn_FieldReader r;
        // The same text five times, because each read consumes one field.
        const std::string line =
            std::string(c.field) + "," + c.field + "," + c.field + "," + c.field + "," + c.field;
        ASSERT_TRUE(r.SetText(line.c_str()));
        int i = 0;
        unsigned u = 0;
        uint8_t byte = 0, flag = 0;
        float f = 0;
        EXPECT_TRUE(r.ReadInt(&i));
        EXPECT_TRUE(r.ReadUInt(&u));
        EXPECT_TRUE(r.ReadByte(&byte));
        EXPECT_TRUE(r.ReadBool(&flag));
        EXPECT_TRUE(r.ReadFloat(&f));
        EXPECT_EQ(i, c.asInt) << c.field;
        EXPECT_EQ(u, c.asUInt) << c.field;
        EXPECT_EQ(byte, c.asByte) << c.field;
        EXPECT_EQ(flag, c.asBool) << c.field;
        EXPECT_EQ(f, c.asFloat) << c.field;
    }
}

// Plain decimal fields are read without the runtime; every field must still read exactly as the
// runtime reads it: random decimals of every length and scale, and the shapes the quick reading
// leaves to the runtime (exponents, blanks, long digit strings, trailing text).
TEST(FieldReader, NumbersReadAsTheRuntimeReadsThem)
{
    // The fixed texts sit where a quick decimal reading could go wrong: signs without digits, a
    // lone point, 2^53 and the integer after it that a double cannot hold, 18 to 23 digit strings,
    // the ends of the 64-bit integer range, and numbers beyond the float range.
    std::vector<std::string> fields = {"0",
                                       "-0",
                                       "+0",
                                       "0.0",
                                       "-0.0",
                                       ".5",
                                       "5.",
                                       "-.5",
                                       "+.25",
                                       ".",
                                       "-",
                                       "+",
                                       "",
                                       " 5",
                                       "\t-3.5",
                                       "1e3",
                                       "1.5e-3",
                                       "1.5E+3",
                                       "0x1A",
                                       "12abc",
                                       "3.25x",
                                       "9007199254740992",
                                       "9007199254740993",
                                       "9007199254740993.5",
                                       "123456789012345678",
                                       "1234567890123456789",
                                       "12345678901234567890",
                                       "99999999999999999999999",
                                       "0.1",
                                       "0.3",
                                       "2.675",
                                       "1e400",
                                       "-1e400",
                                       "340282356779733661637539395458142568448",
                                       "inf",
                                       "nan",
                                       "1.17549435e-38",
                                       "0.00000000000000000000001",
                                       "0.0000000000000000000001",
                                       "4.35",
                                       "-9223372036854775808",
                                       "9223372036854775807",
                                       "9223372036854775808",
                                       "-9223372036854775809",
                                       "00000000000000000000000000001.5",
                                       "1..5",
                                       "1.5.",
                                       "--1",
                                       "+-1",
                                       "1 ",
                                       "2147483648",
                                       "-2147483649"};
    // A fixed seed keeps the sequence the same from run to run. The multiplication wraps modulo
    // 2^32, and the shift drops the low 8 bits, which repeat with short periods in this kind of
    // generator.
    uint32_t seed = 99;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    char buffer[64];
    for (int i = 0; i < 20000; ++i)
    {
        // Up to 11 digits on each side of the point, so at most 22 in all. Both counts can be 0,
        // which also yields an empty text, a lone sign or a lone point.
        const int whole = int(next() % 12), frac = int(next() % 12);
        std::string s = next() % 3 == 0 ? "-" : "";
        for (int k = 0; k < whole; ++k)
            s += char('0' + next() % 10);
        // Without fraction digits the point is still added about half the time, giving texts such
        // as "12.".
        if (frac || next() % 2) s += '.';
        for (int k = 0; k < frac; ++k)
            s += char('0' + next() % 10);
        fields.push_back(s);
        // Zero to eight decimals of a quotient of at most 16777215, so the text stays far below
        // the 64 bytes of the buffer.
        snprintf(buffer, sizeof buffer, "%.*f", int(next() % 9),
                 double(next()) / double(1 + next() % 100000));
        fields.push_back(buffer);
    }
    for (const std::string& field : fields)
    {
        // The comma makes an empty text count as one empty field; an empty line has no field at
        // all and the reads below would return false.
        const std::string line = field + ",";
        vn_FieldReader r;
        ASSERT_TRUE(r.SetText(line.c_str()));
        float f = 0;
        ASSERT_TRUE(r.ReadFloat(&f));
        double expected = strtod(field.c_str(), nullptr);
        // The reader clamps to the largest float instead of returning infinity, so the runtime's
        // result is clamped too: 1e400 is read as infinity and becomes 3.40282347e38. A NaN fails
        // both comparisons and stays NaN.
        if (expected > 3.40282347e38) expected = 3.40282347e38;
        if (expected < -3.40282347e38) expected = -3.40282347e38;
        const float want = float(expected);
        // Bytes are compared, not values, so -0 and 0 count as different and a NaN can match
        // itself.
        EXPECT_EQ(std::memcmp(&f, &want, sizeof f), 0)
            << "float field \"" << field << "\": " << f << " / " << want;
        // Setting the same line again moves the reader back to the first field.
        ASSERT_TRUE(r.SetText(line.c_str()));
        unsigned u = 0;
        ASSERT_TRUE(r.ReadUInt(&u));
        // strtoll saturates at the 64-bit limits and the cast keeps the low 32 bits:
        // 9223372036854775808 becomes 2^63 - 1 and then 4294967295.
        EXPECT_EQ(u, unsigned(uint64_t(strtoll(field.c_str(), nullptr, 10))))
            << "integer field \"" << field << "\"";
    }
}

TEST(FieldReader, FloatsIgnoreTheProcessLocale)
{
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because a later setlocale call may overwrite the string it returned
    // earlier.
    const std::string saved = old ? old : "C";
    // The second locale is tried only if the first is not installed. With neither, the decimal
    // sign would not be a comma and the test would prove nothing.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    vn_FieldReader r;
    r.SetText("2.5");
    float f = 0;
    EXPECT_TRUE(r.ReadFloat(&f));
    EXPECT_EQ(f, 2.5f);
    std::string line;
    qk_AppendFloatField(line, 2.5f, false);
    // The locale belongs to the whole process, so it is put back before the test ends; no fatal
    // check stands between the change and this line that could return early.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(line, "2.5");
}

TEST(FieldReader, Colors)
{
    vn_FieldReader r;
    // Eight fields make two full colors and an incomplete third. 300,300,300 is the random marker
    // as a whole.
    r.SetText("300,300,300,300,300,299,1,2");
    int c = 5;
    EXPECT_TRUE(r.ReadColor(&c));
    EXPECT_EQ(c, VN_RANDOM_INT);
    EXPECT_TRUE(r.ReadColor(&c));
    // One component other than 300 makes it an ordinary color, each part cut to a byte: 300 - 256
    // = 44 and 299 - 256 = 43, with the first part in the lowest byte.
    EXPECT_EQ(c, 44 + 256 * 44 + 65536 * 43);
    c = 5;
    EXPECT_FALSE(r.ReadColor(&c)); // two fields only
    // Unlike the plain number reads, a color with missing fields leaves the output as it was.
    EXPECT_EQ(c, 5);
}

TEST(FieldReader, PairsAndVectors)
{
    vn_FieldReader r;
    r.SetText("R,4,9");
    int a = 1, b = 1;
    EXPECT_TRUE(r.ReadIntPair(&a, &b));
    EXPECT_EQ(a, VN_RANDOM_INT);
    EXPECT_EQ(b, 4);
    // Only "9" is left: the first number is still stored, the missing second becomes 0, and the
    // result is false.
    EXPECT_FALSE(r.ReadIntPair(&a, &b));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 0);

    r.SetText("1.5,R,-2,4,5");
    D3DVECTOR v{9, 9, 9};
    EXPECT_TRUE(r.ReadVec3(&v));
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 0.0f); // no marker in vectors
    EXPECT_EQ(v.z, -2.0f);
    // Two fields for three components: x and y are stored and z is set to 0, replacing the -2 from
    // the read before.
    EXPECT_FALSE(r.ReadVec3(&v));
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(FieldReader, TextsStringsAndSeparator)
{
    vn_FieldReader r;
    r.SetText("name,a-long-field,,skip,x|y|z,end");
    // Room for four characters and the terminator, so "name" just fits and the next field is cut
    // to "a-lo". The rest of a cut field is consumed with it, and the following read starts at the
    // empty field.
    char small[5];
    EXPECT_TRUE(r.ReadText(small, sizeof small));
    EXPECT_STREQ(small, "name");
    EXPECT_TRUE(r.ReadText(small, sizeof small));
    EXPECT_STREQ(small, "a-lo"); // cut to the buffer
    char* owned = nullptr;
    qk_SetString(&owned, "kept");
    EXPECT_TRUE(r.ReadString(&owned)); // empty field leaves the slot
    EXPECT_STREQ(owned, "kept");
    EXPECT_TRUE(r.ReadText(nullptr, 0)); // skipped
    // A changed separator applies from the current position. With '|' the read ends after "x";
    // back on ',' the next one takes the remaining "y|z" as a single field.
    r.separator = '|';
    EXPECT_TRUE(r.ReadString(&owned));
    EXPECT_STREQ(owned, "x");
    r.separator = ',';
    EXPECT_TRUE(r.ReadString(&owned));
    EXPECT_STREQ(owned, "y|z");
    EXPECT_TRUE(r.ReadString(&owned));
    EXPECT_STREQ(owned, "end");
    EXPECT_FALSE(r.ReadString(&owned));
    qk_SetString(&owned, nullptr);

    // Longer than the limit, so the string read is cut to exactly VN_MAX_FIELD_TEXT characters.
    std::string huge(9000, 'q');
    r.SetText(huge.c_str());
    EXPECT_TRUE(r.ReadString(&owned));
    EXPECT_EQ(strlen(owned), VN_MAX_FIELD_TEXT);
    qk_SetString(&owned, nullptr);

    vn_FieldReader empty;
    int i = 3;
    EXPECT_FALSE(empty.ReadInt(&i));
    EXPECT_EQ(i, 0);
    // An empty text is accepted by SetText but holds no field, so the read after it still fails.
    EXPECT_TRUE(empty.SetText(""));
    EXPECT_FALSE(empty.ReadInt(&i));
}

TEST(FieldText, AppendTable)
{
    // Zero is written as an empty field, and so is a value as small as 1e-7, while -0 keeps its
    // sign as "-0". Eight digits are the most written plainly: 10000000 stays as it is and 1e8
    // switches to an exponent.
    const struct
    {
        float value;
        const char* text;
    } floats[] = {
        {2.5f, ",2.5"},     {1e8f, ",1e+08"}, {0.0f, ","},  {VN_RANDOM_FLOAT, ",R"},
        {-1.25f, ",-1.25"}, {3.0f, ",3"},     {1e-7f, ","}, {10000000.0f, ",10000000"},
        {0.1f, ",0.1"},     {-0.0f, ",-0"},
    };
    for (const auto& c : floats)
    {
        std::string line;
        qk_AppendFloatField(line, c.value, true);
        EXPECT_EQ(line, c.text) << c.value;
    }
    std::string line;
    qk_AppendIntField(line, 0, true);
    qk_AppendIntField(line, VN_RANDOM_INT, true);
    qk_AppendIntField(line, -7, true);
    qk_AppendIntField(line, 12, false);
    // The last argument decides whether a separator comes first: zero gives ",", the marker ",R"
    // and -7 ",-7", then 12 follows directly without one.
    EXPECT_EQ(line, ",,R,-712");
}

TEST(FieldText, BoundedBuffers)
{
    // "abc" plus ",123" is 7 characters, which with the terminator fills the 8 bytes exactly. Each
    // later append must be refused whole, leaving the text unchanged.
    char line[8] = "abc";
    EXPECT_TRUE(qk_AppendIntField(line, sizeof line, 123, true));
    EXPECT_STREQ(line, "abc,123");
    EXPECT_FALSE(qk_AppendIntField(line, sizeof line, 4, true));
    EXPECT_STREQ(line, "abc,123");
    EXPECT_FALSE(qk_AppendFloatField(line, sizeof line, 4.5f, true));
    EXPECT_FALSE(qk_AppendMatrixFields(line, sizeof line, nullptr));
    EXPECT_FALSE(qk_AppendMatrixFields(nullptr, 8, nullptr));
}

TEST(FieldText, MatricesRoundTrip)
{
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    // A negative zero must still count as identity, so the elements have to be compared by value
    // and not by their bytes.
    identity._12 = -0.0f;
    std::string line = "M";
    qk_AppendMatrixFields(line, &identity);
    EXPECT_EQ(line, "M,I");
    // A null matrix is written as the identity too.
    qk_AppendMatrixFields(line, nullptr);
    EXPECT_EQ(line, "M,I,I");

    D3DMATRIX m{};
    // Numbers the elements row by row as 0, 0.5, 1 up to 7.5. The first is zero and therefore
    // appears as an empty field in the text.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = float(i) * 0.5f;
    line = "M";
    qk_AppendMatrixFields(line, &m);
    EXPECT_EQ(line, "M,,0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6,6.5,7,7.5");
    line += ",I";

    vn_FieldReader r;
    r.SetText(line.c_str());
    // Skips the leading "M", so the matrix read starts at its first element.
    r.ReadText(nullptr, 0);
    D3DMATRIX back{};
    qk_ReadMatrixFields(&r, &back);
    EXPECT_EQ(memcmp(&back, &m, sizeof m), 0);
    D3DMATRIX id{};
    // The first read consumed 16 fields; here the single field "I" stands for a whole identity
    // matrix.
    qk_ReadMatrixFields(&r, &id);
    EXPECT_EQ(id._11, 1.0f);
    EXPECT_EQ(id._44, 1.0f);
    EXPECT_EQ(id._12, 0.0f);
    // Calls without a reader or without a target must simply return.
    qk_ReadMatrixFields(nullptr, &id);
    qk_ReadMatrixFields(&r, nullptr);
}
