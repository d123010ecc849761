// Geometry.h - vector, angle, distance and matrix helpers shared by every subsystem.
//
// Status results: 0 success, -1 a required pointer is null, -2 degenerate input (a zero-length
// vector or edge). A function with a default output writes it before testing its other
// arguments. Arithmetic is done in double precision and stored back as floats; reals convert to
// integers by truncation toward zero unless a rounding rule is stated. Matrices follow D3DX: row
// vectors, p' = p x M, and A x B applies A first.
#pragma once

#include <cstdint>

#include "d3dx9/D3DX9Math.h"
#include "win32/WinTypes.h"

struct vn_Object;

// ---- Tolerance tests
bool qk_IsWithinTolerance(double a, double tol);
bool qk_NearlyEqual(double a, double b, double tol);
bool qk_Vec3NearlyEqual(const D3DXVECTOR3* u, const D3DXVECTOR3* v, double tol);

// ---- Scalars, vectors and distances
// trunc(n x f), plus 1 when the dropped part is 0.5 or more: (3, 0.5) = 2, (-3, 0.5) = -1.
int qk_ScaleRounded(int n, float f);
void qk_NegateVec3(D3DXVECTOR3* v);
// u . v clamped to [-1, 1].
double qk_ClampedDot(const D3DXVECTOR3* u, const D3DXVECTOR3* v);
double qk_Distance3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
double qk_DistanceSquared3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// Signed distance of p from the plane through a, b, c; 0 for a degenerate triangle.
double qk_DistanceToTrianglePlane(const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                                  const D3DXVECTOR3* c);
// The integer distances are formed in 64 bits, so no coordinates overflow them.
double qk_Distance2D(int x1, int y1, int x2, int y2);
int64_t qk_DistanceSquared2D(int x1, int y1, int x2, int y2);
int64_t qk_ManhattanDistance2D(int x1, int y1, int x2, int y2);
int64_t qk_ChebyshevDistance2D(int x1, int y1, int x2, int y2);
// Per axis |a - b| / |a + b| in integer division, or 1 when a + b = 0; the two terms added.
int64_t qk_CanberraDistance2D(int x1, int y1, int x2, int y2);
// (cx + radius cos(angle), cy + radius sin(angle)), each rounded as qk_ScaleRounded rounds.
void qk_PolarToPoint(int cx, int cy, float angle, float radius, int* x, int* y);
// bounds[0] = the smallest x and y, bounds[1] the largest; false for no points.
bool qk_GetPointsBounds(const POINT* points, int count, POINT* bounds);

