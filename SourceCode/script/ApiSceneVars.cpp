// ApiSceneVars.cpp - plug-in entries of the system variables by name (slots 457 and 458).
//
// Every variable lives in the player window, its scene's current view or the application object;
// until the player shell provides them the getter answers "unknown" and the setter refuses.
#include "script/ApiSceneVars.h"
#include "script/ApiTable.h"

namespace
{
bool GetSceneVar(const char* name, int* kind, void* value)
{
    if (kind) *kind = -1;
    if (!name || !name[0] || !kind || !value) return false;
    return false; // no player window
}

bool SetSceneVar(const char* name, int /*kind*/, const void* value)
{
    if (!name || !name[0] || !value) return false;
    return false; // no player window
}
} // namespace

bool vn_StoreDeviceOption(vn_DeviceOptionSet* options, int index, bool on)
{
    if (!options || index < 0 || index >= vn_DeviceOptionSet::kCount) return false;
    // A feature may be switched off, but not on beyond what the device allows.
    if (on && !options->available[index]) return false;
    options->enabled[index] = on;
    return false;
}

void vn_FillSceneVarEntries(vn_ApiEntry* table)
{
    table[VN_SLOT_GetSceneVar] = vn_ApiEntryOf(&GetSceneVar);
    table[VN_SLOT_SetSceneVar] = vn_ApiEntryOf(&SetSceneVar);
}
