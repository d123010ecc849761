// IndexVisit.h - every index of an object's locked storage in order, read straight from the
// locked array when it holds them all, else through the checked accessor (an index it cannot give
// is not visited).
#pragma once

#include <cstdint>

#include "scene/Objects.h"

template <class Visit> void qk_VisitIndices(const vn_Object& object, Visit&& visit)
{
    if (!object.indicesLocked) return;
    const uint32_t count = object.indexCount;
    if (object.indices32 && uint64_t(count) * 4 <= object.lockedIndexBytes)
        for (uint32_t n = 0; n < count; ++n)
            visit(n, object.indices32[n]);
    else if (!object.indices32 && object.indices16 && uint64_t(count) * 2 <= object.lockedIndexBytes)
        for (uint32_t n = 0; n < count; ++n)
            visit(n, uint32_t(object.indices16[n]));
    else
        for (uint32_t n = 0; n < count; ++n)
        {
            uint32_t i = 0;
            if (object.ReadIndex(n, &i)) visit(n, i);
        }
}
