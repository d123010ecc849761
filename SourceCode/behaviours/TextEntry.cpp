// TextEntry.cpp - the Edit Box Text Entry kind: a Screen Blit becomes a text field. An activation
// that leaves the behaviour running makes it the player window's active edit box (the window then
// routes typed keys into "Value"); each time the Screen Blit is drawn, the box, the text and,
// while the entry runs, the blinking caret are drawn over it.
//
// Kept in the instance: the text blit (kindData), the scene clock at which the caret's blink
// started (WorkInt).
#include <algorithm>
#include <cstring>
#include <memory>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "images/Draw.h"
#include "scene/ObjectPhysics.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/TextBlit.h"
#include "script/ScriptPlayer.h"

namespace
{
// A colour parameter (0x00BBGGRR) as an opaque device colour.
D3DCOLOR DeviceColour(uint32_t c)
{
    return D3DCOLOR(0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

uint32_t ColourParam(const vn_Animation& a, const char* name)
{
    const vn_Param* p = a.params.FindParam(name);
    return p ? p->value.color : 0;
}

// The behaviour's text blit, made again when there is none or the resolution, the face or the
// extra anti-aliasing changed.
vn_TextBlit* TextBlitFor(vn_Animation* a)
{
    LOGFONTA font{};
    vn_TextBlit::ParseFontDescription(&font, qk_TextParam(*a, "Font"));
    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, VN_FACE_CHARS));
    const int resolution = qk_IntParam(*a, "Resolution", 40);
    const bool soft = qk_BoolParam(*a, "Apply Extra Anti-Aliasing?");
    auto* blit = dynamic_cast<vn_TextBlit*>(a->kindData.get());
    if (blit && blit->height == resolution && blit->faceName == face && ((blit->style & 4u) != 0) == soft)
        return blit;
    auto made = std::make_unique<vn_TextBlit>(a->scene);
    made->faceName = face;
    made->style = (font.lfWeight > 400 ? 1u : 0u) | (font.lfItalic ? 2u : 0u) | (soft ? 4u : 0u);
    made->height = resolution;
    made->scaleX = 1.0f;
    blit = made.get();
    a->kindData = std::move(made);
    return blit;
}

void FillBar(vn_Canvas& canvas, uint32_t colour, int left, int top, int right, int bottom)
{
    canvas.SetPenColorRef(colour);
    canvas.SetFillColorRef(colour);
    canvas.FillRect(left, top, right, bottom);
}

// Draws the box over its Screen Blit in a view; false for any other object kind.
bool DrawEditBox(vn_Animation* a, vn_Object* object, int view)
{
    if (!a || !object || object->kind != VN_OBJ_SCREEN_BLIT || !a->scene) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    vn_Image* backBuffer = qk_ScriptPlayer().BackBufferImage();
    const vn_View& v = a->scene->View(view);
    const float W = float(v.viewport.Width), H = float(v.viewport.Height);
    if (!backBuffer || !(W > 0.0f) || !(H > 0.0f)) return false;
    const float x1 = qk_ObjectParamFloat(object, 0), y1 = qk_ObjectParamFloat(object, 1);
    const float x2 = qk_ObjectParamFloat(object, 2), y2 = qk_ObjectParamFloat(object, 3);
    // The Screen Blit's own rectangle: fractions of the view from its origin.
    const float X0 = float(v.viewport.X), Y0 = float(v.viewport.Y);
    const int left = int(X0 + std::min(x1, x2) * W), top = int(Y0 + std::min(y1, y2) * H);
    const int right = int(X0 + std::max(x1, x2) * W), bottom = int(Y0 + std::max(y1, y2) * H);
    vn_Canvas canvas(backBuffer);
    if (qk_BoolParam(*a, "Fill Background?", true))
        FillBar(canvas, ColourParam(*a, "Background"), left, top, right, bottom);

    vn_TextBlit* blit = TextBlitFor(a);
    blit->x = (float(left) - X0) / W;
    blit->y = (float(top) - Y0) / H;
    blit->pixelX = float(left);
    blit->pixelY = float(top);
    blit->sizeX = blit->sizeY = float(bottom - top) / H;
    blit->colour = DeviceColour(ColourParam(*a, "Text"));
    blit->text = qk_TextParam(*a, "Value");
    // The caret starts where an empty text would; the draw moves it past the glyphs.
    int caret = left;
    if (!blit->text.empty()) blit->Draw(object, view, nullptr, &caret);

    if (!a->Started) return true;
    const float blink = qk_FloatParam(*a, "Cursor Blink Time", 0.5f);
    const int size = qk_IntParam(*a, "Cursor Size", 4);
    const double period = double(blink) * 1000.0;
    const uint32_t shown = player.SceneClock() - uint32_t(a->WorkInt);
    const bool visiblePhase = period >= 1.0 && (uint64_t(double(shown) / period) % 2) == 0;
    if ((visiblePhase && size != 0) || !(blink > 0.0f))
    {
        const int width = std::max(1, int(float(size) * 0.002f * float(right - left)));
        a->scene->ResetRenderStates();
        FillBar(canvas, ColourParam(*a, "Cursor"), caret, top, caret + width, bottom);
    }
    return true;
}

// An activation that leaves the entry running makes it the active edit box, caret shown.
void EditBoxActivation(vn_Animation* a, int, bool, vn_Object* object, vn_Object*)
{
    if (!a->Started || !object || object->kind != VN_OBJ_SCREEN_BLIT) return;
    a->WorkInt = int32_t(qk_ScenePlayer().SceneClock());
    qk_ScriptPlayer().SetActiveEditBox(a, object);
}

void FreeTextBlit(vn_Animation* a, vn_Object*, bool&, bool&)
{
    a->kindData.reset();
}
} // namespace

void qk_InstallTextEntry()
{
    qk_SetAnimationKindOps(VN_BEH_EDIT_BOX_TEXT_ENTRY, {nullptr, &FreeTextBlit, nullptr, &EditBoxActivation});
}

void qk_RunScreenBehaviour(vn_Object* object, vn_Animation* behaviour, int view, bool drawText)
{
    if (drawText)
    {
        DrawEditBox(behaviour, object, view);
        return;
    }
    // A behaviour the screen object's draw runs on it again (opacity, colours, wraps).
    vn_AnimateFlags flags{};
    bool rebuilt = false;
    qk_RunAnimationHandler(behaviour, flags, rebuilt, object);
}
