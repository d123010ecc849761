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

namespace
{
const char* const kUsage = "usage: vantrel-pack create OUT FILE...\n"
                           "       vantrel-pack add PKG FILE...\n"
                           "       vantrel-pack list PKG\n"
                           "       vantrel-pack extract PKG NAME [-o FILE]\n"
                           "       vantrel-pack delete PKG NAME\n"
                           "       vantrel-pack compact PKG\n";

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

const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Adds each file under its base name, replacing an entry of that name.
int AddFiles(CPackage& package, char** files, int count)
{
    for (int i = 0; i < count; ++i)
    {
        vn_FileBuffer* buffer = qk_ReadWholeFile(files[i]);
        if (!buffer) return Fail("can't read %s", files[i]);
        const char* name = BaseName(files[i]);
        if (buffer->size == 0)
        {
            qk_FreeFileBuffer(&buffer);
            return Fail("%s is empty; a package holds no empty entries", files[i]);
        }
        if (buffer->size > 0x7FFFFFFFu)
        {
            qk_FreeFileBuffer(&buffer);
            return Fail("%s is too large for a package", files[i]);
        }
        package.DeleteEntry(name);
        const bool added = package.AddEntry(name, buffer->data, int32_t(buffer->size), 0);
        qk_FreeFileBuffer(&buffer);
        if (!added) return Fail("can't add %s to %s", files[i], package.GetPath());
    }
    return 0;
}

int Create(const char* out, char** files, int count)
{
    // Built beside OUT and renamed over it once whole: a failure leaves any old OUT as it was.
    std::string temp = std::string(out) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return Fail("can't create a file beside %s", out);
    fchmod(fd, 0644);
    close(fd);
    CPackage package;
    int result = package.Open(temp.c_str(), true) ? AddFiles(package, files, count)
                                                  : Fail("can't write %s", temp.c_str());
    if (!package.Close() && result == 0) result = Fail("can't write %s", out);
    if (result == 0 && rename(temp.c_str(), out) != 0) result = Fail("can't write %s", out);
    if (result != 0) unlink(temp.c_str());
    return result;
}

int Add(const char* path, char** files, int count)
{
    CPackage package;
    if (int r = OpenExisting(package, path, true)) return r;
    const int result = AddFiles(package, files, count);
    if (!package.Close()) return Fail("can't write %s", path);
    return result;
}

int List(const char* path)
{
    CPackage package;
    if (int r = OpenExisting(package, path, false)) return r;
    for (const vn_PackageEntry& e : package.Entries())
    {
        if (e.flags & VN_ENTRY_DELETED) continue;
        const int32_t stored = e.storedSize ? e.storedSize : e.unpackedSize;
        printf("%s\t%d\t%d\t%d\n", e.name.c_str(), e.unpackedSize, stored, e.tag);
    }
    return fflush(stdout) == 0 ? 0 : Fail("can't write the listing%s", "");
}

int Extract(const char* path, const char* name, const char* outFile)
{
    CPackage package;
    if (int r = OpenExisting(package, path, false)) return r;
    if (!package.FindEntry(name)) return Fail("no entry %s in %s", name, path);
    vn_FileBuffer* buffer = package.ReadEntry(name);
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
    if (!package.DeleteEntry(name)) return Fail("no entry %s in %s", name, path);
    return package.Close() ? 0 : Fail("can't write %s", path);
}

int Compact(const char* path)
{
    CPackage package;
    if (int r = OpenExisting(package, path, true)) return r;
    if (!(package.packageFlags & VN_PACKAGE_HAS_DELETED)) return 0; // nothing to reclaim
    if (!package.Compact()) return Fail("can't compact %s", path);
    return package.Close() ? 0 : Fail("can't write %s", path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const char* package = argv[2];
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
