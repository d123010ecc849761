// NameHash.h - a hash table of name keys beside the scene's sorted name index: each distinct key
// once, with the object the sorted index finds first for it, so a lookup by name costs one hash
// and a probe or two in place of a binary search over the sorted keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct vn_Object;

class vn_NameHash
{
public:
    // The hash of a zero-terminated key (never zero: zero marks an empty slot).
    static uint64_t HashKey(const char* key);

    void Clear();
    // The object held for the key, or null. keys is the index's key text.
    vn_Object* Find(const char* keys, const char* key, uint64_t hash) const;
    // Adds the key with its object unless the key is held already (the first entry stays).
    void AddIfAbsent(const char* keys, uint32_t key, vn_Object* object);
    // Replaces the key's object by next (its next entry in the sorted index), or drops the key when
    // next is null; does nothing unless the key is held with this object.
    void Replace(const char* keys, uint32_t key, const vn_Object* object, vn_Object* next, uint32_t nextKey);
    size_t Size() const { return m_count; }

private:
    struct Slot
    {
        uint64_t hash = 0;
        uint32_t key = 0;
        vn_Object* object = nullptr;
    };
    size_t Locate(const char* keys, const char* key, uint64_t hash) const; // slot or SIZE_MAX
    void Grow();
    std::vector<Slot> m_slots; // a power of two, at most half full
    size_t m_count = 0;
};
