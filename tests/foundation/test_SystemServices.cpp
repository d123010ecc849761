// System services: settings helpers, file types, the viewer's location, shell open and mail
// through real child processes, the cursor, modifier keys and WAVE chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "foundation/PlayerSeam.h"
#include "foundation/PlayerInput.h"
#include "foundation/Settings.h"
#include "foundation/ShellMail.h"
#include "foundation/WaveHeader.h"
#include "tests/foundation/test_FilesFixture.h"
#include "tests/support/FakePlayers.h"
#include "win32/Cursor.h"
#include "win32/FileSystem.h"

namespace fs = std::filesystem;

namespace
{
// A temporary folder that is the settings home and holds stand-in programs put first on PATH.
class ServicesTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        Save("XDG_CONFIG_HOME");
        Save("PATH");
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        fs::create_directories(dir_ / "bin");
        setenv("PATH", ((dir_ / "bin").string() + ":" + saved_["PATH"]).c_str(), 1);
    }
    void TearDown() override
    {
        // An empty entry stands for a variable that was not set, so it is removed rather than set
        // to an empty text. The else belongs to the inner if.
        for (const auto& [name, value] : saved_)
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        TempFolderTest::TearDown();
    }
    // A stand-in program that writes each argument on a line of its own to <name>.args and
    // exits with the given status.
    void Program(const std::string& name, int status)
    {
        const fs::path path = dir_ / "bin" / name;
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before anything runs it. The quoted "$@" keeps an argument with spaces on one
        // line, and the single redirect around the loop makes each run replace the record of the
        // run before.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                            << (dir_ / (name + ".args")).string() << "'\nexit " << status << "\n";
        chmod(path.c_str(), 0755);
    }
    std::string Args(const std::string& name) { return Read((dir_ / (name + ".args")).string()); }

private:
    void Save(const char* name)
    {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* v = getenv(name);
        saved_[name] = v ? v : "";
    }
    std::map<std::string, std::string> saved_;
};
} // namespace

TEST_F(ServicesTest, DwordAndBoolValues)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    DWORD out = 0;
    // A missing value yields the default twice: as the result and through the out pointer.
    EXPECT_EQ(qk_RegReadDword(key, "missing", &out, 77), 77u);
    EXPECT_EQ(out, 77u);
    EXPECT_EQ(qk_RegWriteDword(key, "count", 5), S_OK);
    EXPECT_EQ(qk_RegReadDword(key, "count", &out, 77), 5u);
    EXPECT_EQ(qk_RegWriteDword(nullptr, "count", 5), E_FAIL);
    // Starts at neither 0 nor 1, so the checks show that the call itself wrote the flag.
    uint8_t flag = 9;
    EXPECT_FALSE(qk_RegReadBool(key, "flag", &flag, 0));
    EXPECT_EQ(flag, 0);
    // Any nonzero flag becomes 1: 200 goes in, and the plain DWORD read further down also finds 1.
    // That read passes a null out pointer, which is allowed.
    EXPECT_EQ(qk_RegWriteBool(key, "flag", 200), S_OK);
    EXPECT_TRUE(qk_RegReadBool(key, "flag", &flag, 0));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(qk_RegReadDword(key, "flag", nullptr, 0), 1u);
    RegCloseKey(key);
}

TEST_F(ServicesTest, RegSetStringChecksItsArguments)
{
    // Each row spoils one argument and keeps the others usable, so a refusal can be traced to that
    // argument.
    const struct
    {
        HKEY root;
        const char* path;
        const char* name;
        const char* text;
    } bad[] = {
        {nullptr, "A", "v", "t"},
        {HKEY_CURRENT_USER, nullptr, "v", "t"},
        {HKEY_CURRENT_USER, "", "v", "t"},
        {HKEY_CURRENT_USER, "A", nullptr, "t"},
        {HKEY_CURRENT_USER, "A", "v", nullptr},
    };
    for (const auto& c : bad)
    {
        // Cleared for each row, so an error code left by the row before cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(qk_RegSetString(c.root, c.path, c.name, c.text));
        EXPECT_EQ(GetLastError(), 0x80070057u);
    }
    // An empty name is accepted where a null one is refused: it means the key's default value. The
    // missing keys on the path are created, and the lower-case open below shows that key names
    // ignore case.
    EXPECT_TRUE(qk_RegSetString(HKEY_CURRENT_USER, "A\\B", "", "default text"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "a\\b", 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[32];
    DWORD size = sizeof text, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "default text");
    RegCloseKey(key);
}

TEST_F(ServicesTest, RegisterFileTypeOnce)
{
    // The extension is given without its dot, which the function adds. The icon is stored under
    // the type name, but the open command is under the extension key, as the two lookups below
    // show.
    EXPECT_TRUE(qk_RegisterFileType("tvx", "VantrelViewer", "Vantrel User File", 1));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "VantrelViewer\\DefaultIcon", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char text[4096];
    DWORD size = sizeof text, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), pl_ExecutablePath() + ",1");
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".tvx\\shell\\open\\command", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // RegQueryValueExA overwrites size with the length it returned, so the full buffer size must
    // be set again before each query.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), pl_ExecutablePath() + " \"%1\"");
    RegCloseKey(key);
    // Registered already: nothing changes.
    EXPECT_FALSE(qk_RegisterFileType("TVX", "Other", "Other", 2));
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".tvx", 0, KEY_READ, &key), ERROR_SUCCESS);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "VantrelViewer");
    RegCloseKey(key);
}

