// The box-box, box-capsule, capsule-capsule and box-plane contact routines as they stood before
// their feature searches were bounded, with the product routines' arguments and results. The
// equivalence tests demand that the product routines give the same outputs, bit for bit.
#pragma once

namespace vn_reference
{

int BoxBox(const float* base1, const float* xAxis1, const float* yAxis1, const float* size1,
           const float* base2, const float* xAxis2, const float* yAxis2, const float* size2, float* points,
           float* depth, float* normal);
int BoxCapsule(const float* base, const float* xAxis, const float* yAxis, const float* size, const float* a,
               const float* b, float radius, float* points, float* depth, float* normal);
int CapsuleCapsule(const float* a1, const float* b1, float radius1, const float* a2, const float* b2,
                   float radius2, float* point, float* depth, float* normal);
int BoxPlane(const float* base, const float* xAxis, const float* yAxis, const float* size, const float* plane,
             float* points, float* depth, float* normal);

} // namespace vn_reference
