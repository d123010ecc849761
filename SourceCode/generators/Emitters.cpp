// Emitters.cpp - the generators of the particle emitters (Particle System, Plane Particles,
// Projectile): each rebuild replaces the emitter's particle state with one made from its
// parameters, then draws its line icon.
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Kinds.h"
#include "generators/Generators.h"
#include "generators/HelperIcons.h"
#include "scene/ParticleSystem.h"
#include "scene/SceneMgr.h"

namespace
{
using V = D3DXVECTOR3;

// Particle System: a ring of radius 0.437, the centre, ten spray lines to a circle of 0.976 at
// z = 2.31861 (each but the last back to the centre).
constexpr V kSystemPoints[31] = {
    {0.437f, 0, 0},
    {0.35354f, 0.25686f, 0},
    {0.13504f, 0.41561f, 0},
    {-0.13504f, 0.41561f, 0},
    {-0.35354f, 0.25686f, 0},
    {-0.437f, 0, 0},
    {-0.35354f, -0.25686f, 0},
    {-0.13504f, -0.41561f, 0},
    {0.13504f, -0.41561f, 0},
    {0.35354f, -0.25686f, 0},
    {0.437f, 0, 0},
    {0, 0, 0},
    {0.7896f, 0.57368f, 2.31861f},
    {0, 0, 0},
    {0.3016f, 0.92823f, 2.31861f},
    {0, 0, 0},
    {-0.3016f, 0.92823f, 2.31861f},
    {0, 0, 0},
    {-0.7896f, 0.57368f, 2.31861f},
    {0, 0, 0},
    {-0.976f, 0, 2.31861f},
    {0, 0, 0},
    {-0.7896f, -0.57368f, 2.31861f},
    {0, 0, 0},
    {-0.3016f, -0.92823f, 2.31861f},
    {0, 0, 0},
    {0.3016f, -0.92823f, 2.31861f},
    {0, 0, 0},
    {0.7896f, -0.57368f, 2.31861f},
    {0, 0, 0},
    {0.976f, 0, 2.31861f},
};

// Projectile: a ring of radius 0.29, the centre, an arrow along +Z.
constexpr V kProjectilePoints[23] = {
    {0.29f, 0, 0},
    {0.23461f, 0.17046f, 0},
    {0.08961f, 0.27581f, 0},
    {-0.08961f, 0.27581f, 0},
    {-0.23461f, 0.17046f, 0},
    {-0.29f, 0, 0},
    {-0.23461f, -0.17046f, 0},
    {-0.08961f, -0.27581f, 0},
    {0.08961f, -0.27581f, 0},
    {0.23461f, -0.17046f, 0},
    {0.29f, 0, 0},
    {0, 0, 0},
    {0, 0, 1.62379f},
    {0, 0.16f, 0.99879f},
    {-0.16f, 0, 0.99879f},
    {0, 0, 1.62379f},
    {0, -0.16f, 0.99879f},
    {0.16f, 0, 0.99879f},
    {0, 0, 1.62379f},
    {0, 0.16f, 0.99879f},
    {0.16f, 0, 0.99879f},
    {0, -0.16f, 0.99879f},
    {-0.16f, 0, 0.99879f},
};

// Seconds to whole milliseconds, held to the int range: 2.5 gives 2500, and 3000000 gives
// 2147483647 instead of an overflowing cast.
int32_t Ms(float seconds)
{
    const double ms = double(seconds) * 1000.0;
    // Written as a negated test so that NaN, for which every comparison is false, also returns 0.
    if (!(ms > -2147483648.0)) return 0;
    return ms >= 2147483647.0 ? 2147483647 : int32_t(ms);
}

// Gives the state its own copy of a ramp or curve, so it doesn't depend on the parameter's object
// living on. Null stays null.
template <typename T> std::unique_ptr<T> CopyOf(const T* value)
{
    return value ? std::make_unique<T>(*value) : nullptr;
}

// A fresh state from the parameters in list order (the show-icon switch first).
void FillState(vn_ParticleSystem& s, vn_Object* object)
{
    s.kind = object->kind;
    s.emitter = object;
    // Without parameters the state keeps its defaults apart from kind and emitter.
    if (!object->params) return;
    vn_ParamList& p = *object->params;
    // The reads go by position, so they must start at the first parameter and follow the list
    // exactly; one read too many or too few shifts all that follow.
    p.m_Cursor = 0;
    // The switch is read only to step past it.
    p.ReadNextBool();
    // Only this kind has the two extents in its list, so reading them for the others would use up
    // their speeds.
    if (s.kind == VN_OBJ_PLANE_PARTICLES)
    {
        s.length = p.ReadNextFloat();
        s.width = p.ReadNextFloat();
    }
    s.minSpeed = p.ReadNextFloat();
    s.speed = p.ReadNextFloat();
    // The sign turns over: a parameter of 9.8 is stored as -9.8.
    s.gravity = -p.ReadNextFloat();
    const int most = p.ReadNextInt();
    // Negative counts become 0 before the unsigned cast, which would otherwise make them huge.
    s.maxParticles = uint32_t(std::clamp<int64_t>(most, 0, kMostParticles));
    s.emitPerSec = uint32_t(std::max(0, p.ReadNextInt()));
    s.particleTime = Ms(p.ReadNextFloat());
    s.trailTime = Ms(p.ReadNextFloat());
    s.releasedTime = Ms(p.ReadNextFloat());
    s.killElevation = p.ReadNextFloat();
    s.killAtElevation = p.ReadNextBool();
    s.randomizeSpeed = p.ReadNextBool();
    s.zSort = p.ReadNextBool();
    s.leaveTrails = p.ReadNextBool();
    s.trailDistance = p.ReadNextFloat();
    // The parameter holds 0x00BBGGRR; the state an opaque ARGB colour.
    const uint32_t c = p.ReadNextColor();
    // Swaps the red and blue bytes and sets full alpha: 0x00112233 becomes 0xFF332211.
    s.pointColour = 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    s.colourRamp = CopyOf(p.ReadNextRamp());
    s.gradientOverTime = p.ReadNextBool();
    // Read for the Particle System alone, as its list has this extra angle; it is stored in
    // radians.
    if (s.kind == VN_OBJ_PARTICLE_SYSTEM) s.spread = p.ReadNextFloat() * 0.017453292522222223f;
    s.loopLength = Ms(p.ReadNextFloat());
    s.emitCurve = CopyOf(p.ReadNextCurve());
    s.reserved = p.ReadNextBool();
    s.ignoreCurrents = p.ReadNextBool();
    s.ignoreGravity = p.ReadNextBool();
    s.testCollision = p.ReadNextBool();
    s.releaseOnCollision = p.ReadNextBool();
    s.physicsPush = p.ReadNextFloat();
    s.sizeCurve = CopyOf(p.ReadNextCurve());
    s.sizeOverTime = p.ReadNextBool();
    s.opacityCurve = CopyOf(p.ReadNextCurve());
    s.opacityOverTime = p.ReadNextBool();
    s.repeats = p.ReadNextInt();
}

// The emitter's new state; while its Update or Draw runs the rebuild waits for their end.
bool ReplaceState(vn_Object* object)
{
    // Replacing the state now would destroy the object whose Update or Draw is still running. The
    // old state is flagged instead, and false tells the builder to leave the icon as it is.
    if (vn_ParticleSystem* old = qk_ParticleSystem(object); old && old->Busy())
    {
        old->rebuildPending = true;
        return false;
    }
    // The new state is filled completely before SetKindData takes ownership of it, so the object
    // does not hold a half-read one.
    auto state = std::make_unique<vn_ParticleSystem>(object->scene);
    FillState(*state, object);
    object->SetKindData(std::move(state));
    return true;
}

// Shared by the emitters whose icon is a fixed point list. It returns true even when the rebuild
// is put off or the icon gets no storage.
bool BuildEmitter(vn_Object* object, const vn_BuildArgs& args, const V* points, uint32_t n, float scale)
{
    if (!ReplaceState(object)) return true;
    D3DXVECTOR3 measure;
    object->GetPivotPoint(&measure, 3, false);
    // The icon is sized for the view at the emitter's pivot, so its points are scaled by this unit
    // and not by any parameter.
    const float u = qk_IconUnit(object, args.view, measure);
    if (!qk_MakeLineIconStorage(object, n)) return true;
    D3DXMATRIX m = qk_IconMatrix(object, scale * u);
    for (uint32_t i = 0; i < n; ++i)
    {
        V p;
        D3DXVec3TransformCoord(&p, &points[i], &m);
        object->SetVertexPosition(i, &p);
        object->SetVertexDiffuse(i, kIconColour);
    }
    object->UnlockVertices(false);
    return true;
}
} // namespace

