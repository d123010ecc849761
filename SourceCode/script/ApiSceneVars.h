// ApiSceneVars.h - the rules of the system variables that do not need the player window.
#pragma once
#include "scene/ScenePlayer.h"

// Setting a device option through vn_SetSceneVar: turning on an option the device lacks is
// refused, every other change is stored; the answer is false either way (the device must be
// created again before the change takes effect).
bool vn_StoreDeviceOption(vn_DeviceOptionSet* options, int index, bool on);
