// Whole-file buffers, the writable probe, lookup along the search lists and file listings.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <set>
#include <sys/stat.h>

#include "foundation/Files.h"
#include "tests/foundation/test_FilesFixture.h"
#include "win32/FileSystem.h"

namespace fs = std::filesystem;

using FilesTest = TempFolderTest;

// Exercises the file routines on real files in the temporary folder that the fixture makes
// current, so relative names land there. The tests create files, set the scene file name and
// search lists in qk_App() where lookup needs them, and check what is found, read or refused. The
// fixture restores the application state and the current folder afterwards, so tests may change
// both freely.
TEST_F(FilesTest, ReadWholeFileHoldsExactBytes)
{
    // The length is given because the text contains a zero byte; without it the string would end
    // after "a". The \r\n must survive unchanged as well.
    const std::string bytes("a\0b\r\nlast", 9);
    Write("data.bin", bytes);
    vn_FileBuffer* buffer = qk_ReadWholeFile("data.bin");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size, 9u);
    EXPECT_EQ(buffer->position, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), buffer->size), bytes);
    // Freeing also clears the caller's pointer, which makes a second call on the same slot
    // harmless.
    qk_FreeFileBuffer(&buffer);
    EXPECT_EQ(buffer, nullptr);
    qk_FreeFileBuffer(&buffer); // a cleared slot is left alone
    qk_FreeFileBuffer(nullptr);
}

TEST_F(FilesTest, ReadWholeFileMissingEmptyAndFolder)
{
    EXPECT_EQ(qk_ReadWholeFile("nothing.bin"), nullptr);
    EXPECT_EQ(qk_ReadWholeFile(nullptr), nullptr);
    fs::create_directory("folder");
    EXPECT_EQ(qk_ReadWholeFile("folder"), nullptr);
    Write("empty.bin", "");
    vn_FileBuffer* buffer = qk_ReadWholeFile("empty.bin");
    // An empty file is a success: the buffer exists, its size is 0 and data is still a valid
    // pointer. Missing files and folders give null instead.
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size, 0u);
    EXPECT_NE(buffer->data, nullptr);
    qk_FreeFileBuffer(&buffer);
}

TEST_F(FilesTest, WindowsPathsAndCaseFoldPerComponent)
{
    Write("Images/Sub/Wall.BMP", "x");
    // Both kinds of slash separate components, and each component is matched without regard to
    // case.
    vn_FileBuffer* buffer = qk_ReadWholeFile("images\\SUB/wall.bmp");
    ASSERT_NE(buffer, nullptr);
    qk_FreeFileBuffer(&buffer);
    std::string found;
    ASSERT_TRUE(qk_FindFile("IMAGES\\sub\\WALL.bmp", &found));
    // The path handed back uses the spelling on disk, not the one asked for.
    EXPECT_EQ(found, "Images/Sub/Wall.BMP");
}

TEST_F(FilesTest, WriteFileBufferRoundTripAndRefusals)
{
    vn_FileBuffer* buffer = vn_NewFileBuffer(3);
    ASSERT_NE(buffer, nullptr);
    memcpy(buffer->data, "xyz", 3);
    EXPECT_TRUE(qk_WriteFileBuffer(buffer, "out.bin"));
    EXPECT_EQ(Read("out.bin"), "xyz");
    EXPECT_FALSE(qk_WriteFileBuffer(nullptr, "out2.bin"));
    // Missing folders are not created on the way.
    EXPECT_FALSE(qk_WriteFileBuffer(buffer, "no/such/folder/out.bin"));
    qk_FreeFileBuffer(&buffer);
}

TEST_F(FilesTest, SizeAndTime)
{
    Write("f.txt", "12345");
    uint64_t size = 0;
    int64_t time = 0;
    ASSERT_TRUE(qk_GetFileSizeAndTime("F.TXT", &size, &time));
    EXPECT_EQ(size, 5u);
    EXPECT_GT(time, 1600000000);
    // Either output may be left out; the call then only tells whether the file exists.
    EXPECT_TRUE(qk_GetFileSizeAndTime("f.txt", nullptr, nullptr));
    EXPECT_FALSE(qk_GetFileSizeAndTime("g.txt", &size, &time));
}