TEST_F(ServicesTest, DirectXDebugFlag)
{
    EXPECT_FALSE(qk_IsDirectXDebugInstalled());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Direct3D", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The value being present is not enough: 0 still counts as not installed.
    EXPECT_EQ(qk_RegWriteDword(key, "LoadDebugRuntime", 0), S_OK);
    EXPECT_FALSE(qk_IsDirectXDebugInstalled());
    EXPECT_EQ(qk_RegWriteDword(key, "LoadDebugRuntime", 1), S_OK);
    EXPECT_TRUE(qk_IsDirectXDebugInstalled());
    RegCloseKey(key);
}

TEST_F(ServicesTest, ViewerInstallPath)
{
    char path[256];
    // With nothing in the settings a built-in folder is used. The last argument picks the form: 0
    // gives the folder with a %s placeholder, 1 the full program path, 2 the folder alone, and 3
    // an empty text.
    qk_GetViewerInstallPath(path, sizeof path, 0);
    EXPECT_STREQ(path, "/opt/vantrel/%s");
    qk_GetViewerInstallPath(path, sizeof path, 1);
    EXPECT_STREQ(path, "/opt/vantrel/vantrelviewer");
    qk_GetViewerInstallPath(path, sizeof path, 3);
    EXPECT_STREQ(path, "");

    // The folder is stored without a closing slash, and the function puts one in before the
    // placeholder or program name.
    ASSERT_TRUE(
        qk_RegSetString(HKEY_LOCAL_MACHINE, "Software\\Talvenor\\Vantrel", "Path vnw", "/srv/viewer"));
    ASSERT_TRUE(qk_RegSetString(HKEY_LOCAL_MACHINE, "Software\\Talvenor\\Vantrel", "exe vnw", "view.bin"));
    qk_GetViewerInstallPath(path, sizeof path, 0);
    EXPECT_STREQ(path, "/srv/viewer/%s");
    qk_GetViewerInstallPath(path, sizeof path, 1);
    EXPECT_STREQ(path, "/srv/viewer/view.bin");
    qk_GetViewerInstallPath(path, sizeof path, 2);
    EXPECT_STREQ(path, "/srv/viewer/");
    // Room for five characters and the terminator: "/srv/viewer/view.bin" is cut to "/srv/" and
    // still ends properly.
    char small[6];
    qk_GetViewerInstallPath(small, sizeof small, 1);
    EXPECT_STREQ(small, "/srv/");
}

TEST_F(ServicesTest, ShellOpenPassesNamesAsOneArgument)
{
    Program("xdg-open", 0);
    // Spaces, a semicolon, a command substitution and both kinds of quote: a shell would split
    // this name or run touch, leaving a file called pwned.
    const std::string hostile = "a b;$(touch pwned)'\".txt";
    Write(hostile, "x");
    EXPECT_TRUE(qk_ShellOpen(hostile.c_str(), nullptr));
    EXPECT_EQ(Args("xdg-open"), hostile + "\n");
    EXPECT_FALSE(fs::exists("pwned"));

    // An address is passed on unchanged, without having to exist as a file.
    EXPECT_TRUE(qk_ShellOpen("https://example.org/?q=a;b&c", nullptr));
    EXPECT_EQ(Args("xdg-open"), "https://example.org/?q=a;b&c\n");

    Write("-help", "x");
    EXPECT_TRUE(qk_ShellOpen("-help", nullptr));
    EXPECT_EQ(Args("xdg-open"), "./-help\n"); // never read as an option

    EXPECT_FALSE(qk_ShellOpen("missing.txt", nullptr));
    EXPECT_FALSE(qk_ShellOpen("", nullptr));
    Program("xdg-open", 3); // no handler for the file
    // The exit status of 3 turns into false, so the call has to wait for the opener to finish.
    // That is also why its record can be read above without polling.
    EXPECT_FALSE(qk_ShellOpen(hostile.c_str(), nullptr));
}

