// vantrel-pack.cpp - the package tool: create, add, list, extract, delete, compact.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"

namespace
{
// Works on one package file from the command line. main picks the command by name and argument
// count; each command opens a CPackage, does its work and returns the exit status: 0 for success,
// 1 for a failure printed by Fail, 2 for wrong usage. Commands that change an existing package end
// in Finish, which either writes the changes or drops them, while Create fills a temporary file
// and renames it.
const char* const kUsage = "usage: vantrel-pack create OUT FILE...\n"
                           "       vantrel-pack add PKG FILE...\n"
                           "       vantrel-pack list PKG\n"
                           "       vantrel-pack extract PKG NAME [-o FILE]\n"
                           "       vantrel-pack delete PKG NAME\n"
                           "       vantrel-pack compact PKG\n";

// Returns 1 so that a caller can print the message and give the exit status in one expression. The
// format may use one or two %s; printf functions ignore an argument left over.
int Fail(const char* format, const char* a, const char* b = "")
{
    fputs("vantrel-pack: ", stderr);
    fprintf(stderr, format, a, b);
    fputc('\n', stderr);
    return 1;
}

int Usage()
{
    fputs(kUsage, stderr);
    return 2;
}

// stat follows links, so a link to a regular file counts, while a folder or a device does not.
bool IsFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens an existing package, telling a missing one from a damaged one.
int OpenExisting(CPackage& package, const char* path, bool forWriting)
{
    if (!IsFile(path)) return Fail("no such package: %s", path);
    if (!package.Open(path, forWriting))
        return Fail(forWriting ? "can't open package for writing (damaged or not writable): %s"
                               : "damaged package: %s",
                    path);
    package.readFromPackage = true;
    return 0;
}

// The result points into path and is valid only as long as path is. "a/b.txt" gives "b.txt", and a
// path ending in a slash gives an empty name.
const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The record a command line names: its exact stored name first (which may hold folder
// separators), then the name as the player looks it up.
const vn_PackageEntry* FindNamed(CPackage& package, const char* name)
{
    if (const vn_PackageEntry* e = package.FindEntryByFullName(name)) return e;
    return package.FindEntry(name);
}

// Adds each file under its base name, replacing an entry of that name. Every input is read and
// checked before anything is written.
int AddFiles(CPackage& package, char** files, int count)
{
    std::vector<vn_FileBuffer*> buffers;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i)
    {
        vn_FileBuffer* buffer = qk_ReadWholeFile(files[i]);
        if (!buffer)
            result = Fail("can't read %s", files[i]);
        else if (buffer->size == 0)
            result = Fail("%s is empty; a package holds no empty entries", files[i]);
        else if (buffer->size > 0x7FFFFFFFu)
            result = Fail("%s is too large for a package", files[i]);
        // Pushed after a failed check too, so that the last loop frees it and buffers[i] keeps
        // matching files[i].
        buffers.push_back(buffer);
    }
    for (int i = 0; i < count && result == 0; ++i)
    {
        // Inputs such as a/x.txt and b/x.txt share the name x.txt, so the later one replaces the
        // earlier.
        const char* name = BaseName(files[i]);
        package.DeleteEntry(name);
        // The first loop refused sizes above 0x7FFFFFFF, so the cast can't turn negative.
        if (!package.AddEntry(name, buffers[size_t(i)]->data, int32_t(buffers[size_t(i)]->size), 0))
            result = Fail("can't add %s to %s", files[i], package.GetPath());
    }
    for (vn_FileBuffer* buffer : buffers)
        qk_FreeFileBuffer(&buffer);
    return result;
}

// Writes the package when the command succeeded; otherwise leaves the file as it was.
int Finish(CPackage& package, int result)
{
    if (result != 0)
    {
        package.Discard();
        return result;
    }
    // A write error may show only at Close, so its result decides the exit status.
    return package.Close() ? 0 : Fail("can't write %s", package.GetPath());
}

int Create(const char* out, char** files, int count)
{
    // Built beside OUT and renamed over it once whole: a failure leaves any old OUT as it was.
    std::string temp = std::string(out) + ".XXXXXX";
    // mkstemp creates the file and overwrites the X characters in temp itself, so from here on
    // temp names that file.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return Fail("can't create a file beside %s", out);
    // mkstemp lets only the owner read the file, and the rename would carry that over to OUT.
    fchmod(fd, 0644);
    close(fd);
    CPackage package;
    int result = package.Open(temp.c_str(), true) ? AddFiles(package, files, count)
                                                  : Fail("can't write %s", temp.c_str());
    // Closed even when adding failed, as the file must be complete before the rename. The test of
    // result keeps a second message from following the first.
    if (!package.Close() && result == 0) result = Fail("can't write %s", out);
    if (result == 0 && rename(temp.c_str(), out) != 0) result = Fail("can't write %s", out);
    // After a successful rename the temporary name no longer exists, so only a failure leaves
    // something to remove.
    if (result != 0) unlink(temp.c_str());
    return result;
}

int Add(const char* path, char** files, int count)
{
    CPackage package;
    // A nonzero r means that OpenExisting has already printed the reason.
    if (int r = OpenExisting(package, path, true)) return r;
    return Finish(package, AddFiles(package, files, count));
}

// A name as one listing field: control bytes are written as \xNN, so no name can forge a line.
std::string Printable(const std::string& name)
{
    std::string out;
    // As unsigned char, bytes from 0x80 up are not negative, so they fail the test for control
    // bytes and pass through unchanged.
    for (unsigned char c : name)
    {
        if (c < 0x20 || c == 0x7F)
        {
            char code[8];
            // A tab in a name (0x09) becomes the four characters \x09 and can't be taken for the
            // tab between two fields.
            snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        }
        else
            out += char(c);
    }
    return out;
}

int List(const char* path)
{
    CPackage package;
    if (int r = OpenExisting(package, path, false)) return r;
    int result = 0;
    for (const vn_PackageEntry& e : package.Entries())
    {
        if (e.flags & VN_ENTRY_DELETED) continue;
        // With a stored size of 0 the listing shows the unpacked size in both columns.
        const int32_t stored = e.storedSize ? e.storedSize : e.unpackedSize;
        printf("%s\t%d\t%d\t%d\n", Printable(e.name).c_str(), e.unpackedSize, stored, e.tag);
        // A damaged entry sets the exit status to 1, but the loop goes on so that the remaining
        // entries are still listed.
        if (package.IsRecordDamaged(e))
            result = Fail("entry %s of %s is damaged", Printable(e.name).c_str(), path);
    }
    // Buffered lines may reach their target only now, so a failed write has to be caught here.
    if (fflush(stdout) != 0) return Fail("can't write the listing%s", "");
    return result;
}

int Extract(const char* path, const char* name, const char* outFile)
{
    CPackage package;
    if (int r = OpenExisting(package, path, false)) return r;
    const vn_PackageEntry* record = FindNamed(package, name);
    if (!record) return Fail("no entry %s in %s", name, path);
    // Read by the record and not by name again, so the entry that FindNamed chose is the one
    // extracted.
    vn_FileBuffer* buffer = package.ReadRecord(*record);
    if (!buffer) return Fail("entry %s of %s is damaged", name, path);
    bool written;
    if (outFile)
        written = qk_WriteFileBuffer(buffer, outFile);
    else
        written = fwrite(buffer->data, 1, buffer->size, stdout) == buffer->size && fflush(stdout) == 0;
    qk_FreeFileBuffer(&buffer);
    return written ? 0 : Fail("can't write %s", outFile ? outFile : "to standard output");
}

int Delete(const char* path, const char* name)
{
    CPackage package;
    if (int r = OpenExisting(package, path, true)) return r;
    const int result =
        package.DeleteRecord(FindNamed(package, name)) ? 0 : Fail("no entry %s in %s", name, path);
    // After a failed delete Finish discards the package instead of closing it.
    return Finish(package, result);
}

int Compact(const char* path)
{
    CPackage package;
    if (int r = OpenExisting(package, path, true)) return r;
    if (!(package.packageFlags & VN_PACKAGE_HAS_DELETED)) return Finish(package, 0); // nothing to reclaim
    return Finish(package, package.Compact() ? 0 : Fail("can't compact %s", path));
}
} // namespace

int main(int argc, char** argv)
{
    // Messages go to standard error; the tool leaves no log file behind.
    qk_SetLogStream(stderr);
    // The package path argv[2] is read below for each command, so it has to be there.
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const char* package = argv[2];
    // With no FILE the count is 0 and the package is made without entries, whereas add asks for at
    // least one.
    if (command == "create") return Create(package, argv + 3, argc - 3);
    if (command == "add" && argc >= 4) return Add(package, argv + 3, argc - 3);
    if (command == "list" && argc == 3) return List(package);
    if (command == "delete" && argc == 4) return Delete(package, argv[3]);
    if (command == "compact" && argc == 3) return Compact(package);
    if (command == "extract")
    {
        const char* name = nullptr;
        const char* out = nullptr;
        for (int i = 3; i < argc; ++i)
        {
            // -o is an option only if an argument follows and no output file is set yet; otherwise
            // it is taken as the entry name. "extract P -o F N" and "extract P N -o F" thus do the
            // same.
            if (strcmp(argv[i], "-o") == 0 && i + 1 < argc && !out)
                out = argv[++i];
            else if (!name)
                name = argv[i];
            else
                return Usage();
        }
        return name ? Extract(package, name, out) : Usage();
    }
    return Usage();
}