TEST_F(FilesTest, IsFileWritableLeavesExistingFileWhole)
{
    Write("keep.cfg", "settings that must survive");
    EXPECT_TRUE(qk_IsFileWritable("keep.cfg"));
    EXPECT_EQ(Read("keep.cfg"), "settings that must survive");

    EXPECT_TRUE(qk_IsFileWritable("new.cfg"));
    EXPECT_FALSE(fs::exists("new.cfg")); // the probe is removed again

    EXPECT_FALSE(qk_IsFileWritable(""));
    EXPECT_FALSE(qk_IsFileWritable(nullptr));
    EXPECT_FALSE(qk_IsFileWritable("no/such/folder/x.cfg"));
    fs::create_directory("dir");
    EXPECT_FALSE(qk_IsFileWritable("dir"));
    // Opening a pipe for writing normally blocks until someone reads, so the probe has to refuse
    // it without such an open.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    EXPECT_FALSE(qk_IsFileWritable("pipe")); // and does not wait for a reader
}

TEST_F(FilesTest, IsFileWritableReadOnlyFile)
{
    Write("ro.cfg", "x");
    chmod("ro.cfg", 0444);
    // Root passes file permissions by its capabilities: the check runs in a child that has given
    // up the ones that override them, as an ordinary user would be.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // An ordinary user is already bound by the file mode and needs no preparation.
        if (geteuid() == 0)
        {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            // Version 3 of this interface passes the capability bits as two 32-bit words, hence
            // two elements.
            __user_cap_data_struct caps[2] = {};
            if (syscall(SYS_capget, &header, caps) != 0) _exit(3);
            // cap / 32 picks the word and cap % 32 the bit, so CAP_DAC_OVERRIDE, number 1, clears
            // bit 1 of the first word. Only the child loses these rights; the test process keeps
            // its own.
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                caps[cap / 32].effective &= ~(1u << (cap % 32));
            if (syscall(SYS_capset, &header, caps) != 0) _exit(3);
        }
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test program. 0 means the file was refused, as expected.
        _exit(qk_IsFileWritable("ro.cfg") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: writable, 3: capabilities not dropped";
    EXPECT_EQ(Read("ro.cfg"), "x");
}

TEST_F(FilesTest, FindFilePrefersSceneFolderThenListOrder)
{
    Write("scene/tex.bmp", "scene");
    Write("img/tex.bmp", "img");
    Write("img/only.bmp", "img");
    Write("snd/only.bmp", "snd");
    Write("scn/only.bmp", "scn");
    // The scene folder is taken from this name, so a file next to the scene wins over one of the
    // same name in img.
    qk_App().player.sceneFileName = "scene\\level.tvs";
    qk_App().settings.searchLists[VN_KIND_IMAGES] = {"img\\"};
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {"snd/"};
    qk_App().settings.searchLists[VN_KIND_SCENES] = {"scn/"};
    std::string found;
    ASSERT_TRUE(qk_FindFile("tex.bmp", &found));
    EXPECT_EQ(found, "scene/tex.bmp");
    ASSERT_TRUE(qk_FindFile("only.bmp", &found));
    EXPECT_EQ(found, "img/only.bmp");
    // With the image list empty, only.bmp remains in snd and scn, which shows the order between
    // those two lists.
    qk_App().settings.searchLists[VN_KIND_IMAGES].clear();
    ASSERT_TRUE(qk_FindFile("only.bmp", &found));
    EXPECT_EQ(found, "scn/only.bmp"); // SCNPATH is tried before SNDPATH
    EXPECT_FALSE(qk_FindFile("missing.bmp", &found));
    EXPECT_TRUE(qk_FindFile("only.bmp")); // no output asked
}

TEST_F(FilesTest, FindFileKeepsSceneNamesInsideTheirFolders)
{
    Write("secret.txt", "outside");
    Write("assets/sub/a.bmp", "in");
    qk_App().settings.searchLists[VN_KIND_IMAGES] = {"assets/sub/"};
    const std::string absolute = (dir_ / "secret.txt").string();
    EXPECT_FALSE(qk_FindFile(absolute.c_str()));
    EXPECT_FALSE(qk_FindFile("..\\secret.txt"));
    // The first ".." cancels x and the second would leave the folder, so the name is refused.
    EXPECT_FALSE(qk_FindFile("x/../../secret.txt"));
    EXPECT_FALSE(qk_FindFile("c:\\secret.txt"));
    // No folder x exists here, so the name has to be shortened to a.bmp before the disk is
    // searched.
    EXPECT_TRUE(qk_FindFile("x/../a.bmp")); // ".." that stays inside is fine
    // The user's own choice is followed.
    EXPECT_TRUE(qk_FindFile(absolute.c_str(), nullptr, VN_NAME_FROM_USER));
}

TEST_F(FilesTest, ListingWithFolderAcceptsEveryMatchingFile)
{
    Write("pk/b.TVX", "");
    Write("pk/a.tvx", "");
    Write("pk/c.qkd", "");
    fs::create_directory("pk/d.tvx");
    std::vector<std::string> names;
    // The first call starts the listing and the second takes no arguments, so the state lives
    // between the calls and they must follow one another. Names come back without their folder.
    for (const char* n = qk_FindFirstFile(-1, "pk/", "tvx"); n; n = qk_FindNextFile())
        names.push_back(n);
    // Sorted by name although b was written first. The extension matches in any case, and the
    // folder d.tvx is left out despite its name.
    EXPECT_EQ(names, (std::vector<std::string>{"a.tvx", "b.TVX"}));
}

TEST_F(FilesTest, ListingEmptyFolderIsCurrentFolder)
{
    Write("one.tvx", "");
    const char* n = qk_FindFirstFile(-1, "", "tvx");
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n, "one.tvx");
    EXPECT_EQ(qk_FindNextFile(), nullptr);
}

