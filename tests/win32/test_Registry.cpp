// The settings store: keys and values as the registry keeps them, in one file written whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "win32/Registry.h"

namespace fs = std::filesystem;

namespace
{
// Runs the registry calls against a settings file in a private folder. SetUp points
// XDG_CONFIG_HOME at a temporary path, so pl_SettingsFilePath leads there and the user's own
// settings stay untouched, and TearDown restores the variable. The tests either write through the
// calls and read back, or put files in place by hand and check what the next open makes of them.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = getenv("XDG_CONFIG_HOME");
        // An unset variable and an empty one are different states, so the text alone could not
        // tell TearDown what to restore.
        hadOld_ = old != nullptr;
        // Copied now, because the setenv below may invalidate the pointer that getenv gave.
        if (old) old_ = old;
        dir_ = fs::temp_directory_path() / ("vn_reg_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The folder itself is not made here, so the first write has to create it.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string old_;
    bool hadOld_ = false;
};

// Opens or creates a key and hands the caller a handle to close. It uses EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value; a failure is recorded and the
// test goes on.
HKEY Create(HKEY root, const char* path)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    return key;
}
} // namespace

TEST_F(RegistryTest, ValuesOfEveryKindPersistInTheFile)
{
    EXPECT_EQ(pl_SettingsFilePath(), (dir_ / "vantrel" / "settings.reg").string());
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Talvenor\\Vantrel");
    // Blanks, a line break, '=' and '%' have a meaning in the file's own line format, so the text
    // shows that they survive being written and read.
    const char text[] = "a b\tc=%\n\"q\"";
    const DWORD number = 0xDEADBEEF;
    const BYTE blob[] = {0, 1, 0xFF, ' '};
    ASSERT_EQ(
        RegSetValueExA(key, "Name With Blanks", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    // The empty name stands for the key's unnamed value, which is asked for below with a null
    // name.
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // A REG_DWORD is four bytes long, so three are refused.
    EXPECT_EQ(RegSetValueExA(key, "bad", 0, REG_DWORD, blob, 3), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    ASSERT_TRUE(fs::exists(pl_SettingsFilePath()));
    // The temporary carries the writer's process id and must be gone once the save is complete.
    EXPECT_FALSE(fs::exists(pl_SettingsFilePath() + ".tmp." + std::to_string(getpid())));

    // Another process wrote the file: it is read again.
    const std::string saved = []
    {
        std::ifstream in(pl_SettingsFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // With the file gone the next open has to fail, which shows that keys kept in memory do not
    // answer for it.
    fs::remove(pl_SettingsFilePath());
    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\talvenor\\vantrel", 0, KEY_READ, &none),
              ERROR_FILE_NOT_FOUND);
    std::ofstream(pl_SettingsFilePath(), std::ios::binary) << saved;

    // Key names match in any case, and the trailing backslash makes no difference.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\talvenor\\VANTREL\\", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null buffer asks for the type and size only.
    ASSERT_EQ(RegQueryValueExA(key, "name with blanks", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    char back[64];
    // Too small on purpose: the call fails but stores the full size here, so a caller can make
    // room and ask again.
    DWORD small = 3;
    EXPECT_EQ(
        RegQueryValueExA(key, "Name With Blanks", nullptr, &type, reinterpret_cast<BYTE*>(back), &small),
        ERROR_MORE_DATA);
    EXPECT_EQ(small, sizeof text);
    size = sizeof back;
    ASSERT_EQ(RegQueryValueExA(key, "Name With Blanks", nullptr, &type, reinterpret_cast<BYTE*>(back), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(back, text);
    DWORD n = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueExA(key, "N", nullptr, &type, reinterpret_cast<BYTE*>(&n), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(n, number);
    BYTE b[8];
    // The size goes in as room and comes out as length, so it has to be set again before the next
    // query.
    size = sizeof b;
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, b, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof blob);
    EXPECT_EQ(memcmp(b, blob, sizeof blob), 0);
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &type, b, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "n"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "n"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysParentsRootsAndDeletion)
{
    // Creating the deepest key also creates the ones above it, which is why .TVX\shell can be
    // opened next.
    HKEY key = Create(HKEY_CLASSES_ROOT, ".tvx\\shell\\open\\command");
    RegCloseKey(key);
    HKEY parent = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".TVX\\shell", 0, KEY_READ, &parent), ERROR_SUCCESS);
    DWORD disposition = 0;
    HKEY again = nullptr;
    // The path is taken from the open parent key here, not from a root.
    EXPECT_EQ(RegCreateKeyExA(parent, "open", 0, nullptr, 0, 0, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);
    RegCloseKey(parent);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ".tvx", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open must clear the handle, which until now held the value of a key already closed.
    EXPECT_EQ(key, nullptr);
    // Removes the keys below as well, as the failed open of .tvx\shell shows.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ".tvx"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".tvx\\shell", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t(0x1234))), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(uintptr_t(0x1234)), "x", 0, 0, &key),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DamagedLinesAreSkipped)
{
    fs::create_directories(dir_ / "vantrel");
    // A V line holds type, name and data, with special bytes written as '%' and two hex digits.
    // Type 4 is REG_DWORD, and %01%00%00%00 read low byte first gives 1. The lines after it have
    // no known form, a type that is no number, a broken escape or no key name, and must not cost
    // the good value before them.
    std::ofstream(pl_SettingsFilePath()) << "; comment\nK =HKEY_CURRENT_USER%5CA\nV 4 =ok =%01%00%00%00\n"
                                            "garbage line\nV x =n =v\nV 1 =bad =%Z\nK\n";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD v = 0, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "ok", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(RegQueryValueExA(key, "bad", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

namespace
{
// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers copied from the test process, which are the
    // parent's to run and flush.
    if (child == 0) _exit(0);
    int status = 0;
    // Reaps the child; until then it would remain as a zombie and its id would still count as a
    // process.
    waitpid(child, &status, 0);
    return child;
}
} // namespace

TEST_F(RegistryTest, TemporariesOfKilledWritersAreRemovedAtStartUp)
{
    const std::string file = pl_SettingsFilePath();
    fs::create_directories(fs::path(file).parent_path());
    const std::string stale = file + ".tmp." + std::to_string(EndedProcess());
    // The parent process outlasts this check, so its id stands for a writer that is still running.
    const std::string running = file + ".tmp." + std::to_string(getppid());
    const std::string other = file + ".tmp.notapid";
    for (const std::string& name : {stale, running, other})
        std::ofstream(name) << "K =x\n";
    // A link left in a temporary's place is removed itself, its target kept.
    const std::string target = (dir_ / "target").string();
    std::ofstream(target) << "kept";
    const std::string staleLink = file + ".tmp." + std::to_string(EndedProcess());
    ASSERT_EQ(symlink(target.c_str(), staleLink.c_str()), 0);

    HKEY key = nullptr;
    // This open sets off the clean-up; the missing key is only a reason to call it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    // symlink_status looks at the link itself, whereas a plain exists would follow it and find the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(staleLink)));
    EXPECT_TRUE(fs::exists(running)) << "a running writer's file is its own";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(RegistryTest, ALinkInTheSettingsFilesPlaceIsNotRead)
{
    const std::string file = pl_SettingsFilePath();
    fs::create_directories(fs::path(file).parent_path());
    const std::string real = (dir_ / "elsewhere.reg").string();
    std::ofstream(real) << "; x\nK =HKEY_CURRENT_USER\\Software\\Planted\n";
    // The settings path becomes a link to a regular file that names the key, and the open must
    // behave as if there were no settings.
    ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Planted", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}
