// Definition files: keywords, versions, nested blocks, the compatibility rules, messages.
#include <string>
#include <vector>

#include <optional>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "foundation/SeamSlot.h"
#include "foundation/ReadContext.h"
#include "tests/imagemaker/MakerFixture.h"

namespace
{
// Feeds small definition texts to the library's reader and checks the images, items and parameter
// values that come out. The struct takes the place of the player seam and keeps the text of each
// message box, so a test can tell a silent read from a reported error. The fixture below installs
// it for the length of one test. Because the library and the list of boxes outlive a single read,
// tests that loop over cases empty the library first, and the list too where boxes are counted.
struct RecordingPlayer : vn_PlayerSeam
{
    std::vector<std::string> boxes;
    int MessageBox(HWND, const char*, const char* text, UINT) override
    {
        // A null text is stored as an empty string, because a std::string must not be built from a
        // null pointer.
        boxes.push_back(text ? text : "");
        return 1;
    }
};

class ImageFilesTest : public MakerTest
{
protected:
    void SetUp() override
    {
        MakerTest::SetUp();
        // The seam is handed the address of player, so player has to stay alive until install is
        // reset.
        install.emplace(qk_PlayerSeam, qk_SetPlayerSeam, &player);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the seam goes first, then whatever the base
        // fixture built.
        install.reset();
        MakerTest::TearDown();
    }
    // Declared before install on purpose: members are destroyed in reverse order, so the recorder
    // outlives the object that points at it.
    RecordingPlayer player;
    std::optional<vn_SeamInstall<vn_PlayerSeam>> install;
};

// An image line of version 17 and up: name, size, background, second colour, format, flag,
// stored values, stamp and render time.
std::string ImageLine(const std::string& name, int w = 16, int h = 8)
{
    // With the defaults, "Wall" gives a,Wall,16,8, then 1,2,3 for the background, 4,5,6 for the
    // second colour, format 21, flag 1, stored values 7 and 8, stamp 99 and render time 5. The
    // values differ from one another, so a field read from the wrong place shows up in the checks.
    return "a," + name + "," + std::to_string(w) + "," + std::to_string(h) + ",1,2,3,4,5,6,21,1,7,8,99,5\n";
}
} // namespace