TEST_F(FilesTest, ListingAlongSearchListKeepsKindExtensions)
{
    Write("scene/s.wav", "");
    Write("scene/s.txt", "");
    Write("snd1/a.ogg", "");
    Write("snd2/b.mid", "");
    Write("snd2/c.bmp", "");
    qk_App().player.sceneFileName = "scene/x.tvs";
    // The scene folder is listed first, then the list's folders in order, and a folder that does
    // not exist is passed over.
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {"snd1/", "snd2/", "missing/"};
    std::vector<std::string> names;
    // With a kind given, "*" still means only the extensions of that kind, so s.txt and c.bmp do
    // not appear.
    for (const char* n = qk_FindFirstFile(VN_KIND_SOUNDS, nullptr, "*"); n; n = qk_FindNextFile())
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"s.wav", "a.ogg", "b.mid"}));
    EXPECT_EQ(qk_FindFirstFile(4, nullptr, "*"), nullptr); // no list for this kind
}

TEST_F(FilesTest, CurrentFolderBecomesTheProgramsFolder)
{
    // Changes the folder of the whole process; the fixture's teardown goes back to the previous
    // one.
    qk_SetCurrentDirToExe();
    const std::string exe = pl_ExecutablePath();
    EXPECT_EQ(fs::current_path().string(), exe.substr(0, exe.rfind('/')));
}

TEST_F(FilesTest, NoOpticalVolumeOfAMadeUpLabel)
{
    EXPECT_FALSE(qk_FindCdDrive("NO_SUCH_VOLUME_LABEL_42"));
    EXPECT_FALSE(qk_FindCdDrive(""));
    EXPECT_FALSE(qk_FindCdDrive(nullptr));
}
