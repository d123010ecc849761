// test_ImageMgr.cpp - image records and the manager: creation, sizes the device accepts, reference
// counts, the cache budget, purging, copies and the backup around a device re-creation.
#include "tests/images/ImageFixture.h"

#include "images/ImageAcquire.h"

TEST_F(ImageTest, CreationRefusesWhatCannotBeMade)
{
    // Empty and negative sizes are refused up front, with null as the answer.
    EXPECT_EQ(mgr->CreateImage(VN_IMAGE_TEXTURE, 0, 0, "none", 0, 1), nullptr);
    EXPECT_EQ(mgr->CreateImage(VN_IMAGE_TEXTURE, -4, 8, "none", 0, 1), nullptr);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // One more than the width the device itself reports, so the test holds on devices with
    // different limits.
    EXPECT_EQ(mgr->CreateImage(VN_IMAGE_TEXTURE, int(caps.MaxTextureWidth) + 1, 4, "huge", 0, 1), nullptr);
    // The device is taken away for one call and put back at once, because the checks and tests
    // that follow need it.
    qk_App().deviceFacts.device = nullptr;
    EXPECT_EQ(mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "nodevice", 0, 1), nullptr);
    qk_App().deviceFacts.device = device;
    // A refused creation may leave neither a record in the list nor bytes in the account.
    EXPECT_EQ(mgr->count, 0);
    EXPECT_EQ(mgr->bytesInUse, 0);
}

TEST_F(ImageTest, KindsAndTheirResources)
{
    vn_Image* s = mgr->CreateImage(VN_IMAGE_SURFACE, 10, 6, "s", 21, 1);
    // The last argument is the number of mip levels; 0 asks for the full chain down to 1 x 1.
    vn_Image* t = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 16, "t", 21, 0);
    vn_Image* c = mgr->CreateImage(VN_IMAGE_CUBE, 64, 32, "c", 21, 1);
    vn_Image* v = mgr->CreateImage(VN_IMAGE_VOLUME, 8, 8, "v", 21, 1);
    ASSERT_TRUE(s && t && c && v);
    // Each kind keeps its resource in a pointer of its own, so code that handles images has to
    // look at the kind first.
    EXPECT_TRUE(s->surface && t->texture && c->cubeTexture && v->volumeTexture);
    D3DSURFACE_DESC d{};
    c->cubeTexture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Width, 64u); // the cube's edge is the width
    EXPECT_EQ(t->level0Bytes, 16 * 16 * 4);
    // The levels below 16 x 16 are 8 x 8, 4 x 4, 2 x 2 and 1 x 1: 64 + 16 + 4 + 1 = 85 pixels of
    // four bytes, 340 bytes.
    EXPECT_EQ(t->otherLevelBytes, (64 + 16 + 4 + 1) * 4);
    EXPECT_EQ(v->level0Bytes, 8 * 8 * 16 * 2);
    EXPECT_EQ(mgr->count, 4);
    EXPECT_EQ(mgr->images.front(), v); // newest first
    int64_t sum = 0;
    for (vn_Image* i : mgr->images)
        sum += i->level0Bytes + i->otherLevelBytes;
    // The running account has to equal the sum over the list. Code that adds, drops or resizes an
    // image must keep both in step.
    EXPECT_EQ(mgr->bytesInUse, sum);
    // Frees images that still have holders too, so the pointers s, t, c and v are not to be used
    // after this.
    mgr->FreeAllImages();
    EXPECT_EQ(mgr->count, 0);
    EXPECT_EQ(mgr->bytesInUse, 0);
}

TEST_F(ImageTestPow2, TexturesTakeTheSizeTheDeviceAccepts)
{
    vn_Image* t = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 60, "t", 21, 1);
    ASSERT_TRUE(t);
    // width and height stay as asked; the padding is kept apart: 100 + 28 = 128 and 60 + 4 = 64.
    EXPECT_EQ(t->width, 100);
    EXPECT_EQ(t->height, 60);
    EXPECT_EQ(t->extraWidth, 28);
    EXPECT_EQ(t->extraHeight, 4);
}

