// The line scrambler: the stored coding, the carried key position and round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "foundation/LineScrambler.h"

namespace
{
const char kKey[] = "QZNXUPSYRTOV[]_`";

// The stored coding written out step by step, independently of the encoder: run coding when the
// text holds none of " ; ( ), then the key added from the start position.
std::string Reference(std::string text, int start, int* end)
{
    if (text.find_first_of("\";()") == std::string::npos)
    {
        for (size_t i = 0; i + 2 < text.size(); ++i)
            if (text[i] == ',' && text[i + 1] == ',' && text[i + 2] == ',')
            {
                size_t n = 0;
                while (n < 50 && i + n < text.size() && text[i + n] == ',')
                    ++n;
                text.replace(i, n, std::string("^") + char('A' + n));
                ++i;
            }
    }
    std::string out(1, char(0x7F + start));
    int pos = start;
    const size_t lf = text.find('\n');
    const bool lineEnd = lf != std::string::npos;
    if (lineEnd)
        text.erase(lf);
    else
        text.push_back('\0'); // the terminating zero is coded as one more character
    for (const char c : text)
    {
        if (c == ',')
        {
            out += '`';
            pos = pos > 0 ? pos - 1 : 0;
        }
        else
        {
            out += char(uint8_t(c) + uint8_t(pos < 16 ? kKey[pos] : 0));
            if (pos >= 16) pos = 0;
        }
        ++pos;
    }
    if (lineEnd)
        out += '\x0c';
    else
        out.back() = '\x0c';
    *end = pos;
    return out;
}

std::string Decoded(const std::string& coded)
{
    // As the readers see it: without the terminator.
    return vn_DecodeLineText(coded.substr(0, coded.size() - 1));
}
} // namespace

TEST(LineScrambler, ExactBytesAndKeyPosition)
{
    vn_SetScramblerKeyPosition(0);
    const std::string coded = vn_EncodeLineText("ab");
    EXPECT_EQ(coded, std::string("\x7f") + char('a' + 'Q') + char('b' + 'Z') + "\x0c");
    EXPECT_EQ(vn_GetScramblerKeyPosition(), 3); // the terminating zero is a step too

    // Position 16 adds nothing and wraps to 1.
    vn_SetScramblerKeyPosition(16);
    EXPECT_EQ(vn_EncodeLineText("xy"), std::string("\x8f") + "x" + char('y' + 'Z') + "\x0c");
    EXPECT_EQ(vn_GetScramblerKeyPosition(), 3);

    // A comma steps back once and forward once.
    vn_SetScramblerKeyPosition(5);
    EXPECT_EQ(vn_EncodeLineText(","), "\x84`\x0c");
    EXPECT_EQ(vn_GetScramblerKeyPosition(), 6);

    // A line end ends the line and takes no step.
    vn_SetScramblerKeyPosition(0);
    EXPECT_EQ(vn_EncodeLineText("a\nrest"), std::string("\x7f") + char('a' + 'Q') + "\x0c");
    EXPECT_EQ(vn_GetScramblerKeyPosition(), 1);
}

TEST(LineScrambler, CommaRuns)
{
    const struct
    {
        const char* text;
        int backquotes;
        size_t length; // coded bytes with start byte and terminator
    } cases[] = {
        {"a,,,b", 0, 1 + 4 + 1},   // "^D"
        {"a,,b", 2, 1 + 4 + 1},    // two commas stay commas
        {"(a,,,b)", 3, 1 + 7 + 1}, // no run coding beside a parenthesis
        {"x;,,,,", 4, 1 + 6 + 1},
    };
    for (const auto& c : cases)
    {
        vn_SetScramblerKeyPosition(0);
        const std::string coded = vn_EncodeLineText(c.text);
        EXPECT_EQ(int(std::count(coded.begin(), coded.end(), '`')), c.backquotes) << c.text;
        EXPECT_EQ(coded.size(), c.length) << c.text;
        EXPECT_EQ(Decoded(coded), c.text);
    }
    vn_SetScramblerKeyPosition(0);
    const std::string three = vn_EncodeLineText("a,,,b");
    EXPECT_EQ(uint8_t(three[2]), uint8_t('^' + 'Z'));
    EXPECT_EQ(uint8_t(three[3]), uint8_t('D' + 'N'));
}

