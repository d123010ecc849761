// Color.h - conversions between red, green, blue and hue, lightness, saturation, all in 0..255.
#pragma once

#include <cstdint>

// r, g, b replaced in place by hue, lightness, saturation.
void qk_RgbToHlsBytes(uint8_t* r, uint8_t* g, uint8_t* b);
// h, l, s replaced in place by red, green, blue.
void qk_HlsToRgbBytes(uint8_t* h, uint8_t* l, uint8_t* s);
// One RGB component of an HLS colour at hue position t (wrapped into 0..255), 0..255.
int qk_HlsChannel(double m1, double m2, double t);
