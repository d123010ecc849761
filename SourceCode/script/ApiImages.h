// ApiImages.h - how the image and drawing entries check the image handles plug-ins hand in.
#pragma once

struct vn_Image;
struct vn_Canvas;

// The image when the image manager holds it, else null.
vn_Image* vn_ApiImage(vn_Image* image);
// The drawing surface of a live image locked through slot 31, else null.
vn_Canvas* vn_ApiCanvas(vn_Image* image);
