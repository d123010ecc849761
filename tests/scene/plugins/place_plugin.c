/* A plug-in of the whole-scene tests: every frame's scene loop places the object "Plugged" at
 * x = frames / 2 - 6 through the table's vn_SetObjectLocation (its own origin, point 1). */
#include <stddef.h>

#include "vantrel/vn_plugin_api.h"

static vn_ApiEntry* g_api;
static int g_frames;

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    return true;
}

void vnCB_SceneLoop(int frameDeltaMs)
{
    vn_Object* object;
    vn_Vector3 at;
    (void)frameDeltaMs;
    if (!g_api) return;
    object = VN_API_ENTRY(vn_PFN_GetObjectByName, g_api, VN_SLOT_GetObjectByName)("Plugged");
    if (!object) return;
    ++g_frames;
    at.x = g_frames * 0.5f - 6.0f;
    at.y = 0.0f;
    at.z = 0.0f;
    VN_API_ENTRY(vn_PFN_SetObjectLocation, g_api, VN_SLOT_SetObjectLocation)(object, &at, 1);
}
