// Definition files written by a plain-Python writer (tests/oracle/imagedef_oracle.py) from the
// parameter table, read back value by value.
#include <sstream>

#include "tests/foundation/test_EvaluatorOracle.h"
#include "tests/imagemaker/MakerFixture.h"

using ImageFilesOracleTest = MakerTest;

TEST_F(ImageFilesOracleTest, RandomDefinitionsReadBackValueByValue)
{
    int checked = 0;
    for (int seed = 1; seed <= 6; ++seed)
    {
        const std::vector<std::string> lines =
            vn_RunOracle("imagedef_oracle.py " + std::to_string(seed) + " 12");
        ASSERT_FALSE(lines.empty()) << "the oracle did not run";
        std::string text;
        size_t i = 0;
        // On leaving the loop, i stands on the separator. The next loop starts with ++i to step
        // over it, and runs zero times if there was no separator.
        for (; i < lines.size() && lines[i] != "----"; ++i)
            text += lines[i] + "\n";
        library->DeleteAllImages();
        ASSERT_TRUE(Read(text));
        for (++i; i < lines.size(); ++i)
        {
            std::istringstream in(lines[i]);
            std::string tag, name;
            in >> tag >> name;
            vn_ProcImage* img = library->FindItem(name.c_str());
            ASSERT_NE(img, nullptr) << lines[i];
            if (tag == "I")
            {
                int w = 0, h = 0;
                in >> w >> h;
                EXPECT_EQ(img->width, w);
                EXPECT_EQ(img->height, h);
                continue;
            }
            int item = 0;
            in >> item;
            // The cast also catches a negative index, which turns into a huge unsigned number and
            // fails the comparison.
            ASSERT_LT(size_t(item), img->items.size()) << lines[i];
            vn_ImageLayerItem* it = img->items[size_t(item)].get();
            if (tag == "O")
            {
                int op = 0;
                in >> op;
                EXPECT_EQ(it->operation->number, op) << lines[i];
                continue;
            }
            int position = 0;
            std::string kind;
            in >> position >> kind;
            const vn_Param* v = it->params.GetItem(position);
            ASSERT_NE(v, nullptr) << lines[i];
            if (kind == "i")
            {
                // Read as 64 bits so that a number outside the int range is compared as written.
                int64_t expected = 0;
                in >> expected;
                EXPECT_EQ(int64_t(v->value.i), expected) << lines[i];
            }
            else if (kind == "f")
            {
                double expected = 0;
                in >> expected;
                EXPECT_NEAR(v->value.f, expected, 1e-3) << lines[i];
            }
            else if (kind == "b")
            {
                int expected = 0;
                in >> expected;
                // Compared as 0 or 1, so a stored nonzero value other than 1 still counts as true.
                EXPECT_EQ(int(v->value.b != 0), expected) << lines[i];
            }
            else
            {
                int x = 0, y = 0;
                in >> x >> y;
                // The remaining kinds carry two numbers, the first kept in value.i and the second
                // beside it in second.
                EXPECT_EQ(v->value.i, x) << lines[i];
                EXPECT_EQ(v->second, y) << lines[i];
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}