TEST_F(ServicesTest, ShellOpenStartsAProgramWithItsParameters)
{
    Program("tool", 0);
    const std::string tool = (dir_ / "bin" / "tool").string();
    EXPECT_TRUE(qk_ShellOpen(tool.c_str(), "one \"two words\" ;three"));
    // Started in the background: wait for its record.
    for (int i = 0; i < 2000 && Args("tool").size() < 20; ++i)
        usleep(1000);
    // Double quotes group words and are then dropped, while the semicolon is an ordinary
    // character: three arguments, not two commands.
    EXPECT_EQ(Args("tool"), "one\ntwo words\n;three\n");
}

TEST_F(ServicesTest, SendMailThroughTheMailProgram)
{
    Program("xdg-email", 0);
    EXPECT_TRUE(qk_SendMail("Log; rm", "body text", "Name", "who@example.org", "Debug.out", true));
    // The recipient comes last, after the options, and the name passed with it does not appear in
    // the arguments.
    EXPECT_EQ(Args("xdg-email"),
              "--subject\nLog; rm\n--body\nbody text\n--attach\nDebug.out\nwho@example.org\n");
    EXPECT_FALSE(qk_SendMail("s", "t", nullptr, "--evil", "", false));
    Program("xdg-email", 2);
    EXPECT_FALSE(qk_SendMail("s", "t", nullptr, nullptr, "nothere", false));
    fs::remove(dir_ / "bin" / "xdg-email");
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    EXPECT_FALSE(qk_SendMail("s", "t", nullptr, nullptr, "", false)); // no mail program
}

TEST(SystemServices, CursorCountStaysOneStepAway)
{
    qk_RestoreCursor();
    const int visible = pl_GetCursorCount();
    qk_ShowCursor(false);
    // Hiding twice lowers the count only once, so a single show is enough to undo it. Showing
    // twice below is held in the same way.
    qk_ShowCursor(false);
    EXPECT_EQ(pl_GetCursorCount(), visible - 1);
    qk_ShowCursor(true);
    EXPECT_EQ(pl_GetCursorCount(), visible);
    qk_ShowCursor(true);
    EXPECT_EQ(pl_GetCursorCount(), visible);
    // The plain ShowCursor counts every call, so two of them push the count lower than
    // qk_ShowCursor would, and qk_RestoreCursor has to climb back to at least 0.
    ShowCursor(FALSE);
    ShowCursor(FALSE);
    EXPECT_FALSE(qk_RestoreCursor());
    EXPECT_GE(pl_GetCursorCount(), 0);
}

TEST(SystemServices, VirtualKeysOnlyWhileTheSceneRuns)
{
    // The application context is shared, so a whole copy is kept and put back at the end for the
    // tests that follow.
    const vn_AppContext saved = qk_App();
    // One object is both the player seam and the keyboard it hands out. The held codes are the
    // device's own numbers, not the virtual key numbers asked for below.
    struct Keys : vn_PlayerSeam, testsupport::FakeKeyboard
    {
        bool KeyHeld(int code) const override { return code == 54 || code == 157 || code == 1; }
        vn_InputDevices* InputDevices() override { return this; }
    } keys;
    qk_SetPlayerSeam(&keys);
    qk_App().player.playState = VN_PLAY_STOPPED;
    EXPECT_FALSE(qk_IsVirtualKeyDown(16));
    qk_App().player.playState = VN_PLAY_RUNNING;
    EXPECT_TRUE(qk_IsVirtualKeyDown(16));
    EXPECT_TRUE(qk_IsVirtualKeyDown(17));
    EXPECT_FALSE(qk_IsVirtualKeyDown(18));
    EXPECT_TRUE(qk_IsVirtualKeyDown(27));
    EXPECT_FALSE(qk_IsVirtualKeyDown('A'));
    // The seam is a local object, so it must be taken out before the test returns. Without one,
    // keys read as up even while the scene runs.
    qk_SetPlayerSeam(nullptr);
    EXPECT_FALSE(qk_IsVirtualKeyDown(16));
    qk_App() = saved;
}