// The count must equal the length of the point array, since BuildEmitter reads that many points
// from a bare pointer.
bool qk_BuildParticleSystem(vn_Object* object, const vn_BuildArgs& args)
{
    return BuildEmitter(object, args, kSystemPoints, 31, 0.4f);
}

bool qk_BuildProjectile(vn_Object* object, const vn_BuildArgs& args)
{
    return BuildEmitter(object, args, kProjectilePoints, 23, 1.0f);
}

// Unlike the other two icons, the rectangle shows the true emitting area: its points are half
// extents put through the local matrix, and only the tick uses the view's icon unit.
bool qk_BuildPlaneParticles(vn_Object* object, const vn_BuildArgs& args)
{
    if (!ReplaceState(object)) return true;
    // Read after ReplaceState, so the extents are those of the new state.
    const vn_ParticleSystem* s = qk_ParticleSystem(object);
    const float l = s ? s->length * 0.5f : 0.0f, w = s ? s->width * 0.5f : 0.0f;
    D3DXVECTOR3 measure;
    object->GetPivotPoint(&measure, 3, false);
    const float u = qk_IconUnit(object, args.view, measure);
    // Taken in order, the points go round the rectangle, along one diagonal, back along an edge,
    // along the other diagonal and to the centre. The last point is a placeholder that is moved to
    // the tick's end below.
    const V points[10] = {{l, w, 0},   {-l, w, 0}, {-l, -w, 0}, {l, -w, 0}, {l, w, 0},
                          {-l, -w, 0}, {l, -w, 0}, {-l, w, 0},  {0, 0, 0},  {0, 0, 0}};
    if (!qk_MakeLineIconStorage(object, 10)) return true;
    for (uint32_t i = 0; i < 10; ++i)
    {
        V p;
        D3DXVec3TransformCoord(&p, &points[i], &object->local);
        object->SetVertexPosition(i, &p);
        object->SetVertexDiffuse(i, kIconColour);
    }
    // The tick along the local -Z is u long, whatever the emitter's scale.
    V down(object->local._31, object->local._32, object->local._33);
    // Normalising removes the scale held in the matrix's third row, leaving only the direction.
    D3DXVec3Normalize(&down, &down);
    V centre;
    D3DXVec3TransformCoord(&centre, &points[8], &object->local);
    const V tick = centre - down * u;
    // Only the position changes; the loop has already given this vertex its colour.
    object->SetVertexPosition(9, &tick);
    object->UnlockVertices(false);
    return true;
}
