// Scene file reader: line rules, keywords, Lisp blocks, children and references, user variables,
// key tracks, entry lists and the stored mesh records in text and binary form.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "scene/SceneReader.h"
#include "scene/TextureMapping.h"
#include "tests/scene/ReaderFixture.h"
#include "win32/Bytes.h"

using scenetest::ReaderTest;

namespace
{
// A binary block record: the line with its byte count, then the bytes.
std::string BlockRecord(const std::string& keyword, const std::string& fields,
                        const std::vector<uint8_t>& bytes)
{
    // The byte count goes in right after the keyword, so fields must be empty or begin with a
    // comma. BlockRecord("CkE", ",1", {7}) gives the line "CkE,1,1", then the single byte 7.
    // Nothing is added after the bytes: the next record has to start directly behind them.
    std::string text = keyword + "," + std::to_string(bytes.size()) + fields + "\n";
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text;
}
} // namespace

TEST_F(ReaderTest, LineRulesKeepCommentsBlanksAndCaseApart)
{
    // Of the five lines that look like an H record only two count. A semicolon makes a comment, a
    // leading blank or a small h is not the keyword, and \x0c ends a line just as \r\n and \n do.
    // The character after \x0c must not be a hex digit, or the compiler would take it into the
    // escape.
    ASSERT_TRUE(Read("VER,138\r\n;H,12,Hidden\n H,12,Blank\nh,12,Small\nH,12,Real\x0cH,12,AfterFormFeed\n"));
    EXPECT_EQ(scene->Objects().size(), 2u);
    EXPECT_NE(Object("Real"), nullptr);
    EXPECT_NE(Object("AfterFormFeed"), nullptr);
    EXPECT_EQ(Object("Hidden"), nullptr);
    EXPECT_EQ(Object("Blank"), nullptr);
    EXPECT_EQ(Object("Small"), nullptr);
}

TEST_F(ReaderTest, ZeroByteEndsTheFile)
{
    // The zero byte is appended as a single char because a plain string literal would be cut off
    // at it.
    std::string text = "H,12,First\n";
    text += '\0';
    text += "H,12,Second\n";
    ASSERT_TRUE(Read(text));
    EXPECT_NE(Object("First"), nullptr);
    EXPECT_EQ(Object("Second"), nullptr);
}

TEST_F(ReaderTest, NewerVersionStopsWithMessageAndQuit)
{
    // 138 is the newest version the reader accepts. At 139 it stops before the H line but still
    // returns true: a file that is too new is reported by the message and the quit request, not as
    // a failed read.
    ASSERT_TRUE(Read("VER,139\nH,12,Late\n"));
    EXPECT_EQ(Object("Late"), nullptr);
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_NE(player.boxes[0].find("This user file is newer than your current viewer."), std::string::npos);
    EXPECT_EQ(player.quitRequests, 1);

    ASSERT_TRUE(Read("VER,138\nH,12,Current\n"));
    EXPECT_NE(Object("Current"), nullptr);
    // The one message is still that of the first read, so version 138 added none.
    EXPECT_EQ(player.boxes.size(), 1u);
}

TEST_F(ReaderTest, LispBlocksGoToSceneEventsAndObjectHandlers)
{
    // SceneBegin fills event slot 40 and the bare number 45 fills slot 45, while Y,36 below an
    // object goes to that object's handler. LISPSTART and Y open a block alike, and LISPEND and Z
    // both close one.
    ASSERT_TRUE(Read("LISPSTART,SceneBegin\n(print 1)\n(print 2)\nLISPEND\n"
                     "H,12,Picker\nY,36\n(pick)\nZ\n"
                     "LISPSTART,ScenePaint\nH,12,Painted\nLISPEND\n"
                     "LISPSTART,45\n(timer)\nzap\nH,12,After\n"));
    EXPECT_EQ(Code(player.events[40]), "(print 1)\n(print 2)\n");
    ASSERT_NE(Object("Picker"), nullptr);
    EXPECT_EQ(Code(Object("Picker")->onPick), "(pick)\n");
    // A ScenePaint block has no destination: its lines are ordinary lines.
    EXPECT_NE(Object("Painted"), nullptr);
    EXPECT_EQ(player.events[43], nullptr);
    // A line beginning with z ends the block and is lost; the next record is read.
    EXPECT_EQ(Code(player.events[45]), "(timer)\n");
    EXPECT_NE(Object("After"), nullptr);
    EXPECT_TRUE(scene->hasSceneLisp);
}

