// SBCL as an independent oracle: tests/oracle/lisp_oracle.py writes random programs in the subset
// both dialects share and SBCL's answers; each program runs in a fresh interpreter here and its
// printed result must match (upper-cased, as Common Lisp prints).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include "script/LispEval.h"

namespace
{
bool HaveSbcl()
{
    return std::system("command -v sbcl >/dev/null 2>&1") == 0;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(LispOracle, RandomProgramsAgreeWithSbcl)
{
    if (!HaveSbcl()) GTEST_SKIP() << "sbcl is not installed";
    char folder[] = "/tmp/vn_lisporacleXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string command = std::string("python3 ") + VN_SOURCE_DIR +
                          "/tests/oracle/lisp_oracle.py --seed 19 " + "--count 400 --out " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(std::string(folder) + "/programs.txt");
    std::string line, program, expect;
    int compared = 0;
    while (std::getline(in, line))
    {
        if (line.rfind("=== ", 0) != 0) continue;
        std::getline(in, program);
        std::getline(in, line); // --- expect
        std::getline(in, expect);
        CLispEvaluator ev;
        vn_LispCell* r = ev.EvaluateString(program, "oracle");
        std::string printed = "<none>";
        if (r)
        {
            printed.clear();
            ev.PrintCell(r, printed, true);
        }
        EXPECT_EQ(Upper(printed), expect) << program;
        ++compared;
    }
    EXPECT_GT(compared, 350);
    std::system((std::string("rm -rf ") + folder).c_str());
}
