// The file and buffer line readers, script blocks and the search-path lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextLines.h"
#include "tests/foundation/test_FilesFixture.h"

namespace
{
vn_FileBuffer Buffer(const std::string& bytes)
{
    vn_FileBuffer b;
    // The buffer borrows the string's storage instead of copying it, so the string must outlive
    // every read through the buffer and must not be resized meanwhile.
    b.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    b.size = uint32_t(bytes.size());
    return b;
}

// Collects lines until the reader returns false. A refused line therefore ends the list just as
// the end of the buffer does, and lines already read are kept.
std::vector<std::string> BufferLines(const std::string& bytes, size_t capacity, bool* lastResult = nullptr)
{
    vn_FileBuffer b = Buffer(bytes);
    std::vector<std::string> lines;
    std::vector<char> line(capacity);
    bool ok = false;
    while ((ok = qk_ReadBufferLine(&b, line.data(), capacity)))
        lines.push_back(line.data());
    if (lastResult) *lastResult = ok;
    return lines;
}

std::vector<std::string> FileLines(const std::string& bytes, size_t capacity)
{
    // tmpfile opens in binary update mode, so carriage returns and form feeds reach the reader
    // exactly as written.
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream needs repositioning between writing and reading; this also goes back to the first
    // byte.
    rewind(f);
    std::vector<std::string> lines;
    std::vector<char> line(capacity);
    while (qk_ReadFileLine(f, line.data(), capacity))
        lines.push_back(line.data());
    fclose(f);
    return lines;
}

using Lines = std::vector<std::string>;
} // namespace

TEST(TextLines, BothReadersAgreeOnOrdinaryText)
{
    // The cases fix the shared rules: a form feed ends a line like a line feed, carriage returns
    // vanish wherever they stand, leading blanks stay, and "\n\n" is two empty lines while empty
    // input is none.
    const struct
    {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\n", {"a", "b"}},     {"  two blanks\n", {"  two blanks"}},
        {"last line", {"last line"}}, // kept by both readers
        {"x\x0cy\n", {"x", "y"}},     {"\n\n", {"", ""}},
        {"a\r\r\rb\n", {"ab"}},       {"", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(BufferLines(c.bytes, 64), c.lines) << c.bytes;
        EXPECT_EQ(FileLines(c.bytes, 64), c.lines) << c.bytes;
    }
}

TEST(TextLines, LongLinesAreCutAndTheRestFollows)
{
    // Capacity 5: four characters, then the rest as the next lines; no byte is lost at a cut.
    const Lines expected = {"abcd", "efgh", "i"};
    EXPECT_EQ(BufferLines("abcdefghi\n", 5), expected);
    EXPECT_EQ(FileLines("abcdefghi\n", 5), expected);
    // The line fills the buffer exactly. Its line feed must still be consumed with it, or an empty
    // line would appear between "abcd" and "x".
    EXPECT_EQ(BufferLines("abcd\nx", 5), (Lines{"abcd", "x"}));
    // A scene line of 10,511 characters and more: pieces of 10,511 that give back every byte.
    const std::string text =
        std::string(kSceneLineBytes - 1, 'a') + "Y,b" + std::string(kSceneLineBytes, 'c');
    // The text has 2 * (kSceneLineBytes - 1) + 4 characters, which makes two full pieces and a
    // third of four.
    const Lines pieces = BufferLines(text, kSceneLineBytes);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), kSceneLineBytes - 1);
    // The cut falls right before the Y, so a reader that swallowed the byte at the cut would lose
    // it here.
    EXPECT_EQ(pieces[1].substr(0, 3), "Y,b");
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(FileLines(text, kSceneLineBytes), pieces);
}

TEST(TextLines, ZeroByteDiffersBetweenReaders)
{
    bool last = true;
    // The length 9 is passed because a string built from the bare literal would end at the zero
    // byte. The buffer reader gives up on the line holding the zero, while the file reader treats
    // the zero as a line end.
    EXPECT_EQ(BufferLines(std::string("ok\nab\0cd\n", 9), 64, &last), (Lines{"ok"}));
    EXPECT_FALSE(last);
    EXPECT_EQ(FileLines(std::string("ok\nab\0cd\n", 9), 64), (Lines{"ok", "ab", "cd"}));
}

TEST(TextLines, RefusesNullArguments)
{
    char line[8];
    vn_FileBuffer b = Buffer("x");
    EXPECT_FALSE(qk_ReadBufferLine(nullptr, line, sizeof line));
    EXPECT_FALSE(qk_ReadBufferLine(&b, nullptr, 8));
    EXPECT_FALSE(qk_ReadBufferLine(&b, line, 0));
    EXPECT_FALSE(qk_ReadFileLine(nullptr, line, sizeof line));
    // The buffer holds one byte, so a position of 5 must be refused before anything is read.
    b.position = 5; // past the end
    EXPECT_FALSE(qk_ReadBufferLine(&b, line, sizeof line));
}

