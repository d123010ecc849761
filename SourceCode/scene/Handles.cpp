// Handles.cpp - the process-wide tables of live records by serial.
#include "scene/Handles.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "scene/Objects.h"

namespace
{
// Serials of all record types come from one counter, so a serial names one record ever.
std::atomic<uint64_t> g_nextSerial{1};

// Two maps under one lock, changed together: serial to record for handle lookups, address to
// serial for checks on bare pointers. The table does not own the records and deletes none.
template <typename T> class HandleTable
{
public:
    // The counter is atomic, so the serial is drawn before the lock. Registering an address again
    // points m_byPointer at the newer serial, while the older serial keeps its own entry until
    // released.
    uint64_t Register(T* record)
    {
        uint64_t serial = g_nextSerial.fetch_add(1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bySerial[serial] = record;
        m_byPointer[record] = serial;
        return serial;
    }
    void Release(uint64_t serial)
    {
        if (serial == 0) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_bySerial.find(serial);
        if (found == m_bySerial.end()) return;
        auto pointer = m_byPointer.find(found->second);
        // The address entry goes only when it still belongs to this serial. If serial 5 and later
        // serial 9 were registered for one address, releasing 5 leaves the address live under 9.
        if (pointer != m_byPointer.end() && pointer->second == serial) m_byPointer.erase(pointer);
        m_bySerial.erase(found);
    }
    T* Find(uint64_t serial)
    {
        if (serial == 0) return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_bySerial.find(serial);
        return found == m_bySerial.end() ? nullptr : found->second;
    }
    // Looks up the address without reading through it, so a pointer to a deleted record may be
    // passed. A new record registered at the same address counts as live.
    bool IsLive(const T* record)
    {
        if (!record) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_byPointer.count(record) != 0;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<uint64_t, T*> m_bySerial;
    std::unordered_map<const T*, uint64_t> m_byPointer;
};

// Function-local tables: records made during static initialisation find them ready, and they
// outlive every record destroyed at exit.
template <typename T> HandleTable<T>& Table()
{
    static HandleTable<T>* table = new HandleTable<T>();
    return *table;
}
} // namespace

uint64_t qk_RegisterHandle(vn_Object* object)
{
    return Table<vn_Object>().Register(object);
}
uint64_t qk_RegisterHandle(vn_Material* material)
{
    return Table<vn_Material>().Register(material);
}
uint64_t qk_RegisterHandle(vn_Alteration* alteration)
{
    return Table<vn_Alteration>().Register(alteration);
}
uint64_t qk_RegisterHandle(vn_Animation* animation)
{
    return Table<vn_Animation>().Register(animation);
}
std::atomic<uint64_t> g_objectGeneration{0};

void qk_ReleaseObjectHandle(uint64_t serial)
{
    Table<vn_Object>().Release(serial);
    // Raised after the entry is gone, so a holder that sees the new number and checks again finds
    // the object missing. It also rises for a serial that was 0 or unknown.
    g_objectGeneration.fetch_add(1, std::memory_order_release);
}
uint64_t qk_ObjectHandleGeneration()
{
    return g_objectGeneration.load(std::memory_order_acquire);
}
void qk_ReleaseMaterialHandle(uint64_t serial)
{
    Table<vn_Material>().Release(serial);
}
void qk_ReleaseAlterationHandle(uint64_t serial)
{
    Table<vn_Alteration>().Release(serial);
}
void qk_ReleaseAnimationHandle(uint64_t serial)
{
    Table<vn_Animation>().Release(serial);
}
vn_Object* qk_ObjectFromHandle(uint64_t serial)
{
    return Table<vn_Object>().Find(serial);
}
vn_Material* qk_MaterialFromHandle(uint64_t serial)
{
    return Table<vn_Material>().Find(serial);
}
vn_Alteration* qk_AlterationFromHandle(uint64_t serial)
{
    return Table<vn_Alteration>().Find(serial);
}
vn_Animation* qk_AnimationFromHandle(uint64_t serial)
{
    return Table<vn_Animation>().Find(serial);
}
bool qk_IsLiveObject(const vn_Object* object)
{
    return Table<vn_Object>().IsLive(object);
}
bool qk_IsLiveMaterial(const vn_Material* material)
{
    return Table<vn_Material>().IsLive(material);
}
uint64_t qk_HandleOf(const vn_Object* object)
{
    // The live check must come before the read of serial: a pointer to a released object gives 0
    // and is not dereferenced.
    return object && qk_IsLiveObject(object) ? object->serial : 0;
}