// ---- Angles (radians)
// Angle of b - a in 0..2pi from +y toward +x.
double qk_PlanarAngleXY(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The same in the x-z plane (z in the place of y).
double qk_PlanarAngleXZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The same in the y-z plane (y in the place of x, z in the place of y).
double qk_PlanarAngleYZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// Angle of (x2 - x1, y2 - y1) in 0..2pi from +x toward +y.
double qk_PlanarAngle2D(int x1, int y1, int x2, int y2);
// Angle from unit vector u to unit vector v about the reference normal n, in (0, 2pi].
double qk_SignedAngleAboutNormal(const D3DXVECTOR3* u, const D3DXVECTOR3* v, const D3DXVECTOR3* n);
// toCartesian != 0: (radius, azimuth, elevation) to (x, y, z); 0: the reverse.
void qk_ConvertSpherical(const D3DXVECTOR3* in, D3DXVECTOR3* out, int16_t toCartesian);

// ---- Normals, directions and closest points
// Unit normal along (p1 - p0) x (p2 - p1), from the two longer edges; default (0, 0, 1).
int qk_ComputeTriangleNormal(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             D3DXVECTOR3* out);
// (to - from) normalised; default (0, 0, 1).
int qk_ComputeUnitDirection(const D3DXVECTOR3* from, const D3DXVECTOR3* to, D3DXVECTOR3* out);
// The unit axis and the angle that turn a toward b.
int qk_RotationBetweenVectors(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DXVECTOR3* axis, float* angle);
// p + n (d / 2) / |n| with n = e1 x e2; -2 when |n| < 0.00001.
int qk_OffsetAlongFaceNormal(const D3DXVECTOR3* p, const D3DXVECTOR3* e1, const D3DXVECTOR3* e2, float d,
                             D3DXVECTOR3* out);
// Foot of p on the line a-b and its distance (both optional). 1 when the foot lies between a and
// b (ends included), 0 outside, -1 for a null point or a zero-length line.
int qk_ClosestPointOnLine(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* p, float* distance,
                          D3DXVECTOR3* foot);
// Distance of P from the segment A-B: 0 inside (or a point segment), 1 before A, -1 past B.
int qk_PointSegmentDistance2D(int ax, int ay, int bx, int by, int px, int py, float* distance);
bool qk_IsTriangleDegenerate(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, float tol);
// Normal at a point of a triangle blended from its corner normals: mode 0 by corner distances,
// mode 1 by edge projections; inverse distances, or inverse squared distances when squared.
int qk_BlendTriangleNormal(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                           const D3DXVECTOR3* point, const D3DXVECTOR3* n0, const D3DXVECTOR3* n1,
                           const D3DXVECTOR3* n2, D3DXVECTOR3* out, float tol, int mode, bool squared);
// Uniform Catmull-Rom spline through values[1] (t = 0) .. values[n - 2] (t = 1); 0 when n < 4.
double qk_EvalUniformSpline(float t, int n, const float* values);

// ---- Fast square root
void qk_InitSqrtTables();
// Table-driven square root of a positive float: exact when the low 8 mantissa bits are 0, within
// 2^-16 relative error otherwise. Callers handle x = 0 themselves.
float qk_FastSqrt(float x);

// ---- Matrix helpers
// Copy with the rotation rows normalised (rows shorter than 0.00001 kept) and the translation
// cleared; null for a null argument.
D3DXMATRIX* qk_OrthonormalizeMatrix(D3DXMATRIX* out, const D3DXMATRIX* in);
// RotationX(acos z) x RotationZ(atan2(y, x)) [x RotationAxis(d, roll)] [x extra], translated to
// the position; the direction is normalised in place. Null for a null argument.
D3DXMATRIX* qk_BuildDirectionMatrix(D3DXMATRIX* out, D3DXVECTOR3* direction, const D3DXVECTOR3* position,
                                    float roll, const D3DXMATRIX* extra);
// Rotation by angles (x, y, z) about the pivot: about the frame's axes when a frame is given, else
// yaw = y, pitch = x, roll = z.
bool qk_BuildRotationAboutPoint(D3DXMATRIX* out, const D3DXVECTOR3* angles, const D3DXVECTOR3* pivot,
                                const D3DXMATRIX* frame);
// T(-pivot) x Scaling x T(pivot); with a frame the scaling runs along the frame's normalised axes.
bool qk_BuildScaleAboutPoint(D3DXMATRIX* out, const D3DXVECTOR3* scale, const D3DXVECTOR3* pivot,
                             const D3DXMATRIX* frame);
// The axis-aligned box around the transformed corners of the box.
void qk_TransformBoundingBox(D3DXVECTOR3* minCorner, D3DXVECTOR3* maxCorner, const D3DXMATRIX* m);
// m = m x the rotation that turns a toward b; m unchanged when a or b has zero length.
void qk_RotateMatrixBetweenVectors(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DXMATRIX* m);
// Affine inverse in double precision; null when |det| < 1e-10 or there is no output.
D3DXMATRIX* qk_InvertMatrixPrecise(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* in);
// out = P^-1 x R x Q^-1 with affine double-precision inverses.
bool qk_MultiplyByInverses(const D3DXMATRIX* p, const D3DXMATRIX* q, const D3DXMATRIX* r, D3DXMATRIX* out);

// ---- Euler angles of object rotations (x, y, z radians; the rotation is Rx x Ry x Rz)
// The angles of a matrix's orientation (its rows normalised first).
D3DXVECTOR3 qk_EulerAnglesOf(const D3DXMATRIX& m);
D3DXMATRIX qk_RotationFromEulerAngles(const D3DXVECTOR3& angles);

// ---- Debug drawing of world-space lines on the player's device (qk_App().deviceFacts.device)
// The player's scene is reached through the scene seam (SceneSeam.h): its world matrix, render
// states, debug vertex buffers and view lighting.
// Line strips in the given 0xAARRGGBB colour: a-b; a-b-c-d-a; a-b-c-a. False (reported as
// "Geometry" DX errors) when a device call fails, or when there is no device or scene.
bool qk_DebugDrawLine(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DCOLOR colour);
bool qk_DebugDrawQuad(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c, const D3DXVECTOR3* d,
                      D3DCOLOR colour);
bool qk_DebugDrawTriangle(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c, D3DCOLOR colour);
