// NameHash.cpp - open addressing with linear probing; removal shifts the run back over the hole.
#include "scene/NameHash.h"

#include <cstring>

uint64_t vn_NameHash::HashKey(const char* key)
{
    // FNV-1a over the bytes, then a final mix so the low bits (the slot) depend on every byte.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
        h = (h ^ *p) * 0x100000001b3ull;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h ? h : 1;
}

void vn_NameHash::Clear()
{
    m_slots.clear();
    m_count = 0;
}

size_t vn_NameHash::Locate(const char* keys, const char* key, uint64_t hash) const
{
    if (m_slots.empty()) return SIZE_MAX;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = m_slots[i];
        if (slot.hash == 0) return SIZE_MAX;
        if (slot.hash == hash && std::strcmp(keys + slot.key, key) == 0) return i;
    }
}

vn_Object* vn_NameHash::Find(const char* keys, const char* key, uint64_t hash) const
{
    const size_t at = Locate(keys, key, hash);
    return at == SIZE_MAX ? nullptr : m_slots[at].object;
}

void vn_NameHash::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.hash == 0) continue;
        size_t i = size_t(slot.hash) & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void vn_NameHash::AddIfAbsent(const char* keys, uint32_t key, vn_Object* object)
{
    const uint64_t hash = HashKey(keys + key);
    if (Locate(keys, keys + key, hash) != SIZE_MAX) return;
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (m_slots[i].hash != 0)
        i = (i + 1) & mask;
    m_slots[i] = Slot{hash, key, object};
    ++m_count;
}

void vn_NameHash::Replace(const char* keys, uint32_t key, const vn_Object* object, vn_Object* next,
                          uint32_t nextKey)
{
    size_t at = Locate(keys, keys + key, HashKey(keys + key));
    if (at == SIZE_MAX || m_slots[at].object != object) return;
    if (next)
    {
        m_slots[at].key = nextKey;
        m_slots[at].object = next;
        return;
    }
    // Backward-shift removal: each later slot of the run moves into the hole unless its home
    // lies cyclically after the hole (then it is already as near its home as it can be).
    const size_t mask = m_slots.size() - 1;
    size_t hole = at;
    for (size_t i = (hole + 1) & mask; m_slots[i].hash != 0; i = (i + 1) & mask)
    {
        const size_t home = size_t(m_slots[i].hash) & mask;
        if (((i - home) & mask) >= ((i - hole) & mask))
        {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = Slot{};
    --m_count;
}
