// BuiltinsImages.cpp - image and drawing builtins: the drawing canvas of an image, the pen and
// its colours, pixels, lines, shapes and text, and whole images (blur, size, saving, rendering
// the scene into one, releasing). Saved images go where scripts may write (ScriptFiles.h).
#include <string>

#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"
#include "script/ScriptFiles.h"

using namespace builtin;

namespace
{
// A required image name: the image of the image manager, or null when none bears the name.
bool ImageArg(CLispEvaluator& ev, vn_LispCell* args, vn_Image** out)
{
    const char* name = nullptr;
    if (!ev.ArgString(args, &name, true)) return false;
    *out = VN_API(GetImage)(name);
    // True means that a name was read, not that an image was found: *out may be null here, and the
    // callers hand it to the entry as it is. False is returned only for a bad argument.
    return true;
}

// count required integers (ArgInt) from args on.
bool Ints(CLispEvaluator& ev, vn_LispCell* args, int32_t* out, int count, vn_LispCell** rest = nullptr)
{
    // Evaluates left to right and stops at the first failure; values read before it are already in
    // out, so callers must not use the array after false. out needs room for count values.
    for (int i = 0; i < count; ++i)
    {
        if (!ev.ArgInt(args, &out[i], true)) return false;
        args = ev.Cdr(args);
    }
    // Set only on success. It is the unevaluated tail after the integers, where callers find their
    // optional arguments; with count 2 it stands at the third cell from args.
    if (rest) *rest = args;
    return true;
}

// Reads the image and passes it to an entry that needs nothing else. Further arguments are not
// evaluated.
vn_LispCell* ImageOnly(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Image*))
{
    vn_Image* image = nullptr;
    if (!ImageArg(ev, args, &image)) return ev.Nil();
    return ev.MakeBool(entry(image));
}

// Image and four integers (lines and rectangles).
vn_LispCell* ImageFour(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Image*, int, int, int, int))
{
    vn_Image* image = nullptr;
    int32_t v[4] = {};
    // The integers are read only after the image name, and go to the entry in the order written,
    // unchecked for range or for order of corners.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 4)) return ev.Nil();
    return ev.MakeBool(entry(image, v[0], v[1], v[2], v[3]));
}

// Image and two integers.
vn_LispCell* ImageTwo(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Image*, int, int))
{
    vn_Image* image = nullptr;
    int32_t v[2] = {};
    // Two integers are required; the entry is not called if either is missing.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 2)) return ev.Nil();
    return ev.MakeBool(entry(image, v[0], v[1]));
}

// An alpha value: an integer, a real truncated, 255 for anything else.
int32_t Alpha(CLispEvaluator& ev, vn_LispCell* args)
{
    return OptionalInt(ev, args, 255, false);
}
} // namespace

// ---- Canvas and pen

vn_LispCell* Builtin_lockimage(CLispEvaluator& ev, vn_LispCell* args)
{
    // Nothing here ends the lock when the builtin returns; the script makes the matching unlock
    // call itself.
    return ImageOnly(ev, args, VN_API(LockImage));
}

vn_LispCell* Builtin_unlockimage(CLispEvaluator& ev, vn_LispCell* args)
{
    return ImageOnly(ev, args, VN_API(UnlockImage));
}

// Shared by the two colour setters: image, three required integers, then an optional alpha. It
// reads the arguments once and lets the selector pick only the entry, so both setters accept the
// same forms.
vn_LispCell* CLispEvaluator::BuiltinDrawColour(vn_LispCell* args, int selector)
{
    vn_Image* image = nullptr;
    if (!ImageArg(*this, args, &image)) return nil_;
    int32_t rgb[3] = {};
    vn_LispCell* cursor = Cdr(args);
    // The cursor advances with each colour, so after the third it stands on the alpha argument. A
    // failure returns before any colour is set.
    for (int32_t& c : rgb)
    {
        if (!StrictInt(*this, cursor, &c)) return nil_;
        cursor = Cdr(cursor);
    }
    // Colours 10 20 30 alone give alpha 255; a fourth value of 127.9 gives 127.
    const int32_t alpha = Alpha(*this, cursor);
    // Selector 0 sets the drawing colour, any other value the fill colour. Both entries need the
    // same signature for auto to hold either.
    auto entry = selector == 0 ? VN_API(SetDrawColor) : VN_API(SetDrawFillColor);
    return MakeBool(entry(image, rgb[0], rgb[1], rgb[2], alpha));
}

vn_LispCell* Builtin_setdrawcolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinDrawColour(args, 0);
}
vn_LispCell* Builtin_setdrawfillcolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinDrawColour(args, 1);
}

