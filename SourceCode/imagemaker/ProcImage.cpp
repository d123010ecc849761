// ProcImage.cpp - rendering a procedural image: the item loop, nested images, snapshots, the render
// cache in the state package, regions, random values, filters and the quad warp.
#include "imagemaker/ProcImage.h"

#include <sys/stat.h>

#include <cassert>
#include <cmath>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "gdi/RegionShapes.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"
#include "scene/ScenePlayer.h"

namespace
{
// A cache entry begins with this header, so that pixels of another format or size are never
// taken for the image's own (two formats can share a byte size).
struct CacheHeader
{
    uint8_t magic[4] = {'V', 'P', 'I', '1'};
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};
// Four magic bytes and four 32-bit fields. It has to change together with WriteHeader and
// HeaderMatches, which place the fields by hand.
constexpr int kCacheHeaderBytes = 20;

void PutLE32(uint8_t* p, int32_t v)
{
    // Goes through an unsigned value so that negative numbers shift cleanly. The low byte comes
    // first: 0x12345678 is stored as 78 56 34 12 on any machine.
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

int32_t GetLE32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; a byte of 128 or more moved up 24 bits
    // would not fit a signed int.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteHeader(uint8_t* p, const CacheHeader& h)
{
    std::memcpy(p, h.magic, 4);
    PutLE32(p + 4, h.format);
    PutLE32(p + 8, h.width);
    PutLE32(p + 12, h.height);
    PutLE32(p + 16, h.pitch);
}

// Needs at least kCacheHeaderBytes readable bytes, so Render checks the entry's size first. The
// pitch is compared because the pixels are stored as one block, row padding included.
bool HeaderMatches(const uint8_t* p, const CacheHeader& h)
{
    return std::memcmp(p, h.magic, 4) == 0 && GetLE32(p + 4) == h.format && GetLE32(p + 8) == h.width &&
           GetLE32(p + 12) == h.height && GetLE32(p + 16) == h.pitch;
}

// The output's lock facts: pitch and the byte count of level 0 as locked.
bool OutputLayout(vn_Image* img, CacheHeader* header, int* bytes)
{
    int pitch = 0;
    void* bits = nullptr;
    // The lock is taken only to learn the pitch; the pixel pointer is not used.
    if (!img->Lock(nullptr, &pitch, &bits, 0, false, 0)) return false;
    img->Unlock(0, 0);
    header->format = img->format;
    header->width = img->width;
    header->height = img->height;
    header->pitch = pitch;
    // Computed in 64 bits: a pitch of 65536 and a height of 32768 make 2^31, one more than a
    // 32-bit int can hold. On a false return the byte count is not set, so the caller must not use
    // it.
    const int64_t total = int64_t(pitch) * img->height;
    if (pitch <= 0 || total > INT32_MAX - kCacheHeaderBytes) return false;
    *bytes = int(total);
    return true;
}

bool SceneLoading(const CTextureMaker* maker)
{
    return maker && maker->owner && maker->owner->loading;
}

bool IsRegionOp(const vn_ImageLayerItem& item)
{
    // Region operations are recognised by one unbroken range of numbers. A new one needs a number
    // inside it, or RenderItems will not replay it ahead of a start item.
    return item.operation && item.operation->number >= VN_IMGOP_REGION_FIRST &&
           item.operation->number <= VN_IMGOP_REGION_LAST;
}

void StoreSnapshot(vn_ImageLayerItem& item, vn_ProcImage& image, const CTextureMaker* maker)
{
    // The old snapshot goes first, so an early return below leaves the item with none instead of
    // an outdated one.
    item.snapshot.Release();
    if (SceneLoading(maker) || qk_App().player.imageAcquisition) return;
    CImageMgr* mgr = qk_ImageMgr();
    vn_Image* out = image.output.Get();
    if (!mgr || !out) return;
    if (vn_Image* copy = mgr->CopyImage(out, nullptr))
    {
        copy->keepAlive = true;
        item.snapshot.Hold(copy);
    }
}

// Keeps the maker's render count and thread for the length of one Render call.
struct DepthScope
{
    CTextureMaker* maker;
    explicit DepthScope(CTextureMaker* m) : maker(m)
    {
        // The outermost Render fixes the thread and nested ones must run on the same one. The
        // check exists only in builds where assert is active.
        if (maker->renderDepth == 0)
            maker->renderThread = std::this_thread::get_id();
        else
            assert(maker->renderThread == std::this_thread::get_id() &&
                   "one thread renders a maker's images");
        ++maker->renderDepth;
    }
    ~DepthScope() { --maker->renderDepth; }
    // A copy would run the destructor a second time and lower the count twice for one call.
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// The player window's suppress-progress flag, on while a handler runs.
struct SuppressProgress
{
    SuppressProgress() { qk_ScenePlayer().SetSuppressProgress(true); }
    // Switches the flag off without restoring an earlier value, so two of these must not overlap.
    // RenderItems renders nested images before it creates its own.
    ~SuppressProgress() { qk_ScenePlayer().SetSuppressProgress(false); }
    SuppressProgress(const SuppressProgress&) = delete;
    SuppressProgress& operator=(const SuppressProgress&) = delete;
};
} // namespace

// ---- Output images

bool vn_ProcImage::CreateOutputImage(int kind, int mipLevels)
{
    // The old pixels are given up before the new image is made. The result is true even if that
    // fails, so callers look at output.Get() instead.
    output.Release();
    vn_Image* img = qk_CreateBlankImage(width, height, name.c_str(), kind, format, mipLevels);
    if (img)
    {
        img->keepAlive = true;
        output.Hold(img);
    }
    return true;
}

vn_Image* vn_ProcImage::EnsureOutput()
{
    // Makes a plain texture with one level when there is no output yet. The result can still be
    // null, and operations have to test it before drawing.
    if (!output.Get()) CreateOutputImage(VN_IMAGE_TEXTURE, 1);
    return output.Get();
}

void vn_ProcImage::FreeImages()
{
    output.Release();
    for (auto& item : items)
    {
        item->snapshot.Release();
        for (int i = 0; i < item->params.Count(); ++i)
        {
            vn_Param* value = item->params.GetItem(i);
            // Nested images take over this image's size before their own FreeImages runs, so the
            // size reaches every level below.
            if (value->valueType != VN_PT_PROCIMAGE || !value->image) continue;
            value->image->width = width;
            value->image->height = height;
            value->image->FreeImages();
        }
    }
}

// Searches nested images to any depth and stops at the first newer file. A file that cannot be
// found or examined counts as unchanged.
bool vn_ProcImage::ReferencedFileChanged(int32_t since) const
{
    for (const auto& item : items)
        for (int i = 0; i < item->params.Count(); ++i)
        {
            const vn_Param* value = item->params.GetItem(i);
            if (value->valueType == VN_PT_PROCIMAGE && value->image &&
                value->image->ReferencedFileChanged(since))
                return true;
            if (value->valueType != VN_PT_IMAGENAME || !value->text || !*value->text) continue;
            std::string path;
            if (!qk_FindFile(value->text, &path)) continue;
            struct stat st
            {
            };
            if (stat(path.c_str(), &st) != 0) continue;
            // The time stamp counts seconds from kStampEpoch. With since at 1000, a file changed
            // at second 1000 counts as unchanged and one changed at 1001 as changed.
            if (int64_t(st.st_mtime) - kStampEpoch > since) return true;
        }
    return false;
}

// ---- Regions

void vn_ProcImage::SetRegion(HRGN newRegion)
{
    // Takes ownership of the handle passed in and deletes the one held before. Passing the handle
    // already held would leave a deleted region in use; null clears the region.
    if (region) DeleteObject(region);
    region = newRegion;
}

bool vn_ProcImage::InRegion(int x, int y) const
{
    if (!region) return true;
    // With inside false the test is turned round, and points outside the shape are the ones drawn.
    return (PtInRegion(region, x, y) != 0) == inside;
}

void vn_ProcImage::GetRegionRect(RECT* rect) const
{
    *rect = RECT{0, 0, width, height};
    // The result is only a box, so callers still test single points with InRegion. For a region
    // wholly off the image an edge passes its opposite, such as left 120 and right 100, and loops
    // from one to the other do nothing.
    if (!region || !inside) return;
    RECT box{};
    GetRgnBox(region, &box);
    rect->left = std::max<LONG>(box.left, 0);
    rect->top = std::max<LONG>(box.top, 0);
    rect->right = std::min<LONG>(box.right, width);
    rect->bottom = std::min<LONG>(box.bottom, height);
}

// ---- Render

void vn_ProcImage::RenderNestedValues(vn_ImageLayerItem* item, int kind, CTextureMaker* maker, int* counter)
{
    // A nested image with items is rendered and remembered under its parameter's definition name.
    // One without items copies the output last remembered under that name, so the order of items
    // and parameters decides what it shows.
    for (int i = 0; i < item->params.Count(); ++i)
    {
        vn_Param* value = item->params.GetItem(i);
        if (!value) break;
        if (value->valueType != VN_PT_PROCIMAGE || !value->image) continue;
        vn_ProcImage* nested = value->image;
        vn_Image* nestedOut = nested->output.Get();
        // The size is stored before the output is made because CreateOutputImage reads it from the
        // image.
        if (nested->width != width || nested->height != height || (nestedOut && nestedOut->kind != kind))
        {
            nested->width = width;
            nested->height = height;
            nested->CreateOutputImage(kind, 1);
        }
        const char* registered = value->definition ? value->definition->name : nullptr;
        if (!nested->items.empty())
        {
            // Passes no start item: a nested image is drawn from its first item even when the
            // outer one starts part way.
            nested->Render(true, nullptr, kind, maker, 1, counter);
            if (!maker->nestedByName)
                maker->nestedByName = std::make_unique<std::map<std::string, vn_ProcImage*>>();
            if (registered) (*maker->nestedByName)[registered] = nested;
            continue;
        }
        if (!registered || !maker->nestedByName) continue;
        auto it = maker->nestedByName->find(registered);
        // An image found under its own name is left alone, as it would only be copied onto itself.
        if (it == maker->nestedByName->end() || it->second == nested) continue;
        vn_Image* shared = it->second->output.Get();
        if (!shared) continue;
        if (!nested->output.Get()) nested->CreateOutputImage(kind, 1);
        if (vn_Image* mine = nested->output.Get()) mine->BlitFrom(nullptr, shared, nullptr, 0, 100);
    }
}

bool vn_ProcImage::RenderItems(bool renderNested, vn_ImageLayerItem* startItem, int kind,
                               CTextureMaker* maker, int* counter)
{
    // Regions set before the start item still hold for it.
    size_t first = 0;
    if (startItem)
    {
        // Of the items before the start item only enabled region operations run again; their
        // drawing operations are not repeated.
        for (; first < items.size() && items[first].get() != startItem; ++first)
        {
            vn_ImageLayerItem& item = *items[first];
            if (!item.enabled || !IsRegionOp(item) || !item.operation->handler) continue;
            // Handlers read their parameters from the cursor onwards, so it is rewound before each
            // run. Otherwise a second render would carry on where the last one stopped.
            item.params.m_Cursor = 0;
            item.operation->handler(this, &item);
        }
        // The start item is not in this list, so all items are run from the first.
        if (first == items.size()) first = 0;
    }
    bool aborted = false;
    const bool keepSnapshots = qk_ImageRegistry() && qk_ImageRegistry()->keepSnapshots;
    for (size_t i = first; i < items.size(); ++i)
    {
        if (qk_CheckUserAbort())
        {
            // What is drawn so far stays in the output. The false result keeps Render from storing
            // the unfinished picture in the cache.
            aborted = true;
            break;
        }
        vn_ImageLayerItem& item = *items[i];
        if (!item.enabled)
        {
            // The item draws nothing, so its snapshot shows the output as the items before it left
            // it. It is stored even when keepSnapshots is off.
            StoreSnapshot(item, *this, maker);
            continue;
        }
        if (renderNested) RenderNestedValues(&item, kind, maker, counter);
        item.params.m_Cursor = 0;
        if (item.operation && item.operation->handler)
        {
            SuppressProgress quiet;
            // The handler's result is not looked at: an operation that fails does not stop the
            // items after it.
            item.operation->handler(this, &item);
        }
        if (keepSnapshots) StoreSnapshot(item, *this, maker);
    }
    return !aborted;
}

bool vn_ProcImage::Render(bool renderNested, vn_ImageLayerItem* startItem, int kind, CTextureMaker* maker,
                          int mipLevels, int* counter)
{
    if (!maker) return false;
    if (!output.Get()) CreateOutputImage(kind, mipLevels);
    if (!output.Get()) return false;
    // The depth counts the Render calls already under way for this maker, not this one, which is
    // added further down.
    if (maker->renderDepth >= kMaxNesting)
    {
        vn_LogMessage("Procedural image %s is nested more than %i deep: not drawn", name.c_str(),
                      kMaxNesting);
        return false;
    }
    // Catches an image that contains itself, directly or through others. The test comes before the
    // scope below, whose destructor would otherwise clear the flag while the outer call is still
    // drawing.
    if (rendering)
    {
        vn_LogMessage("Procedural image %s is used while it is being drawn: it is not drawn again",
                      name.c_str());
        return false;
    }
    struct RenderingScope
    {
        bool& flag;
        explicit RenderingScope(bool& f) : flag(f) { flag = true; }
        ~RenderingScope() { flag = false; }
        RenderingScope(const RenderingScope&) = delete;
        RenderingScope& operator=(const RenderingScope&) = delete;
    } renderingScope(rendering);
    renderMaker = maker;
    // Counts every render that gets this far, nested ones too, and has to be raised before the
    // cache name is built from it.
    if (counter) ++*counter;
    DepthScope depth(maker);
    const std::string entry = maker->CacheEntryName(name.c_str(), counter);

    // The output is remade to the definition's size and format first, so the cache is matched
    // against what would be drawn.
    vn_Image* out = output.Get();
    if (out->width != width || out->height != height || out->format != format)
    {
        CreateOutputImage(kind, 1);
        out = output.Get();
        if (!out) return false;
    }

    CPackage* package = qk_App().player.cachePackage;
    // This call is already counted, so a depth of 1 means the outermost render. Nested images are
    // neither read from the cache nor written to it.
    const bool cacheable = !entry.empty() && maker->renderDepth == 1 && package && out->HasResource();
    CacheHeader header;
    int bytes = 0;
    const bool layoutKnown = cacheable && OutputLayout(out, &header, &bytes);
    if (layoutKnown && package->FindEntry(entry.c_str()))
    {
        // The tag ties the entry to this state of the definition. Any mismatch, or a referenced
        // file newer than the stamp, deletes the entry, and the image is drawn anew.
        const bool matches = package->GetEntryTag(entry.c_str()) == stamp &&
                             package->GetEntrySize(entry.c_str()) == kCacheHeaderBytes + bytes &&
                             !ReferencedFileChanged(stamp);
        if (matches)
        {
            vn_FileBufferPtr data(package->ReadEntry(entry.c_str()));
            // The size test has to come first, since HeaderMatches reads 20 bytes without checking
            // that they are there.
            if (data && data->size == uint32_t(kCacheHeaderBytes + bytes) &&
                HeaderMatches(data->data, header))
            {
                int pitch = 0;
                void* bits = nullptr;
                // If the lock fails the entry is kept and the image is drawn in the usual way.
                if (out->Lock(nullptr, &pitch, &bits, 0, false, 0))
                {
                    std::memcpy(bits, data->data + kCacheHeaderBytes, size_t(bytes));
                    out->Unlock(0, 0);
                    return true;
                }
            }
            else if (data)
                package->DeleteEntry(entry.c_str());
        }
        else
            package->DeleteEntry(entry.c_str());
    }

    {
        vn_Canvas canvas(out);
        if (canvas.Lock())
        {
            // The lowest byte of the background is passed first: 0x00FF8040 clears to 64, 128,
            // 255.
            canvas.ClearToColor(int(background & 0xFF), int(background >> 8 & 0xFF),
                                int(background >> 16 & 0xFF), 255);
            canvas.Unlock();
        }
    }
    // The region left from the last render is dropped so that it does not mask this one; the
    // region items set it again as they run.
    SetRegion(nullptr);
    inside = true;
    fitToRegion = false;

    const uint32_t start = vn_NowMs();
    const bool finished = RenderItems(renderNested, startItem, kind, maker, counter);
    // Only a complete render is timed, and the time includes the nested images.
    if (!startItem) renderTime = int32_t(vn_NowMs() - start);

    if (maker->renderDepth == 1)
    {
        // The map holds plain pointers to nested images and serves one outermost render. Dropping
        // it here keeps later renders from finding them.
        maker->nestedByName.reset();
        // Fetched again because the output may have been replaced while the items ran.
        out = output.Get();
        if (layoutKnown && finished && out && out->HasResource() && !out->renderToImage)
        {
            int pitch = 0;
            void* bits = nullptr;
            if (out->Lock(nullptr, &pitch, &bits, 0, false, 0))
            {
                // With another pitch the header and byte count worked out before drawing no longer
                // describe these pixels, so nothing is stored.
                if (pitch == header.pitch)
                {
                    std::vector<uint8_t> data(size_t(kCacheHeaderBytes + bytes));
                    WriteHeader(data.data(), header);
                    std::memcpy(data.data() + kCacheHeaderBytes, bits, size_t(bytes));
                    if (package->AddEntry(entry.c_str(), data.data(), int32_t(data.size()), stamp))
                        package->WriteDirectory();
                }
                out->Unlock(0, 0);
            }
        }
    }
    return true;
}

// ---- Random values

void qk_RandomIntParam(int32_t* value, const vn_Param* param)
{
    // Only a value holding the random marker is replaced; a number that was set stays as it is.
    if (!value || *value != VN_RANDOM_INT) return;
    // The maximum itself is not drawn: limits 5 and 10 give 5 to 9. Without a definition, or with
    // limits that leave no span, the result is the lower limit and no modulo by zero takes place.
    const int lo = param && param->definition ? int(param->definition->minimum) : 0;
    const int hi = param && param->definition ? int(param->definition->maximum) : 0;
    *value = hi > lo ? lo + crt_rand() % (hi - lo) : lo;
}

void qk_RandomFloatParam(float* value, const vn_Param* param)
{
    if (!value || *value != VN_RANDOM_FLOAT) return;
    // The factor below is 1/32767, so unlike the whole-number version the largest draw lands on
    // the upper limit.
    const float lo = param && param->definition ? param->definition->minimum : 0.0f;
    const float hi = param && param->definition ? param->definition->maximum : 0.0f;
    *value = lo >= hi ? lo : lo + float(crt_rand()) * 3.0518509e-05f * (hi - lo);
}

void qk_RandomPointParam(int32_t* x, int32_t* y, const vn_ProcImage* image, bool wide)
{
    const int w = image ? image->width : 1, h = image ? image->height : 1;
    auto pick = [wide](int32_t* v, int size)
    {
        // A coordinate already set uses up no random number.
        if (!v || *v != VN_RANDOM_INT) return;
        if (!wide)
        {
            // A one-pixel side has one place.
            *v = size > 1 ? crt_rand() % (size - 1) : 0;
            return;
        }
        // Spreads the point over the image and one image size on either side: a size of 100 gives
        // -100 to 199.
        const double t = crt_rand() * (1.0 / 32767.0);
        *v = int32_t(std::lround(t * (3.0 * size - 1) - size));
    };
    // x is drawn before y; swapping them would give other points from the same random sequence.
    pick(x, w);
    pick(y, h);
}

// ---- Filters

double qk_FilterWeight(int kind, double t)
{
    if (kind == 0) return (t >= -0.5 && t <= 0.5) ? 1.0 : 0.0;
    if (kind == 1)
    {
        // A triangle: neighbours at distances 0.25 and 0.75 get weights 0.75 and 0.25, which add
        // up to 1.
        const double a = std::fabs(t);
        return a <= 1.0 ? 1.0 - a : 0.0;
    }
    return 0.0;
}

double qk_FilterBSpline(double t)
{
    // At distance 0 the weight is 2/3 and at distance 1 it is 1/6, so this filter softens the
    // image even with a shift of zero.
    const double a = std::fabs(t);
    if (a < 1.0) return 0.5 * a * a * a - a * a + 2.0 / 3.0;
    if (a <= 2.0) return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0;
    return 0.0;
}

double qk_FilterCubic(double t)
{
    // The weight is 1 at distance 0 and 0 at distances 1 and 2, so a shift of zero returns the
    // pixel itself. Half way between two pixels the weights are 0.0125, 0.4875, 0.4875 and 0.0125.
    const double a = std::fabs(t);
    if (a <= 1.0) return 2.1 * a * a * a - 3.1 * a * a + 1.0;
    if (a <= 2.0) return 0.1 * a * a * a - 0.5 * a * a + 0.8 * a - 0.4;
    return 0.0;
}

namespace
{
uint32_t PackWeighted(double r, double g, double b)
{
    // Red goes into the lowest byte, the order in which qk_SubPixelShiftOp takes the value apart.
    // Fractions are cut off, not rounded, and the top byte stays 0.
    return uint32_t(qk_TruncToInt32(r) & 0xFF) | uint32_t(qk_TruncToInt32(g) & 0xFF) << 8 |
           uint32_t(qk_TruncToInt32(b) & 0xFF) << 16;
}
} // namespace

uint32_t qk_SampleFiltered2x2(vn_Canvas* canvas, int x, int y, double fx, double fy, int kind)
{
    // Wrapping stays switched on in the caller's canvas after the call.
    canvas->wrap = true;
    const int px[4] = {x, x + 1, x, x + 1}, py[4] = {y, y, y + 1, y + 1};
    // fx and fy are the fractions of a pixel towards x + 1 and y + 1. With kind 1 and fx at 0.25
    // the left column weighs 0.75 and the right one 0.25.
    const double w[4] = {
        qk_FilterWeight(kind, fx) * qk_FilterWeight(kind, fy),
        qk_FilterWeight(kind, 1 - fx) * qk_FilterWeight(kind, fy),
        qk_FilterWeight(kind, fx) * qk_FilterWeight(kind, 1 - fy),
        qk_FilterWeight(kind, 1 - fx) * qk_FilterWeight(kind, 1 - fy),
    };
    double r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i)
    {
        int sx = px[i], sy = py[i];
        if (!canvas->Inside(sx, sy) && !canvas->WrapCoordinates(&sx, &sy)) continue;
        int cr = 0, cg = 0, cb = 0;
        canvas->ReadPixelRGB(sx, sy, &cr, &cg, &cb);
        r += cr * w[i], g += cg * w[i], b += cb * w[i];
    }
    return PackWeighted(r, g, b);
}

uint32_t qk_SampleFiltered4x4(vn_Canvas* canvas, int x, int y, double fx, double fy, int kind)
{
    canvas->wrap = true;
    double r = 0, g = 0, b = 0;
    // Four samples a side are enough for filters that end at distance 2: with fx at 0.25 the
    // distances are 1.25, 0.25, 0.75 and 1.75.
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i)
        {
            int sx = x + i, sy = y + j;
            if (!canvas->WrapCoordinates(&sx, &sy)) continue;
            const double w = kind == 0 ? qk_FilterBSpline(i - fx) * qk_FilterBSpline(j - fy)
                                       : qk_FilterCubic(i - fx) * qk_FilterCubic(j - fy);
            int cr = 0, cg = 0, cb = 0;
            canvas->ReadPixelRGB(sx, sy, &cr, &cg, &cb);
            r += cr * w, g += cg * w, b += cb * w;
        }
    return PackWeighted(r, g, b);
}