TEST(TextLines, ScrambledLinesReadBackPlain)
{
    // The key position carries over from line to line and from test to test, so a fixed start
    // keeps the written bytes the same on each run.
    vn_SetScramblerKeyPosition(7);
    // The texts cover comma runs, parentheses, leading blanks and a caret that belongs to the
    // text. Sixty commas exceed the 50 that one run code can hold.
    const Lines texts = {"OBJ,1,,,,,5", "name,(a,b)", "  lead", "^Literal", std::string(60, ',')};
    FILE* f = tmpfile();
    for (const std::string& t : texts)
    {
        // Scrambled and plain lines alternate, so the readers must decide anew for each line. No
        // line feed is added here, because the coded line brings its own terminator.
        ASSERT_TRUE(qk_WriteEncodedLine(f, t.c_str()));
        fputs("plain line\n", f);
    }
    rewind(f);
    std::string bytes;
    // The int keeps EOF apart from a byte of 0xFF, which coded text may contain.
    for (int c; (c = fgetc(f)) != EOF;)
        bytes += char(c);
    rewind(f);
    Lines expected;
    for (const std::string& t : texts)
    {
        expected.push_back(t);
        expected.push_back("plain line");
    }
    std::vector<char> line(4096);
    Lines fromFile;
    while (qk_ReadFileLine(f, line.data(), line.size()))
        fromFile.push_back(line.data());
    fclose(f);
    EXPECT_EQ(fromFile, expected);
    EXPECT_EQ(BufferLines(bytes, 4096), expected);

    EXPECT_FALSE(qk_WriteEncodedLine(nullptr, "x"));
    FILE* g = tmpfile();
    EXPECT_FALSE(qk_WriteEncodedLine(g, nullptr));
    EXPECT_FALSE(qk_WriteEncodedLine(g, "\xe4 high first byte"));
    EXPECT_EQ(ftell(g), 0); // nothing written for a refused line
    fclose(g);
}

TEST(TextLines, ScriptBlock)
{
    // Three stretches of script: the first closed by "LispEnd", the second by "z end", and the
    // last by the end of the buffer.
    const std::string script = "(setq a 1)\n  (print a)\nLispEnd\nafter\n(b)\nz end\nrest\n";
    vn_FileBuffer b = Buffer(script);
    vn_FileBuffer* block = nullptr;
    int counter = 10;
    char line[64];
    ASSERT_TRUE(qk_ReadLispBlock(&block, &counter, &b, line, sizeof line, false));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(block->data), "(setq a 1)\n  (print a)\n");
    // The size counts the terminating zero as well as the text.
    EXPECT_EQ(block->size, strlen("(setq a 1)\n  (print a)\n") + 1);
    EXPECT_EQ(counter, 13); // the end line counts

    ASSERT_TRUE(qk_ReadLispBlock(&block, &counter, &b, line, sizeof line, true));
    // With append set, the new lines go behind the earlier block. Neither end line becomes part of
    // the text.
    EXPECT_STREQ(reinterpret_cast<char*>(block->data), "(setq a 1)\n  (print a)\nafter\n(b)\n");
    // Three more lines were read, "after", "(b)" and "z end", so 13 becomes 16.
    EXPECT_EQ(counter, 16);

    vn_FileBuffer* copy = qk_CopyScriptBlock(block);
    ASSERT_NE(copy, nullptr);
    // The copy has storage of its own, so freeing it below leaves the block usable.
    EXPECT_NE(copy->data, block->data);
    EXPECT_EQ(copy->size, block->size);
    EXPECT_STREQ(reinterpret_cast<char*>(copy->data), reinterpret_cast<char*>(block->data));
    qk_FreeFileBuffer(&copy);

    // Without append the block starts again; the end of the buffer ends it.
    ASSERT_TRUE(qk_ReadLispBlock(&block, nullptr, &b, line, sizeof line, false));
    EXPECT_STREQ(reinterpret_cast<char*>(block->data), "rest\n");
    // Reading at the end of the buffer still succeeds but yields an empty block, so a caller
    // looping over blocks must test the data pointer, not the result.
    ASSERT_TRUE(qk_ReadLispBlock(&block, nullptr, &b, line, sizeof line, false));
    EXPECT_EQ(block->data, nullptr);
    EXPECT_EQ(block->size, 0u);
    copy = qk_CopyScriptBlock(block);
    ASSERT_NE(copy, nullptr);
    // Copying an empty block gives an empty block; only a null source gives a null copy.
    EXPECT_EQ(copy->data, nullptr);
    qk_FreeFileBuffer(&copy);
    qk_FreeFileBuffer(&block);

    EXPECT_FALSE(qk_ReadLispBlock(nullptr, nullptr, &b, line, sizeof line, false));
    EXPECT_EQ(qk_CopyScriptBlock(nullptr), nullptr);
}

using TextLinesFiles = TempFolderTest;

TEST_F(TextLinesFiles, PathSettingsAreWrittenScrambledInKeyOrder)
{
    // The lists are filled in a different order from the expected lines, so the order must come
    // from the writer.
    qk_App().settings.searchLists[VN_KIND_SHADERS] = {"fx\\"};
    qk_App().settings.searchLists[VN_KIND_IMAGES] = {"img\\", "more img/"};
    // Commas inside a folder name must survive, although a comma also separates the key from the
    // path.
    qk_App().settings.searchLists[VN_KIND_SCENES] = {"scn,,,odd\\"};
    // Without a file there is nothing to write and the call reports success, unlike
    // qk_WriteEncodedLine, which refuses a null file.
    EXPECT_TRUE(qk_WritePathSettings(nullptr));
    FILE* f = fopen("paths.cfg", "wb+");
    ASSERT_TRUE(qk_WritePathSettings(f));
    rewind(f);
    Lines lines;
    char line[4096];
    while (qk_ReadFileLine(f, line, sizeof line))
        lines.push_back(line);
    fclose(f);
    EXPECT_EQ(lines, (Lines{"BMPPATH,img\\", "BMPPATH,more img/", "SCNPATH,scn,,,odd\\", "SHADERPATH,fx\\"}));
}