TEST_F(ReaderTest, OverflowingEventNumberHasNoDestination)
{
    // The number does not fit in 32 bits. It must not wrap round to some valid slot, so the block
    // is left without a destination and the H line inside it is read as an ordinary record, as
    // with ScenePaint above.
    ASSERT_TRUE(Read("LISPSTART,99999999999\nH,12,Kept\nLISPEND\n"));
    EXPECT_NE(Object("Kept"), nullptr);
}

TEST_F(ReaderTest, MergingSkipsSceneEventsAndAppendsObjectHandlers)
{
    vn_LoadRequest merge;
    merge.merge = true;
    // With merge set, the scene keeps its own state: SCENE,2 leaves the current view at 0 and the
    // SceneBegin block leaves slot 40 empty. Object handlers are still read, and the two Y,36
    // blocks of one object are joined in file order; the second does not replace the first.
    ASSERT_TRUE(Read("SCENE,2\nLISPSTART,SceneBegin\n(begin)\nLISPEND\nH,12,Obj\nY,36\n(a)\nLISPEND\nY,36\n("
                     "b)\nLISPEND\n",
                     nullptr, &merge));
    EXPECT_EQ(player.events[40], nullptr);
    EXPECT_EQ(scene->currentView, 0);
    EXPECT_EQ(Code(Object("Obj")->onPick), "(a)\n(b)\n");
}

TEST_F(ReaderTest, ChildrenNestAndEndAtTheFileEnd)
{
    // T opens the child list of the object just read and U closes the innermost open list. After
    // the first U the list of Top is current again, so Second becomes a sibling of Child. The last
    // T has no U, and the end of the text closes it without making the read fail.
    ASSERT_TRUE(
        Read("H,12,Top\nT\nH,12,Child\nT\nH,12,Grandchild\nU\nH,12,Second\nU\nH,12,Next\nT\nH,12,Open\n"));
    vn_Object* top = Object("Top");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->children.size(), 2u);
    EXPECT_EQ(top->children[0]->name, "Child");
    EXPECT_EQ(top->children[0]->children.size(), 1u);
    EXPECT_EQ(top->children[1]->name, "Second");
    ASSERT_NE(Object("Next"), nullptr);
    EXPECT_EQ(Object("Next")->children.size(), 1u);
    EXPECT_EQ(scene->Objects().size(), 2u);
}

TEST_F(ReaderTest, NestingDeeperThanTheLimitEndsTheRead)
{
    std::string text = "H,12,Root\n";
    // No U is ever written, so each T goes one level deeper, until the text is 20 levels past the
    // limit.
    for (int i = 0; i < kMaxChildNesting + 20; ++i)
        text += "T\nH,12,Level" + std::to_string(i) + "\n";
    EXPECT_FALSE(Read(text));
    int depth = 0;
    // This counts the links below Root, not Root itself. Read returned false, yet the levels up to
    // the limit stay in the scene.
    for (vn_Object* o = Object("Root"); o && !o->children.empty(); o = o->children[0])
        ++depth;
    EXPECT_EQ(depth, kMaxChildNesting);
}

TEST_F(ReaderTest, ReferencesResolveOnlyAtTemplatePositions)
{
    // Reading only notes the references: one under Ref and two under Group make the three pending
    // entries. They are linked when ResolveReferences is called, so a test that looks at children
    // has to call it first.
    ASSERT_TRUE(Read("H,0,Source\nH,20,Ref\nT\nV,Source\nU\nH,12,Group\nT\nV,Source\nV,Missing\nU\n"));
    ASSERT_EQ(scene->pendingReferences.size(), 3u);
    scene->ResolveReferences();
    vn_Object* ref = Object("Ref");
    ASSERT_EQ(ref->children.size(), 1u);
    // The position holds the Source object itself, not a copy, so the same object is reachable
    // both from the top level and through Ref.
    EXPECT_EQ(ref->children[0], Object("Source"));
    // A Group has no template positions: its placeholders are dropped, the positions stay empty.
    vn_Object* group = Object("Group");
    ASSERT_EQ(group->children.size(), 2u);
    EXPECT_EQ(group->children[0], nullptr);
    EXPECT_EQ(group->children[1], nullptr);
    // The list is emptied even though Missing names no object, so a name that failed is not kept
    // for another try.
    EXPECT_TRUE(scene->pendingReferences.empty());
}

TEST_F(ReaderTest, ReferenceToItsOwnHolderStaysEmpty)
{
    // Linking Loop under itself would make a cycle, and a walk down the children would never end.
    // The position stays in the list as null, so its size is still 1.
    ASSERT_TRUE(Read("H,20,Loop\nT\nV,Loop\nU\n"));
    scene->ResolveReferences();
    vn_Object* loop = Object("Loop");
    ASSERT_EQ(loop->children.size(), 1u);
    EXPECT_EQ(loop->children[0], nullptr);
}