TEST_F(ImageFilesTest, ImageLinesAndItems)
{
    int lines = 0;
    ASSERT_TRUE(Read("VER,120\n" + ImageLine("Wall") + "e,4,,1,10,20,30,50\nET\n", &lines));
    // The count covers each line of the text, the closing ET included: VER, a, e and ET make 4.
    EXPECT_EQ(lines, 4);
    vn_ProcImage* wall = library->FindItem("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->width, 16);
    EXPECT_EQ(wall->height, 8);
    // Colours keep red in the lowest byte, so 1,2,3 in the file becomes 0x030201.
    EXPECT_EQ(wall->background, 0x030201u);
    EXPECT_EQ(wall->secondColor, 0x060504u);
    EXPECT_EQ(wall->format, 21);
    EXPECT_EQ(wall->storedValue1, 7);
    EXPECT_EQ(wall->stamp, 99);
    ASSERT_EQ(wall->items.size(), 1u);
    EXPECT_EQ(wall->items[0]->operation->number, 4);
    // The three numbers 10,20,30 fill one colour parameter (0x0A, 0x14, 0x1E from the low byte
    // up), so the 50 after them belongs to parameter 1.
    EXPECT_EQ(wall->items[0]->params.GetItem(0)->value.color, 0x1E140Au);
    EXPECT_EQ(wall->items[0]->params.GetItem(1)->value.i, 50);
    EXPECT_TRUE(player.boxes.empty());
}

TEST_F(ImageFilesTest, VersionLimitsAndKeywords)
{
    // Each text puts a line between the image and its item, or changes the keywords, and the item
    // count tells whether reading went on. VER,139 and "Et" end the read, so the item is lost.
    // "EOF", a comment, an empty line and "Echo" are passed over. TEX does the work of a, and STK
    // that of e; lowercase "eof" followed by fields is also read as an item, hence 2.
    struct Case
    {
        const char* text;
        size_t items; // of image "A"
    } cases[] = {
        {"VER,138\na,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\ne,4,,1,1,1,1,100\n", 1},
        {"VER,138\na,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\nVER,139\ne,4,,1,1,1,1,100\n", 0},
        {"VER,138\na,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\nEOF\ne,4,,1,1,1,1,100\n", 1},
        {"VER,138\na,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\nEt\ne,4,,1,1,1,1,100\n", 0},
        {"VER,138\na,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\n;e,4,,1\n\nEcho\ne,4,,1,1,1,1,100\n", 1},
        {"VER,138\nTEX,A,8,8,0,0,0,0,0,0,21,1,0,0,1,0\nSTK,4,,1,1,1,1,100\neof,4,,1,1,1,1,100\n", 2},
    };
    for (const Case& c : cases)
    {
        // The cases share the name "A", and a name already in the library keeps its first
        // definition, so leftovers would spoil the next count.
        library->DeleteAllImages();
        Read(c.text);
        vn_ProcImage* a = library->FindItem("A");
        ASSERT_NE(a, nullptr) << c.text;
        EXPECT_EQ(a->items.size(), c.items) << c.text;
    }
}

TEST_F(ImageFilesTest, OldFilesNameOperationsByKey)
{
    // Before version 17 the operation field is a registration key: "12" is operation 136, "0" the
    // first separator (whose items draw nothing).
    Read("VER,16\na,Old,8,8,0,0,0,0,0,0,21,1,0,0,1,0\ne,12,,1\ne,0,,1\n");
    vn_ProcImage* old = library->FindItem("Old");
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->items.size(), 2u);
    EXPECT_EQ(old->items[0]->operation->number, 136);
    EXPECT_EQ(old->items[1]->operation->number, -1);
    EXPECT_TRUE(RenderIt(old));
}

TEST_F(ImageFilesTest, VersionZeroKeepsTheDefaultFormat)
{
    // This line has no format field: after the six colour numbers come flag 1, stored values 0 and
    // 0, stamp 1 and time 0. Reading a format here would shift the rest by one and leave the stamp
    // at 0, which is why the stamp is checked as well.
    Read("VER,0\na,Zero,8,8,0,0,0,0,0,0,1,0,0,1,0\n");
    ASSERT_NE(library->FindItem("Zero"), nullptr);
    EXPECT_EQ(library->FindItem("Zero")->format, 23);
    EXPECT_EQ(library->FindItem("Zero")->stamp, 1);
}

TEST_F(ImageFilesTest, FormatsTheCanvasCannotWriteBecomeR5G6B5)
{
    // Format 50 is replaced by 23 while the rest of the image is kept.
    Read("VER,120\na,Odd,8,8,0,0,0,0,0,0,50,1,0,0,1,0\n");
    EXPECT_EQ(library->FindItem("Odd")->format, 23);
}

TEST_F(ImageFilesTest, Messages)
{
    // Line numbers in the texts start at 1 and count the VER line, so a fault right after it is
    // reported on line (2). The wording differs by keyword: an orphan e speaks of the images file,
    // an orphan d of the textures file.
    struct Case
    {
        const char* text;
        const char* box;
    } cases[] = {
        {"VER,120\ne,4,,1\n", "Error in images file, line (2), e before a."},
        {"VER,120\nd\n", "Error in textures file, line (2), e before a."},
        {"VER,120\na,M,8,8,0,0,0,0,0,0,21,1,0,0,1,0\ne,53,,1\n",
         "Warning: Image Layer Item type not found (53)"},
    };
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        player.boxes.clear();
        Read(c.text);
        ASSERT_EQ(player.boxes.size(), 1u) << c.text;
        EXPECT_EQ(player.boxes[0], c.box);
    }
    // Several errors in one read: each is logged, one box is shown.
    player.boxes.clear();
    library->DeleteAllImages();
    Read("VER,120\ne,4,,1\ne,4,,1\nd\n");
    EXPECT_EQ(player.boxes.size(), 1u);
}