// Shared by the pen settings that take one integer: the arguments are read in one place and the
// selector picks the entry.
vn_LispCell* CLispEvaluator::BuiltinPenValue(vn_LispCell* args, int selector)
{
    vn_Image* image = nullptr;
    int32_t value = 0;
    // Both arguments are checked before the entry is chosen, so the errors are the same for every
    // setting.
    if (!ImageArg(*this, args, &image) || !StrictInt(*this, Cdr(args), &value)) return nil_;
    bool (*entry)(vn_Image*, int) = nullptr;
    switch (selector)
    {
    case 0: entry = VN_API(SetDrawPenWidth); break;
    case 1: entry = VN_API(SetDrawOpacity); break;
    case 2: entry = VN_API(SetDrawPenDensity); break;
    case 3: entry = VN_API(SetDrawPenSoftness); break;
    case 4: entry = VN_API(SetDrawPenShape); break;
    // Selector 5 arrives here, and so would any number without a case, so entry is never left
    // null.
    default: entry = VN_API(SetDrawPenStepping); break;
    }
    return MakeBool(entry(image, value));
}

vn_LispCell* Builtin_setdrawpenwidth(CLispEvaluator& ev, vn_LispCell* args)
{
    // The number must agree with the switch in BuiltinPenValue; a changed case there needs the
    // same change in these wrappers.
    return ev.BuiltinPenValue(args, 0);
}
vn_LispCell* Builtin_setdrawopacity(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenValue(args, 1);
}
vn_LispCell* Builtin_setdrawpendensity(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenValue(args, 2);
}
vn_LispCell* Builtin_setdrawpensoftness(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenValue(args, 3);
}
vn_LispCell* Builtin_setdrawpenshape(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenValue(args, 4);
}
vn_LispCell* Builtin_setdrawpenstepping(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenValue(args, 5);
}

// The on/off counterpart of BuiltinPenValue, for pen settings that take a flag.
vn_LispCell* CLispEvaluator::BuiltinPenFlag(vn_LispCell* args, int selector)
{
    vn_Image* image = nullptr;
    if (!ImageArg(*this, args, &image)) return nil_;
    // The flag is evaluated directly and judged by IntFlagValue, so no type check stands here and
    // a missing flag does not end the call.
    const bool on = IntFlagValue(Eval(Car(Cdr(args))));
    // The entries must share one signature, because the conditional needs a single function
    // pointer type. Every selector other than 0 and 1 picks the xor mode.
    auto entry = selector == 0   ? VN_API(SetDrawPenClamping)
                 : selector == 1 ? VN_API(SetDrawPenTiled)
                                 : VN_API(SetDrawPenXorMode);
    return MakeBool(entry(image, on));
}

vn_LispCell* Builtin_setdrawpenclamping(CLispEvaluator& ev, vn_LispCell* args)
{
    // The selector follows the order of the conditional in BuiltinPenFlag: 0 clamping, 1 tiling, 2
    // xor.
    return ev.BuiltinPenFlag(args, 0);
}
vn_LispCell* Builtin_setdrawpentiled(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenFlag(args, 1);
}
vn_LispCell* Builtin_setdrawpenxormode(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPenFlag(args, 2);
}

// ---- Drawing

vn_LispCell* Builtin_drawpixel(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[5] = {};
    vn_LispCell* rest = nullptr;
    // Five integers are required and a sixth value, the alpha, is optional. rest is set only when
    // Ints succeeds, which is why Alpha is read after this check.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 5, &rest)) return ev.Nil();
    return ev.MakeBool(VN_API(DrawPixel)(image, v[0], v[1], v[2], v[3], v[4], Alpha(ev, rest)));
}

vn_LispCell* Builtin_drawpixelwithpen(CLispEvaluator& ev, vn_LispCell* args)
{
    // Takes no colour arguments, unlike "drawpixel"; only the image and two integers are passed.
    return ImageTwo(ev, args, VN_API(DrawPixelWithPen));
}

vn_LispCell* Builtin_getpixel(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[2] = {};
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 2)) return ev.Nil();
    int r = 0, g = 0, b = 0, a = 0;
    // A failed read gives nil, so a script can tell it from a black, fully transparent pixel,
    // which comes back as the list 0 0 0 0.
    if (!VN_API(GetPixel)(image, v[0], v[1], &r, &g, &b, &a)) return ev.Nil();
    return IntList(ev, {r, g, b, a});
}

vn_LispCell* Builtin_drawline(CLispEvaluator& ev, vn_LispCell* args)
{
    return ImageFour(ev, args, VN_API(DrawLine));
}
vn_LispCell* Builtin_drawrectangle(CLispEvaluator& ev, vn_LispCell* args)
{
    return ImageFour(ev, args, VN_API(DrawRectangle));
}
vn_LispCell* Builtin_drawfilledrectangle(CLispEvaluator& ev, vn_LispCell* args)
{
    return ImageFour(ev, args, VN_API(DrawFilledRectangle));
}

vn_LispCell* Builtin_drawfilledtriangle(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[6] = {};
    // Six integers, two for each corner, are passed on in the order written.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 6)) return ev.Nil();
    return ev.MakeBool(VN_API(DrawFilledTriangle)(image, v[0], v[1], v[2], v[3], v[4], v[5]));
}

