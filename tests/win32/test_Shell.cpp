// Parameter texts split into argument vectors, and programs started without a shell.
#include <gtest/gtest.h>

#include "win32/Shell.h"

// Splits parameter texts by table, then starts programs from argument vectors and checks their
// exit status. Blanks separate and quotes group, a doubled quote inside quotes stands for one, and
// shell characters such as ';' and '$' stay plain text.
TEST(Shell, SplitParameters)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* text;
        V args;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"two words\" x", {"two words", "x"}},
        {"say \"a \"\"quoted\"\" word\"", {"say", "a \"quoted\" word"}},
        {"\"\" empty", {"", "empty"}},
        {"; rm -rf / $(x) `y`", {";", "rm", "-rf", "/", "$(x)", "`y`"}},
        {"", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl_SplitParameters(c.text), c.args) << (c.text ? c.text : "(null)");
}

TEST(Shell, SpawnGivesTheExitStatus)
{
    // No program can exit with this value, so it can't pass for a result.
    int status = -5;
    ASSERT_TRUE(pl_Spawn({"sh", "-c", "exit 7"}, true, &status));
    EXPECT_EQ(status, 7);
    EXPECT_FALSE(pl_Spawn({"no-such-program-vantrel"}, true, &status));
    EXPECT_FALSE(pl_Spawn({}, true, &status));
}
