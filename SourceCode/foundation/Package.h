// Package.h - package files: many named entries in one file, each compressed block by block with
// our own LZ coder, behind a 20-byte header and a sorted directory at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Files.h"

struct vn_PackageFile;

// One directory record. On disk: a 32-byte fixed part (eight little-endian words, the first of
// which has no meaning) followed by the scrambled name bytes.
struct vn_PackageEntry
{
    std::string name; // sanitised; empty for a deleted record
    int32_t nameLength = 0;
    uint32_t dataOffset = 0; // 0: the entry can't be read
    int32_t unpackedSize = 0;
    int32_t storedSize = 0; // 0: stored uncompressed
    int32_t reserved = 0;
    int32_t tag = 0;
    uint32_t flags = 0; // VN_ENTRY_DELETED
};

constexpr uint32_t VN_ENTRY_DELETED = 0x1;
constexpr uint32_t VN_PACKAGE_HAS_DELETED = 0x1; // compaction would reclaim space
constexpr uint32_t VN_PACKAGE_SPLASH = 0x2;      // read by the player
constexpr uint32_t VN_PACKAGE_POPUP = 0x4;       // read by the player
constexpr uint32_t VN_PACKAGE_NO_CODE_WARNING = 0x40;

// Plug-ins never see a package or its directory records.
class CPackage
{
public:
    static constexpr int32_t kVersion = 138; // written into new packages
    static constexpr int kHeaderSize = 20;
    static constexpr int kRecordSize = 32;
    static constexpr int kMaxNameRead = 512;  // longest name a reader accepts
    static constexpr int kMaxNameWrite = 259; // longest name the writer stores
    static constexpr int kBlockSize = 16384;
    static constexpr int kBlockWork = 2 + kBlockSize + 6; // worst case of one coded block
    static constexpr uint8_t kNameKey = 0x6B;             // added to each stored name byte

    CPackage();
    ~CPackage();
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;
    static void Delete(CPackage* package);

    bool Open(const char* path, bool forWriting);
    // Takes ownership of the buffer (freed on failure too).
    bool OpenMemory(vn_FileBuffer* buffer);
    // True when everything that had to be written was written.
    bool Close();
    // Closes without writing: a package open for writing keeps what it held when it was opened or
    // when its directory was last written, byte for byte.
    void Discard();

    vn_FileBuffer* ReadEntry(const char* name);
    bool HasFile(const char* name);
    int32_t GetEntrySize(const char* name);
    int32_t GetEntryTag(const char* name);
    bool AddEntry(const char* name, const void* data, int32_t length, int32_t tag);
    bool DeleteEntry(const char* name);
    bool WriteDirectory();
    bool ContainsScript();
    vn_PackageEntry* FindEntry(const char* name);
    // The record of exactly this stored name (folders and all), compared without case.
    vn_PackageEntry* FindEntryByFullName(std::string_view name);
    // A record's entry as a whole file in memory, or null (with a log line) when it is damaged.
    vn_FileBuffer* ReadRecord(const vn_PackageEntry& record);
    // The record's stored bytes lie outside the file or reach into the header or directory.
    bool IsRecordDamaged(const vn_PackageEntry& record) const;
    bool DeleteRecord(const vn_PackageEntry* record);
    bool Compact();
    bool CheckSizeLimit();

    bool IsOpen() const { return file_ != nullptr || memory_ != nullptr; }
    bool IsForWriting() const { return forWriting_; }
    const char* GetPath() const { return path_.c_str(); }
    // The directory in its sorted order, deleted records included.
    const std::vector<vn_PackageEntry>& Entries() const { return directory_; }

    // Test seam: called before every write and sync of a package file with its running number
    // (writeCount, which the test resets); false makes that write fail.
    static inline bool (*writeHook)(int index) = nullptr;
    static inline int writeCount = 0;
    // Codes n = 1..16384 bytes into out (room for n + 6 bytes): the method byte and payload.
    // Returns L, the number of bytes written.
    static int CompressBlock(const uint8_t* in, int n, uint8_t* out);
    // Decodes the L bytes of one block (method byte first) into out[position ..capacity).
    // References may reach back to out[0]. Returns the bytes produced, -1 when the block is
    // damaged (a reference before the start, output past capacity, a cut-off item).
    static int DecompressBlock(const uint8_t* in, int L, uint8_t* out, size_t position, size_t capacity);
    // Codes a whole entry as blocks with their length words into work, which holds
    // EntryWorkSize(length) bytes. Returns the stored size.
    static size_t CompressEntry(const uint8_t* data, size_t length, uint8_t* work);
    static size_t EntryWorkSize(size_t length) { return (length / kBlockSize + 1) * kBlockWork; }
    // Decodes the blocks of a stored entry into exactly unpacked bytes; false when damaged.
    static bool DecompressEntry(const uint8_t* stored, size_t storedSize, uint8_t* out, size_t unpacked);

    // The five header words, as in the file; while open, directoryOffset is the data end.
    int32_t version = 0;
    int32_t entryCount = 0;
    uint32_t directoryOffset = 0;
    uint32_t packageFlags = 0;
    int32_t reserved = 0;

    int32_t sizeLimit = -1;       // bytes; -1 none, 0 refuses every add
    bool readFromPackage = false; // package mode whatever the application says
    bool storeUncompressed = false;
    bool reportSizeLimit = false;
    bool keepFullPath = false;

private:
    bool ReadDirectory(uint64_t fileSize);
    bool ReadAt(uint64_t offset, void* dst, size_t length);
    bool ScriptInScene(const vn_PackageEntry& entry);
    bool InPackageMode() const;
    void SortDirectory();
    void Shut(bool removeEmptyCache);
    bool WriteCompactCopy(int fd);
    void TruncateTo(uint64_t size);

    std::unique_ptr<vn_PackageFile> file_; // the open file (Package.cpp)
    vn_FileBufferPtr memory_;              // a package read from memory
    bool forWriting_ = false;
    std::vector<vn_PackageEntry> directory_;
    std::string path_;
    bool dirty_ = false;               // the directory in memory differs from the one on disk
    bool headerOnDisk_ = false;        // the file has a header (a new package gets it at its first write)
    bool durable_ = true;              // each directory write is synced (not for the cache package)
    uint64_t diskDirectoryOffset_ = 0; // the directory the header on disk names
    uint64_t diskDirectoryEnd_ = 0;
    uint64_t committedSize_ = 0; // file length at open or at the last directory write
    // What the file on disk holds, to go back to when writing it fails.
    struct Committed
    {
        std::vector<vn_PackageEntry> directory;
        uint32_t dataEnd = 0;
        uint32_t packageFlags = 0;
    } committed_;
    void Commit();
    void RollBack();
};