TEST_F(ImageTest, ReferenceCountsAndTheCache)
{
    vn_ImageOptions neutral;
    struct Case
    {
        const char* what;
        int format;
        bool force;
        bool staysListed;
    } cases[] = {
        {"cached, under the budget", 0, false, true},
        {"forced", 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", c.format, 1);
        ASSERT_TRUE(img);
        EXPECT_TRUE(img->cached);
        EXPECT_EQ(img->refCount, 1);
        // ReleaseImage sets the pointer it is given to null. A copy is passed so that img can
        // still be compared afterwards.
        vn_Image* slot = img;
        EXPECT_TRUE(mgr->ReleaseImage(&slot, c.force));
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(mgr->Owns(img), c.staysListed);
        // The record is read only while it is still listed; after the forced release nothing but
        // its address is used.
        if (c.staysListed)
        {
            EXPECT_EQ(img->refCount, 0);
            // Names match without regard to case, and an image at reference 0 can still be found.
            EXPECT_EQ(mgr->FindImageWithOptions("PNG_RGB.PNG", 1, 1, 0, &neutral), img);
            // The same image is not found when no options are passed, so a null here is not the
            // same as neutral options.
            EXPECT_EQ(mgr->FindImageWithOptions("png_rgb.png", 1, 1, 0, nullptr), nullptr);
            // Releasing again never takes the count below zero.
            slot = img;
            EXPECT_TRUE(mgr->ReleaseImage(&slot, false));
            EXPECT_EQ(img->refCount, 0);
        }
        mgr->FreeAllImages();
    }
    // Bump formats are always freed, and format 0 asks never match them.
    vn_Image* bump = mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "bump", 60, 1);
    ASSERT_TRUE(bump);
    // Marking it as cached shows that the release below frees it because of its format, not for
    // want of the flag.
    bump->cached = true;
    EXPECT_EQ(mgr->FindImageWithOptions("bump", 1, 1, 0, &neutral), nullptr);
    EXPECT_EQ(mgr->FindImageWithOptions("bump", 1, 1, 60, &neutral), bump);
    vn_Image* slot = bump;
    EXPECT_TRUE(mgr->ReleaseImage(&slot, false));
    EXPECT_EQ(mgr->count, 0);
    // An image the manager does not own is refused and the pointer kept.
    vn_Image stranger;
    // This record lives on the stack and was never listed. Freeing it would corrupt memory, so the
    // manager has to check ownership before it does anything else.
    vn_Image* other = &stranger;
    EXPECT_FALSE(mgr->ReleaseImage(&other, false));
    EXPECT_EQ(other, &stranger);
    EXPECT_FALSE(mgr->ReleaseImage(nullptr, false));
}

TEST_F(ImageTest, TheBudgetEvictsOldestFirst)
{
    // Loaded first, so this is the older of the two and the first to go.
    vn_Image* a = mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", 21, 1);
    vn_Image* b = mgr->LoadImage(VN_IMAGE_TEXTURE, "tga_24.tga", 21, 1);
    ASSERT_TRUE(a && b);
    const int64_t one = a->level0Bytes;
    vn_Image* sa = a;
    vn_Image* sb = b;
    mgr->ReleaseImage(&sa, false);
    mgr->ReleaseImage(&sb, false);
    EXPECT_EQ(mgr->count, 2); // both cached at reference 0
    // Lower the budget: the next release or load frees the oldest idle image first.
    qk_App().settings.imageCacheBudget = uint64_t(mgr->bytesInUse - 1);
    vn_Image* c = mgr->CreateImage(VN_IMAGE_TEXTURE, 4, 4, "held", 21, 1);
    ASSERT_TRUE(c);
    EXPECT_FALSE(mgr->Owns(a));
    EXPECT_TRUE(mgr->Owns(b) || mgr->bytesInUse >= int64_t(qk_App().settings.imageCacheBudget));
    EXPECT_TRUE(mgr->Owns(c)); // held images are never evicted
    EXPECT_GE(one, 0);
    // With a budget of zero nothing idle may stay: releasing c also clears b if it is still
    // cached.
    qk_App().settings.imageCacheBudget = 0;
    vn_Image* sc = c;
    mgr->ReleaseImage(&sc, false);
    EXPECT_EQ(mgr->count, 0);
}

