// Package.cpp - opening, reading, adding to and compacting package files.
#include "foundation/Package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "win32/Bytes.h"
#include "win32/FileSystem.h"
#include "win32/Names.h"

struct vn_PackageFile
{
    int fd = -1;
};

namespace
{
// At most one over-limit add is refused per run (see CheckSizeLimit).
bool g_sizeLimitRefused = false;

// Largest output one stored byte can stand for: a 4-byte run item gives 4111 bytes. An entry
// claiming more than this is damaged, whatever its blocks say.
constexpr uint64_t kMaxExpansion = 1028;

bool ReadFd(int fd, void* dst, size_t length, uint64_t offset)
{
    auto* p = static_cast<uint8_t*>(dst);
    while (length > 0)
    {
        const ssize_t got = pread(fd, p, length, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        length -= size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

bool WriteAllowed()
{
    return !CPackage::writeHook || CPackage::writeHook(CPackage::writeCount++);
}

bool WriteFd(int fd, const void* src, size_t length, uint64_t offset)
{
    if (!WriteAllowed())
    {
        errno = EIO;
        return false;
    }
    auto* p = static_cast<const uint8_t*>(src);
    while (length > 0)
    {
        const ssize_t put = pwrite(fd, p, length, off_t(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        length -= size_t(put);
        offset += uint64_t(put);
    }
    return true;
}

uint64_t FdSize(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

bool SyncFd(int fd)
{
    return WriteAllowed() && fdatasync(fd) == 0;
}

// Stored name bytes: the reader takes a byte of 0x80 or more back down by the key and leaves the
// smaller ones alone, so a name byte that the key would not lift to 0x80 is stored as it is. Every
// name the reader can produce (bytes 0x00..0x94) round-trips.
uint8_t EncodeNameByte(uint8_t c)
{
    return c < 0x80 - CPackage::kNameKey ? c : uint8_t(c + CPackage::kNameKey);
}

uint8_t DecodeNameByte(uint8_t b)
{
    return b >= 0x80 ? uint8_t(b - CPackage::kNameKey) : b;
}

// The entry name for a given name: the part after the last folder separator (unless the full
// path is kept), with bytes outside 0x20..0x7D made '_' (a, o, u with diaeresis made plain).
std::string PrepareName(const char* name, bool keepFullPath)
{
    const char* start = name;
    if (!keepFullPath)
        for (const char* p = name; *p; ++p)
            if (*p == '\\' || *p == '/') start = p + 1;
    std::string result(start);
    if (!result.empty()) qk_SanitizeName(result.data(), false);
    return result;
}

// The directory as stored: each record's 32 bytes, then its name bytes, raised by the key.
std::vector<uint8_t> EncodeDirectory(const std::vector<vn_PackageEntry>& records)
{
    std::vector<uint8_t> bytes;
    for (const vn_PackageEntry& r : records)
    {
        const size_t at = bytes.size();
        bytes.resize(at + CPackage::kRecordSize + r.name.size());
        uint8_t* p = bytes.data() + at;
        pl_PutLe32(p + 0, 0);
        pl_PutLe32(p + 4, uint32_t(r.name.size()));
        pl_PutLe32(p + 8, r.dataOffset);
        pl_PutLe32(p + 12, uint32_t(r.unpackedSize));
        pl_PutLe32(p + 16, uint32_t(r.storedSize));
        pl_PutLe32(p + 20, uint32_t(r.reserved));
        pl_PutLe32(p + 24, uint32_t(r.tag));
        pl_PutLe32(p + 28, r.flags);
        for (size_t i = 0; i < r.name.size(); ++i)
            p[CPackage::kRecordSize + i] = EncodeNameByte(uint8_t(r.name[i]));
    }
    return bytes;
}

void EncodeHeader(uint8_t* p, int32_t version, int32_t count, uint32_t directoryOffset, uint32_t flags,
                  int32_t reserved)
{
    pl_PutLe32(p + 0, uint32_t(version));
    pl_PutLe32(p + 4, uint32_t(count));
    pl_PutLe32(p + 8, directoryOffset);
    pl_PutLe32(p + 12, flags);
    pl_PutLe32(p + 16, uint32_t(reserved));
}

// Two whole names in the directory's order: bytes with the ASCII letters folded, then length (a
// zero byte inside a name does not end it).
int CompareNames(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned x = pl_FoldCase(uint8_t(a[i])), y = pl_FoldCase(uint8_t(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Bytes an entry occupies in the file.
uint64_t StoredBytes(const vn_PackageEntry& e)
{
    return uint64_t(uint32_t(e.storedSize ? e.storedSize : e.unpackedSize));
}
} // namespace

CPackage::CPackage() = default;

CPackage::~CPackage()
{
    Close();
}

void CPackage::Delete(CPackage* package)
{
    delete package;
}

bool CPackage::InPackageMode() const
{
    return qk_App().player.userFileOpen || readFromPackage;
}

void CPackage::SortDirectory()
{
    std::stable_sort(directory_.begin(), directory_.end(),
                     [](const vn_PackageEntry& a, const vn_PackageEntry& b)
                     { return CompareNames(a.name, b.name) < 0; });
    entryCount = int32_t(directory_.size());
}

bool CPackage::ReadAt(uint64_t offset, void* dst, size_t length)
{
    if (memory_)
    {
        if (offset > memory_->size || length > memory_->size - offset) return false;
        memcpy(dst, memory_->data + offset, length);
        return true;
    }
    return file_ && ReadFd(file_->fd, dst, length, offset);
}

bool CPackage::ReadDirectory(uint64_t sourceSize)
{
    uint8_t header[kHeaderSize];
    if (!ReadAt(0, header, sizeof header)) return false;
    pl_ByteCursor h(header, sizeof header);
    version = h.s32();
    entryCount = h.s32();
    directoryOffset = h.u32();
    packageFlags = h.u32();
    reserved = h.s32();

    // The directory lies between its offset and the end of the file; every record needs its
    // 32 bytes there, so the count can't claim more than that.
    if (entryCount < 0 || directoryOffset < kHeaderSize || directoryOffset > sourceSize) return false;
    const uint64_t room = sourceSize - directoryOffset;
    if (uint64_t(entryCount) > room / kRecordSize) return false;
    diskDirectoryOffset_ = diskDirectoryEnd_ = directoryOffset;
    if (entryCount == 0) return true;

    std::vector<uint8_t> bytes(room);
    if (!ReadAt(directoryOffset, bytes.data(), bytes.size())) return false;
    std::vector<vn_PackageEntry> records(static_cast<size_t>(entryCount));
    pl_ByteCursor in(bytes.data(), bytes.size());
    for (vn_PackageEntry& r : records)
    {
        in.skip(4);
        r.nameLength = in.s32();
        r.dataOffset = in.u32();
        r.unpackedSize = in.s32();
        r.storedSize = in.s32();
        r.reserved = in.s32();
        r.tag = in.s32();
        r.flags = in.u32();
        if (!in.ok() || r.nameLength < 0 || r.nameLength > kMaxNameRead) return false;
        const uint8_t* name = in.take(size_t(r.nameLength));
        if (!name) return false;
        r.name.resize(size_t(r.nameLength));
        for (int i = 0; i < r.nameLength; ++i)
            r.name[size_t(i)] = char(DecodeNameByte(name[i]));
    }
    directory_ = std::move(records);
    diskDirectoryEnd_ = directoryOffset + in.at();
    SortDirectory();
    return true;
}

void CPackage::Shut(bool removeEmptyCache)
{
    const bool hadFile = file_ != nullptr;
    if (file_)
    {
        close(file_->fd);
        file_.reset();
    }
    memory_.reset();
    if (removeEmptyCache && hadFile && directory_.empty() && entryCount == 0 &&
        qk_HasExtension(path_.c_str(), "qki"))
        pl_DeleteFile(path_.c_str());
    directory_.clear();
    forWriting_ = false;
    dirty_ = false;
    headerOnDisk_ = false;
    diskDirectoryEnd_ = 0;
}

bool CPackage::Open(const char* path, bool forWriting)
{
    Close();
    if (!path || !path[0]) return false;
    if (forWriting && sizeLimit == 0) return false;

    const std::string disk = pl_ResolvePath(path);
    struct stat st;
    const bool exists = stat(disk.c_str(), &st) == 0;
    if (!exists && !forWriting)
    {
        vn_LogMessage("Can't find file: (%s)", path);
        return false;
    }
    // A package the player writes (a cache among them) and a cache it reads are never reached
    // through a link: a link planted in a cache's place cannot send writes elsewhere.
    const int noFollow = forWriting || qk_HasExtension(path, "qki") ? O_NOFOLLOW : 0;
    const int fd =
        open(disk.c_str(), (forWriting ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC)) | noFollow,
             0666);
    if (fd < 0)
    {
        // A file that could not be created fails quietly, as a folder we may not write to.
        if (exists) vn_LogMessage("Failed to open file: (%s)", path);
        return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        vn_LogMessage("Failed to open file: (%s)", path);
        return false;
    }
    file_ = std::make_unique<vn_PackageFile>(vn_PackageFile{fd});
    path_ = path;
    forWriting_ = forWriting;
    // A lost cache entry is made again, so the cache package is not synced after each add.
    durable_ = !qk_HasExtension(path, "qki");

    // A file that is new, or empty, becomes a new package: an empty file holds nothing to lose.
    if (!exists || (forWriting && st.st_size == 0))
    {
        version = kVersion;
        entryCount = 0;
        directoryOffset = kHeaderSize;
        packageFlags = 0;
        reserved = 0;
        diskDirectoryOffset_ = diskDirectoryEnd_ = kHeaderSize;
        Commit();
        dirty_ = true; // closing writes at least the header
        return true;
    }
    headerOnDisk_ = true;
    if (!ReadDirectory(uint64_t(st.st_size)))
    {
        // Whether for reading or writing, a package we can't read is left as it is.
        vn_LogMessage("Damaged package: (%s)", path);
        entryCount = 0;
        directory_.clear();
        Shut(false);
        return false;
    }
    Commit();
    return true;
}

bool CPackage::OpenMemory(vn_FileBuffer* buffer)
{
    Close();
    path_.clear(); // a package in memory has no file
    if (!buffer) return false;
    memory_.reset(buffer);
    if (!ReadDirectory(buffer->size))
    {
        vn_LogMessage("Damaged package in memory (%u bytes)", buffer->size);
        entryCount = 0;
        directory_.clear();
        Shut(false);
        return false;
    }
    return true;
}

bool CPackage::Close()
{
    bool ok = true;
    if (file_ && forWriting_) ok = WriteDirectory();
    Shut(true);
    return ok;
}

void CPackage::Discard()
{
    if (file_ && forWriting_ && dirty_) TruncateTo(committedSize_);
    Shut(false);
}

void CPackage::Commit()
{
    committedSize_ = file_ ? FdSize(file_->fd) : 0;
    committed_.directory = directory_;
    committed_.dataEnd = directoryOffset;
    committed_.packageFlags = packageFlags;
}

void CPackage::RollBack()
{
    TruncateTo(committedSize_);
    directory_ = committed_.directory;
    entryCount = int32_t(directory_.size());
    directoryOffset = committed_.dataEnd;
    packageFlags = committed_.packageFlags;
}

void CPackage::TruncateTo(uint64_t size)
{
    if (file_ && FdSize(file_->fd) > size && ftruncate(file_->fd, off_t(size)) != 0)
        vn_LogMessage("Failed to write file: (%s)", path_.c_str());
}

bool CPackage::WriteDirectory()
{
    if (!file_ || !forWriting_ || !dirty_) return true;
    entryCount = int32_t(directory_.size());
    const std::vector<uint8_t> bytes = EncodeDirectory(directory_);
    // The new directory goes after everything the file holds, so the one the header names stays
    // whole until the header is switched over in one small write. Killed at any moment, the file
    // opens with either the old directory or the new one.
    const uint64_t at = std::max<uint64_t>(FdSize(file_->fd), kHeaderSize);
    if (at + bytes.size() > UINT32_MAX)
    {
        vn_LogMessage("Package full: (%s)", path_.c_str());
        return false;
    }
    const bool leavesOldDirectory = headerOnDisk_ && diskDirectoryEnd_ > kHeaderSize;
    const uint32_t flags = packageFlags | (leavesOldDirectory ? VN_PACKAGE_HAS_DELETED : 0u);
    uint8_t header[kHeaderSize];
    EncodeHeader(header, version, entryCount, uint32_t(at), flags, reserved);
    uint8_t oldHeader[kHeaderSize] = {};
    const bool hadHeader = headerOnDisk_ && ReadFd(file_->fd, oldHeader, sizeof oldHeader, 0);
    bool headerWritten = false;
    const bool ok = WriteFd(file_->fd, bytes.data(), bytes.size(), at) && (!durable_ || SyncFd(file_->fd)) &&
                    (headerWritten = WriteFd(file_->fd, header, sizeof header, 0)) &&
                    (!durable_ || SyncFd(file_->fd));
    if (!ok)
    {
        vn_LogMessage("Failed to write file: (%s)", path_.c_str());
        // A failure is reported, so the file goes back to what it was: the old header (when the
        // new one went out before a sync failed) and its old length.
        // The entries added since then go too: no directory on disk names them.
        // A new package had no header to go back to: cutting the file removes the new one.
        if (headerWritten && hadHeader) headerWritten = !WriteFd(file_->fd, oldHeader, sizeof oldHeader, 0);
        if (!headerWritten || !hadHeader) RollBack();
        return false;
    }
    packageFlags = flags;
    headerOnDisk_ = true;
    diskDirectoryOffset_ = at;
    diskDirectoryEnd_ = at + bytes.size();
    dirty_ = false;
    Commit();
    return true;
}

vn_PackageEntry* CPackage::FindEntry(const char* name)
{
    if (!name) return nullptr;
    const std::string key = PrepareName(name, false);
    return FindEntryByFullName(key);
}

vn_PackageEntry* CPackage::FindEntryByFullName(std::string_view key)
{
    if (key.empty() || !IsOpen() || directory_.empty()) return nullptr;
    // The last of equal names is the one added last (the sort is stable). Names compare by their
    // whole length: a zero byte inside one does not end it.
    auto it = std::upper_bound(directory_.begin(), directory_.end(), key,
                               [](std::string_view k, const vn_PackageEntry& e)
                               { return CompareNames(k, e.name) < 0; });
    while (it != directory_.begin())
    {
        --it;
        if (CompareNames(key, it->name) != 0) break;
        if (!(it->flags & VN_ENTRY_DELETED)) return &*it;
    }
    return nullptr;
}

bool CPackage::HasFile(const char* name)
{
    if (!name) return false;
    if (!InPackageMode()) return qk_FindFile(name, nullptr);
    return FindEntry(name) != nullptr;
}

int32_t CPackage::GetEntrySize(const char* name)
{
    const vn_PackageEntry* e = FindEntry(name);
    return e ? e->unpackedSize : -1;
}

int32_t CPackage::GetEntryTag(const char* name)
{
    const vn_PackageEntry* e = FindEntry(name);
    return e ? e->tag : -1;
}

vn_FileBuffer* CPackage::ReadEntry(const char* name)
{
    if (!name) return nullptr;
    if (!InPackageMode())
    {
        std::string found;
        if (!qk_FindFile(name, &found)) return nullptr;
        return qk_ReadWholeFile(found.c_str());
    }
    const vn_PackageEntry* e = FindEntry(name);
    if (!e || e->dataOffset == 0) return nullptr;
    return ReadRecord(*e);
}

bool CPackage::IsRecordDamaged(const vn_PackageEntry& e) const
{
    if (!IsOpen() || e.dataOffset == 0) return false;
    const uint64_t sourceSize = memory_ ? memory_->size : FdSize(file_->fd);
    const uint64_t bytes = StoredBytes(e);
    const uint64_t start = e.dataOffset, end = start + bytes;
    // Stored bytes may not reach into the header or the directory the header names.
    const bool overlaps = start < kHeaderSize || (start < diskDirectoryEnd_ && end > diskDirectoryOffset_);
    return e.unpackedSize < 0 || e.storedSize < 0 || start > sourceSize || bytes > sourceSize - start ||
           (e.storedSize && uint64_t(e.unpackedSize) > bytes * kMaxExpansion) || overlaps;
}

vn_FileBuffer* CPackage::ReadRecord(const vn_PackageEntry& e)
{
    if (!IsOpen() || e.dataOffset == 0) return nullptr;
    const uint64_t bytes = StoredBytes(e);
    const bool damaged = IsRecordDamaged(e);
    vn_FileBuffer* buffer = nullptr;
    bool ok = !damaged;
    if (ok)
    {
        buffer = vn_NewFileBuffer(uint32_t(e.unpackedSize));
        if (!buffer) return nullptr;
    }
    if (ok && e.storedSize == 0)
        ok = ReadAt(e.dataOffset, buffer->data, size_t(e.unpackedSize));
    else if (ok && memory_)
        ok = DecompressEntry(memory_->data + e.dataOffset, size_t(bytes), buffer->data,
                             size_t(e.unpackedSize));
    else if (ok)
    {
        std::vector<uint8_t> stored(static_cast<size_t>(bytes));
        ok = ReadAt(e.dataOffset, stored.data(), stored.size()) &&
             DecompressEntry(stored.data(), stored.size(), buffer->data, size_t(e.unpackedSize));
    }
    if (!ok)
    {
        vn_LogMessage("Damaged package entry: (%s) in (%s)", e.name.c_str(),
                      memory_ ? "memory" : path_.c_str());
        qk_FreeFileBuffer(&buffer);
    }
    return buffer;
}

bool CPackage::CheckSizeLimit()
{
    if (sizeLimit < 0) return true;
    if (sizeLimit == 0) return false;
    if (directoryOffset > uint32_t(sizeLimit)) Compact();
    if (directoryOffset > uint32_t(sizeLimit) && reportSizeLimit && !g_sizeLimitRefused)
    {
        g_sizeLimitRefused = true;
        vn_LogMessage("Package size limit of %d bytes reached: (%s)", sizeLimit, path_.c_str());
        return false;
    }
    return true;
}

bool CPackage::AddEntry(const char* name, const void* data, int32_t length, int32_t tag)
{
    if (!name || !name[0] || !file_ || !forWriting_ || length <= 0 || !data || !CheckSizeLimit())
        return false;
    vn_PackageEntry e;
    e.name = PrepareName(name, keepFullPath);
    if (e.name.empty()) return false;
    if (e.name.size() > size_t(kMaxNameWrite))
    {
        vn_LogMessage("Entry name too long for a package: (%s)", name);
        return false;
    }
    e.nameLength = int32_t(e.name.size());
    e.unpackedSize = length;
    e.tag = tag;

    std::vector<uint8_t> work;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t count = size_t(length);
    if (!storeUncompressed && !qk_HasExtension(name, "ogg"))
    {
        work.resize(EntryWorkSize(size_t(length)));
        const size_t stored = CompressEntry(bytes, size_t(length), work.data());
        // Coding that saves less than 3% is not worth decoding.
        if (double(stored) / double(length) <= double(0.97f))
        {
            e.storedSize = int32_t(stored);
            bytes = work.data();
            count = stored;
        }
    }
    // New bytes go after everything the file holds: the directory on disk stays whole until a new
    // one replaces it, and a failed write is taken back by cutting the file to its old length.
    const uint64_t before = FdSize(file_->fd);
    const uint64_t at = std::max<uint64_t>({before, directoryOffset, diskDirectoryEnd_});
    if (at + count > UINT32_MAX)
    {
        vn_LogMessage("Package full: (%s)", path_.c_str());
        return false;
    }
    if (!WriteFd(file_->fd, bytes, count, at))
    {
        vn_LogMessage("Failed to write file: (%s)", path_.c_str());
        TruncateTo(before);
        return false;
    }
    // Bytes passed over (an older directory) are space that compaction reclaims.
    if (at > directoryOffset) packageFlags |= VN_PACKAGE_HAS_DELETED;
    e.dataOffset = uint32_t(at);
    directoryOffset = uint32_t(at + count);
    dirty_ = true;
    auto slot = std::upper_bound(directory_.begin(), directory_.end(), e,
                                 [](const vn_PackageEntry& a, const vn_PackageEntry& b)
                                 { return CompareNames(a.name, b.name) < 0; });
    directory_.insert(slot, std::move(e));
    entryCount = int32_t(directory_.size());
    return true;
}

bool CPackage::DeleteEntry(const char* name)
{
    return DeleteRecord(FindEntry(name));
}

bool CPackage::DeleteRecord(const vn_PackageEntry* record)
{
    if (!record || record < directory_.data() || record >= directory_.data() + directory_.size())
        return false;
    vn_PackageEntry& e = directory_[size_t(record - directory_.data())];
    e.flags |= VN_ENTRY_DELETED;
    e.nameLength = 0;
    e.name.clear();
    packageFlags |= VN_PACKAGE_HAS_DELETED;
    dirty_ = true;
    SortDirectory();
    return true;
}

bool CPackage::WriteCompactCopy(int fd)
{
    std::vector<vn_PackageEntry> records;
    uint64_t out = kHeaderSize;
    std::vector<uint8_t> bytes;
    const uint64_t sourceSize = FdSize(file_->fd);
    for (const vn_PackageEntry& e : directory_)
    {
        if (e.flags & VN_ENTRY_DELETED) continue;
        vn_PackageEntry copy = e;
        if (e.dataOffset != 0)
        {
            const uint64_t size = StoredBytes(e);
            if (e.dataOffset > sourceSize || size > sourceSize - e.dataOffset || out + size > UINT32_MAX)
                return false;
            bytes.resize(size_t(size));
            if (!ReadFd(file_->fd, bytes.data(), bytes.size(), e.dataOffset) ||
                !WriteFd(fd, bytes.data(), bytes.size(), out))
                return false;
            copy.dataOffset = uint32_t(out);
            out += size;
        }
        records.push_back(std::move(copy));
    }
    const std::vector<uint8_t> directory = EncodeDirectory(records);
    uint8_t header[kHeaderSize];
    EncodeHeader(header, version, int32_t(records.size()), uint32_t(out),
                 packageFlags & ~VN_PACKAGE_HAS_DELETED, reserved);
    return WriteFd(fd, directory.data(), directory.size(), out) && WriteFd(fd, header, sizeof header, 0) &&
           fsync(fd) == 0;
}

bool CPackage::Compact()
{
    if (!(packageFlags & VN_PACKAGE_HAS_DELETED) || !file_ || !forWriting_) return false;
    // The copy is made as an unnamed file in the package's folder, given a name only once it is
    // whole and synced, and renamed over the package: at every moment the path holds either the
    // old package or the whole new one, and a copy cut short leaves nothing behind.
    const std::string disk = pl_ResolvePath(path_.c_str());
    const size_t slash = disk.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : disk.substr(0, slash));
    struct stat st;
    const mode_t mode = fstat(file_->fd, &st) == 0 ? (st.st_mode & 07777) : 0644;
    std::string temp;
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    const bool unnamed = fd >= 0;
    if (!unnamed)
    {
        // File systems without unnamed files: a named temporary, removed on every failure.
        temp = disk + ".XXXXXX";
        fd = mkstemp(temp.data());
        if (fd >= 0) fchmod(fd, mode);
    }
    if (fd < 0)
    {
        vn_LogMessage("Can't create a file beside (%s)", path_.c_str());
        return false;
    }
    bool ok = WriteCompactCopy(fd);
    if (ok && unnamed)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = false;
        for (int attempt = 0; attempt < 100 && !ok; ++attempt)
        {
            temp = disk + ".compact" + std::to_string(getpid()) + "-" + std::to_string(attempt);
            ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!ok && errno != EEXIST) break;
        }
    }
    if (close(fd) != 0) ok = false;
    if (!ok || rename(temp.c_str(), disk.c_str()) != 0)
    {
        if (!temp.empty()) unlink(temp.c_str());
        vn_LogMessage("Failed to compact package: (%s)", path_.c_str());
        return false;
    }
    const std::string path = path_;
    Shut(false);
    return Open(path.c_str(), true);
}