namespace
{
// The size field is separate from the body so that a case can state a false length. It is written
// low byte first: 4000 becomes A0 0F 00 00.
std::string Chunk(const char* tag, const std::string& body, uint32_t sizeField)
{
    std::string c(tag, 4);
    for (int i = 0; i < 4; ++i)
        c += char((sizeField >> (8 * i)) & 0xFF);
    c += body;
    // RIFF chunks start at even offsets, and the padding byte is not counted in the size: "12345"
    // takes 8 + 5 + 1 = 14 bytes.
    if (body.size() & 1) c += '\0';
    return c;
}
std::string Wave(const std::string& chunks, int riffExtra = 0)
{
    std::string w = "RIFF";
    // The RIFF size counts the WAVE tag and the chunks but not the eight bytes before them. A
    // positive riffExtra claims more than is there.
    const uint32_t size = uint32_t(4 + chunks.size() + riffExtra);
    for (int i = 0; i < 4; ++i)
        w += char((size >> (8 * i)) & 0xFF);
    return w + "WAVE" + chunks;
}
} // namespace

TEST(WaveHeader, Table)
{
    const std::string fmt16 = Chunk("fmt ", std::string(16, 'f'), 16);
    const std::string data5 = Chunk("data", "12345", 5);
    const std::string list = Chunk("LIST", "abc", 3);
    // A chunk running past the end is judged by its kind: a format is refused, while data is cut
    // to the bytes present. In the last row, 12 + 8 + 0xFFFFFFF0 would wrap to 4 in 32 bits and
    // lead back into the image, so the walk must end there.
    const struct
    {
        const char* name;
        std::string image;
        bool ok;
        uint32_t dataSize;
    } cases[] = {
        {"plain", Wave(fmt16 + data5), true, 5},
        {"data first, odd chunk padded", Wave(list + data5 + fmt16), true, 5},
        {"format of 12 bytes", Wave(Chunk("fmt ", std::string(12, 'f'), 12) + data5), false, 0},
        {"no data", Wave(fmt16), false, 0},
        {"not RIFF", "RIFX" + Wave(fmt16 + data5).substr(4), false, 0},
        {"not WAVE", Wave(fmt16 + data5).replace(8, 4, "AVI "), false, 0},
        {"short", "RIFF", false, 0},
        {"format past the end", Wave(Chunk("fmt ", std::string(16, 'f'), 4000)), false, 0},
        {"data cut to what is held", Wave(fmt16 + Chunk("data", "1234", 100000)), true, 4},
        {"riff size beyond the bytes", Wave(fmt16 + data5, 1000000), true, 5},
        {"huge chunk size skipped safely", Wave(Chunk("junk", "", 0xFFFFFFF0u) + fmt16 + data5), false, 0},
    };
    for (const auto& c : cases)
    {
        const auto* image = reinterpret_cast<const uint8_t*>(c.image.data());
        const uint8_t* format = nullptr;
        const uint8_t* data = nullptr;
        // The data size starts at 77 because failing rows expect 0: the parser must write it even
        // when it refuses the image.
        uint32_t dataSize = 77, formatSize = 0;
        EXPECT_EQ(qk_ParseWaveHeader(image, c.image.size(), &format, &data, &dataSize, &formatSize), c.ok)
            << c.name;
        EXPECT_EQ(dataSize, c.dataSize) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(format), 4), "ffff") << c.name;
            EXPECT_EQ(formatSize, 16u);
            // The pointer leads to the chunk's body, past its eight-byte header.
            EXPECT_EQ(*data, '1') << c.name;
        }
    }
    // Only the data asked for.
    const std::string w = Wave(data5);
    const uint8_t* data = nullptr;
    // This image has no format chunk. That is accepted because a null format pointer means the
    // format is not wanted.
    EXPECT_TRUE(
        qk_ParseWaveHeader(reinterpret_cast<const uint8_t*>(w.data()), w.size(), nullptr, &data, nullptr));
    EXPECT_FALSE(qk_ParseWaveHeader(nullptr, 100, nullptr, &data, nullptr));
}
