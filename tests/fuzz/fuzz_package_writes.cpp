// fuzz_package_writes.cpp - the package write path as a model: random sequences of add, replace,
// delete, compact and reopen (some with a write made to fail), checked after each step against a
// plain map of what the package must hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"

namespace
{
// Replays the input three bytes at a time as operations on a package file in the temp folder,
// keeping a map of lower-case names to contents beside it. Each step opens the package, edits it,
// then closes or discards it, and a fresh reader compares the file with the map. The map moves on
// only when the close succeeds, so a step that breaks off must leave the earlier contents whole.
// The write hook and its counter are static in CPackage and are set anew before each open.
int g_failAt = -1;
bool FailAt(int index)
{
    return index != g_failAt;
}

std::string PackagePath()
{
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vn_fuzz_package_writes_" + std::to_string(getpid()) +
           ".tvx";
}

// What a reader finds; every entry must read back whole.
bool Matches(const std::string& path, const std::map<std::string, std::string>& model)
{
    CPackage p;
    p.readFromPackage = true;
    // A file that can't be opened counts as an empty package, which is right only while the model
    // holds nothing.
    if (!p.Open(path.c_str(), false)) return model.empty();
    size_t live = 0;
    for (const vn_PackageEntry& e : p.Entries())
    {
        if (e.flags & VN_ENTRY_DELETED) continue;
        ++live;
        std::string key = e.name;
        for (char& c : key)
            c = char(tolower(c));
        const auto it = model.find(key);
        if (it == model.end()) return false;
        vn_FileBuffer* b = p.ReadRecord(e);
        const bool same = b && std::string(reinterpret_cast<const char*>(b->data), b->size) == it->second;
        qk_FreeFileBuffer(&b);
        if (!same) return false;
    }
    // The loop proves only that what is there is right; a lost entry shows here, as two live
    // entries against a model of three.
    return live == model.size();
}
[[noreturn]] void Fail(const char* why, size_t step)
{
    fprintf(stderr, "fuzz_package_writes: %s (after step %zu)\n", why, step / 3);
    abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder(""); // no log file
    if (getenv("VN_FUZZ_LOG")) qk_SetLogStream(stderr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = PackagePath();
    // The model starts empty, so no file from an earlier input may remain.
    unlink(path.c_str());
    std::map<std::string, std::string> model;
    static const char* const kNames[] = {"a.txt", "B.TXT", "c.tvs", "d.ogg", "e.bin", "f.bmp"};
    for (size_t i = 0; i + 3 <= size && i < 3 * 40; i += 3)
    {
        const uint8_t op = data[i] % 6, name = data[i + 1] % 6, arg = data[i + 2];
        std::string key = kNames[name];
        for (char& c : key)
            c = char(tolower(c));
        // Contents that code well or not at all, from 1 byte to about 40 KB.
        std::string bytes(size_t(arg) * 157 + 1, char('a' + arg % 26));
        // With arg 2 the 315 bytes are all 'c' except every ninth, which becomes 0, 18, 36 and so
        // on.
        for (size_t k = 0; k < bytes.size(); k += 7 + arg % 5)
            bytes[k] = char(k * arg);
        // An arg of 8 picks index 3 and 16 picks index 1; an arg not divisible by 8 runs without
        // the hook.
        const bool failing = arg % 8 == 0;
        g_failAt = failing ? arg % 5 : -1;
        CPackage::writeCount = 0;
        CPackage::writeHook = failing ? FailAt : nullptr;
        CPackage p;
        if (!p.Open(path.c_str(), true))
        {
            CPackage::writeHook = nullptr;
            if (access(path.c_str(), F_OK) == 0) Fail("a package we wrote does not open", i);
            continue;
        }
        bool ok = true;
        // Edits go to a copy, so a failed add also takes back the delete made before it.
        std::map<std::string, std::string> next = model;
        switch (op)
        {
        case 0: // add or replace
        case 1:
            p.DeleteEntry(kNames[name]);
            ok = p.AddEntry(kNames[name], bytes.data(), int32_t(bytes.size()), arg);
            next[key] = bytes;
            break;
        case 2:
            ok = p.DeleteEntry(kNames[name]);
            next.erase(key);
            // Refusing to delete is right only for a name the model lacks; the step is then
            // discarded.
            if (!ok && model.count(key)) Fail("an entry the package holds can't be deleted", i);
            break;
        case 3:
            // The result is ignored and next stays equal to model: compacting must not change what
            // a reader finds.
            p.Compact(); // false when nothing is reclaimable
            break;
        case 4: // several adds, one directory write
            for (int k = 0; k < 3 && ok; ++k)
            {
                // The names wrap round: from name 5 the adds go to f.bmp, a.txt and B.TXT.
                const int n = (name + k) % 6;
                std::string nk = kNames[n];
                for (char& c : nk)
                    c = char(tolower(c));
                p.DeleteEntry(kNames[n]);
                ok = p.AddEntry(kNames[n], bytes.data(), int32_t(bytes.size()), k);
                next[nk] = bytes;
            }
            break;
        default: // reopen only
            break;
        }
        if (ok)
            ok = p.Close();
        else
            p.Discard();
        // Cleared after Close, whose writes must still meet the hook, and before the check.
        CPackage::writeHook = nullptr;
        if (ok) model = next;
        if (!Matches(path, model)) Fail("the package does not hold what it must", i);
    }
    unlink(path.c_str());
    return 0;
}