// ---- Gain and channel combinations

int qk_GainByte(double g, int a)
{
    const float t = float(a) * 0.003921569f;
    // A gain of 0.5 gives an exponent of 1 and a straight line. A gain of 0.75 gives 2 and pushes
    // values away from the middle: 64 becomes 32 and 191 becomes 222. The gain has to stay below 1
    // for the logarithm.
    const double e = std::log(1.0 - g) / std::log(0.5);
    const double v =
        t < 0.5f ? 255.0 * 0.5 * std::pow(2.0 * t, e) : 255.0 * (1.0 - 0.5 * std::pow(2.0 - 2.0 * t, e));
    return qk_TruncToInt32(v);
}

uint16_t qk_CombineChannels(int mode, int a, int b)
{
    // Works in 16 bits without limiting results to a byte: 200 + 100 gives 300, while 10 - 20
    // wraps to 65526.
    const uint16_t ua = uint16_t(a), ub = uint16_t(b);
    switch (mode)
    {
    case 0: return uint16_t(ua + ub);
    case 1: return uint16_t(ua - ub);
    case 2: return uint16_t(ua / (ub ? ub : 1));
    // Two 16-bit values would be multiplied as signed ints, which 65535 times 65535 overflows; the
    // cast makes the product unsigned.
    case 3: return uint16_t(uint32_t(ua) * ub);
    case 4: return uint16_t(ua ^ ub);
    case 5: return uint16_t(ua & ub);
    case 6: return uint16_t(ua | ub);
    // The first value is scaled to 0..1 and raised to the second: 128 and 2 give 64.
    case 7: return uint16_t(qk_TruncToInt32(std::pow(ua * 0.00392156862745098, double(ub)) * 255.0));
    // Zero has no logarithm and is answered separately.
    case 8: return ua ? uint16_t(qk_TruncToInt32(std::log(double(ua)) * 105.96124)) : 0;
    default: return 0;
    }
}

