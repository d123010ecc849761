// RegionOps.cpp - the region operations: the clipping region that the following items of a
// render draw inside (or outside) of.
#include <vector>

#include "foundation/Param.h"
#include "gdi/RegionShapes.h"
#include "imagemaker/Ops.h"

namespace
{
// Callers pass these numbers as the plain int mode of qk_RegionOperation, so renumbering one
// selects another shape.
enum RegionMode : int
{
    kClear = 0,
    kRectangle = 1,
    kRoundedRectangle = 2,
    kCircle = 3,
    kEllipse = 4,
    kPolygon = 5,
};

// A point is one parameter, not two: x is in its value and y in second, so each call uses up one
// parameter. A missing one gives 0,0.
POINT NextPoint(vn_ImageLayerItem* item)
{
    const vn_Param* v = item->NextValue();
    return v ? POINT{v->value.i, v->second} : POINT{0, 0};
}
} // namespace

bool qk_RegionOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    if (!image || !item) return false;
    HRGN made = nullptr;
    switch (mode)
    {
    case kClear:
        // The flags are reset along with the region, so no inside or fit setting of an earlier
        // region item survives.
        image->SetRegion(nullptr);
        image->inside = true;
        image->fitToRegion = false;
        return true;
    case kRectangle:
    {
        // Declarators are evaluated left to right, so a takes the earlier parameter; as two call
        // arguments the reads would have no fixed order.
        const POINT a = NextPoint(item), b = NextPoint(item);
        made = CreateRectRgn(a.x, a.y, b.x, b.y);
        break;
    }
    case kRoundedRectangle:
    {
        const POINT a = NextPoint(item), b = NextPoint(item);
        const int cornerHeight = item->NextInt();
        // Height is stored before width, although CreateRoundRectRgn takes the width first.
        const int cornerWidth = item->NextInt();
        made = CreateRoundRectRgn(a.x, a.y, b.x, b.y, cornerWidth, cornerHeight);
        break;
    }
    case kCircle:
    {
        const POINT c = NextPoint(item);
        const int r = item->NextInt();
        // Centre and radius become a bounding box: centre 50,40 with radius 10 gives 40,30 to
        // 60,50.
        made = CreateEllipticRgn(c.x - r, c.y - r, c.x + r, c.y + r);
        break;
    }
    case kEllipse:
    {
        const POINT a = NextPoint(item), b = NextPoint(item);
        made = CreateEllipticRgn(a.x, a.y, b.x, b.y);
        break;
    }
    case kPolygon:
    {
        // The early return below also leaves both flags unread and unchanged.
        const vn_IntPointList* points = item->NextPoints();
        // Two points or fewer make no area: the region in force stays.
        if (!points || points->size() <= 2) return true;
        std::vector<POINT> corners;
        corners.reserve(points->size());
        for (const vn_IntPoint& p : *points)
            corners.push_back(POINT{p.x, p.y});
        made = CreatePolygonRgn(corners.data(), int(corners.size()), WINDING);
        break;
    }
    default: return false;
    }
    image->SetRegion(made);
    image->inside = item->NextBool();
    image->fitToRegion = item->NextBool();
    return true;
}
