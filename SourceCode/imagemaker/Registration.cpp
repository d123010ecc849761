// Registration.cpp - the operations of the registry in registration order, each with its parameter
// definitions (value type, registered name, default text, minimum, maximum) in definition order.
//
// Reviewed data: 153 registrations (138 operation records, operation 41 twice, and 15 separators)
// carrying 920 parameter definitions. Only nested-image parameters carry a registered name. Both
// registrations of operation 41 carry the same definitions (the later one is the one lookups find).
#include "imagemaker/Registration.h"

namespace
{
// 0 Gradient Fill
const vn_OpParamRow kOp0[] = {
    {6, nullptr, "0", 0, 32768},
    {8, nullptr, "10", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 1 Shape Gradient
const vn_OpParamRow kOp1[] = {
    {6, nullptr, "0", 0, 32768},
    {5, nullptr, "-1,-1", -10000, 10000},
    {8, nullptr, "10", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 2 Random Bands
const vn_OpParamRow kOp2[] = {
    {0, nullptr, "-32000", 0, 32768},
    {6, nullptr, "0", 0, 32768},
    {8, nullptr, "10", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 3 Random Pixels
const vn_OpParamRow kOp3[] = {
    {0, nullptr, "-32000", 0, 32768},
    {4, nullptr, "0,0,0", 0, 32768},
    {4, nullptr, "255,255,255", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 4 Solid Fill
const vn_OpParamRow kOp4[] = {
    {4, nullptr, "-1,-1,-1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 5 Shade Bands
const vn_OpParamRow kOp5[] = {
    {11, nullptr, "-10", 1, 500}, {6, nullptr, "0", 0, 32768},
    {6, nullptr, "0", 0, 32768},  {15, "Shadow Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 6 Blotches
const vn_OpParamRow kOp6[] = {
    {0, nullptr, "-32000", 0, 32768}, {15, "Blotch Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {2, nullptr, "1", 0, 32768},
    {11, nullptr, "50", 0, 100},      {11, nullptr, "100", 0, 100},
    {11, nullptr, "40", 1, 1000},     {6, nullptr, "0", 0, 32768},
    {11, nullptr, "1", 1, 7},         {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 7 Bricks
const vn_OpParamRow kOp7[] = {
    {15, "Brick Color", "Solid Fill|128,0,0", 0, 32768},
    {15, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {11, nullptr, "50", 1, 1024},
    {11, nullptr, "15", 1, 1024},
    {11, nullptr, "3", 1, 1024},
    {11, nullptr, "50", 0, 100},
    {11, nullptr, "0", -50, 50},
    {11, nullptr, "0", -50, 50},
    {11, nullptr, "100", 1, 100},
};
// 8 Bump Bricks
const vn_OpParamRow kOp8[] = {
    {0, nullptr, "-32000", 0, 32768},
    {8, nullptr, "10", 0, 32768},
    {15, "Bricks Bump", "Pitting Bump", 0, 32768},
    {15, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {11, nullptr, "50", 1, 1024},
    {11, nullptr, "15", 1, 1024},
    {11, nullptr, "3", 0, 1024},
    {11, nullptr, "50", 0, 100},
    {11, nullptr, "0", -50, 50},
    {11, nullptr, "0", -50, 50},
    {11, nullptr, "100", 1, 100},
};
// 9 Camouflage
const vn_OpParamRow kOp9[] = {
    {0, nullptr, "-32000", 0, 32768},
    {11, nullptr, "200", 1, 1000},
    {11, nullptr, "2", 1, 7},
    {11, nullptr, "35", 1, 100},
    {15, "Color 1", "Solid Fill|0,230,0", 0, 32768},
    {15, "Color 2", "Solid Fill|128,128,64", 0, 32768},
    {15, "Color 3", "Solid Fill|64,0,0", 0, 32768},
    {15, "Color 4", "Solid Fill|0,128,0", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 10 Cell Pattern
const vn_OpParamRow kOp10[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768}, {2, nullptr, "0", 0, 32768},
    {11, nullptr, "10", 3, 1000},     {11, nullptr, "50", 0, 1000}, {6, nullptr, "0", 0, 32768},
    {6, nullptr, "0", 0, 32768},      {2, nullptr, "1", 0, 32768},  {11, nullptr, "100", 1, 100},
};
// 11 Checkerboard
const vn_OpParamRow kOp11[] = {
    {11, nullptr, "-10", 1, 1024},
    {11, nullptr, "-10", 1, 1024},
    {15, "Color 1", "Solid Fill|-1,-1,-1", 0, 32768},
    {15, "Color 2", "Solid Fill|-2,-2,-2", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 12 Clouds
const vn_OpParamRow kOp12[] = {
    {0, nullptr, "-32000", 0, 32768}, {15, "Cloud Color", "Solid Fill|255,255,255", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "200", 1, 1000},
    {11, nullptr, "90", 1, 100},      {11, nullptr, "30", 1, 100},
    {11, nullptr, "4", 1, 7},         {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 13 Cell Outlines
const vn_OpParamRow kOp13[] = {
    {0, nullptr, "-32000", 0, 32768}, {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {20, nullptr, nullptr, 0, 32768}, {11, nullptr, "10", 3, 1000},
    {11, nullptr, "50", 0, 1000},     {6, nullptr, "0", 0, 32768},
    {6, nullptr, "0", 0, 32768},      {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 14 Fringe
const vn_OpParamRow kOp14[] = {
    {0, nullptr, "-32000", 0, 32768}, {15, "Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "250", 1, 1000},    {11, nullptr, "500", 1, 1000},
    {11, nullptr, "0", -1000, 1000},  {6, nullptr, "0", 0, 32768},
    {6, nullptr, "0", 0, 32768},      {2, nullptr, "0", 0, 32768},
    {11, nullptr, "2", 1, 7},         {11, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
};
// 15 Fringe Ramp
const vn_OpParamRow kOp15[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "2", 0, 32768},     {11, nullptr, "250", 1, 1000},
    {11, nullptr, "500", 1, 1000},    {11, nullptr, "0", -1000, 1000}, {6, nullptr, "0", 0, 32768},
    {6, nullptr, "0", 0, 32768},      {2, nullptr, "0", 0, 32768},     {11, nullptr, "2", 1, 7},
    {11, nullptr, "100", 1, 100},     {12, nullptr, "255", 0, 255},
};
// 16 Grid Cells
const vn_OpParamRow kOp16[] = {
    {8, nullptr, "10", 0, 32768}, {11, nullptr, "8", 1, 1000}, {11, nullptr, "8", 1, 1000},
    {6, nullptr, "0", 0, 32768},  {6, nullptr, "0", 0, 32768}, {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 17 Fire
const vn_OpParamRow kOp17[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "8", 0, 32768}, {0, nullptr, "30", 1, 100},
    {0, nullptr, "30", 1, 399},       {0, nullptr, "30", 0, 223},  {11, nullptr, "30", 1, 100},
    {11, nullptr, "30", 1, 1000},     {11, nullptr, "30", 0, 5},   {11, nullptr, "30", 0, 10},
    {0, nullptr, "30", 1, 100},       {0, nullptr, "10", 1, 1000}, {11, nullptr, "100", 1, 100},
};
// 18 Stones
const vn_OpParamRow kOp18[] = {
    {0, nullptr, "-32000", 0, 32768},
    {11, nullptr, "10", 3, 1000},
    {15, "Stone Color", "Solid Fill|128,0,0", 0, 32768},
    {15, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {11, nullptr, "10", 1, 100},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 19 Fractal Ramp
const vn_OpParamRow kOp19[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "2", 0, 32768}, {6, nullptr, "0", 0, 32768},
    {11, nullptr, "20", 1, 1000},     {11, nullptr, "60", 1, 100}, {11, nullptr, "40", 1, 100},
    {11, nullptr, "10", 1, 100},      {2, nullptr, "1", 0, 32768}, {11, nullptr, "100", 1, 100},
};
// 20 Wood Rings
const vn_OpParamRow kOp20[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "6", 0, 32768}, {11, nullptr, "200", 1, 1000},
    {11, nullptr, "3", 1, 7},         {11, nullptr, "20", 1, 50},  {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 21 Grid
const vn_OpParamRow kOp21[] = {
    {11, nullptr, "1", 1, 256},
    {11, nullptr, "-10", 1, 256},
    {11, nullptr, "1", 1, 256},
    {11, nullptr, "-10", 1, 256},
    {15, "Grid Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 22 Liquid Surface
const vn_OpParamRow kOp22[] = {
    {15, "Liquid Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {15, "Bump Map", "Drop Bump(s)", 0, 32768},
    {23, nullptr, "45", 0, 360},
    {11, nullptr, "220", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 23 Marble
const vn_OpParamRow kOp23[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "1", 0, 32768}, {11, nullptr, "50", 1, 1000},
    {6, nullptr, "0", 0, 32768},      {11, nullptr, "4", 1, 7},    {11, nullptr, "50", 1, 100},
    {6, nullptr, "0", 0, 32768},      {2, nullptr, "0", 0, 32768}, {11, nullptr, "100", 1, 100},
};
// 24 Fractal Noise
const vn_OpParamRow kOp24[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "2", 0, 32768}, {11, nullptr, "250", 1, 1000},
    {6, nullptr, "7", 0, 32768},      {6, nullptr, "0", 0, 32768}, {1, nullptr, "0.1", 0, 128},
    {11, nullptr, "50", 1, 100},      {11, nullptr, "50", 1, 100}, {1, nullptr, "2", 0, 10},
    {1, nullptr, "2", 0, 10},         {2, nullptr, "0", 0, 32768}, {11, nullptr, "100", 1, 100},
};
// 25 Rainbow Rings
const vn_OpParamRow kOp25[] = {
    {5, nullptr, "-1,-4", -10000, 10000}, {11, nullptr, "-2", 1, 256}, {11, nullptr, "-4", 1, 256},
    {8, nullptr, "0", 0, 32768},          {11, nullptr, "60", 1, 100},
};
// 26 Bevelled Blocks
const vn_OpParamRow kOp26[] = {
    {11, nullptr, "-6", 1, 256}, {11, nullptr, "-6", 1, 256},  {11, nullptr, "6", 1, 256},
    {11, nullptr, "50", 1, 100}, {11, nullptr, "100", 1, 100},
};
// 27 Smoke
const vn_OpParamRow kOp27[] = {
    {0, nullptr, "-32000", 0, 32768}, {15, "Smoke Color", "Solid Fill|128,128,128", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 1000},
    {6, nullptr, "0", 0, 32768},      {11, nullptr, "3", 1, 7},
    {2, nullptr, "0", 0, 32768},      {11, nullptr, "100", 1, 100},
};
// 28 Stained Glass
const vn_OpParamRow kOp28[] = {
    {0, nullptr, "-32000", 0, 32768},
    {11, nullptr, "10", 3, 1000},
    {8, nullptr, "0", 0, 32768},
    {15, "Glass Bump", "Pitting Bump", 0, 32768},
    {15, "Frame Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "10", 1, 100},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "65", 1, 100},
};
// 29 Gapped Stripes
const vn_OpParamRow kOp29[] = {
    {11, nullptr, "0", 0, 1000},
    {11, nullptr, "-5", 1, 256},
    {11, nullptr, "-5", 0, 256},
    {6, nullptr, "0", 0, 32768},
    {15, "Stripe Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 30 Two Stripes
const vn_OpParamRow kOp30[] = {
    {6, nullptr, "0", 0, 32768},  {15, "Color 1", "Solid Fill|-1,-1,-1", 0, 32768},
    {11, nullptr, "-10", 1, 256}, {15, "Color 2", "Solid Fill|-2,-2,-2", 0, 32768},
    {11, nullptr, "-10", 1, 256}, {11, nullptr, "100", 1, 100},
};
// 31 Three Stripes
const vn_OpParamRow kOp31[] = {
    {6, nullptr, "0", 0, 32768},  {15, "Color 1", "Solid Fill|200,0,0", 0, 32768},
    {11, nullptr, "-10", 1, 256}, {15, "Color 2", "Solid Fill|0,200,0", 0, 32768},
    {11, nullptr, "-10", 1, 256}, {15, "Color 3", "Solid Fill|0,0,200", 0, 32768},
    {11, nullptr, "-10", 1, 256}, {11, nullptr, "100", 1, 100},
};
// 32 Gapped Ramp Stripes
const vn_OpParamRow kOp32[] = {
    {11, nullptr, "0", 0, 1000}, {11, nullptr, "-5", 1, 256},  {11, nullptr, "-5", 0, 256},
    {6, nullptr, "0", 0, 32768}, {8, nullptr, "10", 0, 32768}, {11, nullptr, "100", 1, 100},
};
// 33 Stucco Surface
const vn_OpParamRow kOp33[] = {
    {15, "Stucco Color", "Solid Fill|60,60,150", 0, 32768},
    {15, "Bump Map", "Stucco Bump", 0, 32768},
    {23, nullptr, "225", 0, 360},
    {11, nullptr, "30", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 34 Water Surface
const vn_OpParamRow kOp34[] = {
    {15, "Water Color", "Solid Fill|0,0,200", 0, 32768},
    {15, "Bump Map", "Water Bump", 0, 32768},
    {23, nullptr, "45", 0, 360},
    {11, nullptr, "25", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 35 Weave
const vn_OpParamRow kOp35[] = {
    {11, nullptr, "-10", 1, 256},
    {11, nullptr, "-10", 0, 256},
    {11, nullptr, "-10", 1, 256},
    {11, nullptr, "-10", 0, 256},
    {15, "Row Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {15, "Column Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "50", 1, 100},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "30", 1, 100},
    {11, nullptr, "100", 1, 100},
};
// 36 Warped Stripes
const vn_OpParamRow kOp36[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "8", 1, 256},   {25, nullptr, "0", 0, 32768},
    {6, nullptr, "2", 0, 32768},      {8, nullptr, "5", 0, 32768},  {11, nullptr, "120", 1, 1000},
    {11, nullptr, "120", 1, 1000},    {11, nullptr, "15", 1, 256},  {11, nullptr, "30", 1, 256},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 100},
};
// 37 Arc Shape
const vn_OpParamRow kOp37[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-4", 1, 2000},     {24, nullptr, "0", 0, 360},
    {24, nullptr, "180", 0, 360},     {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},      {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},      {12, nullptr, "255", 0, 255},
};
// 38 Spline Shape
const vn_OpParamRow kOp38[] = {
    {0, nullptr, "-32000", 0, 32768},
    {19, nullptr, nullptr, 0, 32768},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
    {7, nullptr, nullptr, 0, 32768},
    {7, nullptr, nullptr, 0, 32768},
};
// 39 Circle Shape
const vn_OpParamRow kOp39[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-4", 1, 2000},     {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},      {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},      {12, nullptr, "255", 0, 255},
};
// 40 Ellipse
const vn_OpParamRow kOp40[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-3,-1", -10000, 10000},
    {18, nullptr, "-2,-3", -10000, 10000}, {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},           {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},           {12, nullptr, "255", 0, 255},
};
// 41 Concentric Rings
const vn_OpParamRow kOp41[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {18, nullptr, "-32001,-32001", -10000, 10000},
    {12, nullptr, "15", 1, 256},      {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},     {0, nullptr, "20", 1, 32768},
};
// 42 Line Shape
const vn_OpParamRow kOp42[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-2,-2", -10000, 10000},
    {18, nullptr, "-3,-3", -10000, 10000}, {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},           {12, nullptr, "255", 0, 255},
};
// 43 Radial Line
const vn_OpParamRow kOp43[] = {
    {0, nullptr, "-32000", 0, 32768},
    {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-4", 1, 2000},
    {0, nullptr, "1", 1, 2000},
    {0, nullptr, "256", 1, 2000},
    {24, nullptr, "90", 0, 360},
    {0, nullptr, "0", 0, 360},
    {0, nullptr, "360", 0, 360},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
    {12, nullptr, "255", 0, 255},
};
// 44 Polygon Shape
const vn_OpParamRow kOp44[] = {
    {0, nullptr, "-32000", 0, 32768},
    {19, nullptr, nullptr, 0, 32768},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
    {7, nullptr, nullptr, 0, 32768},
    {7, nullptr, nullptr, 0, 32768},
    {2, nullptr, "0", 0, 32768},
};
// 45 Polyline
const vn_OpParamRow kOp45[] = {
    {0, nullptr, "-32000", 0, 32768},
    {19, nullptr, nullptr, 0, 32768},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
    {7, nullptr, nullptr, 0, 32768},
    {7, nullptr, nullptr, 0, 32768},
};
// 46 Rectangle Shape
const vn_OpParamRow kOp46[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-2,-2", -10000, 10000},
    {18, nullptr, "-3,-3", -10000, 10000}, {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},           {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},           {12, nullptr, "255", 0, 255},
};
// 47 Rounded Rectangle
const vn_OpParamRow kOp47[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-2,-2", -10000, 10000},
    {18, nullptr, "-3,-3", -10000, 10000}, {12, nullptr, "-40", 1, 200},
    {12, nullptr, "-40", 1, 200},          {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},           {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},           {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},           {12, nullptr, "255", 0, 255},
};
// 48 Triangle
const vn_OpParamRow kOp48[] = {
    {0, nullptr, "-32000", 0, 32768},
    {18, nullptr, "-1,-2", -10000, 10000},
    {18, nullptr, "-2,-3", -10000, 10000},
    {18, nullptr, "-3,-3", -10000, 10000},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
    {12, nullptr, "255", 0, 255},
};
// 49 Regular Polygon
const vn_OpParamRow kOp49[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-4", 1, 2000},     {12, nullptr, "6", 3, 50},
    {24, nullptr, "0", 0, 360},       {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},      {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},      {12, nullptr, "255", 0, 255},
};
// 50 Star(s)
const vn_OpParamRow kOp50[] = {
    {0, nullptr, "-32000", 0, 32768},
    {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-8", 1, 2000},
    {12, nullptr, "-4", 1, 2000},
    {10, nullptr, "5", 2, 100},
    {24, nullptr, "0", 0, 360},
    {15, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {15, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
    {12, nullptr, "255", 0, 255},
};
// 51 Banded Noise
const vn_OpParamRow kOp51[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768}, {2, nullptr, "0", 0, 32768},
    {11, nullptr, "50", 0, 100},      {11, nullptr, "100", 0, 100}, {11, nullptr, "40", 1, 1000},
    {6, nullptr, "0", 0, 32768},      {11, nullptr, "1", 1, 7},     {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 52 Erosion
const vn_OpParamRow kOp52[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768},   {18, nullptr, "-1,-1", -10000, 10000},
    {12, nullptr, "-4", 0, 2000},     {11, nullptr, "50", 1, 512},    {11, nullptr, "50", 1, 768},
    {11, nullptr, "2", 0, 768},       {11, nullptr, "300", 0, 32768}, {11, nullptr, "10", 1, 100},
    {11, nullptr, "500", 0, 5000},    {25, nullptr, "2", 0, 32768},
};
// 59 Pen Dabs
const vn_OpParamRow kOp59[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-1,-1", -10000, 10000},
    {4, nullptr, "255,255,255", 0, 32768}, {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
};
// 60 Random Dabs
const vn_OpParamRow kOp60[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "1000", 0, 32768}, {8, nullptr, "10", 0, 32768},
    {20, nullptr, nullptr, 0, 32768}, {2, nullptr, "0", 0, 32768},     {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 61 Sphere Lens
const vn_OpParamRow kOp61[] = {
    {5, nullptr, "-1,-1", 0, 32768},
    {11, nullptr, "56", 1, 1000},
    {11, nullptr, "30", -100, 1000},
    {2, nullptr, "1", 0, 32768},
};
// 62 Smudge
const vn_OpParamRow kOp62[] = {
    {5, nullptr, "-2,-2", -10000, 10000},
    {5, nullptr, "-3,-3", -10000, 10000},
    {11, nullptr, "20", 1, 256},
    {2, nullptr, "1", 0, 32768},
};
// 63 Pinch
const vn_OpParamRow kOp63[] = {
    {5, nullptr, "-1,-1", -10000, 10000},
    {11, nullptr, "35", -1000, 1000},
    {11, nullptr, "200", 1, 1000},
    {2, nullptr, "1", 0, 32768},
};
// 64 Squeeze
const vn_OpParamRow kOp64[] = {
    {11, nullptr, "50", -100, 100},
    {6, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 65 Noise Displace
const vn_OpParamRow kOp65[] = {
    {0, nullptr, "-32000", 0, 32768}, {6, nullptr, "1", 0, 32768},      {11, nullptr, "200", 1, 1000},
    {11, nullptr, "200", 1, 1000},    {11, nullptr, "20", 1, 256},      {11, nullptr, "20", 1, 256},
    {6, nullptr, "7", 0, 32768},      {11, nullptr, "1", 1, 7},         {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},     {16, nullptr, nullptr, 0, 32768},
};
// 66 Twirl Warp
const vn_OpParamRow kOp66[] = {
    {23, nullptr, "10.0", -360, 360},
    {5, nullptr, "-1,-1", -10000, 10000},
    {11, nullptr, "100", 1, 100},
};
// 67 Wave Warp
const vn_OpParamRow kOp67[] = {
    {11, nullptr, "50", 1, 1000}, {11, nullptr, "5", 1, 1000},  {6, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},  {11, nullptr, "100", 1, 100},
};
// 68 Sub-pixel Shift
const vn_OpParamRow kOp68[] = {
    {6, nullptr, "1", 0, 32768},
    {11, nullptr, "50", 1, 100},
    {11, nullptr, "50", 1, 100},
};
// 69 Blur
const vn_OpParamRow kOp69[] = {
    {11, nullptr, "3", 1, 100},
    {11, nullptr, "3", 1, 100},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 70 Median
const vn_OpParamRow kOp70[] = {
    {11, nullptr, "100", 1, 100},
};
// 71 Minimum Maximum
const vn_OpParamRow kOp71[] = {
    {6, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 72 Edge Detect
const vn_OpParamRow kOp72[] = {
    {11, nullptr, "100", 1, 100},
};
// 73 Sharpen
const vn_OpParamRow kOp73[] = {
    {11, nullptr, "100", 1, 100},
    {11, nullptr, "100", 1, 100},
};
// 74 Bevel Edges
const vn_OpParamRow kOp74[] = {
    {11, nullptr, "10", 1, 1000},    {11, nullptr, "10", 1, 1000}, {6, nullptr, "0", 0, 32768},
    {2, nullptr, "0", 0, 32768},     {2, nullptr, "0", 0, 32768},  {4, nullptr, "255,255,255", 0, 32768},
    {4, nullptr, "0,0,0", 0, 32768}, {11, nullptr, "75", 1, 100},
};
// 75 Zoom Tunnel
const vn_OpParamRow kOp75[] = {
    {5, nullptr, "-1,-1", -10000, 10000},
    {11, nullptr, "100", 1, 100},
    {0, nullptr, "3", 1, 32768},
};
// 76 Screen Dots
const vn_OpParamRow kOp76[] = {
    {4, nullptr, "50,50,50", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 77 Tile Copies
const vn_OpParamRow kOp77[] = {
    {11, nullptr, "10", 1, 256},
    {11, nullptr, "10", 1, 256},
    {11, nullptr, "100", 1, 100},
};
// 78 Noise Tint
const vn_OpParamRow kOp78[] = {
    {0, nullptr, "-32000", 0, 32768},
    {11, nullptr, "50", 1, 100},
    {15, "Noise Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 1000},
    {6, nullptr, "0", 0, 32768},
    {11, nullptr, "3", 1, 7},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 79 Mosaic
const vn_OpParamRow kOp79[] = {
    {11, nullptr, "1", 1, 20},
    {11, nullptr, "100", 1, 100},
};
// 80 Rotated Tiles
const vn_OpParamRow kOp80[] = {
    {0, nullptr, "-32000", 0, 32768},
    {11, nullptr, "10", 1, 256},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 81 Emboss
const vn_OpParamRow kOp81[] = {
    {6, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
    {11, nullptr, "100", 1, 100},
};
// 82 Shifted Strips
const vn_OpParamRow kOp82[] = {
    {0, nullptr, "-32000", 0, 32768}, {6, nullptr, "0", 0, 32768}, {11, nullptr, "-5", 1, 256},
    {11, nullptr, "-5", 1, 256},      {2, nullptr, "0", 0, 32768}, {11, nullptr, "100", 1, 100},
};
// 83 HLS Scale
const vn_OpParamRow kOp83[] = {
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {16, nullptr, nullptr, 0, 32768},
};
// 84 RGB Scale
const vn_OpParamRow kOp84[] = {
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {16, nullptr, nullptr, 0, 32768},
};
// 85 Gain
const vn_OpParamRow kOp85[] = {
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {16, nullptr, nullptr, 0, 32768},
};
// 86 Brightness
const vn_OpParamRow kOp86[] = {
    {11, nullptr, "100", -255, 255},
};
// 87 Greyscale
const vn_OpParamRow kOp87[] = {
    {7, nullptr, nullptr, 0, 32768},
};
// 88 Contrast
const vn_OpParamRow kOp88[] = {
    {11, nullptr, "128", 0, 255},
    {11, nullptr, "0", -100, 100},
};
// 89 Gamma
const vn_OpParamRow kOp89[] = {
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {11, nullptr, "0", -100, 100},
    {16, nullptr, nullptr, 0, 32768},
};
// 90 Invert
const vn_OpParamRow kOp90[] = {
    {7, nullptr, nullptr, 0, 32768},
};
// 91 Solarize
const vn_OpParamRow kOp91[] = {
    {11, nullptr, "1", 1, 254},
    {11, nullptr, "1", 1, 254},
    {11, nullptr, "1", 1, 254},
    {16, nullptr, nullptr, 0, 32768},
};
// 92 Brightness Ramp
const vn_OpParamRow kOp92[] = {
    {8, nullptr, "10", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 93 Flip Image
const vn_OpParamRow kOp93[] = {
    {6, nullptr, "0", 0, 32768},
};
// 94 Move Block
const vn_OpParamRow kOp94[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "0,0", -10000, 10000},
    {18, nullptr, "-4,-4", -10000, 10000}, {18, nullptr, "-2,-2", -10000, 10000},
    {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
};
// 95 Ring Of Objects
const vn_OpParamRow kOp95[] = {
    {15, "Objects", "Star(s)", 0, 32768}, {5, nullptr, "-1,-1", -10000, 10000},
    {11, nullptr, "-3", 1, 1024},         {0, nullptr, "6", 1, 1024},
    {23, nullptr, "360.0", -360, 360},    {23, nullptr, "0.0", -360, 360},
    {2, nullptr, "1", 0, 32768},          {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 96 Rotate Warp
const vn_OpParamRow kOp96[] = {
    {23, nullptr, "45.0", -360, 360},
    {5, nullptr, "-1,-1", -10000, 10000},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 97 Scaled Copies
const vn_OpParamRow kOp97[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "0,0", -10000, 10000}, {12, nullptr, "75", 1, 1000},
    {12, nullptr, "75", 1, 1000},     {2, nullptr, "1", 0, 32768},         {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
};
// 98 Repeat Objects
const vn_OpParamRow kOp98[] = {
    {15, "Objects", "Star(s)", 0, 32768}, {5, nullptr, "0,0", -10000, 10000}, {0, nullptr, "10", 1, 1024},
    {0, nullptr, "32", -1024, 1024},      {0, nullptr, "10", 1, 1024},        {0, nullptr, "32", -1024, 1024},
    {6, nullptr, "0", 0, 32768},          {2, nullptr, "0", 0, 32768},        {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 99 Bump Lighting
const vn_OpParamRow kOp99[] = {
    {15, "Bump Map", "Pitting Bump", 0, 32768},
    {23, nullptr, "225", 0, 360},
    {11, nullptr, "25", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 100 Emboss Shade
const vn_OpParamRow kOp100[] = {
    {23, nullptr, "225", 0, 360},
    {11, nullptr, "25", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 101 Water Drops
const vn_OpParamRow kOp101[] = {
    {0, nullptr, "-32000", 0, 32768},    {8, nullptr, "10", 0, 32768},
    {2, nullptr, "0", 0, 32768},         {18, nullptr, "-32001,-32001", -10000, 10000},
    {12, nullptr, "20", 1, 100},         {12, nullptr, "75", -127, 127},
    {1, nullptr, "0.002", 0.0001, 0.04}, {11, nullptr, "12", 1, 100},
    {2, nullptr, "1", 0, 32768},         {12, nullptr, "100", 1, 100},
    {0, nullptr, "100", 1, 32768},
};
// 102 Self Bump
const vn_OpParamRow kOp102[] = {
    {23, nullptr, "225", 0, 360},
    {11, nullptr, "25", 1, 100},
    {11, nullptr, "3", 1, 10},
    {11, nullptr, "100", 1, 100},
};
// 103 Noise Ramp
const vn_OpParamRow kOp103[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768}, {2, nullptr, "0", 0, 32768},
    {11, nullptr, "800", 1, 1000},    {11, nullptr, "50", 1, 100},  {6, nullptr, "0", 0, 32768},
    {11, nullptr, "2", 1, 7},         {2, nullptr, "1", 0, 32768},  {11, nullptr, "100", 1, 100},
};
// 104 Threshold Noise
const vn_OpParamRow kOp104[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "10", 0, 32768}, {2, nullptr, "0", 0, 32768},
    {11, nullptr, "200", 1, 1000},    {11, nullptr, "3", 1, 7},     {11, nullptr, "10", 1, 100},
    {11, nullptr, "77", 1, 100},      {2, nullptr, "1", 0, 32768},  {11, nullptr, "100", 1, 100},
};
// 105 Wood Grain
const vn_OpParamRow kOp105[] = {
    {0, nullptr, "-32000", 0, 32768}, {8, nullptr, "7", 0, 32768},  {2, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 1000},    {11, nullptr, "3", 1, 7},     {11, nullptr, "11", 1, 50},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 100},
};
// 106 Formula Image
const vn_OpParamRow kOp106[] = {
    {0, nullptr, "-32000", 0, 32768},   {8, nullptr, "10", 0, 32768},
    {17, nullptr, "(+ x y)", 0, 32768}, {11, nullptr, "1", 1, 100},
    {11, nullptr, "1", 1, 100},         {1, nullptr, "1.0", -32768, 32768},
    {1, nullptr, "1.0", -32768, 32768}, {1, nullptr, "1.0", -32768, 32768},
    {1, nullptr, "1.0", -32768, 32768}, {1, nullptr, "1.0", -32768, 32768},
    {1, nullptr, "1.0", -32768, 32768}, {11, nullptr, "200", 1, 1000},
    {2, nullptr, "1", 0, 32768},        {11, nullptr, "100", 1, 100},
};
// 107 Combine Image
const vn_OpParamRow kOp107[] = {
    {6, nullptr, "0", 0, 32768},
    {15, "Blend Image", "Solid Fill", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 108 Replace Color Range
const vn_OpParamRow kOp108[] = {
    {4, nullptr, "0,0,0", 0, 32768},
    {4, nullptr, "255,255,255", 0, 32768},
    {15, "New Color", "Solid Fill", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 109 Child Items
const vn_OpParamRow kOp109[] = {
    {15, "Child Item(s)", "Random Pixels", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 110 Flood Fill
const vn_OpParamRow kOp110[] = {
    {4, nullptr, "-1,-1,-1", 0, 32768},
    {5, nullptr, "-1,-1", -10000, 10000},
};
// 111 Insert Sprite
const vn_OpParamRow kOp111[] = {
    {0, nullptr, "-32000", 0, 32768},      {15, "Objects", "Star(s)", 0, 32768},
    {18, nullptr, "-1,-1", -10000, 10000}, {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},          {0, nullptr, "1", 1, 32768},
};
// 112 Insert Image
const vn_OpParamRow kOp112[] = {
    {31, nullptr, nullptr, 0, 32768},     {5, nullptr, "0,0", -10000, 10000},
    {5, nullptr, "-4,-4", -10000, 10000}, {5, nullptr, "0,0", -10000, 10000},
    {6, nullptr, "0", 0, 32768},          {11, nullptr, "100", 1, 100},
};
// 114 Plain Text
const vn_OpParamRow kOp114[] = {
    {5, nullptr, "-1,-1", -10000, 10000}, {4, nullptr, "255,255,255", 0, 32768},
    {21, nullptr, "MS Serif", 0, 32768},  {6, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},          {3, nullptr, "Value", 0, 32768},
    {2, nullptr, "1", 0, 32768},          {12, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
};
// 115 Clear Region
const vn_OpParamRow kOp115[] = {
    {7, nullptr, nullptr, 0, 32768},
};
// 116 Rectangle Region
const vn_OpParamRow kOp116[] = {
    {5, nullptr, "-2,-2", -10000, 10000},
    {5, nullptr, "-3,-3", -10000, 10000},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
};
// 117 Circle Region
const vn_OpParamRow kOp117[] = {
    {5, nullptr, "-1,-1", -10000, 10000},
    {11, nullptr, "-4", 1, 2000},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
};
// 118 Polygon Region
const vn_OpParamRow kOp118[] = {
    {19, nullptr, nullptr, 0, 32768}, {2, nullptr, "1", 0, 32768},     {2, nullptr, "0", 0, 32768},
    {7, nullptr, nullptr, 0, 32768},  {7, nullptr, nullptr, 0, 32768},
};
// 119 Ellipse Region
const vn_OpParamRow kOp119[] = {
    {5, nullptr, "-2,-1", -10000, 10000},
    {5, nullptr, "-3,-2", -10000, 10000},
    {2, nullptr, "1", 0, 32768},
    {2, nullptr, "0", 0, 32768},
};
// 120 Rounded Rectangle Region
const vn_OpParamRow kOp120[] = {
    {5, nullptr, "-2,-2", -10000, 10000}, {5, nullptr, "-3,-3", -10000, 10000}, {11, nullptr, "-40", 1, 200},
    {11, nullptr, "-40", 1, 200},         {2, nullptr, "1", 0, 32768},          {2, nullptr, "0", 0, 32768},
};
// 121 Patchwork
const vn_OpParamRow kOp121[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "-4", 1, 256},           {11, nullptr, "-4", 1, 256},
    {11, nullptr, "3", 0, 1000},      {11, nullptr, "3", 0, 1000},           {6, nullptr, "0", 0, 32768},
    {11, nullptr, "100", 1, 100},     {4, nullptr, "255,255,255", 0, 32768}, {4, nullptr, "0,0,0", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {2, nullptr, "1", 0, 32768},           {11, nullptr, "100", 1, 100},
};
// 122 Scattered Patches
const vn_OpParamRow kOp122[] = {
    {0, nullptr, "-32000", 0, 32768}, {10, nullptr, "-4", 1, 256},           {0, nullptr, "1", 1, 2000},
    {0, nullptr, "64", 256, 2000},    {10, nullptr, "-4", 1, 256},           {0, nullptr, "1", 1, 2000},
    {0, nullptr, "64", 256, 2000},    {11, nullptr, "3", 0, 1000},           {11, nullptr, "3", 0, 1000},
    {6, nullptr, "0", 0, 32768},      {11, nullptr, "100", 1, 100},          {2, nullptr, "1", 0, 32768},
    {2, nullptr, "0", 0, 32768},      {4, nullptr, "255,255,255", 0, 32768}, {4, nullptr, "0,0,0", 0, 32768},
    {0, nullptr, "50", 0, 32768},     {2, nullptr, "1", 0, 32768},           {11, nullptr, "100", 1, 100},
};
// 123 Alpha Smooth
const vn_OpParamRow kOp123[] = {
    {11, nullptr, "1", 1, 7},
    {2, nullptr, "1", 0, 32768},
};
// 124 Alpha Spline Line
const vn_OpParamRow kOp124[] = {
    {0, nullptr, "-32000", 0, 32768}, {19, nullptr, nullptr, 0, 32768}, {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 100},     {7, nullptr, nullptr, 0, 32768},
    {7, nullptr, nullptr, 0, 32768},
};
// 125 Alpha Circle
const vn_OpParamRow kOp125[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "-1,-1", -10000, 10000}, {12, nullptr, "-4", 1, 2000},
    {2, nullptr, "1", 0, 32768},      {12, nullptr, "100", 1, 100},          {0, nullptr, "1", 1, 32768},
};
// 126 Alpha Polygon
const vn_OpParamRow kOp126[] = {
    {0, nullptr, "-32000", 0, 32768}, {19, nullptr, nullptr, 0, 32768}, {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},     {7, nullptr, nullptr, 0, 32768},  {7, nullptr, nullptr, 0, 32768},
};
// 127 Alpha Rectangle
const vn_OpParamRow kOp127[] = {
    {0, nullptr, "-32000", 0, 32768},      {18, nullptr, "-2,-2", -10000, 10000},
    {18, nullptr, "-3,-3", -10000, 10000}, {2, nullptr, "1", 0, 32768},
    {12, nullptr, "100", 1, 100},          {0, nullptr, "1", 1, 32768},
};
// 128 Alpha Dabs
const vn_OpParamRow kOp128[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "1000", 0, 32768}, {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "0", 0, 32768},      {2, nullptr, "1", 0, 32768},     {11, nullptr, "100", 1, 100},
};
// 129 Alpha From Color Range
const vn_OpParamRow kOp129[] = {
    {4, nullptr, "0,0,0", 0, 32768},
    {4, nullptr, "0,0,0", 0, 32768},
};
// 130 Alpha Noise
const vn_OpParamRow kOp130[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "50", 0, 100},  {11, nullptr, "100", 0, 100},
    {11, nullptr, "40", 1, 1000},     {6, nullptr, "0", 0, 32768},  {11, nullptr, "1", 1, 7},
    {2, nullptr, "0", 0, 32768},      {11, nullptr, "100", 1, 100},
};
// 131 Invert Alpha
const vn_OpParamRow kOp131[] = {
    {7, nullptr, nullptr, 0, 32768},
};
// 132 Alpha Spots
const vn_OpParamRow kOp132[] = {
    {0, nullptr, "-32000", 0, 32768}, {18, nullptr, "-1,-1", -10000, 10000}, {12, nullptr, "64", 1, 2000},
    {12, nullptr, "0", 1, 2000},      {2, nullptr, "1", 0, 32768},           {12, nullptr, "100", 1, 100},
    {0, nullptr, "1", 1, 32768},
};
// 134 Box Blur
const vn_OpParamRow kOp134[] = {
    {11, nullptr, "1", 1, 7},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 135 Blur Alpha
const vn_OpParamRow kOp135[] = {
    {11, nullptr, "3", 1, 100},
    {11, nullptr, "3", 1, 100},
    {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 136 Alpha Gradient
const vn_OpParamRow kOp136[] = {
    {6, nullptr, "0", 0, 32768},
    {25, nullptr, "2", 0, 32768},
};
// 137 Scene Snapshot
const vn_OpParamRow kOp137[] = {
    {36, nullptr, nullptr, 0, 32768},
    {33, nullptr, nullptr, 0, 32768},
    {11, nullptr, "100", 1, 100},
};
// 138 Camera View
const vn_OpParamRow kOp138[] = {
    {33, nullptr, nullptr, 0, 32768},
};
// 139 Random Brush Strokes
const vn_OpParamRow kOp139[] = {
    {0, nullptr, "-32000", 0, 32768}, {11, nullptr, "1000", 0, 32768}, {8, nullptr, "10", 0, 32768},
    {20, nullptr, nullptr, 0, 32768}, {2, nullptr, "1", 0, 32768},     {0, nullptr, "1", 1, 100},
    {0, nullptr, "10", 1, 100},       {2, nullptr, "0", 0, 32768},     {0, nullptr, "50", 1, 100},
    {0, nullptr, "100", 1, 100},      {2, nullptr, "0", 0, 32768},     {0, nullptr, "50", 1, 100},
    {0, nullptr, "100", 1, 100},      {2, nullptr, "0", 0, 32768},     {2, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 100},
};
// 140 Alpha Polyline
const vn_OpParamRow kOp140[] = {
    {0, nullptr, "-32000", 0, 32768}, {19, nullptr, nullptr, 0, 32768}, {20, nullptr, nullptr, 0, 32768},
    {2, nullptr, "1", 0, 32768},      {11, nullptr, "100", 1, 100},     {7, nullptr, nullptr, 0, 32768},
    {7, nullptr, nullptr, 0, 32768},
};
// 141 Alpha Spline Shape
const vn_OpParamRow kOp141[] = {
    {0, nullptr, "-32000", 0, 32768}, {19, nullptr, nullptr, 0, 32768}, {2, nullptr, "1", 0, 32768},
    {11, nullptr, "100", 1, 100},     {7, nullptr, nullptr, 0, 32768},  {7, nullptr, nullptr, 0, 32768},
};
// 142 Image Text
const vn_OpParamRow kOp142[] = {
    {5, nullptr, "-1,-1", -10000, 10000}, {15, "Text Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {21, nullptr, "MS Serif", 0, 32768},  {6, nullptr, "0", 0, 32768},
    {2, nullptr, "1", 0, 32768},          {3, nullptr, "Value", 0, 32768},
    {2, nullptr, "1", 0, 32768},          {12, nullptr, "100", 1, 100},
    {12, nullptr, "255", 0, 255},
};
// 143 Set Alpha
const vn_OpParamRow kOp143[] = {
    {12, nullptr, "128", 0, 255},
};
// 144 Insert Image Alpha
const vn_OpParamRow kOp144[] = {
    {31, nullptr, nullptr, 0, 32768},     {5, nullptr, "0,0", -10000, 10000},
    {5, nullptr, "-4,-4", -10000, 10000}, {5, nullptr, "0,0", -10000, 10000},
    {6, nullptr, "0", 0, 32768},          {11, nullptr, "100", 1, 100},
};

#define VN_OP(n)                                                                                             \
    {                                                                                                        \
        n, kOp##n, int(sizeof kOp##n / sizeof kOp##n[0])                                                     \
    }
constexpr vn_OpRegistration kSeparator{-1, nullptr, 0};

const vn_OpRegistration kRegistrations[] = {
    kSeparator, VN_OP(125), VN_OP(126), VN_OP(140), VN_OP(127), VN_OP(124), VN_OP(141), VN_OP(128),
    VN_OP(130), VN_OP(123), VN_OP(135), VN_OP(129), VN_OP(136), VN_OP(131), VN_OP(132), VN_OP(144),
    VN_OP(143), kSeparator, VN_OP(0),   VN_OP(1),   VN_OP(2),   VN_OP(3),   VN_OP(4),   kSeparator,
    VN_OP(5),   VN_OP(6),   VN_OP(7),   VN_OP(8),   VN_OP(9),   VN_OP(10),  VN_OP(11),  VN_OP(12),
    VN_OP(13),  VN_OP(14),  VN_OP(15),  VN_OP(16),  VN_OP(17),  VN_OP(18),  VN_OP(19),  VN_OP(20),
    VN_OP(21),  VN_OP(22),  VN_OP(23),  VN_OP(24),  VN_OP(25),  VN_OP(26),  VN_OP(27),  VN_OP(28),
    VN_OP(29),  VN_OP(30),  VN_OP(31),  VN_OP(32),  VN_OP(33),  VN_OP(34),  VN_OP(35),  VN_OP(36),
    kSeparator, VN_OP(37),  VN_OP(38),  VN_OP(39),  VN_OP(40),  VN_OP(41),  VN_OP(42),  VN_OP(43),
    VN_OP(44),  VN_OP(45),  VN_OP(46),  VN_OP(47),  VN_OP(48),  VN_OP(49),  VN_OP(50),  kSeparator,
    VN_OP(51),  VN_OP(52),  kSeparator, VN_OP(59),  VN_OP(60),  VN_OP(139), kSeparator, VN_OP(61),
    VN_OP(62),  VN_OP(63),  VN_OP(64),  VN_OP(65),  VN_OP(66),  VN_OP(67),  kSeparator, VN_OP(68),
    VN_OP(69),  VN_OP(134), VN_OP(70),  VN_OP(71),  VN_OP(72),  VN_OP(73),  kSeparator, VN_OP(74),
    VN_OP(75),  VN_OP(76),  VN_OP(77),  VN_OP(78),  VN_OP(79),  VN_OP(80),  VN_OP(81),  VN_OP(82),
    VN_OP(121), VN_OP(122), kSeparator, VN_OP(83),  VN_OP(84),  VN_OP(85),  VN_OP(86),  VN_OP(87),
    VN_OP(88),  VN_OP(89),  VN_OP(90),  VN_OP(91),  VN_OP(92),  kSeparator, VN_OP(93),  VN_OP(94),
    VN_OP(95),  VN_OP(96),  VN_OP(97),  VN_OP(98),  kSeparator, VN_OP(99),  VN_OP(100), VN_OP(101),
    VN_OP(102), VN_OP(103), VN_OP(41),  VN_OP(104), VN_OP(105), kSeparator, VN_OP(106), VN_OP(107),
    kSeparator, VN_OP(137), VN_OP(138), VN_OP(109), VN_OP(108), VN_OP(110), VN_OP(111), VN_OP(112),
    VN_OP(114), VN_OP(142), kSeparator, VN_OP(115), VN_OP(116), VN_OP(117), VN_OP(118), VN_OP(119),
    VN_OP(120),
};
#undef VN_OP
} // namespace

std::span<const vn_OpRegistration> qk_OpRegistrations()
{
    return kRegistrations;
}
