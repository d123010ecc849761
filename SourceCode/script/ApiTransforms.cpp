// ApiTransforms.cpp - plug-in entries of the transforms, views and matrix helpers family: the
// D3DX wrappers, the engine's own matrix helpers, the current view's matrices, and the object
// placement entries (which need the scene's objects and fail while there are none).
#include <cmath>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Projection.h"
#include "foundation/Geometry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "d3dx9/D3DX9Math.h"

namespace
{
// The plug-in records and the D3DX ones share their layouts.
static_assert(sizeof(vn_Matrix) == sizeof(D3DXMATRIX) && sizeof(vn_Vector3) == sizeof(D3DXVECTOR3) &&
              sizeof(vn_Quaternion) == sizeof(D3DXQUATERNION) && sizeof(vn_Plane) == sizeof(D3DXPLANE));

// The cast helpers M, V, Q and Out copy nothing: the result points at the plug-in's own record, so
// D3DX writes straight into it. A null pointer stays null through the cast, which the optional
// arguments of MatrixAffineTransformation and MatrixTransformation depend on. The const overloads
// keep inputs read-only.
D3DXMATRIX* M(vn_Matrix* m)
{
    return reinterpret_cast<D3DXMATRIX*>(m);
}
const D3DXMATRIX* M(const vn_Matrix* m)
{
    return reinterpret_cast<const D3DXMATRIX*>(m);
}
D3DXVECTOR3* V(vn_Vector3* v)
{
    return reinterpret_cast<D3DXVECTOR3*>(v);
}
const D3DXVECTOR3* V(const vn_Vector3* v)
{
    return reinterpret_cast<const D3DXVECTOR3*>(v);
}
D3DXQUATERNION* Q(vn_Quaternion* q)
{
    return reinterpret_cast<D3DXQUATERNION*>(q);
}
const D3DXQUATERNION* Q(const vn_Quaternion* q)
{
    return reinterpret_cast<const D3DXQUATERNION*>(q);
}
// D3DX returns the output pointer it was given, so this cast hands the plug-in its own matrix back
// and calls can be nested.
vn_Matrix* Out(D3DXMATRIX* m)
{
    return reinterpret_cast<vn_Matrix*>(m);
}

// ---- D3DX wrappers: null pointers fail before the routine runs.
vn_Quaternion* QuaternionMultiply(vn_Quaternion* out, const vn_Quaternion* a, const vn_Quaternion* b)
{
    // The order matters: the product is the rotation a followed by the rotation b.
    return out && a && b ? reinterpret_cast<vn_Quaternion*>(D3DXQuaternionMultiply(Q(out), Q(a), Q(b)))
                         : nullptr;
}
vn_Quaternion* QuaternionRotationAxis(vn_Quaternion* out, const vn_Vector3* axis, float angle)
{
    return out && axis ? reinterpret_cast<vn_Quaternion*>(D3DXQuaternionRotationAxis(Q(out), V(axis), angle))
                       : nullptr;
}
vn_Quaternion* QuaternionRotationMatrix(vn_Quaternion* out, const vn_Matrix* m)
{
    return out && m ? reinterpret_cast<vn_Quaternion*>(D3DXQuaternionRotationMatrix(Q(out), M(m))) : nullptr;
}
vn_Quaternion* QuaternionRotationYawPitchRoll(vn_Quaternion* out, float yaw, float pitch, float roll)
{
    // The angles are in radians. The roll about z is applied first, then the pitch about x, then
    // the yaw about y, the reverse of the argument order.
    return out ? reinterpret_cast<vn_Quaternion*>(
                     D3DXQuaternionRotationYawPitchRoll(Q(out), yaw, pitch, roll))
               : nullptr;
}
void QuaternionToAxisAngle(const vn_Quaternion* q, vn_Vector3* axis, float* angle)
{
    // All three pointers are required. With one of them null nothing is written, and with no
    // return value the caller is not told.
    if (q && axis && angle) D3DXQuaternionToAxisAngle(Q(q), V(axis), angle);
}
vn_Vector3* Vec3TransformCoord(vn_Vector3* out, const vn_Vector3* v, const vn_Matrix* m)
{
    // The vector is taken as a point with w = 1, so the translation row counts, and the result is
    // divided by the transformed w.
    return out && v && m ? reinterpret_cast<vn_Vector3*>(D3DXVec3TransformCoord(V(out), V(v), M(m)))
                         : nullptr;
}
vn_Vector3* Vec3TransformNormal(vn_Vector3* out, const vn_Vector3* v, const vn_Matrix* m)
{
    // The vector is taken as a direction with w = 0, so the translation row has no effect. Surface
    // normals under uneven scaling need the transposed inverse of the matrix as m.
    return out && v && m ? reinterpret_cast<vn_Vector3*>(D3DXVec3TransformNormal(V(out), V(v), M(m)))
                         : nullptr;
}
vn_Matrix* MatrixAffineTransformation(vn_Matrix* out, float scaling, const vn_Vector3* center,
                                      const vn_Quaternion* rotation, const vn_Vector3* translation)
{
    // The optional parts may be null, as D3DX allows.
    return out ? Out(D3DXMatrixAffineTransformation(M(out), scaling, V(center), Q(rotation), V(translation)))
               : nullptr;
}
vn_Matrix* MatrixIdentity(vn_Matrix* out)
{
    return out ? Out(D3DXMatrixIdentity(M(out))) : nullptr;
}
vn_Matrix* MatrixInverse(vn_Matrix* out, float* determinant, const vn_Matrix* m)
{
    // The determinant pointer is optional and is passed on unchecked. Null comes back for a
    // missing argument and also for a matrix that has no inverse, so callers have to test the
    // result.
    return out && m ? Out(D3DXMatrixInverse(M(out), determinant, M(m))) : nullptr;
}
int MatrixIsIdentity(const vn_Matrix* m)
{
    // A null matrix counts as not being the identity.
    return m && D3DXMatrixIsIdentity(M(m)) ? 1 : 0;
}
vn_Matrix* MatrixLookAtRH(vn_Matrix* out, const vn_Vector3* eye, const vn_Vector3* at, const vn_Vector3* up)
{
    return out && eye && at && up ? Out(D3DXMatrixLookAtRH(M(out), V(eye), V(at), V(up))) : nullptr;
}
vn_Matrix* MatrixMultiply(vn_Matrix* out, const vn_Matrix* a, const vn_Matrix* b)
{
    // Vectors are rows here, so the product applies a first and b second.
    return out && a && b ? Out(D3DXMatrixMultiply(M(out), M(a), M(b))) : nullptr;
}
vn_Matrix* MatrixMultiplyTranspose(vn_Matrix* out, const vn_Matrix* a, const vn_Matrix* b)
{
    return out && a && b ? Out(D3DXMatrixMultiplyTranspose(M(out), M(a), M(b))) : nullptr;
}
vn_Matrix* MatrixOrthoRH(vn_Matrix* out, float w, float h, float zn, float zf)
{
    return out ? Out(D3DXMatrixOrthoRH(M(out), w, h, zn, zf)) : nullptr;
}
vn_Matrix* MatrixOrthoOffCenterRH(vn_Matrix* out, float l, float r, float b, float t, float zn, float zf)
{
    return out ? Out(D3DXMatrixOrthoOffCenterRH(M(out), l, r, b, t, zn, zf)) : nullptr;
}
vn_Matrix* MatrixPerspectiveRH(vn_Matrix* out, float w, float h, float zn, float zf)
{
    // The width and height are those of the view volume at the near plane, so changing zn alone
    // changes the field of view as well.
    return out ? Out(D3DXMatrixPerspectiveRH(M(out), w, h, zn, zf)) : nullptr;
}
vn_Matrix* MatrixPerspectiveFovRH(vn_Matrix* out, float fovY, float aspect, float zn, float zf)
{
    // The vertical angle is in radians, and the aspect is width divided by height.
    return out ? Out(D3DXMatrixPerspectiveFovRH(M(out), fovY, aspect, zn, zf)) : nullptr;
}
vn_Matrix* MatrixPerspectiveOffCenterRH(vn_Matrix* out, float l, float r, float b, float t, float zn,
                                        float zf)
{
    return out ? Out(D3DXMatrixPerspectiveOffCenterRH(M(out), l, r, b, t, zn, zf)) : nullptr;
}
vn_Matrix* MatrixReflect(vn_Matrix* out, const vn_Plane* plane)
{
    return out && plane ? Out(D3DXMatrixReflect(M(out), reinterpret_cast<const D3DXPLANE*>(plane))) : nullptr;
}
vn_Matrix* MatrixRotationAxis(vn_Matrix* out, const vn_Vector3* axis, float angle)
{
    return out && axis ? Out(D3DXMatrixRotationAxis(M(out), V(axis), angle)) : nullptr;
}
vn_Matrix* MatrixRotationQuaternion(vn_Matrix* out, const vn_Quaternion* q)
{
    return out && q ? Out(D3DXMatrixRotationQuaternion(M(out), Q(q))) : nullptr;
}
vn_Matrix* MatrixRotationX(vn_Matrix* out, float angle)
{
    return out ? Out(D3DXMatrixRotationX(M(out), angle)) : nullptr;
}
vn_Matrix* MatrixRotationY(vn_Matrix* out, float angle)
{
    return out ? Out(D3DXMatrixRotationY(M(out), angle)) : nullptr;
}
vn_Matrix* MatrixRotationYawPitchRoll(vn_Matrix* out, float yaw, float pitch, float roll)
{
    return out ? Out(D3DXMatrixRotationYawPitchRoll(M(out), yaw, pitch, roll)) : nullptr;
}
vn_Matrix* MatrixRotationZ(vn_Matrix* out, float angle)
{
    return out ? Out(D3DXMatrixRotationZ(M(out), angle)) : nullptr;
}
vn_Matrix* MatrixScaling(vn_Matrix* out, float sx, float sy, float sz)
{
    return out ? Out(D3DXMatrixScaling(M(out), sx, sy, sz)) : nullptr;
}
vn_Matrix* MatrixTransformation(vn_Matrix* out, const vn_Vector3* scalingCenter,
                                const vn_Quaternion* scalingRotation, const vn_Vector3* scaling,
                                const vn_Vector3* rotationCenter, const vn_Quaternion* rotation,
                                const vn_Vector3* translation)
{
    // Only out is required. Each null part is left out of the combined transform, as if it were
    // the identity.
    return out ? Out(D3DXMatrixTransformation(M(out), V(scalingCenter), Q(scalingRotation), V(scaling),
                                              V(rotationCenter), Q(rotation), V(translation)))
               : nullptr;
}
vn_Matrix* MatrixTranslation(vn_Matrix* out, float x, float y, float z)
{
    return out ? Out(D3DXMatrixTranslation(M(out), x, y, z)) : nullptr;
}
vn_Matrix* MatrixTranspose(vn_Matrix* out, const vn_Matrix* m)
{
    return out && m ? Out(D3DXMatrixTranspose(M(out), M(m))) : nullptr;
}
vn_Plane* PlaneFromPoints(vn_Plane* out, const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c)
{
    // The order of the points decides which way the plane's normal faces: swapping b and c turns
    // it round.
    if (!out || !a || !b || !c) return nullptr;
    return reinterpret_cast<vn_Plane*>(
        D3DXPlaneFromPoints(reinterpret_cast<D3DXPLANE*>(out), V(a), V(b), V(c)));
}

// ---- The engine's own helpers
vn_Matrix* NormalizeMatrixAxes(vn_Matrix* out, const vn_Matrix* m)
{
    return out && m ? Out(qk_OrthonormalizeMatrix(M(out), M(m))) : nullptr;
}
bool QuaternionIsIdentity(const vn_Quaternion* q)
{
    // The test is exact, with no tolerance: a w of 0.9999 fails. So does (0, 0, 0, -1), although
    // it stands for the same rotation.
    return q && q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f;
}
bool MatrixScalingAboutPoint(vn_Matrix* out, const vn_Vector3* scale, const vn_Vector3* point)
{
    return out && scale && point && qk_BuildScaleAboutPoint(M(out), V(scale), V(point), nullptr);
}

// ---- The current view (through the scene seam)
vn_ViewLens* CurrentLens()
{
    // The index -1 selects the current view. The result can be null, and both projection entries
    // test it before use.
    return qk_SceneSeam().ViewLens(-1);
}
bool SetProjectionMatrix(const vn_Matrix* m, bool perspective)
{
    // The lens is looked up only when there is a matrix, so the single test of lens below covers
    // both failures. All checks come before the first write, and a refused matrix leaves the
    // view's lens as it was.
    vn_ViewLens* lens = m ? CurrentLens() : nullptr;
    vn_ProjectionLens values;
    if (!lens || !vn_LensFromProjection(m, perspective, &values)) return false;
    // Only the near and far distances and the vertical extent are taken over.
    // vn_LensFromProjection does not read the horizontal scale or any off-centre terms of the
    // matrix, so these are lost. The size belonging to the other kind of projection keeps its old
    // value.
    lens->perspective = perspective;
    lens->nearDistance = values.nearDistance;
    lens->farDistance = values.farDistance;
    if (perspective)
        lens->fieldOfView = values.fieldOfView;
    else
        lens->orthoHeight = values.viewHeight;
    // This has to come after the assignments above, since it works from the lens they have just
    // filled.
    qk_BuildViewProjection(*lens, 0.0f);
    return true;
}
bool GetProjectionMatrix(vn_Matrix* out, bool perspective)
{
    vn_ViewLens* lens = out ? CurrentLens() : nullptr;
    if (!lens) return false;
    // The caller's flag picks the matrix, not the lens's own perspective setting, so the
    // projection that is not in use can be read too.
    std::memcpy(out, perspective ? &lens->perspectiveProjection : &lens->orthoProjection, sizeof *out);
    return true;
}

// ---- The current view of the player's scene
bool SetViewMatrix(const vn_Matrix* m)
{
    CSceneMgr* scene = nullptr;
    vn_View* view = m ? vn_ApiCurrentView(&scene) : nullptr;
    vn_Vector3 eye, target, up;
    // The view stores an eye, a target and an up vector, not a matrix, so the matrix is taken
    // apart first. If that fails the view is untouched. The 0.01 is how far the matrix's right
    // axis may lie from that of an upright camera before its own up axis is used.
    if (!view || !vn_DecomposeViewMatrix(m, 0.01f, &eye, &target, &up)) return false;
    view->Eye = D3DXVECTOR3(eye.x, eye.y, eye.z);
    view->Target = D3DXVECTOR3(target.x, target.y, target.z);
    view->Up = D3DXVECTOR3(up.x, up.y, up.z);
    scene->SetupViewTransforms(scene->currentView); // takes effect when the view is next drawn
    return true;
}
bool GetViewMatrix(vn_Matrix* out)
{
    CSceneMgr* scene = nullptr;
    vn_View* view = out ? vn_ApiCurrentView(&scene) : nullptr;
    if (!view) return false;
    // This copies the stored matrix as it stands and rebuilds nothing from Eye, Target and Up.
    std::memcpy(out, &view->viewMatrix, sizeof *out);
    return true;
}
bool SetViewSettings(const vn_Vector3* eye, const vn_Vector3* target, const vn_Vector3* up, float fieldOfView,
                     float nearDistance, float farDistance, bool orthographic)
{
    CSceneMgr* scene = nullptr;
    vn_View* view = vn_ApiCurrentView(&scene);
    if (!view) return false;
    // A null vector keeps the view's present value. The numbers and the orthographic flag have no
    // such way out and are always overwritten, so a caller changing only the eye should first read
    // the rest with GetViewSettings.
    if (eye) view->Eye = *V(eye);
    if (target) view->Target = *V(target);
    if (up) view->Up = *V(up);
    view->FieldOfView = fieldOfView;
    view->MinZPlane = nearDistance;
    view->MaxZPlane = farDistance;
    view->Perspective = orthographic ? 0 : 1;
    scene->SetupViewTransforms(scene->currentView);
    return true;
}
bool GetViewSettings(vn_Vector3* eye, vn_Vector3* target, vn_Vector3* up, float* fieldOfView,
                     float* nearDistance, float* farDistance, bool* orthographic)
{
    CSceneMgr* scene = nullptr;
    vn_View* view = vn_ApiCurrentView(&scene);
    if (!view) return false;
    // Each output is optional. With all of them null the call only tells whether there is a
    // current view.
    if (eye) *V(eye) = view->Eye;
    if (target) *V(target) = view->Target;
    if (up) *V(up) = view->Up;
    if (fieldOfView) *fieldOfView = view->FieldOfView;
    if (nearDistance) *nearDistance = view->MinZPlane;
    if (farDistance) *farDistance = view->MaxZPlane;
    if (orthographic) *orthographic = view->Perspective == 0;
    return true;
}
bool IsCameraAnimating()
{
    CSceneMgr* scene = nullptr;
    // The order of the operands matters: vn_ApiCurrentView fills scene, which the second operand
    // dereferences. False therefore means either no view or no motion.
    return vn_ApiCurrentView(&scene) && scene->CameraMotionRunning();
}

// Slot 151: a Camera object's settings become the current view's; 308: the view becomes the
// camera's placement and lens.
bool MatchCameraToView(vn_Object* camera)
{
    CSceneMgr* scene = nullptr;
    if (!camera || camera->kind != VN_OBJ_CAMERA || !vn_ApiCurrentView(&scene)) return false;
    // The camera's settings go into the view first, because the transforms set up next are to
    // follow them.
    scene->ApplyCameraSettings(camera);
    scene->SetupViewTransforms(scene->currentView);
    return true;
}
bool MatchViewToCamera(vn_Object* camera)
{
    CSceneMgr* scene = nullptr;
    return camera && vn_ApiCurrentView(&scene) && scene->SetCameraObjectFromView(camera, -1);
}
// Slot 211: a world point's window position in the current view.
bool ConvertWorldToScreen(const vn_Vector3* point, int* x, int* y)
{
    CSceneMgr* scene = nullptr;
    if (!point || !x || !y || !vn_ApiCurrentView(&scene)) return false;
    // The result of the conversion is not reported. True means that there was a view to convert
    // with, not that the point lies inside the window.
    scene->WorldToScreen(x, y, V(point), -1, false);
    return true;
}
} // namespace

