// Proximity.h - how close a point comes to a line, ray or segment, how close two linear shapes come
// to each other, and whether a point lies on a triangle or inside a cylinder or cone.
#pragma once

// 1 when the point lies within distance of the linear shape p1-p2 of the kind (clamped to 0..2;
// a ray runs from p1 through p2), 0 when not, -1 for a null point, p1 or p2. A distance that is not
// >= 0 becomes 0.00001. On 1 the closest point of the shape and the distance are written.
int PointNearLinear(const float* point, const float* p1, const float* p2, int kind, float distance,
                    float* closest, float* outDistance);
// 1 when the two linear shapes come within distance, 0 when not, -1 for a null point. On 1 the
// closest points on the first and on the second shape and their distance are written.
int LinearNearLinear(const float* p1, const float* p2, int kind1, const float* q1, const float* q2, int kind2,
                     float distance, float* closest1, float* closest2, float* outDistance);

// Fixed forms at the point tolerance. Rays are given by origin and direction. `points` is room for
// two points (on the first shape, then on the second) or null.
bool PointOnRay(const float* point, const float* origin, const float* direction, float* closest,
                float* distance);
bool PointOnSegment(const float* point, const float* a, const float* b, float* closest, float* distance);
bool PointOnLine(const float* point, const float* p1, const float* p2, float* closest, float* distance);
bool IntersectRayRay(const float* origin1, const float* direction1, const float* origin2,
                     const float* direction2, float* points, float* distance);
bool IntersectRaySegment(const float* origin, const float* direction, const float* a, const float* b,
                         float* points, float* distance);
bool IntersectRayLine(const float* origin, const float* direction, const float* p1, const float* p2,
                      float* points, float* distance);
bool IntersectSegmentSegment(const float* a1, const float* b1, const float* a2, const float* b2,
                             float* points, float* distance);
bool IntersectSegmentLine(const float* a, const float* b, const float* p1, const float* p2, float* points,
                          float* distance);
bool IntersectLineLine(const float* p1, const float* p2, const float* q1, const float* q2, float* points,
                       float* distance);

// True when the point lies in the triangle's plane within the point tolerance and inside it.
bool PointOnTriangle(const float* point, const float* c0, const float* c1, const float* c2);
// True when the point lies in the cylinder (surface included); false for a zero axis.
bool PointInCylinder(const float* point, const float* base, float length, float radius, const float* axis);
// True when the point lies in the cone (surface included). A negative height is the cone with the
// reversed axis; a zero height or a zero axis contains nothing.
bool PointInCone(const float* point, const float* base, float height, float radius, const float* axis);