TEST_F(ImageTest, PurgeDropsIdlePixelsOnly)
{
    vn_Image* idle = mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", 21, 1);
    vn_Image* held = mgr->LoadImage(VN_IMAGE_TEXTURE, "tga_24.tga", 21, 1);
    vn_Image* never = mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "never", 21, 1);
    ASSERT_TRUE(idle && held && never);
    // Both get the same old time of last use. What then sets them apart is the reference, which is
    // released for idle alone.
    idle->lastUse = held->lastUse = 1;
    vn_Image* slot = idle;
    mgr->ReleaseImage(&slot, false);
    // Read after the release, which frees nothing while the budget holds, so the difference below
    // is due to the purge alone.
    const int64_t before = mgr->bytesInUse;
    const int64_t idleBytes = idle->level0Bytes + idle->otherLevelBytes;
    EXPECT_TRUE(mgr->PurgeIdleImages(0));
    // The purge takes the pixels and leaves the record, which is why idle can still be read here.
    EXPECT_FALSE(idle->HasResource());
    EXPECT_TRUE(held->HasResource()); // a holder still draws with it
    EXPECT_TRUE(never->HasResource());
    EXPECT_EQ(mgr->bytesInUse, before - idleBytes);
    vn_ImageOptions neutral;
    // A purged record is not offered by the lookup, so a caller never gets an image without pixels
    // from it.
    EXPECT_EQ(mgr->FindImageWithOptions("png_rgb.png", 1, 1, 0, &neutral), nullptr);
}

TEST_F(ImageTest, CopiesAndTheBackBuffer)
{
    vn_Image* src = Patterned(VN_IMAGE_TEXTURE, 6, 4, 21, "pattern");
    ASSERT_TRUE(src);
    // With no name given, the copy is called "Copy of " and the source's name.
    vn_Image* copy = mgr->CopyImage(src, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->name, "Copy of pattern");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(copy, x, y), Pixel(src, x, y));
    // This record stands for the back buffer and is not created by the manager, yet CopyImage
    // accepts it as a source.
    vn_Image back;
    back.InitAsBackBuffer();
    EXPECT_STREQ(back.name, "Backbuffer");
    vn_Image* bcopy = mgr->CopyImage(&back, nullptr);
    ASSERT_TRUE(bcopy);
    // The copy is an ordinary texture of the back buffer's size.
    EXPECT_EQ(bcopy->kind, VN_IMAGE_TEXTURE);
    EXPECT_EQ(bcopy->width, int(d3d9test::kWidth));
    EXPECT_STREQ(bcopy->name, "Copy of Backbuffer");
    EXPECT_EQ(mgr->CopyImage(nullptr, "x"), nullptr);
}

TEST_F(ImageTest, BackupAndRestoreKeepLevelZero)
{
    vn_Image* t = Patterned(VN_IMAGE_TEXTURE, 5, 3, 21, "t");
    vn_Image* c = mgr->CreateImage(VN_IMAGE_CUBE, 4, 4, "c", 21, 1);
    ASSERT_TRUE(t && c);
    // The last pixel of the 5 x 3 image. An error in the row length or the row count during backup
    // would show up here.
    const uint32_t probe = Pixel(t, 4, 2);
    const int64_t bytes = mgr->bytesInUse;
    mgr->BackupAllImages();
    // The pixels have left the device, while the records stay listed and tell the restore what to
    // build again.
    EXPECT_FALSE(t->HasResource());
    EXPECT_EQ(mgr->bytesInUse, bytes); // the account keeps the pixels it will get back
    mgr->RestoreAllImages();
    // The cube was never drawn to, so just the return of its resource is checked, not its content.
    ASSERT_TRUE(t->HasResource() && c->HasResource());
    EXPECT_EQ(Pixel(t, 4, 2), probe);
    EXPECT_EQ(mgr->bytesInUse, bytes);
}

