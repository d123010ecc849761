// CircleRoutines.h - the iterative searches on the end circles of cylinders and the base circles
// of cones that the cylinder and cone pair tests use. They test nothing themselves: each returns
// a point (and a depth) with a status, and always ends within its iteration limit (clamped to
// 2..100 where stated). Their length tolerance is a fixed 0.00001.
#pragma once

// The point of the circle (unit normal n, centre, radius r) nearest the line through linePoint
// along the unit lineDir, by alternating projection. u and w are orthonormal directions in the
// circle's plane and h the u-coordinate (from the centre) of the plane u = h holding the line;
// flag picks the start (0: by line parameter, otherwise the candidate nearest the line). 1 or 2
// converged, 3 iteration limit reached (out written for all three); -1 null pointer, -2 radius
// below 0.00001, -4 or -5 degenerate projection (out not written).
int ClosestCirclePointToLine(const float* n, const float* centre, float r, const float* linePoint,
                             const float* lineDir, const float* u, const float* w, float h, int flag,
                             int iterations, float relativeTolerance, float* out);
// The point of the circle P(t) = (p.x + a cos t, p.y + a sin t n.z, p.z - a sin t n.y) that lies
// deepest inside the other shape standing on the frame's Z axis: a cylinder of radius b
// (coneFlag 0) or a cone with its apex at the origin opening along +Z with radius b at height c.
// The depth is radius(z) - distance from the Z axis. A negative start angle picks the start
// itself. 1 stopped by the tolerance, 2 iteration limit reached (outputs written for both); -1 null
// n or p, -2 cone with height below 0.00001.
int FindDeepestCirclePoint(const float* n, const float* p, float a, int coneFlag, float b, float c,
                           float startAngle, float startStep, float tolerance, int iterations,
                           float* outPoint, float* outDepth);
// The nearest pair of points of circle 1 (radius a about the Z axis, in the plane z of the given
// point1) and circle 2 (unit normal n, centre p, radius b), by alternating projection from point1.
// point1 is read and updated, point2 written. 1 converged, 2 iteration limit reached (or none run).
// Callers pass every pointer.
int ClosestCirclePoints(float a, const float* n, const float* p, float b, int iterations, float tolerance,
                        float* point1, float* point2);
