// LiveRecords.h - which curve and colour-ramp records exist right now.
//
// Plug-ins hold curves and ramps as bare pointers (the records belong to the parameters of
// objects and behaviours). Each record enters a process-wide set when made and leaves it when
// destroyed, so a pointer handed back can be checked before it is read.
#pragma once

struct vn_Curve;
struct vn_ColorRamp;

void qk_EnterLiveRecord(const vn_Curve* curve);
void qk_LeaveLiveRecord(const vn_Curve* curve);
void qk_EnterLiveRecord(const vn_ColorRamp* ramp);
void qk_LeaveLiveRecord(const vn_ColorRamp* ramp);

// True for a record that exists now; false for null and for a destroyed or unknown pointer.
bool qk_IsLiveCurve(const vn_Curve* curve);
bool qk_IsLiveColorRamp(const vn_ColorRamp* ramp);
