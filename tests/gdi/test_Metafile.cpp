// test_Metafile.cpp - metafiles cut short are still played as far as they go, and say so in the
// log; whole ones log nothing. Fixtures from tests/fixtures/metafiles (Python struct).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../images/FixtureFiles.h"
#include "gdi/Metafile.h"
#include "win32/Debug.h"

namespace
{
std::string g_logged;
void Capture(const char* line)
{
    g_logged += line;
    g_logged += '\n';
}

std::vector<uint8_t> Metafile(const char* name)
{
    return ReadFixture(std::string("../metafiles/") + name);
}
} // namespace

TEST(Metafile, CutShortFilesLogALine)
{
    struct Case
    {
        const char* file;
        bool enhanced;
    };
    const Case cases[] = {
        {"shapes.emf", true}, {"text_dib.emf", true}, {"rect.wmf", false}, {"text_dib.wmf", false}};
    pl_SetLogSink(Capture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> whole = Metafile(c.file);
        ASSERT_GT(whole.size(), 100u);
        // Cut inside a record, and just before the end record.
        for (size_t keep : {whole.size() / 2 + 2, whole.size() - (c.enhanced ? 20 : 6), whole.size()})
        {
            SCOPED_TRACE(keep);
            g_logged.clear();
            HENHMETAFILE mf = c.enhanced ? SetEnhMetaFileBits(UINT(keep), whole.data())
                                         : SetWinMetaFileBits(UINT(keep), whole.data(), nullptr, nullptr);
            ASSERT_NE(mf, nullptr);
            if (keep == whole.size())
                EXPECT_EQ(g_logged, "");
            else
                EXPECT_NE(g_logged.find("cut short"), std::string::npos) << g_logged;
            DeleteEnhMetaFile(mf);
        }
    }
    pl_SetLogSink(nullptr);
}