TEST(LineScrambler, InPlaceRefusalsAndCapacity)
{
    char high[] = "\x80text";
    EXPECT_FALSE(EncodeLine(high, sizeof high));
    EXPECT_FALSE(EncodeLine(nullptr, 10));
    char small[6] = "abcd"; // needs 4 + 3 bytes
    const int before = vn_GetScramblerKeyPosition();
    EXPECT_FALSE(EncodeLine(small, sizeof small));
    EXPECT_STREQ(small, "abcd");
    EXPECT_EQ(vn_GetScramblerKeyPosition(), before); // a refused line takes no key steps
    char fits[7] = "abcd";
    EXPECT_TRUE(EncodeLine(fits, sizeof fits));
    fits[strlen(fits) - 1] = '\0'; // as the reader hands it over
    EXPECT_TRUE(DecodeLine(fits, sizeof fits));
    EXPECT_STREQ(fits, "abcd");

    char plain[] = "plain";
    EXPECT_FALSE(DecodeLine(plain, sizeof plain));
    char empty[] = "";
    EXPECT_FALSE(DecodeLine(empty, sizeof empty));
    EXPECT_FALSE(DecodeLine(nullptr, 4));
}

TEST(LineScrambler, ExpansionIsCutAtCapacity)
{
    vn_SetScramblerKeyPosition(0);
    std::string coded = vn_EncodeLineText(std::string(50, ',') + std::string(50, ','));
    coded.pop_back();
    char line[16];
    memset(line, 'x', sizeof line);
    memcpy(line, coded.c_str(), coded.size() + 1);
    EXPECT_TRUE(DecodeLine(line, sizeof line));
    EXPECT_EQ(std::string(line), std::string(15, ','));
}

TEST(LineScrambler, CaretFollowedByLetterRoundTrips)
{
    const char* texts[] = {"a^Db",   "^Hello", ",^x", "^",  "a^",         "x^^y",   "(^D)",
                           ",(^D),", "^,,,,",  "^A",  "^@", "path^s,,,q", "\"^Z\"", "^;"};
    for (const char* text : texts)
        for (int start = 0; start <= 16; ++start)
        {
            vn_SetScramblerKeyPosition(start);
            EXPECT_EQ(Decoded(vn_EncodeLineText(text)), text) << text << " from " << start;
        }
}

TEST(LineScrambler, RandomTextsRoundTripAndKeepTheStoredCoding)
{
    std::mt19937 rng(20240611);
    const std::string plainChars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_=+*/\\\t";
    const std::string specials = "\";()";
    int compared = 0;
    for (int round = 0; round < 6000; ++round)
    {
        const bool withSpecials = round % 2;
        const bool withCarets = round % 3 == 0;
        const bool withBackquotes = round % 5 == 0;
        std::string text;
        const int pieces = 1 + int(rng() % 8);
        for (int p = 0; p < pieces; ++p)
        {
            const int choice = int(rng() % 6);
            if (choice == 0)
                text.append(1 + rng() % 60, ','); // comma runs 1..60
            else if (choice == 1 && withSpecials)
                text += specials[rng() % specials.size()];
            else if (choice == 2 && withCarets)
                text += std::string("^") + char("ABDLZ[`aswz@"[rng() % 12]);
            else if (choice == 3 && withBackquotes)
                text += '`';
            else
                for (int n = int(rng() % 12); n > 0; --n)
                    text += plainChars[rng() % plainChars.size()];
        }
        const int start = int(rng() % 17);
        vn_SetScramblerKeyPosition(start);
        const std::string coded = vn_EncodeLineText(text);
        ASSERT_EQ(Decoded(coded), text) << "text [" << text << "] from " << start;

        // Without a '^', the stored coding is kept wherever it reads back.
        if (text.find('^') == std::string::npos)
        {
            int refEnd = 0;
            const std::string reference = Reference(text, start, &refEnd);
            if (Decoded(reference) == text)
            {
                ++compared;
                EXPECT_EQ(coded, reference) << text;
                EXPECT_EQ(vn_GetScramblerKeyPosition(), refEnd) << text;
            }
            else
                // The stored coding fails only on a backquote at key position 16 or on a run of
                // 31 commas whose code letter is the backquote.
                EXPECT_TRUE(text.find('`') != std::string::npos ||
                            text.find(std::string(31, ',')) != std::string::npos)
                    << text;
        }
    }
    EXPECT_GT(compared, 2000);
}

TEST(LineScrambler, CodePageLettersAndTabsRoundTrip)
{
    std::string text = "\t";
    for (int c = 0xC0; c <= 0xFF; ++c)
        text += char(c);
    text = "x" + text + ",,,\t,";
    for (int start = 0; start <= 16; ++start)
    {
        vn_SetScramblerKeyPosition(start);
        const std::string coded = vn_EncodeLineText(text);
        int refEnd = 0;
        EXPECT_EQ(coded, Reference(text, start, &refEnd)) << start;
        EXPECT_EQ(Decoded(coded), text);
    }
}