// ---- Quad warp

namespace
{
void WarpPiece(const vn_ProcImage* image, vn_Canvas* canvas, POINT p1, POINT p2, POINT p3, POINT p4,
               vn_Canvas* source, int s0, int t0, int s1, int t1, int depth)
{
    // Coordinates carry 15 fraction bits, so 32768 is one pixel and a shift by 15 gives the whole
    // pixel.
    constexpr int kOnePixel = 32768;
    auto near = [&](POINT p) { return std::abs(p.x - p1.x) < kOnePixel && std::abs(p.y - p1.y) < kOnePixel; };
    // 17 halvings bring a span of 128k pixels below one pixel (parameters stay within 10,000).
    if ((near(p2) && near(p3) && near(p4)) || depth > 17)
    {
        // A piece this small is drawn as one point, coloured from the source at its first corner.
        // A source position that cannot be read draws nothing.
        int r = 0, g = 0, b = 0, a = 0;
        if (!source->GetPixelRGBA(s0 >> 15, t0 >> 15, &r, &g, &b, &a)) return;
        const int x = p1.x >> 15, y = p1.y >> 15;
        if (!image || image->InRegion(x, y)) canvas->DrawPointRGBA(x, y, r, g, b, a);
        return;
    }
    auto mid = [](POINT a, POINT b) {
        // The sum is made in 64 bits: two coordinates of 40,000 pixels are about 1.3 billion each
        // in this scale and together exceed 32 bits.
        return POINT{LONG((int64_t(a.x) + b.x) / 2), LONG((int64_t(a.y) + b.y) / 2)};
    };
    // Neighbouring quarters are given the very same midpoints, so they meet without a seam.
    const POINT m12 = mid(p1, p2), m23 = mid(p2, p3), m34 = mid(p3, p4), m41 = mid(p4, p1), c = mid(m12, m34);
    const int sm = int((int64_t(s0) + s1) / 2), tm = int((int64_t(t0) + t1) / 2);
    // Each quarter lists its corners in the parent's order, with the first at (s0, t0) and the
    // third at (s1, t1). Changing the order would turn or mirror that part of the picture.
    WarpPiece(image, canvas, p1, m12, c, m41, source, s0, t0, sm, tm, depth + 1);
    WarpPiece(image, canvas, m12, p2, m23, c, source, sm, t0, s1, tm, depth + 1);
    WarpPiece(image, canvas, c, m23, p3, m34, source, sm, tm, s1, t1, depth + 1);
    WarpPiece(image, canvas, m41, c, m34, p4, source, s0, tm, sm, t1, depth + 1);
}
} // namespace

void qk_WarpQuad(const vn_ProcImage* image, vn_Canvas* canvas, const POINT corners[4], vn_Canvas* source,
                 const RECT& sourceRect)
{
    // Corners and source rectangle must both come in the fixed-point scale of WarpPiece, the
    // corners in the order that matches the source's top left, top right, bottom right and bottom
    // left.
    if (!canvas || !source || !corners) return;
    WarpPiece(image, canvas, corners[0], corners[1], corners[2], corners[3], source, sourceRect.left,
              sourceRect.top, sourceRect.right, sourceRect.bottom, 0);
}

bool qk_ImageProgress(int total, int done)
{
    // The drawing loops call this once per line and stop as soon as it returns false.
    return qk_ScenePlayer().UpdateProgressBar(total, done);
}