vn_LispCell* Builtin_drawcircle(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[3] = {};
    // Three integers are required here, against four for the lines and rectangles, so ImageFour
    // does not fit.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 3)) return ev.Nil();
    return ev.MakeBool(VN_API(DrawCircle)(image, v[0], v[1], v[2]));
}

vn_LispCell* Builtin_drawarc(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[4] = {};
    vn_LispCell* rest = nullptr;
    // The angles are read as reals and truncated only for the call: 89.9 reaches the entry as 89.
    float start = 0, end = 0;
    // rest stands on the start angle, and the end angle is the cell after it. The || chain keeps
    // rest from being used before Ints has set it.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 4, &rest) ||
        !ev.ArgReal(rest, &start, true) || !ev.ArgReal(ev.Cdr(rest), &end, true))
        return ev.Nil();
    // The entry takes whole degrees.
    return ev.MakeBool(
        VN_API(DrawArc)(image, v[0], v[1], v[2], v[3], qk_TruncToInt32(start), qk_TruncToInt32(end)));
}

vn_LispCell* Builtin_drawtext(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    int32_t v[2] = {};
    vn_LispCell* rest = nullptr;
    const char* text = nullptr;
    // The text is required and follows the two integers; font and alignment after it are optional.
    if (!ImageArg(ev, args, &image) || !Ints(ev, ev.Cdr(args), v, 2, &rest) ||
        !ev.ArgString(rest, &text, true))
        return ev.Nil();
    // Font and alignment are evaluated into locals before the call, since C++ leaves the order
    // open in which call arguments are evaluated; a script's side effects thus keep their written
    // order.
    const char* font = OptionalName(ev, ev.Cdr(rest));
    // Anything but an integer means alignment 0, without a report.
    vn_LispCell* alignment = ev.Eval(ev.Car(ev.Cdr(ev.Cdr(rest))));
    return ev.MakeBool(VN_API(DrawText)(image, v[0], v[1], text, font,
                                        alignment->type == LISP_INT ? alignment->value.integer : 0));
}

vn_LispCell* Builtin_fillimage(CLispEvaluator& ev, vn_LispCell* args)
{
    // Takes no colour of its own; the entry gets the image alone.
    return ImageOnly(ev, args, VN_API(FillImage));
}

// ---- Whole images

vn_LispCell* Builtin_blurimage(CLispEvaluator& ev, vn_LispCell* args)
{
    // The two integers go to the entry as written, with no range check here.
    return ImageTwo(ev, args, VN_API(BlurImage));
}

vn_LispCell* Builtin_setimagesize(CLispEvaluator& ev, vn_LispCell* args)
{
    return ImageTwo(ev, args, VN_API(SetImageSize));
}

vn_LispCell* Builtin_getimagewidth(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    if (!ImageArg(ev, args, &image)) return ev.Nil();
    // Returned as an integer cell, so a width of 0 is the number 0 and not nil.
    return ev.MakeInt(VN_API(GetImageWidth)(image));
}

vn_LispCell* Builtin_getimageheight(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    if (!ImageArg(ev, args, &image)) return ev.Nil();
    return ev.MakeInt(VN_API(GetImageHeight)(image));
}

vn_LispCell* Builtin_saveimagetofile(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    const char* name = nullptr;
    // Both arguments are read before the path is resolved, so a bad argument is reported as such
    // and not logged as a refused path.
    if (!ImageArg(ev, args, &image) || !ev.ArgString(ev.Cdr(args), &name, true)) return ev.Nil();
    // A script writes only where scripts may write (the scene's data folder).
    std::string path;
    if (!vn_ScriptResolvePath(name, VN_SCRIPT_WRITE, &path))
    {
        // The log shows the name as the script wrote it. The refusal raises no Lisp error; the
        // script sees only nil.
        vn_LogMessage("Lisp: \"saveimagetofile\" refused \"%s\" (outside the scene's data folder)", name);
        return ev.Nil();
    }
    // Saves under the resolved path and not the script's name, so the file written is the one that
    // was checked.
    return ev.MakeBool(VN_API(SaveImageToFile)(image, path.c_str()));
}

vn_LispCell* Builtin_renderscenetoimage(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Image* image = nullptr;
    if (!ImageArg(ev, args, &image)) return ev.Nil();
    // The object is optional and is evaluated only after the image name has been accepted.
    return ev.MakeBool(VN_API(RenderSceneToImage)(image, OptionalObject(ev, ev.Cdr(args))));
}

vn_LispCell* Builtin_releaseimage(CLispEvaluator& ev, vn_LispCell* args)
{
    // Passes the name itself, not an image pointer, so ImageArg and its lookup are not used here.
    return NameCall(ev, args, VN_API(ReleaseImage));
}

vn_LispCell* Builtin_freeimagememory(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // Anything but an integer, or no argument at all, passes 0 and reports nothing.
    return ev.MakeBool(VN_API(FreeImageMemory)(v->type == LISP_INT ? v->value.integer : 0));
}
