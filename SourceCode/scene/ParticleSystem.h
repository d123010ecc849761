// ParticleSystem.h - the particle state of an emitter object (Particle System, Plane Particles,
// Projectile): the closed-form ballistic simulation with the scene's Current and Gravity objects,
// emission, kill elevation, trails, collisions with release as scene objects, and the drawing as
// points (sized point sprites) or as copies of a template object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d9/D3D9Types.h"
#include "d3dx9/D3DX9Math.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "scene/Objects.h"

class CSceneMgr;
struct IDirect3DVertexBuffer9;

// Particles an emitter may hold; larger counts (scripts may set any) are capped.
inline constexpr uint32_t kMostParticles = 100000;

struct vn_Particle
{
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 velocity{0, 0, 0};
    D3DXVECTOR3 start{0, 0, 0};
    D3DXVECTOR3 initialVelocity{0, 0, 0};
    uint32_t birth = 0; // scene ms of birth, or of release
    uint8_t trailing = 0;
    uint8_t collided = 0;
    uint8_t dead = 0;
    float trailTravel = 0.0f;
    float push = 0.0f;
    vn_Object* released = nullptr; // owned: the scene object made at a collision
};

// A force object as one frame of the update reads it: a Current (direction, strength x 100,
// range, falloff, elevation limit) or a Gravity object (-strength x mass), and its point.
struct vn_ForceSample
{
    bool current = false;
    D3DXVECTOR3 point{0, 0, 0}, direction{0, 0, 1}, unitDirection{0, 0, 1};
    float strength = 0.0f, range = 0.0f, elevation = 0.0f;
    bool falloff = false;
    int limit = 0;
    // A current without range or elevation limit pushes every particle alike: push, worked out
    // once per frame.
    bool uniform = false;
    D3DXVECTOR3 push{0, 0, 0};
};

class vn_ParticleSystem final : public vn_KindData
{
public:
    explicit vn_ParticleSystem(CSceneMgr* owner);
    ~vn_ParticleSystem() override;
    vn_ParticleSystem(const vn_ParticleSystem&) = delete;
    vn_ParticleSystem& operator=(const vn_ParticleSystem&) = delete;

    // Every particle goes (released objects destroyed, their physics after a running step), the
    // vertex buffer is released and the clocks start over.
    void Clear();
    // The vertex buffer goes (device loss); it is made again by the next draw.
    void ReleaseBuffers();
    // A new live particle, the newest (the list's back): a trailing copy of source, or zeroed;
    // born now. The list may move: earlier references to its records are invalid.
    vn_Particle* NewParticle(const vn_Particle* source);
    // One frame of simulation and emission; always true.
    bool Update(vn_Object* emitter);
    // The released objects and both particle passes; always true.
    bool Draw(vn_Object* emitter, int view);
    bool DrawPass(vn_Object* emitter, int view, vn_Object* templ, int pass);
    // True while Update or Draw runs: a rebuild or reset of the emitter waits for its end.
    bool Busy() const { return m_busy > 0; }

    // Parameters (the generator fills them).
    CSceneMgr* scene = nullptr;
    int kind = 0;
    float length = 0.0f, width = 0.0f;
    float minSpeed = 0.0f, speed = 0.0f;
    float gravity = 0.0f; // along z
    float spread = 0.0f;  // radians
    float killElevation = 0.0f;
    int32_t particleTime = 0, trailTime = 0, releasedTime = 0; // ms; 0: no age limit
    uint32_t maxParticles = 0;
    uint32_t emitPerSec = 0;
    D3DCOLOR pointColour = 0xFFFFFFFF;
    int32_t seed = 0;
    int32_t loopLength = 0;
    int32_t loopPosition = 0;
    // Own copies of the curves and the ramp: the parameter values may change or go while the
    // state lives.
    std::unique_ptr<vn_Curve> emitCurve, sizeCurve, opacityCurve;
    std::unique_ptr<vn_ColorRamp> colourRamp;
    uint8_t killAtElevation = 0, randomizeSpeed = 0, reserved = 0, ignoreCurrents = 0, ignoreGravity = 0,
            gradientOverTime = 0, zSort = 0, leaveTrails = 0, testCollision = 0, releaseOnCollision = 0,
            sizeOverTime = 0, opacityOverTime = 0;
    float trailDistance = 0.0f;
    float physicsPush = 0.0f;
    int32_t repeats = 0;

    // Working state.
    D3DXVECTOR3 emitterPosition{0, 0, 0};
    uint32_t lastUpdate = 0;               // 0: the next update only starts the clock
    uint64_t templ = 0, trailTemplate = 0; // weak handles of the emitter's children 0 and 1
    vn_Object* emitter = nullptr;
    std::vector<vn_Particle> live; // oldest first; updated and drawn newest first
    size_t liveCount = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    uint32_t vertexCapacity = 0;
    D3DXMATRIX emitterMatrix;
    D3DXPLANE killPlane{0, 0, 1, 0};
    uint8_t perVertexColour = 0;
    int32_t loopsDone = 0;
    // Set when a rebuild of the emitter came while the state was busy: done at its end.
    bool rebuildPending = false;

private:
    void SampleForces();
    void Move(size_t index, float t);
    void Collide(vn_Particle& p, vn_Object* templObject, uint32_t now);
    // Removes the particles marked dead (their released objects destroyed), keeping the order.
    void RemoveDead();
    void Emit(vn_Object* emitterObject, uint32_t now, uint32_t frameStep);
    void DestroyReleased(vn_Particle& p);
    std::vector<vn_ForceSample> m_forces;
    int m_busy = 0;
};

// The particle state of an emitter (null for other objects and kinds).
vn_ParticleSystem* qk_ParticleSystem(vn_Object* object);
// Releases the point vertex buffers of every emitter of the scene (device loss); each is made
// again by its next draw.
void qk_ReleaseParticleBuffers(CSceneMgr* scene);
// The emitters' particles behind the scene's particle seam (update, draw).
void qk_InstallParticleHooks();
// An emitter's part of a behaviour reset: with countersOnly only the emission clock and the
// repeat count start over, else every particle goes (once the update or draw under way ends).
void qk_ResetEmitter(vn_Object* emitter, bool countersOnly);
