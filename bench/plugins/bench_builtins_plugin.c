/* bench_builtins_plugin.c - the C side of the builtin benchmark: a plug-in's loop making the same
 * entry calls as (setobjectlocation obj x y z) and (getobjectlocation obj), object lookup by name
 * included, through the table it was handed. */
#include "vantrel/vn_plugin_api.h"

float vn_BenchPluginSetLocations(vn_ApiEntry* table, const char* name, int count)
{
    vn_PFN_GetObjectByName find = VN_API_ENTRY(vn_PFN_GetObjectByName, table, VN_SLOT_GetObjectByName);
    vn_PFN_SetObjectLocation set = VN_API_ENTRY(vn_PFN_SetObjectLocation, table, VN_SLOT_SetObjectLocation);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        vn_Vector3 p = {(float)i, 2.0f, 3.0f};
        sum += set(find(name), &p, 2) ? 1.0f : 0.0f;
    }
    return sum;
}

float vn_BenchPluginGetLocations(vn_ApiEntry* table, const char* name, int count)
{
    vn_PFN_GetObjectByName find = VN_API_ENTRY(vn_PFN_GetObjectByName, table, VN_SLOT_GetObjectByName);
    vn_PFN_GetObjectLocation get = VN_API_ENTRY(vn_PFN_GetObjectLocation, table, VN_SLOT_GetObjectLocation);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        vn_Vector3 p = {0.0f, 0.0f, 0.0f};
        if (get(find(name), &p, 1, 2)) sum += p.x;
    }
    return sum;
}