TEST_F(ReaderTest, VariablesMatricesAndEntryLists)
{
    // The value of s runs to the end of the line, commas included, and a name without a value
    // makes no variable. X stops at its first empty field, so 1,2,,3 gives only 1 and 2. The u
    // record multiplies by 5,000,000: 0.5 becomes 2500000, -1 becomes -5000000, and 1e30 is held
    // at INT32_MAX. R stores the random marker. All three lines add to the one list of the J
    // record before them.
    ASSERT_TRUE(Read("VER,138\nH,12,Obj\ns,Greeting,hello, world\ns,NoValue\nx,I\n"
                     "z,1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1\n"
                     "J,53\nX,1,2,,3\nu,0.5,-1,1e30\nX,R\n"));
    vn_Object* obj = Object("Obj");
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(obj->GetVariableText("Greeting"), "hello, world");
    EXPECT_EQ(obj->FindVariable("NoValue"), nullptr);
    ASSERT_TRUE(obj->storedPoseMatrix);
    EXPECT_EQ(obj->storedPoseMatrix->_11, 1.0f);
    ASSERT_TRUE(obj->offsetMatrix);
    // The sixteen numbers of z fill the matrix row by row, so 5,6,7 land in _41, _42 and _43.
    EXPECT_EQ(obj->offsetMatrix->_42, 6.0f);
    ASSERT_EQ(obj->alterations.size(), 1u);
    const auto& entries = *obj->alterations[0]->entries;
    EXPECT_EQ(entries, (std::vector<int32_t>{1, 2, 2500000, -5000000, INT32_MAX, VN_RANDOM_INT}));
}

TEST_F(ReaderTest, AlterationAndBehaviourLinesKeepTheirRest)
{
    // For kind 1 the ~ is replaced by Bend, which turns ~Left into BendLeft. The fields after the
    // name are kept as unparsed text, with the file version next to them so that version rules can
    // still be applied when the text is taken apart.
    ASSERT_TRUE(Read("VER,20\nH,12,Obj\nJ,1,~Left,1,2.5,x\nW,0,07,1,2\n"));
    vn_Object* obj = Object("Obj");
    ASSERT_EQ(obj->alterations.size(), 1u);
    const vn_Alteration& alteration = *obj->alterations[0];
    EXPECT_EQ(alteration.kind, 1);
    EXPECT_EQ(alteration.name, "BendLeft");
    ASSERT_TRUE(alteration.record);
    EXPECT_EQ(alteration.record->text, "1,2.5,x");
    EXPECT_EQ(alteration.record->fileVersion, 20);
    ASSERT_EQ(obj->animations.size(), 1u);
    EXPECT_EQ(obj->animations[0]->record->text, "1,2");
    EXPECT_NE(obj->animations[0]->name.find("07"), std::string::npos);
}

TEST_F(ReaderTest, KeyTracksReadExactlyTheirLines)
{
    // The first four numbers of v are the counts of position, rotation, scale and matrix keys,
    // here 2,1,1,1, and the sixteen after them are the offset matrix. Exactly five lines belong to
    // the record, the empty one included. Skipping the empty line would make the reader take
    // H,12,After as the last key.
    ASSERT_TRUE(Read("H,12,Obj\nW,0\nv,2,1,1,1,1,0,0,0,0,1,0,0,0,0,1,0,9,8,7,1\n0,1,2,3\n\n"
                     "1,0,0,0,1\n2,3,3,3\n4,I\nH,12,After\n"));
    vn_Object* obj = Object("Obj");
    ASSERT_NE(obj, nullptr);
    const vn_TransformKeys& keys = *obj->animations[0]->keys;
    ASSERT_EQ(keys.positions.size(), 2u);
    EXPECT_EQ(keys.positions[0].z, 3.0f);
    EXPECT_EQ(keys.positions[1].time, 0.0f); // an empty line is a key of zeros
    EXPECT_EQ(keys.rotations[0].w, 1.0f);
    EXPECT_EQ(keys.scales[0].x, 3.0f);
    EXPECT_EQ(keys.matrices[0].time, 4.0f);
    EXPECT_EQ(obj->offsetMatrix->_41, 9.0f);
    EXPECT_NE(Object("After"), nullptr);
}