TEST_F(ImageFilesTest, NestedBlocksAndTheirClosingLines)
{
    // Operation 108 Replace Color Range: two colours, the nested "New Color", the opacity.
    const std::string head = "VER,120\n" + ImageLine("N") + "e,108,,1,1,2,3,4,5,6\ne,4,,1,9,9,9,100\nd\n";
    // The head is five lines long, so the closing line is number 6. The d ends the nested block,
    // and the closing line carries the outer item's remaining parameter.
    struct Case
    {
        const char* close;
        // True for keywords that only begin like a valid one. They raise a message, yet their
        // field is still read, so the parameter checks are the same for all four cases.
        bool message;
    } cases[] = {{"c,40\n", false}, {"SRT,40\n", false}, {"SRTX,40\n", true}, {"cc,40\n", true}};
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        player.boxes.clear();
        Read(head + c.close + "e,4,,1,1,1,1,100\n");
        vn_ProcImage* n = library->FindItem("N");
        ASSERT_NE(n, nullptr);
        // The nested e,4 must not be counted here: the outer image owns operation 108 and the e,4
        // that follows the closing line.
        ASSERT_EQ(n->items.size(), 2u) << c.close;
        vn_ImageLayerItem* item = n->items[0].get();
        EXPECT_EQ(item->params.GetItem(0)->value.color, 0x030201u);
        ASSERT_NE(item->params.GetItem(2)->image, nullptr);
        EXPECT_EQ(item->params.GetItem(2)->image->items.size(), 1u);
        EXPECT_EQ(item->params.GetItem(3)->value.i, 40) << c.close;
        EXPECT_EQ(player.boxes.size(), c.message ? 1u : 0u) << c.close;
        if (c.message)
        {
            EXPECT_EQ(player.boxes[0], "Error in textures file, line (6), missing c.");
        }
    }
}

TEST_F(ImageFilesTest, EndOfBufferInsideANestedBlock)
{
    // The text stops after the nested item, with neither d nor c. The outer item is still kept,
    // and the missing close is reported once.
    Read("VER,120\n" + ImageLine("Cut") + "e,108,,1,1,2,3,4,5,6\ne,4,,1,9,9,9,100\n");
    vn_ProcImage* cut = library->FindItem("Cut");
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->items.size(), 1u);
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_NE(player.boxes[0].find("missing c"), std::string::npos);
}

TEST_F(ImageFilesTest, DuplicateNamesLeaveTheFirstDefinition)
{
    // The second block asks for 64 by 64 under a name already taken, so the width must stay 16 and
    // its item must not be added to the first image.
    Read("VER,120\n" + ImageLine("Dup") + "e,4,,1,1,1,1,100\n" + ImageLine("Dup", 64, 64) +
         "e,4,,1,1,1,1,100\n");
    vn_ProcImage* dup = library->FindItem("Dup");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->width, 16);
    EXPECT_EQ(dup->items.size(), 1u);
    EXPECT_EQ(player.boxes.size(), 1u); // the second block's item has no image
}

TEST_F(ImageFilesTest, MergePrefix)
{
    vn_ReadContext context;
    context.merging = true;
    context.mergePrefix = "Part";
    // The buffers below hold no VER line, so the version has to come from the context.
    context.fileVersion = 120;
    int lines = 0;
    vn_FileBufferPtr b = Buffer(ImageLine("Wall"));
    library->ReadImagesFile(b.get(), nullptr, &lines, &context);
    EXPECT_NE(library->FindItem("Part-Wall"), nullptr);
    // A leading "~" turns the prefix off, and the image keeps its plain name.
    context.mergePrefix = "~Part";
    vn_FileBufferPtr b2 = Buffer(ImageLine("Wall"));
    library->ReadImagesFile(b2.get(), nullptr, &lines, &context);
    EXPECT_NE(library->FindItem("Wall"), nullptr);
}

