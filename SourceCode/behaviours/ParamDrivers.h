// ParamDrivers.h - the parameter values behaviours drive: found by (owner, index), resolved and
// range-checked each time they are used, saved and put back typed (integers and floats only).
#pragma once

#include "scene/Objects.h"

// The live value a reference names, or null (owner deleted, index outside its list).
vn_Param* qk_ResolveParamRef(const vn_ParamRef& reference);
// Whether a value can be driven (and so saved and restored): integers, floats and angles.
bool qk_IsDrivableValue(const vn_Param* value);
// Saves the value TargetValue names into SavedValue; false when it cannot be driven.
bool qk_SaveDrivenValue(vn_Animation* animation);
// Puts the saved value back into the value TargetValue names, kept in its definition's bounds;
// nothing when either is gone or the types differ.
void qk_RestoreDrivenValue(vn_Animation* animation);
// On the first activation of a parameter driver: finds the value it drives and saves it. A
// value that is not an integer or a float is refused (logged once), so nothing is driven.
void qk_PrepareDrivenValue(vn_Animation* animation, vn_Object* object);
// Installs the handler of the three parameter drivers.
void qk_InstallParamDrivers();