TEST_F(ReaderTest, TextMeshRecords)
{
    // M announces one face and three vertices, and its vertex lines follow it. O and P carry no
    // count: O takes three index lines for each face, P one normal for each vertex. Q names the
    // set first and then its count. M therefore has to come before O and P.
    ASSERT_TRUE(Read("H,7,Mesh\nM,1,3,0\n0,0,0\n1,0,0\n0,1,0\nO\n0\n1\n2\nP\n0,0,1\n0,0,1\n0,0,1\n"
                     "Q,1,3\n0,0,0,0\n1,0,0,0\n0,1,0,0\nS,3\n255,0,0\n0,300,0\n0,0,-5\nt,1\n4\n"));
    vn_Object* mesh = Object("Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sourceFaceCount, 1u);
    EXPECT_EQ(mesh->sourceVertexCount, 3u);
    EXPECT_EQ(mesh->sourceFaces, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->sourceNormals.size(), 3u);
    EXPECT_EQ(mesh->sourceTexCoords[1].size(), 3u);
    EXPECT_EQ(mesh->sourceTexCoords[1][1].x, 1.0f);
    // Components are cut to 0..255.
    EXPECT_EQ(mesh->sourceDiffuse, (std::vector<D3DCOLOR>{0xFFFF0000, 0xFF00FF00, 0xFF000000}));
    EXPECT_EQ(mesh->sourceFaceAttributes, (std::vector<uint32_t>{4}));
}

TEST_F(ReaderTest, BinaryBlocksDecodeQuantisedValuesAndIndexWidths)
{
    std::vector<uint8_t> positions;
    // Three vertices of three 16-bit values make 18 bytes. The second vertex is 65535,0,32768,
    // which tests the top of the range in x and a value near the middle in z.
    for (uint16_t q : {0, 0, 0, 65535, 0, 32768, 0, 65535, 1})
        pl_AppendLe16(positions, q);
    // After the byte count come one face, three vertices, the offsets -1,0,2 and the ranges 2,4,8.
    // A stored value q becomes offset plus range times q/65535, so the second vertex gets x = -1 +
    // 2 = 1.
    std::string text = "H,7,Mesh\n" + BlockRecord("CkA", ",1,3,-1,0,2,2,4,8", positions);
    // The last field is the largest index in the block. It is 2 here, so each index takes one
    // byte.
    text += BlockRecord("CkD", ",0,2", {0, 1, 2});
    text += BlockRecord("CkE", ",1", {7});
    text += "H,12,After\n";
    ASSERT_TRUE(Read(text));
    vn_Object* mesh = Object("Mesh");
    ASSERT_EQ(mesh->sourcePositions.size(), 3u);
    EXPECT_EQ(mesh->sourcePositions[1].x, qk_Dequantise16(65535, -1.0f, 2.0f));
    // The sum is formed in double and rounded to float once, at the end; float steps in between
    // could change the last bit and break the exact comparison. The result is a little above 6:
    // about half of the range 8, plus the offset 2.
    EXPECT_EQ(mesh->sourcePositions[1].z, float(32768.0 * double(1.5259022e-05f) * 8.0 + 2.0));
    EXPECT_EQ(mesh->sourceFaces, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->sourceFaceAttributes, (std::vector<uint32_t>{7}));
    EXPECT_NE(Object("After"), nullptr);
}

TEST_F(ReaderTest, FaceIndexWidthFollowsTheLargestIndex)
{
    // largest is the value written in the CkD line, and width is the number of bytes the reader
    // must then use for each index.
    struct Case
    {
        uint32_t largest;
        uint32_t width;
    };
    for (const Case c : {Case{255, 1}, Case{256, 2}, Case{65535, 2}, Case{65536, 4}})
    {
        SCOPED_TRACE(c.largest);
        // Each round uses the same object names, so the objects of the round before have to go
        // first, or the lookups could find an old mesh.
        scene->DeleteAllObjects();
        std::vector<uint8_t> faces;
        // The indices are written lowest byte first: 256 in two bytes is 00 01.
        for (uint32_t index : {0u, c.largest, 1u})
            for (uint32_t b = 0; b < c.width; ++b)
                faces.push_back(uint8_t(index >> (8 * b)));
        // There must be largest + 1 vertices, at six bytes each, because faces that name a missing
        // vertex are dropped. For 65536 that is 65,537 vertices or 393,222 bytes.
        const std::vector<uint8_t> positions(size_t(c.largest + 1) * 6, 0);
        const std::string text =
            "H,7,Mesh\n" +
            BlockRecord("CkA", ",1," + std::to_string(c.largest + 1) + ",0,0,0,1,1,1", positions) +
            BlockRecord("CkD", ",0," + std::to_string(c.largest), faces) + "H,12,After\n";
        ASSERT_TRUE(Read(text));
        EXPECT_EQ(Object("Mesh")->sourceFaces, (std::vector<uint32_t>{0, c.largest, 1}));
        // This object is found only if the reader passed over exactly the bytes of the block. A
        // wrong width would leave it inside the block or beyond the start of this record.
        EXPECT_NE(Object("After"), nullptr);
    }
}

TEST_F(ReaderTest, EmptyBlockLeavesTheFollowingLines)
{
    // A byte count of 0 means that no bytes follow, so the next line has to be read as a record
    // and not as block data.
    ASSERT_TRUE(Read("H,7,Mesh\nCkA,0,0,0,0,0,0,1,1,1\nH,12,After\n"));
    EXPECT_NE(Object("After"), nullptr);
    EXPECT_EQ(Object("Mesh")->sourceVertexCount, 0u);
}

// The package's code check (qk_SceneTextHoldsCode) and the reader see the same lines: whatever
// the reader reads as a Lisp block the check finds, and bytes the reader takes as a block are no
// lines for either.
TEST_F(ReaderTest, TheCodeCheckSeesTheLinesTheReaderSees)
{
    // The leading newline matters when these bytes are hidden in a block: a reader that took them
    // as text would find Y at the start of a line. Cases that need Y directly behind other
    // characters drop the newline with substr(1).
    const std::string lisp = "\nY,SceneBegin\n(print 1)\nZ\n";
    const std::vector<uint8_t> hidden(lisp.begin(), lisp.end());
    std::vector<uint8_t> positions;
    for (uint16_t q : {0, 0, 0, 65535, 0, 0, 0, 65535, 0})
        pl_AppendLe16(positions, q);
    const struct
    {
        const char* what;
        std::string text;
        bool code;
    } cases[] = {
        {"a Lisp block", "VER,138" + lisp, true},
        {"a block with no current object", BlockRecord("CkA", ",1,3,0,0,0,1,1,1", hidden) + "H,12,After\n",
         false},
        {"a block of no elements",
         "H,7,Mesh\n" + BlockRecord("CkA", ",0,0,0,0,0,1,1,1", hidden) + "H,12,After\n", false},
        {"a block of faces before any vertex",
         "H,7,Mesh\n" + BlockRecord("CkD", ",0,2", hidden) + "H,12,After\n", false},
        {"a Lisp block after a mesh block",
         "H,7,Mesh\n" + BlockRecord("CkA", ",1,3,0,0,0,1,1,1", positions) + "H,12,After" + lisp, true},
        {"a line that begins after 10,511 characters",
         std::string(10511, 'w') + lisp.substr(1) + "H,12,After\n", true},
        {"a Lisp keyword inside a long line", std::string(10512, 'w') + lisp.substr(1) + "H,12,After\n",
         false},
        // A record that reads lines of its own takes a block line as one of them: the block's
        // bytes still go with the line.
        {"a block line read as a vertex line",
         "H,7,Mesh\nM,0,2,0\n\n" + BlockRecord("CkA", ",1,3,0,0,0,1,1,1", hidden) + "H,12,After\n", false},
        {"a block line inside a Lisp block",
         "H,7,Mesh\nY,36\n(a)\n" + BlockRecord("CkB", "", hidden) + "Z\nH,12,After\n", true},
        {"a Lisp keyword after 4,096 characters", std::string(4096, 'w') + lisp.substr(1) + "H,12,After\n",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene->DeleteAllObjects();
        // The flag and the event code are left from the round before, so both are cleared;
        // otherwise one case with code would make the later ones look as if they held code too.
        scene->hasSceneLisp = 0;
        for (vn_FileBuffer*& code : player.events)
            qk_FreeFileBuffer(&code);
        Read(c.text);
        const bool readerFound = scene->hasSceneLisp != 0;
        vn_FileBuffer file;
        // The buffer points straight at the characters of the string and copies nothing, so the
        // string must stay alive and unchanged during the check.
        file.data = reinterpret_cast<uint8_t*>(const_cast<char*>(c.text.data()));
        file.size = uint32_t(c.text.size());
        // The first comparison asks whether check and reader agree, the second whether they agree
        // on the right answer; both could be wrong in the same way.
        EXPECT_EQ(qk_SceneTextHoldsCode(&file), readerFound);
        EXPECT_EQ(readerFound, c.code);
        if (c.text.find("H,12,After") != std::string::npos)
        {
            EXPECT_NE(Object("After"), nullptr);
        }
    }
}

// Texts pieced together at random from the shapes that move the line boundaries (blocks with and
// without an object to take them, counts past the end, long lines around the cut, zero bytes,
// children, image blocks): whenever the reader takes a Lisp block, the code check finds one.
TEST_F(ReaderTest, TheCodeCheckFindsEveryLispBlockTheReaderTakes)
{
    // The start value is fixed, so a build goes through the same texts on each run and the round
    // number printed on failure leads back to its text.
    uint32_t seed = 20261229;
    // 0..n-1 from the top 24 bits of a linear congruential step.
    auto pick = [&](uint32_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        // The product needs 64 bits, since 24 bits times n can exceed 32. With n = 12 and the 24
        // bits at half their range, 2^23 * 12 >> 24 gives 6.
        return uint32_t((uint64_t(seed >> 8) * n) >> 24);
    };
    const std::string lisp = "Y,36\n(pick)\nZ\n";
    int found = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string text;
        for (int piece = 0, pieces = 1 + int(pick(8)); piece < pieces; ++piece)
            switch (pick(12))
            {
            case 0: text += "H,7,Mesh\n"; break;
            case 1: text += "H,99,Unknown\n"; break;
            case 2:
            {
                std::string bytes = pick(2) ? "\n" + lisp : std::string(size_t(pick(40)), char(pick(256)));
                // The announced count is off by -2 to +2 from the real size. Too small a count
                // leaves bytes to be read as lines, too large a count swallows the start of the
                // next piece, and an empty block can even get a negative count.
                const int count = int(bytes.size()) + int(pick(5)) - 2;
                text += "CkA," + std::to_string(count) + ",1,1,0,0,0,1,1,1\n" + bytes;
                break;
            }
            case 3: text += lisp; break;
            // Lengths of 10,509 to 10,513 lie on both sides of the cut at 10,511 characters, so
            // the next piece may or may not begin a line of its own.
            case 4: text += std::string(10509 + pick(5), 'w'); break;
            case 5: text += std::string(1, '\0'); break;
            case 6: text += pick(2) ? "T\n" : "U\n"; break;
            case 7: text += "BT\n" + std::string(10510 + pick(3), 'b') + "ET\n"; break;
            // In the second text v announces one matrix key, so with an object to hold it the Y,36
            // line is read as that key and opens no block.
            case 8: text += pick(2) ? "Y,SceneBegin\n(begin)\nZ\n" : "W,1\nv,0,0,0,1\nY,36\n"; break;
            case 9: text += "CkD,3,0,2\n\x01\x02\x03"; break;
            default:
                // M announces two vertex lines but only one blank line follows, so the first line
                // of the next piece can be taken as the second vertex.
                text += pick(2) ? "M,0,2,0\n\r\n" : "\x85\x01\x02\n";
                break; // lines read by a record, a scrambled line
            }
        scene->DeleteAllObjects();
        scene->hasSceneLisp = 0;
        for (vn_FileBuffer*& code : player.events)
            qk_FreeFileBuffer(&code);
        Read(text);
        vn_FileBuffer file;
        file.data = reinterpret_cast<uint8_t*>(text.data());
        file.size = uint32_t(text.size());
        // The test goes one way only: the check may report code where the reader took none, but it
        // must not miss a block that the reader took.
        if (scene->hasSceneLisp)
        {
            ++found;
            EXPECT_TRUE(qk_SceneTextHoldsCode(&file)) << round;
        }
    }
    EXPECT_GT(found, 300); // the pieces do bring Lisp blocks to the reader
}

TEST_F(ReaderTest, ThirtyTwoBitTexCoordsAndSetsOutOfRange)
{
    std::vector<uint8_t> coords;
    pl_AppendLe32(coords, 0xFFFFFFFFu);
    pl_AppendLe32(coords, 0x80000000u);
    // The fields are set 2, one coordinate pair, offsets 0,0 and ranges 1,1. Each value takes four
    // bytes, so one pair is 8 bytes.
    std::string text = "H,7,Mesh\n" + BlockRecord("CkI", ",2,1,0,0,1,1", coords);
    // Set 9 does not exist, but its bytes must still be passed over. They contain zero bytes,
    // which would end the file if they were read as text, and After would be missing.
    text += BlockRecord("CkI", ",9,1,0,0,1,1", coords) + "Q,-1,1\n0,0,0,0\nH,12,After\n";
    ASSERT_TRUE(Read(text));
    vn_Object* mesh = Object("Mesh");
    ASSERT_EQ(mesh->sourceTexCoords[2].size(), 1u);
    // Values of 32 bits are divided by 2^32, not by the largest value. The quotient is just below
    // 1 and rounds to 1.0f.
    EXPECT_EQ(mesh->sourceTexCoords[2][0].x, float(4294967295.0 / 4294967296.0));
    EXPECT_EQ(mesh->sourceTexCoords[2][0].y, 0.5f);
    EXPECT_NE(Object("After"), nullptr);
}

TEST_F(ReaderTest, LinePointsOnlyForLines)
{
    // The N record counts only for kind 11. Under the Group its points are dropped, and the record
    // behind them is still read.
    ASSERT_TRUE(Read("H,11,Line\nN,2\n1,2,3\n4,5,6\nH,12,Group\nN,1\n7,8,9\nH,12,After\n"));
    vn_Object* line = Object("Line");
    ASSERT_EQ(line->linePoints.size(), 2u);
    EXPECT_EQ(line->linePoints[1].z, 6.0f);
    EXPECT_EQ(line->vertexCount, 2u);
    EXPECT_TRUE(Object("Group")->linePoints.empty());
    EXPECT_NE(Object("After"), nullptr);
}

TEST_F(ReaderTest, StoredMeshIsCutToWhatAgrees)
{
    // Normals of an older vertex list, faces naming a missing vertex: no generator may overread.
    ASSERT_TRUE(Read("H,7,Mesh\nM,2,2,0\n0,0,0\n1,0,0\nP\n0,0,1\n0,0,1\nM,2,3,0\n0,0,0\n1,0,0\n0,1,0\n"
                     "O\n0\n1\n2\n0\n1\n7\n"));
    // The second M brings three vertices, so the two older normals no longer match and are
    // dropped. The second face 0,1,7 names vertex 7 of 3, so it goes as well and the face count
    // falls from 2 to 1.
    vn_Object* mesh = Object("Mesh");
    EXPECT_TRUE(mesh->sourceNormals.empty());
    EXPECT_EQ(mesh->sourceFaceCount, 1u);
    EXPECT_EQ(mesh->sourceFaces, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(ReaderTest, InsertedDefaultMaterialIsForgotten)
{
    vn_LoadRequest insert;
    insert.merge = insert.insert = true;
    ASSERT_TRUE(Read("D,<Default>\ny,Gloss,1\nD,Paint\ny,Gloss,2\n", nullptr, &insert));
    // The two materials are the scene's own default and Paint. The <Default> record of the
    // inserted file adds none, and its Gloss,1 must not reach the scene's default either.
    EXPECT_EQ(scene->materials.size(), 2u);
    vn_Material* paint = scene->FindMaterialByName("Paint");
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->effectStash, (std::vector<std::string>{"Gloss,2"}));
    EXPECT_TRUE(scene->defaultMaterial->effectStash.empty());
}

TEST_F(ReaderTest, UnknownObjectKindSkipsWhatHangsOnIt)
{
    // Kind 65 makes no object, and Before must not stay current in its place: otherwise the J and
    // s lines meant for Bad would change Before.
    ASSERT_TRUE(Read("H,12,Before\nH,65,Bad\nJ,1\ns,a,b\nM,0,2,0\n1,1,1\n2,2,2\nH,12,After\n"));
    EXPECT_EQ(scene->Objects().size(), 2u);
    EXPECT_TRUE(Object("Before")->alterations.empty());
    EXPECT_EQ(Object("Before")->FindVariable("a"), nullptr);
    EXPECT_NE(Object("After"), nullptr);
}

TEST_F(ReaderTest, ProgressStopEndsTheRead)
{
    // The stop comes at the third line, before its object is made. What was read up to then stays
    // in the scene, and loadStopped tells this end from that of a finished read.
    player.stopAfter = 3;
    EXPECT_FALSE(Read("H,12,One\nH,12,Two\nH,12,Three\nH,12,Four\n"));
    EXPECT_NE(Object("Two"), nullptr);
    EXPECT_EQ(Object("Three"), nullptr);
    EXPECT_TRUE(scene->loadStopped);
}

// Damaged files: each keeps what came before and ends in bounded time and memory.
TEST_F(ReaderTest, DamagedFilesKeepWhatCameBefore)
{
    std::string random;
    uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        random += char(seed >> 24);
    }
    std::string garbage(3000, '\0');
    // The values run from 0x80 to 0xFE, so the text holds no zero byte and no line end and forms
    // one long line.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char(0x80 + i % 0x7F);
    // The line announces 600 bytes, which is right for 100 vertices of six bytes, but only 10
    // follow.
    const std::string shortBlock = "CkA,600,1,100,0,0,0,1,1,1\n" + std::string(10, 'x');
    struct Case
    {
        const char* name;
        std::string tail;
    };
    const Case cases[] = {
        {"last line cut short", "H,1"},
        {"more lines announced than follow", "M,1,5,0\n1,2,3\n"},
        {"short block", shortBlock},
        {"block larger than its elements need", "CkF,3,2\n\x01\x02\x03"},
        {"vertex count 2^31-1", "M,0,2147483647,0\n1,2,3\n"},
        {"face count 2^31-1", "M,2147483647,3,0\n1,2,3\n"},
        {"negative count", "S,-5\n1,2,3\n"},
        {"key counts 2^31-1", "W,0\nv,2147483647,0,0,0\n"},
        {"huge block count", "CkA,2147483647,1,1,0,0,0,1,1,1\n"},
        {"1e30 and 1e-30 counts", "M,1e30,1e-30,0\n"},
        {"1e999 and 99999999999", "Q,1e999,99999999999\n0,0,0,0\n"},
        {"long line", std::string(100000, 'H') + "\n"},
        {"binary garbage", garbage},
        {"random bytes", random},
        {"zero byte in a record", std::string("H,12,Zer\0o\n", 11)},
        {"keywords in the wrong case or with blanks", "obJECT,12,x\n OBJECT,12,y\nCHILDSTART \nU \n"},
        {"attributes past the faces", "M,1,3,0\n0,0,0\n0,0,0\n0,0,0\nt,5\n1\n2\n3\n4\n5\n"},
        {"set outside 0..7", "Q,8,2\n1,1,1,1\n2,2,2,2\n"},
        {"CHILDEND outside a block", "U\nU\n"},
        {"REFOBJECT outside a block", "V,Before\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene->DeleteAllObjects();
        // The result of Read is not tested, because some of these texts may fail and others not;
        // what counts is that the object before the damage is whole.
        Read("VER,138\nH,7,Before\ns,Kept,yes\n" + c.tail);
        vn_Object* before = Object("Before");
        ASSERT_NE(before, nullptr);
        EXPECT_STREQ(before->GetVariableText("Kept"), "yes");
        // Announced counts go up to 2^31-1, so memory has to follow the lines that are really
        // there and not the number in the record.
        EXPECT_LE(before->sourcePositions.size(), size_t(1) << 16);
        EXPECT_EQ(before->sourceFaces.size(), size_t(before->sourceFaceCount) * 3);
        for (uint32_t index : before->sourceFaces)
            EXPECT_LT(index, before->sourceVertexCount);
    }
}

TEST_F(ReaderTest, MappingRecordsAroundTheirVersionGates)
{
    struct Case
    {
        int version;
        int kind;
        const char* fields;
        int coordIndex;
        uint8_t flipU, flipV, flipW;
    };
    const Case cases[] = {
        // Up to 89 a leading set comes first and wins; below 94 kind-8 mappings flip back.
        {89, VN_OBJ_CYLINDER, "5,2,8,2,1,1,1,1,1,0,1,0", 5, 0, 0, 0},
        {90, VN_OBJ_CYLINDER, "2,8,2,1,1,1,1,1,0,1,0", 2, 0, 0, 0},
        {93, VN_OBJ_CYLINDER, "2,8,2,1,1,1,1,1,0,1,0", 2, 0, 0, 0},
        {94, VN_OBJ_CYLINDER, "2,8,2,1,1,1,1,1,0,1,0", 2, 1, 0, 1},
        {93, VN_OBJ_PLANE, "2,8,2,1,1,1,1,1,0,1,0", 2, 1, 1, 1},
        {94, VN_OBJ_PLANE, "2,8,2,1,1,1,1,1,0,1,0", 2, 1, 0, 1},
        {93, VN_OBJ_CYLINDER, "2,6,2,1,1,1,1,1,0,1,0", 2, 1, 0, 1}, // not kind 8: as read
        {89, VN_OBJ_BOX, "9,2,8,2,1,1,1,1,1,0,1,0", 0, 1, 0, 1},    // a set outside 0..7
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.fields);
        scene->DeleteAllObjects();
        // The flips in the fields are 1,0,1. Below version 94 a kind-8 mapping on a cylinder has U
        // and W turned over, giving 0,0,0, while on a plane V is turned over, giving 1,1,1.
        ASSERT_TRUE(Read("VER," + std::to_string(c.version) + "\nH," + std::to_string(c.kind) + ",Obj\nF," +
                         c.fields + "\n"));
        vn_Object* obj = Object("Obj");
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->uvWraps.size(), 1u);
        const vn_UVWrap& wrap = *obj->uvWraps[0];
        EXPECT_EQ(wrap.coordIndex, c.coordIndex);
        EXPECT_EQ(wrap.flipU, c.flipU);
        EXPECT_EQ(wrap.flipV, c.flipV);
        EXPECT_EQ(wrap.flipW, c.flipW);
    }
}