TEST_F(ImageFilesTest, CompatibilityRules)
{
    // The fields follow "e,op,,1," on the item line. In version 32, "7,1,50" has no field for
    // parameter 1, which takes the 7. In version 56 the 9 is read but then replaced by 7, and from
    // 57 on it stays. In version 76 the missing wrap field makes 50 land at position 3, and in
    // version 108 the 30 at position 10 gives way to 255.
    struct Case
    {
        int version;
        int op;
        std::string fields;
        int position;
        int expected;
    } cases[] = {
        // Blur: parameter 1 is absent before 33 and copies parameter 0 before 57.
        {32, 69, "7,1,50", 1, 7},
        {56, 69, "7,9,1,50", 1, 7},
        {57, 69, "7,9,1,50", 1, 9},
        // Blur: parameter 2 (wrap) absent before 77 keeps its default (on).
        {76, 69, "7,9,50", 3, 50},
        // Bevel Edges: parameter 3 absent before 22.
        {21, 74, "5,6,1,40", 7, 40},
        // Fringe (14): parameter 10 becomes 255 before 109; its nested "Color" block comes first.
        {108, 14, "1\nd\nc,250,500,0,0,0,0,2,100,30", 10, 255},
        {109, 14, "1\nd\nc,250,500,0,0,0,0,2,100,30", 10, 30},
    };
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        Read("VER," + std::to_string(c.version) + "\n" + ImageLine("C") + "e," + std::to_string(c.op) +
             ",,1," + c.fields + "\n");
        vn_ProcImage* img = library->FindItem("C");
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->items.size(), 1u);
        EXPECT_EQ(img->items[0]->params.GetItem(c.position)->value.i, c.expected)
            << "version " << c.version << " op " << c.op;
    }
}

TEST_F(ImageFilesTest, BlocksNestedTooDeepAreSkipped)
{
    std::string text = "VER,120\n" + ImageLine("Deep");
    // Eight levels beyond the limit, so both the accepted and the skipped levels have closing
    // lines to match.
    const int depth = kMaxNesting + 8;
    for (int i = 0; i < depth; ++i)
        text += "e,108,,1,1,2,3,4,5,6\n";
    text += "e,4,,1,9,9,9,100\n";
    for (int i = 0; i < depth; ++i)
        text += "d\nc,40\n";
    text += "e,4,,1,1,1,1,100\n";
    Read(text);
    vn_ProcImage* deep = library->FindItem("Deep");
    ASSERT_NE(deep, nullptr);
    // Skipped blocks must still consume their own d and c lines. If the pairing slipped, the last
    // e,4 would end up in some nested image and the count would not be 2.
    EXPECT_EQ(deep->items.size(), 2u);
    EXPECT_EQ(player.boxes.size(), 1u);
}

TEST_F(ImageFilesTest, DamagedTextNeverCrashes)
{
    const char* texts[] = {
        "",
        "VER\n",
        "a\n",
        "a,,,,\n",
        "VER,200\n",
        "e\n",
        "VER,120\na,X,-5,99999999\ne,\ne,4\ne,4,,\n",
        "VER,120\na,Y,8,8\ne,108\n",
        "VER,16\na,Z,8,8\ne,notakey,,1\n",
        "VER,120\na,W,8,8\ne,99999999999999,,1\n",
    };
    for (const char* t : texts)
    {
        library->DeleteAllImages();
        // Damaged text still counts as a successful read; the false result is checked below with a
        // null buffer.
        EXPECT_TRUE(Read(t)) << t;
    }
    vn_ProcImage* x = nullptr;
    library->DeleteAllImages();
    Read("VER,120\na,X,-5,99999999\n");
    x = library->FindItem("X");
    ASSERT_NE(x, nullptr);
    // A negative width is not stored: -5 becomes 256.
    EXPECT_EQ(x->width, 256);
    int lines = 0;
    EXPECT_FALSE(library->ReadImagesFile(nullptr, nullptr, &lines));
}