TEST_F(ImageTest, RenderToImageListingWaitsForTheLastHolder)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "rti", 21, 1);
    ASSERT_TRUE(img);
    // Nothing is listed yet, so there is nothing to refresh and the answer is false.
    EXPECT_FALSE(mgr->UpdateRenderToImages(true));
    EXPECT_TRUE(mgr->AddRenderToImage(img));
    // An image is listed once at most; the second call is refused, and a single removal is enough
    // later.
    EXPECT_FALSE(mgr->AddRenderToImage(img));
    ++img->refCount; // a second holder
    vn_Image* slot = img;
    // References go from 2 to 1, and the listing stays.
    mgr->ReleaseImage(&slot, false);
    ASSERT_EQ(mgr->renderToImages->size(), 1u); // still refreshed for the other holder
    slot = img;
    // The last reference goes, and the listing with it; an entry left behind would point to a
    // freed image.
    mgr->ReleaseImage(&slot, false);
    EXPECT_TRUE(mgr->renderToImages->empty());
}

TEST_F(ImageTest, AcquireReusesTheCachedImage)
{
    vn_ImageOptions neutral;
    vn_Image* a = qk_AcquireImage(nullptr, "png_rgb.png", 1, false, 1, 0, false, &neutral);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->namedAsset && a->cached);
    // The second request gives the same record and adds a reference, so each of the two calls
    // needs its own release.
    vn_Image* b = qk_AcquireImage(nullptr, "png_rgb.png", 1, false, 1, 0, false, &neutral);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(mgr->FindImage("PNG_rgb.png"), a);
    // A file that cannot be found gives null, as does the empty name on the next line.
    EXPECT_EQ(qk_AcquireImage(nullptr, "missing.png", 1, false, 1, 0, false, &neutral), nullptr);
    EXPECT_EQ(qk_FindImageDefinition(nullptr, "", 0), nullptr);
    vn_Image* blank = qk_CreateBlankImage(4, 4, "blank", VN_IMAGE_SURFACE, 21, 1);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->surface);
}

TEST_F(ImageTest, ContentRectangle)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 12, 10, "content", 21, 1);
    ASSERT_TRUE(img);
    {
        vn_Canvas c(img);
        c.Lock();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                c.SetPixelColorRef(x, y, 0x00FFFFFF);
    }
    RECT r{};
    // White is passed as the colour to ignore. An image of that colour alone still returns true,
    // with -1 in the rectangle to mark it as empty.
    EXPECT_TRUE(qk_GetImageContentRect(&r, img, true, 0x00FFFFFF));
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.bottom, -1);
    {
        vn_Canvas c(img);
        c.Lock();
        c.SetPixelColorRef(5, 7, 0x000000FF);
    }
    // A single pixel at (5, 7) gives left = right = 5 and top = bottom = 7. The right and bottom
    // edges are therefore inclusive, unlike in most uses of RECT.
    qk_GetImageContentRect(&r, img, true, 0x00FFFFFF);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 7);
    {
        vn_Canvas c(img);
        c.Lock();
        c.SetPixelColorRef(9, 8, 0x000000FF);
    }
    // With a second pixel at (9, 8), right and bottom become 11 and 9, the last column and row of
    // the 12 x 10 image and not that pixel's position. Callers cannot take these two edges as a
    // tight fit.
    qk_GetImageContentRect(&r, img, true, 0x00FFFFFF);
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 9);
    EXPECT_FALSE(qk_GetImageContentRect(&r, nullptr, true, 0));
}
