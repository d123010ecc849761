// The registered kinds against foundation/Kinds.h: every code, display name and parameter count
// that the header's enums and comments give.
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/KindRegistry.h"

namespace
{
// Parses the kind enums out of the header's source text and compares them with the registry, so
// that the documented codes, names, flags and parameter counts can't drift from the registered
// ones. ReadHeader turns one enum prefix into a list, and Compare walks that list beside one kind
// family.
struct HeaderKind
{
    std::string enumName;
    int code = 0;
    std::string name;
    uint32_t flags = 0;
    int params = 0;
};

// The enumerators of one prefix with their comments: `VN_OBJ_X = 3, // "Name", 8 parameters`
// (alterations and behaviours: `"Name", flags 12, 8 parameters`); clang-format may break a long
// one over two lines, so all white space counts as one blank.
std::vector<HeaderKind> ReadHeader(const std::string& prefix)
{
    // If the file can't be opened the text stays empty, no kinds are found, and the count check in
    // Compare fails.
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/SourceCode/foundation/Kinds.h");
    std::string text;
    for (char c; in.get(c);)
    {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        // A blank is added only after a non-blank, so a line break plus indentation becomes one
        // space and the patterns below fit broken lines too.
        if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : c;
    }
    std::vector<HeaderKind> kinds;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
    {
        HeaderKind k;
        size_t p = at;
        while (p < text.size() && (isalnum((unsigned char)text[p]) || text[p] == '_'))
            k.enumName += text[p++];
        char name[128] = {};
        unsigned flags = 0;
        int consumed = 0;
        const char* rest = text.c_str() + p;
        // %n is not counted in the result, so consumed must be tested as well: it stays 0 unless
        // the closing quote and comma matched. Other mentions of the prefix are skipped here.
        if (sscanf(rest, " = %d, // \"%127[^\"]\", %n", &k.code, name, &consumed) < 2 || !consumed) continue;
        rest += consumed;
        consumed = 0;
        // Object kinds have no flags part; the match then fails, rest stays where it is and flags
        // stays 0.
        if (sscanf(rest, "flags %u, %n", &flags, &consumed) == 1 && consumed) rest += consumed;
        if (sscanf(rest, "%d parameter", &k.params) != 1) continue;
        k.name = name;
        k.flags = flags;
        kinds.push_back(k);
    }
    return kinds;
}

void Compare(vn_KindFamily family, const char* prefix, int count)
{
    const auto registry = qk_AcquireKindRegistry();
    const std::vector<HeaderKind> header = ReadHeader(prefix);
    // Checked first, since a skipped or extra enumerator would shift all later positions. A failed
    // ASSERT leaves only this function.
    ASSERT_EQ(int(header.size()), count) << prefix;
    ASSERT_EQ(registry->KindCount(family), count);
    for (size_t i = 0; i < header.size(); ++i)
    {
        const HeaderKind& h = header[i];
        // Codes must run from 0 without gaps, in header order.
        EXPECT_EQ(h.code, int(i)) << h.enumName;
        const vn_KindDef* kind = registry->Kind(family, h.code);
        ASSERT_NE(kind, nullptr) << h.enumName;
        EXPECT_EQ(kind->kind, h.code) << h.enumName;
        EXPECT_EQ(std::string(kind->name), h.name) << h.enumName;
        EXPECT_EQ(kind->flags, h.flags) << h.enumName;
        EXPECT_EQ(kind->ParamCount(), h.params) << h.enumName;
    }
}
} // namespace

TEST(KindNames, ObjectKindsMatchTheHeader)
{
    Compare(vn_KindFamily::Object, "VN_OBJ_", VN_OBJECT_KIND_COUNT);
}

TEST(KindNames, AlterationKindsMatchTheHeader)
{
    Compare(vn_KindFamily::Alteration, "VN_ALT_", VN_ALTERATION_KIND_COUNT);
}

TEST(KindNames, BehaviourKindsMatchTheHeader)
{
    // Behaviours are registered under the family called Animation.
    Compare(vn_KindFamily::Animation, "VN_BEH_", VN_BEHAVIOUR_KIND_COUNT);
}
