// The seam slot: the default until a seam is installed, and the scoped installer putting back
// what was installed before it, nested or not, or keeping what is installed across code that
// installs its own.
#include <gtest/gtest.h>

#include "foundation/SeamSlot.h"

namespace
{
class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual int Answer() { return 0; }
};

class Fixed : public Greeter
{
public:
    explicit Fixed(int answer) : answer_(answer) {}
    int Answer() override { return answer_; }

private:
    int answer_;
};

VN_SEAM_ACCESSORS(Greeter, TheGreeter, SetGreeter)

TEST(SeamSlot, TheDefaultAnswersUntilASeamIsInstalledAndNullPutsItBack)
{
    EXPECT_EQ(TheGreeter().Answer(), 0);
    Fixed one(1);
    SetGreeter(&one);
    EXPECT_EQ(&TheGreeter(), &one);
    SetGreeter(nullptr);
    EXPECT_EQ(TheGreeter().Answer(), 0);
}

TEST(SeamSlot, ScopedInstallsPutBackTheSeamBeforeThemInReverseOrder)
{
    Greeter* const none = &TheGreeter();
    Fixed one(1), two(2);
    {
        vn_SeamInstall<Greeter> outer(TheGreeter, SetGreeter, &one);
        EXPECT_EQ(TheGreeter().Answer(), 1);
        {
            vn_SeamInstall<Greeter> inner(TheGreeter, SetGreeter, &two);
            EXPECT_EQ(TheGreeter().Answer(), 2);
            SetGreeter(nullptr); // a scope may take its seam out early: the restore still holds
        }
        EXPECT_EQ(&TheGreeter(), &one);
    }
    EXPECT_EQ(&TheGreeter(), none);
    // Kept without a seam: what is installed now comes back, whatever is installed meanwhile.
    SetGreeter(&two);
    {
        vn_SeamInstall<Greeter> kept(TheGreeter, SetGreeter);
        EXPECT_EQ(&TheGreeter(), &two);
        SetGreeter(&one);
    }
    EXPECT_EQ(&TheGreeter(), &two);
    SetGreeter(nullptr);
    // The default put back is the default itself, not an installed seam: installing over it and
    // taking that out again gives the default once more.
    SetGreeter(&one);
    SetGreeter(nullptr);
    EXPECT_EQ(&TheGreeter(), none);
}
} // namespace
