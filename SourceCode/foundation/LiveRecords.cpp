// LiveRecords.cpp - the process-wide sets of live curve and colour-ramp records.
#include "foundation/LiveRecords.h"

#include <mutex>
#include <unordered_set>

namespace
{
// Records are made on loading threads too, so each set has its lock.
class LiveSet
{
public:
    void Enter(const void* record)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_records.insert(record);
    }
    void Leave(const void* record)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_records.erase(record);
    }
    bool Has(const void* record)
    {
        if (!record) return false;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_records.count(record) != 0;
    }

private:
    std::mutex m_lock;
    std::unordered_set<const void*> m_records;
};

// Never destroyed: records made before main and destroyed after it still find their set.
LiveSet& Curves()
{
    static LiveSet* set = new LiveSet();
    return *set;
}
LiveSet& Ramps()
{
    static LiveSet* set = new LiveSet();
    return *set;
}
} // namespace

void qk_EnterLiveRecord(const vn_Curve* curve)
{
    Curves().Enter(curve);
}
void qk_LeaveLiveRecord(const vn_Curve* curve)
{
    Curves().Leave(curve);
}
void qk_EnterLiveRecord(const vn_ColorRamp* ramp)
{
    Ramps().Enter(ramp);
}
void qk_LeaveLiveRecord(const vn_ColorRamp* ramp)
{
    Ramps().Leave(ramp);
}
bool qk_IsLiveCurve(const vn_Curve* curve)
{
    return Curves().Has(curve);
}
bool qk_IsLiveColorRamp(const vn_ColorRamp* ramp)
{
    return Ramps().Has(ramp);
}
