/* A test plug-in that calls entries with null or unknown arguments, each through its
 * declared type, and reports what they answer. */
#include <stddef.h>

#include "vantrel/vn_plugin_api.h"

static vn_ApiEntry* g_api;

#define ENTRY(name) VN_API_ENTRY(vn_PFN_##name, g_api, VN_SLOT_##name)

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    return true;
}

/* Writes one answer per call into results (in the order the test lists them) and returns how many
 * were written; -1 before the table was handed over. */
int vn_test_StubAnswers(float* results, int capacity)
{
    vn_Vector3 a = {0, 0, 0}, b = {1, 1, 1}, axis = {0, 0, 1}, points[4];
    vn_MaterialInfo material;
    int kind = 5, n = 0;
    char buffer[8];
    if (!g_api || capacity < 20) return -1;
    results[n++] = ENTRY(GetObjectVar)(NULL, 0, &kind, buffer);
    results[n++] = (float)ENTRY(GetObjectVarIndexByDesc)(NULL, "Radius");
    results[n++] = (float)ENTRY(GetObjectVarIndexByDesc)((vn_Object*)&material, "Radius");
    results[n++] = (float)ENTRY(GetSceneNumberObjects)();
    results[n++] = (float)ENTRY(GetObjectNumberVertexes)(NULL);
    results[n++] = ENTRY(GetMaterialOpacity)("Wood");
    results[n++] = ENTRY(GetDistanceToCamera)(NULL);
    results[n++] = ENTRY(GetCurrentSceneName)() != NULL && ENTRY(GetCurrentSceneName)()[0] == 0;
    results[n++] = ENTRY(GetObjectByName)("Box01") == NULL;
    results[n++] = ENTRY(GetObjectLinearVelocity)(NULL);
    results[n++] = (float)ENTRY(IntersectTriangleObject)(NULL, &a, &b, &axis, points, 4);
    results[n++] = (float)ENTRY(IntersectSegmentObject)(NULL, &a, &b, NULL, points, NULL, 4, NULL);
    results[n++] = ENTRY(PlaySound)("bell.wav", 0, 100, 0, 1.0f, 10.0f, 360.0f, 360.0f, 1.0f, 2.0f, 3.0f);
    results[n++] = (float)ENTRY(GetSoundFrequency)("bell.wav", true);
    results[n++] = (float)ENTRY(TriggerAnimation)(NULL, "Spin", true);
    results[n++] = (float)ENTRY(GetKeyTransformPositionKeyCount)(NULL, "Keys");
    results[n++] = ENTRY(GetMaterial)(&material);
    results[n++] = ENTRY(GetImageBits)(NULL) == NULL;
    results[n++] = kind;
    return n;
}