// Recovers a look-at description from a right-handed view matrix whose columns 0, 1 and 2 hold the
// right, up and backward axes. For example, identity axes with the translation row (0, 0, -5) give
// the eye (0, 0, 5), the target (0, 0, 4) and the up vector (0, 1, 0). It serves both its own
// plug-in slot and SetViewMatrix. The outputs are written only when it succeeds.
extern "C" bool vn_DecomposeViewMatrix(const vn_Matrix* view, float tolerance, vn_Vector3* eye,
                                       vn_Vector3* target, vn_Vector3* up)
{
    if (!view || !eye || !target || !up) return false;
    const float(*m)[4] = view->m;
    double a = m[0][0], b = m[0][1], c = m[0][2];
    double d = m[1][0], e = m[1][1], f = m[1][2];
    double g = m[2][0], h = m[2][1], i = m[2][2];
    double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Written as a negated comparison so that a NaN determinant is refused along with a nearly
    // singular matrix. The divisions below rely on this.
    if (!(std::fabs(det) >= 0.00001)) return false;
    // Eye = -(translation row) x the inverse of the rotation part.
    double inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                        {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                        {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    double t[3] = {-m[3][0], -m[3][1], -m[3][2]};
    double p[3];
    for (int col = 0; col < 3; ++col)
        p[col] = t[0] * inv[0][col] + t[1] * inv[1][col] + t[2] * inv[2][col];
    eye->x = static_cast<float>(p[0]);
    eye->y = static_cast<float>(p[1]);
    eye->z = static_cast<float>(p[2]);
    // The third column points backward, so subtracting it steps forward. The distance to the
    // target is the length of that column, one unit for a plain view matrix. The original distance
    // is not in the matrix and cannot be recovered.
    target->x = eye->x - m[0][2];
    target->y = eye->y - m[1][2];
    target->z = eye->z - m[2][2];
    float tol2 = tolerance * tolerance;
    // Compares the matrix's right axis, column 0, with a candidate. The comparison is strict, so a
    // tolerance of zero matches nothing and the matrix's own up axis is returned.
    auto near = [&](float x, float y, float z)
    {
        float dx = m[0][0] - x, dy = m[1][0] - y, dz = m[2][0] - z;
        return dx * dx + dy * dy + dz * dz < tol2;
    };
    // A look-at with a world axis as up has the right axis up x backward, normalized: (-y, x, 0)
    // for z up and (z, 0, -x) for y up. Whichever matches gives a clean world axis, with z tried
    // first. The backward axis (0, -0.6, 0.8) with the right axis (1, 0, 0) fits both, and z wins.
    // The length tests skip a view looking along the candidate, where the cross product vanishes.
    // A rolled camera matches neither and keeps its own up column.
    float lenXY = std::sqrt(m[0][2] * m[0][2] + m[1][2] * m[1][2]);
    float lenXZ = std::sqrt(m[0][2] * m[0][2] + m[2][2] * m[2][2]);
    if (lenXY > 0.00001f && near(-m[1][2] / lenXY, m[0][2] / lenXY, 0.0f))
        *up = {0.0f, 0.0f, 1.0f};
    else if (lenXZ > 0.00001f && near(m[2][2] / lenXZ, 0.0f, -m[0][2] / lenXZ))
        *up = {0.0f, 1.0f, 0.0f};
    else
        *up = {m[0][1], m[1][1], m[2][1]};
    return true;
}

// Reverses the right-handed D3DX projection formulas, with depth running from 0 to 1. The caller
// says which kind the matrix is; nothing here detects it. On failure out is left untouched.
bool vn_LensFromProjection(const vn_Matrix* m, bool perspective, vn_ProjectionLens* out)
{
    if (!m || !out) return false;
    // The names count rows and columns from one, as D3DX does, while the indices count from zero.
    float m22 = m->m[1][1], m33 = m->m[2][2], m43 = m->m[3][2];
    if (!std::isfinite(m22) || !std::isfinite(m33) || !std::isfinite(m43) || m22 == 0.0f || m33 == 0.0f)
        return false;
    vn_ProjectionLens lens;
    // Both kinds of projection have m43 = near * m33, so this one division serves them both.
    lens.nearDistance = m43 / m33;
    if (perspective)
    {
        if (m33 == -1.0f) return false; // far would be infinite
        // With near 1 and far 5, m33 and m43 are both -1.25: near is 1, and far is 1 * -1.25 /
        // -0.25 = 5.
        lens.farDistance = lens.nearDistance * m33 / (m33 + 1.0f);
        // m22 is the cotangent of half the vertical angle, so an m22 of 1 gives 90 degrees, held
        // in radians.
        lens.fieldOfView = 2.0f * std::atan2(1.0f / m22, 1.0f);
    }
    else
    {
        lens.viewHeight = 2.0f / m22;
        // Here m33 is 1 / (near - far). With near 1 and far 5 it is -0.25, and 1 - 1 / -0.25 gives
        // 5 again.
        lens.farDistance = lens.nearDistance - 1.0f / m33;
    }
    // Finite inputs can still overflow in the divisions, for instance with a tiny m33, so the
    // distances are tested again before anything reaches out.
    if (!std::isfinite(lens.nearDistance) || !std::isfinite(lens.farDistance)) return false;
    *out = lens;
    return true;
}

// Writes only this family's slots and leaves the others alone. The table must already be large
// enough for the highest slot used here.
void vn_FillTransformEntries(vn_ApiEntry* table)
{
    // The parameter is auto because the functions have many different signatures. It accepts
    // whichever function it is given, so pairing a slot with the right one is up to the lines
    // below.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_D3DXQuaternionMultiply, &QuaternionMultiply);
    put(VN_SLOT_D3DXQuaternionRotationAxis, &QuaternionRotationAxis);
    put(VN_SLOT_D3DXQuaternionRotationMatrix, &QuaternionRotationMatrix);
    put(VN_SLOT_D3DXQuaternionRotationYawPitchRoll, &QuaternionRotationYawPitchRoll);
    put(VN_SLOT_D3DXQuaternionToAxisAngle, &QuaternionToAxisAngle);
    put(VN_SLOT_D3DXVec3TransformCoord, &Vec3TransformCoord);
    put(VN_SLOT_D3DXMatrixAffineTransformation, &MatrixAffineTransformation);
    put(VN_SLOT_D3DXMatrixIdentity, &MatrixIdentity);
    put(VN_SLOT_D3DXMatrixInverse, &MatrixInverse);
    put(VN_SLOT_D3DXMatrixIsIdentity, &MatrixIsIdentity);
    put(VN_SLOT_D3DXMatrixLookAtRH, &MatrixLookAtRH);
    put(VN_SLOT_D3DXMatrixMultiply, &MatrixMultiply);
    put(VN_SLOT_D3DXMatrixMultiplyTranspose, &MatrixMultiplyTranspose);
    put(VN_SLOT_D3DXMatrixOrthoRH, &MatrixOrthoRH);
    put(VN_SLOT_D3DXMatrixOrthoOffCenterRH, &MatrixOrthoOffCenterRH);
    put(VN_SLOT_D3DXMatrixPerspectiveRH, &MatrixPerspectiveRH);
    put(VN_SLOT_D3DXMatrixPerspectiveFovRH, &MatrixPerspectiveFovRH);
    put(VN_SLOT_D3DXMatrixPerspectiveOffCenterRH, &MatrixPerspectiveOffCenterRH);
    put(VN_SLOT_D3DXMatrixReflect, &MatrixReflect);
    put(VN_SLOT_D3DXMatrixRotationAxis, &MatrixRotationAxis);
    put(VN_SLOT_D3DXMatrixRotationQuaternion, &MatrixRotationQuaternion);
    put(VN_SLOT_D3DXMatrixRotationX, &MatrixRotationX);
    put(VN_SLOT_D3DXMatrixRotationY, &MatrixRotationY);
    put(VN_SLOT_D3DXMatrixRotationYawPitchRoll, &MatrixRotationYawPitchRoll);
    put(VN_SLOT_D3DXMatrixRotationZ, &MatrixRotationZ);
    put(VN_SLOT_D3DXMatrixScaling, &MatrixScaling);
    put(VN_SLOT_D3DXMatrixTransformation, &MatrixTransformation);
    put(VN_SLOT_D3DXMatrixTranslation, &MatrixTranslation);
    put(VN_SLOT_D3DXMatrixTranspose, &MatrixTranspose);
    put(VN_SLOT_D3DXVec3TransformNormal, &Vec3TransformNormal);
    put(VN_SLOT_D3DXPlaneFromPoints, &PlaneFromPoints);
    put(VN_SLOT_NormalizeMatrixAxes, &NormalizeMatrixAxes);
    // This slot gets the local exact comparison, not a call into D3DX.
    put(VN_SLOT_D3DXQuaternionIsIdentity, &QuaternionIsIdentity);
    put(VN_SLOT_MatrixScalingAboutPoint, &MatrixScalingAboutPoint);
    put(VN_SLOT_DecomposeViewMatrix, &vn_DecomposeViewMatrix);
    put(VN_SLOT_SetProjectionMatrix, &SetProjectionMatrix);
    put(VN_SLOT_GetProjectionMatrix, &GetProjectionMatrix);
    put(VN_SLOT_SetViewMatrix, &SetViewMatrix);
    put(VN_SLOT_GetViewMatrix, &GetViewMatrix);
    put(VN_SLOT_SetViewSettings, &SetViewSettings);
    put(VN_SLOT_GetViewSettings, &GetViewSettings);
    put(VN_SLOT_IsCameraAnimating, &IsCameraAnimating);
    put(VN_SLOT_MatchCameraToView, &MatchCameraToView);
    put(VN_SLOT_MatchViewToCamera, &MatchViewToCamera);
    put(VN_SLOT_ConvertWorldToScreen, &ConvertWorldToScreen);
}
