// ViewControls.cpp - the view control kinds: First Person View Control walks the current view's
// camera with keys and the mouse (walk about, or shooter mouse-look), Examine View Control orbits,
// pans and zooms it about what it looks at, with optional limits. Both move the camera through
// the scene's navigation step (CSceneMgr::MoveViewCamera).
#include <cmath>
#include <memory>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/PlayerInput.h"
#include "foundation/PlayerSeam.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ScriptPlayer.h"

namespace
{
// Both handlers read their parameters afresh on each call, then turn held keys and mouse movement
// into a mode, steps and a vector for the scene's camera step. What must last between calls is
// kept in the animation: the previous cursor position in PickX and PickY, the key and mouse-look
// flags in its work fields, and Examine's totals in its kind data. First Person also uses the
// scene's held look point to remember where to turn back to. Examine clears the scene's navigation
// totals first and checks its limits last, putting the starting eye and target back when one is
// passed.
constexpr float kDegrees = 0.017453292f;
constexpr uint32_t kLookReturnMs = 500;
// Given as the run key for Examine's mouse moves; its key moves give the Move Fast key instead.
constexpr int kSpaceKey = 57;
// Modes for the first argument of MoveViewCamera.
constexpr int kLookAround = 8, kWalk = 6, kSlide = 1, kOrbit = 3, kZoom = 0;
// Values of First Person's mouse parameter.
constexpr int kMouseOff = 0, kWalkAbout = 1, kShooter = 2;

// Keys count only while no text field or edit box has the keyboard.
struct vn_Keys
{
    // Tested once, when the object is built, so all the keys asked for through one vn_Keys get the
    // same answer about focus.
    bool open = !qk_TextFieldHasFocus() && !qk_EditBoxActive();
    bool Down(int choice) const
    {
        // A choice whose code is 0 counts as not pressed.
        const int code = qk_KeyChoiceCode(choice);
        return open && code != 0 && qk_IsKeyDown(code);
    }
};

// The mouse as the player window sees it.
struct vn_Mouse
{
    int x = 0, y = 0;
    bool left = false, right = false, middle = false;
    vn_Mouse()
    {
        vn_ScenePlayer& p = qk_ScenePlayer();
        p.MousePosition(&x, &y);
        left = p.LeftButtonHeld();
        right = p.RightButtonHeld();
        middle = qk_ScriptPlayer().MiddleButtonHeld();
    }
};

// Turns the view back, over half a second, to the target held when the look-around began.
void StartLookReturn(CSceneMgr* scene)
{
    vn_View& v = scene->View(-1);
    const vn_CameraState now{v.Eye, v.Target, v.Up, v.FieldOfView, v.MinZPlane, v.MaxZPlane, v.ViewHeight};
    vn_CameraState back = now;
    // The goal differs from the present state in its target alone, so the eye stays put and the
    // view just turns.
    back.target = scene->HeldLookPoint();
    scene->StartCameraMatch(now, back, kLookReturnMs, qk_SceneClockNow());
    // Released after the point has been read. Callers make sure that a point is held, by testing
    // for it or by setting one first.
    scene->ReleaseLookPoint();
}

// The parameters of First Person View Control, read in stored order from the cursor set in the
// constructor. Moving a read would shift all the values after it.
struct vn_FirstPerson
{
    float walk, run, turn, ground, walls, fall, fallPerSecond;
    bool collide;
    int mouse;
    // Filled in stored order and indexed by Key, so the enumerators must keep that order and the
    // array must have one entry for each of them.
    int keys[11];
    bool autoReturn, swapLook;
    enum Key
    {
        WalkForward,
        WalkBackup,
        RunForward,
        RunBackup,
        TurnLeft,
        TurnRight,
        SlideLeft,
        SlideRight,
        Run,
        CameraLook,
        LookReturn
    };
    explicit vn_FirstPerson(vn_ParamList& p)
    {
        p.m_Cursor = 3;
        walk = p.ReadNextFloat();
        run = p.ReadNextFloat();
        turn = p.ReadNextFloat();
        ground = p.ReadNextFloat();
        walls = p.ReadNextFloat();
        fall = p.ReadNextFloat();
        fallPerSecond = p.ReadNextFloat();
        collide = p.ReadNextBool();
        mouse = p.ReadNextInt();
        for (int& k : keys)
            k = p.ReadNextInt();
        autoReturn = p.ReadNextBool();
        swapLook = p.ReadNextBool();
    }
    // Looking around passes zero for both fall values; walking and sliding pass the configured
    // ones.
    void Move(CSceneMgr* scene, int mode, int dx, int dy, const D3DXVECTOR3* vector, float speed) const
    {
        const bool look = mode == kLookAround;
        scene->MoveViewCamera(mode, collide, dx, dy, vector, walls, ground, speed, turn, run,
                              qk_KeyChoiceCode(keys[Run]), look ? 0.0f : fall, look ? 0.0f : fallPerSecond);
    }
};

// Handles the mouse first, then mouse-look and return keys, then the movement keys. The key tests
// are independent, so turning and walking can happen in the same call.
bool AnimateFirstPersonViewControl(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object*)
{
    CSceneMgr* scene = a->scene;
    if (!scene) return true;
    const vn_FirstPerson f(a->params);
    const vn_Keys keys;
    using K = vn_FirstPerson::Key;
    const bool lookKey = keys.Down(f.keys[K::CameraLook]);
    // The first bytes of WorkInt and WorkValue serve as flags that last between calls: whether
    // shooter mouse-look is on, and whether one of its two keys was down last time.
    uint8_t* mouseLook = reinterpret_cast<uint8_t*>(&a->WorkInt);
    uint8_t* keyWasDown = reinterpret_cast<uint8_t*>(&a->WorkValue);
    if (f.mouse != kMouseOff)
    {
        const vn_Mouse m;
        // The left button works in both mouse modes. Without it, shooter mode needs mouse-look
        // switched on, and walk-about mode needs the look key held.
        const bool acts =
            m.left || (f.mouse == kShooter && mouseLook[0]) || (f.mouse == kWalkAbout && lookKey);
        if (acts && (m.x != a->PickX || m.y != a->PickY))
        {
            // Signs match the key steps below: a mouse moved 10 to the right gives dx = -10, like
            // Turn Right, and one moved 10 down gives dy = 10, like Walk Backup.
            const int dx = a->PickX - m.x, dy = m.y - a->PickY;
            // The swap applies to looking only; walking uses the plain dy.
            const int lookDy = f.swapLook ? -dy : dy;
            if (f.mouse == kWalkAbout && (lookKey || (m.left && m.right)))
            {
                // The target is held once per look-around. Holding it again on later frames would
                // replace the original heading that the return needs.
                if (!scene->HoldsLookPoint()) scene->HoldLookPoint(scene->View(-1).Target);
                f.Move(scene, kLookAround, dx, lookDy, nullptr, f.walk);
            }
            else if (f.mouse == kWalkAbout)
                f.Move(scene, kWalk, dx, dy, nullptr, f.walk);
            else
                f.Move(scene, kLookAround, dx, lookDy, nullptr, f.walk);
            // The cursor goes back, so the mouse can be dragged without end.
            qk_ScriptPlayer().SetCursorPosition(a->PickX, a->PickY);
        }
        // Taken in every frame, acting or not: a drag that starts later measures from where the
        // mouse was, with no jump.
        qk_ScenePlayer().MousePosition(&a->PickX, &a->PickY);
        // Waits until the look key and both buttons are up, so the view does not swing back in the
        // middle of a look.
        if (f.autoReturn && scene->HoldsLookPoint() && !lookKey && !m.left && !m.right &&
            !qk_ScenePlayer().RenderingToImage())
            StartLookReturn(scene);
    }
    const bool running = keys.Down(f.keys[K::Run]);
    const int turnStep = running ? 56 : 8, walkStep = running ? 40 : 10;
    // Both shooter keys act on the press, not while held. They share one flag, so if the look key
    // goes down while the return key is held, letting go of the return key does not toggle
    // mouse-look.
    if (f.mouse == kShooter)
    {
        const bool returnKey = keys.Down(f.keys[K::LookReturn]);
        if (returnKey)
        {
            if (!keyWasDown[0])
            {
                // The heading made level: the target at the eye's height.
                const vn_View& v = scene->View(-1);
                // With the eye at height 60 and a target of (100, 0, 90), the held point is (100,
                // 0, 60).
                scene->HoldLookPoint(D3DXVECTOR3(v.Target.x, v.Target.y, v.Eye.z));
                StartLookReturn(scene);
            }
        }
        else if (lookKey && !keyWasDown[0])
            mouseLook[0] = mouseLook[0] ? 0 : 1;
        keyWasDown[0] = (returnKey || lookKey) ? 1 : 0;
    }
    // Lets the key end a look-around when auto return is off.
    if (keys.Down(f.keys[K::LookReturn]) && scene->HoldsLookPoint()) StartLookReturn(scene);
    if (keys.Down(f.keys[K::TurnLeft])) f.Move(scene, kWalk, turnStep, 0, nullptr, f.walk);
    if (keys.Down(f.keys[K::TurnRight])) f.Move(scene, kWalk, -turnStep, 0, nullptr, f.walk);
    for (const auto& [key, sign] : {std::pair{K::SlideLeft, 1.0f}, std::pair{K::SlideRight, -1.0f}})
        if (keys.Down(f.keys[key]))
        {
            D3DXVECTOR3 side(0, 0, 0);
            // One sideways vector serves both slides; the sign reverses it for the right.
            qk_ScriptPlayer().CameraStrafeVector(&side, f.walls, f.walk);
            side *= sign;
            f.Move(scene, kSlide, turnStep, 0, &side, f.walk);
        }
    if (keys.Down(f.keys[K::WalkForward])) f.Move(scene, kWalk, 0, -walkStep, nullptr, f.walk);
    if (keys.Down(f.keys[K::WalkBackup])) f.Move(scene, kWalk, 0, walkStep, nullptr, f.walk);
    // Running by these keys uses the same step as walking and differs in the speed passed.
    if (keys.Down(f.keys[K::RunForward])) f.Move(scene, kWalk, 0, -walkStep, nullptr, f.run);
    if (keys.Down(f.keys[K::RunBackup])) f.Move(scene, kWalk, 0, walkStep, nullptr, f.run);
    return true;
}

// The examine record: the camera of the first run and the zoom, tip and spin totals since.
struct vn_ExamineRecord : vn_KindData
{
    // Set on the first run and not moved afterwards; the pan limit measures from this target.
    D3DXVECTOR3 eye{0, 0, 0}, target{0, 0, 0};
    float zoom = 0.0f, spare = 0.0f, tip = 0.0f, spin = 0.0f;
};

struct vn_Examine
{
    // The parameters of Examine View Control, read in stored order. The Key enumerators index
    // `keys` in that same order.
    int mouse;
    bool allowSpin, allowTip, allowPan, allowZoom, swapZoom;
    int spinButton, panButton, zoomButton;
    int keys[11];
    // Zero means no limit.
    float maxZoomIn, maxZoomOut, maxPan, maxTip, maxSpin;
    enum Key
    {
        TipBack,
        TipForward,
        TurnLeft,
        TurnRight,
        PanBack,
        PanForward,
        PanLeft,
        PanRight,
        ZoomIn,
        ZoomOut,
        MoveFast
    };
    explicit vn_Examine(vn_ParamList& p)
    {
        p.m_Cursor = 3;
        mouse = p.ReadNextInt();
        allowSpin = p.ReadNextBool();
        allowTip = p.ReadNextBool();
        allowPan = p.ReadNextBool();
        allowZoom = p.ReadNextBool();
        swapZoom = p.ReadNextBool();
        spinButton = p.ReadNextInt();
        panButton = p.ReadNextInt();
        zoomButton = p.ReadNextInt();
        for (int& k : keys)
            k = p.ReadNextInt();
        maxZoomIn = p.ReadNextFloat();
        maxZoomOut = p.ReadNextFloat();
        maxPan = p.ReadNextFloat();
        // The tip and spin limits become radians, the unit their running totals are compared in:
        // 45 degrees is stored as about 0.785.
        maxTip = p.ReadNextFloat() * kDegrees;
        maxSpin = p.ReadNextFloat() * kDegrees;
    }
};

// Left, right, middle, or left and right together.
bool ButtonDown(const vn_Mouse& m, int choice)
{
    switch (choice)
    {
    case 0: return m.left;
    case 1: return m.right;
    case 2: return m.middle;
    case 3: return m.left && m.right;
    default: return false;
    }
}

D3DXVECTOR3 PlanePointAt(CSceneMgr* scene, int x, int y)
{
    D3DXVECTOR3 p(0, 0, 0);
    scene->ScreenPointToPlanePoint(&p, x, y, -1, false, false);
    return p;
}

// Used after the eye or target has changed, so that later screen-to-plane lookups work from the
// new view.
void ResetViewTransforms(CSceneMgr* scene)
{
    scene->SetupViewTransforms(scene->currentView);
    scene->SetWorldTransform(scene->WorldMatrix());
}

// Applies mouse moves, then orbit, pan and zoom keys, and finally tests the limits for the kinds
// of motion that took place.
bool AnimateExamineViewControl(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object*)
{
    CSceneMgr* scene = a->scene;
    if (!scene) return true;
    const vn_Examine e(a->params);
    // Must come before the moves: the totals read at the end are added to the record as this
    // call's share.
    scene->ResetNavigationTotals();
    vn_View& v = scene->View(-1);
    const D3DXVECTOR3 startEye = v.Eye, startTarget = v.Target;
    auto* record = dynamic_cast<vn_ExamineRecord*>(a->kindData.get());
    if (!record)
    {
        auto fresh = std::make_unique<vn_ExamineRecord>();
        fresh->eye = v.Eye;
        fresh->target = v.Target;
        record = fresh.get();
        a->kindData = std::move(fresh);
    }
    // Examine moves without collision and passes zero for the wall, ground, speed and fall values.
    auto move = [&](int mode, int dx, int dy, const D3DXVECTOR3* vector, int runKey)
    { scene->MoveViewCamera(mode, false, dx, dy, vector, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, runKey, 0.0f, 0.0f); };
    bool zoomed = false, panned = false, orbited = false;
    if (e.mouse == 1)
    {
        const vn_Mouse m;
        const bool moved = m.x != a->PickX || m.y != a->PickY;
        const int dx = a->PickX - m.x, dy = m.y - a->PickY;
        // The first match wins, in the order zoom, pan, spin. With zoom on left and right together
        // and spin on left, holding both zooms, although the spin test would match too.
        if (e.allowZoom && ButtonDown(m, e.zoomButton))
        {
            zoomed = true;
            if (moved) move(kZoom, e.swapZoom ? -dx : dx, e.swapZoom ? -dy : dy, nullptr, kSpaceKey);
        }
        else if (e.allowPan && ButtonDown(m, e.panButton))
        {
            panned = true;
            if (moved)
            {
                // The plane point under the cursor last time minus the one there now: from (10, 0,
                // 0) to (14, 0, 0) gives (-4, 0, 0). The camera shifts against the drag, so the
                // scene follows the cursor.
                const D3DXVECTOR3 vector = a->WorkPoint - PlanePointAt(scene, m.x, m.y);
                move(kSlide, dx, dy, &vector, kSpaceKey);
                ResetViewTransforms(scene);
            }
        }
        else if ((e.allowSpin || e.allowTip) && ButtonDown(m, e.spinButton))
        {
            orbited = true;
            if (moved) move(kOrbit, e.allowSpin ? dx : 0, e.allowTip ? dy : 0, nullptr, kSpaceKey);
        }
        // Stored with or without a button held, so a new drag starts from the current position
        // with no jump. The plane point is taken after the move, to match the moved view.
        a->PickX = m.x;
        a->PickY = m.y;
        a->WorkPoint = PlanePointAt(scene, m.x, m.y);
    }
    const vn_Keys keys;
    using K = vn_Examine::Key;
    const int fastKey = qk_KeyChoiceCode(e.keys[K::MoveFast]);
    const bool fast = keys.Down(e.keys[K::MoveFast]);
    const int g = fast ? 56 : 8, h = fast ? 40 : 10;
    // All held orbit keys are applied, so turning and tipping combine.
    const struct
    {
        K key;
        int dx, dy;
    } orbits[] = {{K::TurnLeft, g, 0}, {K::TurnRight, -g, 0}, {K::TipBack, 0, -h}, {K::TipForward, 0, h}};
    for (const auto& o : orbits)
        if (keys.Down(e.keys[o.key]))
        {
            move(kOrbit, o.dx, o.dy, nullptr, fastKey);
            orbited = true;
        }
    const struct
    {
        K key;
        int x, y;
    } pans[] = {{K::PanBack, 0, g}, {K::PanForward, 0, -g}, {K::PanLeft, -h, 0}, {K::PanRight, h, 0}};
    // The plane point of the screen's top left corner, as saved by the previous call. A pan key
    // turns an offset of a few pixels from that corner into a distance on the plane.
    const D3DXVECTOR3 corner(a->LastAmounts[0], a->LastAmounts[1], a->LastAmounts[2]);
    for (const auto& p : pans)
        if (keys.Down(e.keys[p.key]))
        {
            const D3DXVECTOR3 vector = corner - PlanePointAt(scene, p.x, p.y);
            move(kSlide, 0, 0, &vector, fastKey);
            panned = true;
            // One pan key acts per call, the earliest in the table: Back wins over Left when both
            // are held.
            break;
        }
    // Measured on each call, whether or not a pan key is down, so the next call has a recent
    // corner to start from.
    const D3DXVECTOR3 topLeft = PlanePointAt(scene, 0, 0);
    a->LastAmounts[0] = topLeft.x;
    a->LastAmounts[1] = topLeft.y;
    a->LastAmounts[2] = topLeft.z;
    // Zoom In moves towards the target (a negative dolly step, counted as a positive zoom total
    // that Max Zoom In limits), Zoom Out away from it.
    if (keys.Down(e.keys[K::ZoomIn]))
    {
        move(kZoom, -g, -g, nullptr, fastKey);
        zoomed = true;
    }
    if (keys.Down(e.keys[K::ZoomOut]))
    {
        move(kZoom, g, g, nullptr, fastKey);
        zoomed = true;
    }

    // A limit passed undoes the whole frame and keeps the total it had.
    auto undo = [&]()
    {
        v.Eye = startEye;
        v.Target = startTarget;
        ResetViewTransforms(scene);
    };
    // With a limit of 0.785, a total of 0.75 and a step of 0.07, the sum of 0.82 is too large: the
    // total returns to 0.75 and the view to where the frame began.
    auto limited = [&](float& total, float amount, float limit)
    {
        const float before = total;
        total += amount;
        if (std::fabs(total) <= limit) return;
        total = before;
        undo();
    };
    if (zoomed && (e.maxZoomIn != 0.0f || e.maxZoomOut != 0.0f))
    {
        const float before = record->zoom;
        record->zoom += scene->NavigationTotals().zoom;
        const float z = record->zoom;
        // The sign of the total picks the limit. With Max Zoom In at 100, a total of 95 and a step
        // of 8 give 103, so the zoom is refused and 95 kept. A zero limit leaves its own direction
        // free while the other still holds.
        if ((z > 0.0f && e.maxZoomIn != 0.0f && std::fabs(z) > e.maxZoomIn) ||
            (z <= 0.0f && e.maxZoomOut != 0.0f && std::fabs(z) > e.maxZoomOut))
        {
            record->zoom = before;
            undo();
        }
    }
    if (panned && e.maxPan != 0.0f)
    {
        // Pan keeps no running total; it is the straight distance from the first run's target, so
        // an offset of (30, 40, 0) counts as 50 and panning back frees room.
        const D3DXVECTOR3 away = v.Target - record->target;
        if (D3DXVec3Length(&away) > e.maxPan) undo();
        // Needed within the limit too, because the pan keys move the camera without setting up the
        // transforms.
        ResetViewTransforms(scene);
    }
    if (orbited)
    {
        // Tip and spin each have their own total and limit; passing either one restores both eye
        // and target.
        if (e.maxTip != 0.0f) limited(record->tip, scene->NavigationTotals().tip, e.maxTip);
        if (e.maxSpin != 0.0f) limited(record->spin, scene->NavigationTotals().spin, e.maxSpin);
    }
    return true;
}
} // namespace

void qk_InstallViewControls()
{
    qk_SetAnimationHandler(VN_BEH_FIRST_PERSON_VIEW_CONTROL, AnimateFirstPersonViewControl);
    qk_SetAnimationHandler(VN_BEH_EXAMINE_VIEW_CONTROL, AnimateExamineViewControl);
}
