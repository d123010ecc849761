/* A test plug-in that resets behaviours and reads and writes Add Bone weights through the table,
 * each entry called through its declared type. */
#include <stddef.h>

#include "vantrel/vn_plugin_api.h"

static vn_ApiEntry* g_api;

#define ENTRY(name) VN_API_ENTRY(vn_PFN_##name, g_api, VN_SLOT_##name)

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    return true;
}

bool vn_test_ResetAnimation(vn_Object* object, const char* name, int countersOnly, bool recurse)
{
    return g_api && ENTRY(ResetAnimation)(object, name, countersOnly, recurse);
}

/* With set, sets the weights first; then reads them back into out when given (up to capacity, the
 * rest left alone). Returns the count read, -1 when the set failed, -2 when the read failed. */
int vn_test_BoneWeights(vn_Object* object, const char* name, bool set, const float* weights, int count,
                        float* out, int capacity)
{
    int got = -1;
    if (!g_api) return -2;
    if (set && !ENTRY(SetAlterationBoneWeights)(object, name, weights, count)) return -1;
    if (!ENTRY(GetAlterationBoneWeights)(object, name, NULL, &got)) return -2;
    if (out && got <= capacity && !ENTRY(GetAlterationBoneWeights)(object, name, out, &got)) return -2;
    return got;
}
