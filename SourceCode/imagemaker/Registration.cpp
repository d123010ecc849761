// Registration.cpp - the operations of the registry in registration order, each with its parameter
// definitions (value type, registered name, default text, minimum, maximum) in definition order.
//
// Reviewed data: 153 registrations (138 operation records, Concentric Rings twice, and 15 separators)
// carrying 920 parameter definitions. Only nested-image parameters carry a registered name. Both
// registrations of Concentric Rings carry the same definitions (the later one is the one lookups find).
#include "imagemaker/Registration.h"

#include <cstddef>

#include "foundation/Param.h"
#include "imagemaker/OpNumbers.h"

namespace
{
// Row order is a contract: qk_RegionOperation, for one, takes its values one after another with
// calls such as NextPoint, NextInt and NextBool, so inserting or moving a row shifts what later
// reads receive. Defaults are text even for numbers: "100" here belongs to a row with bounds 1 to
// 100.
const vn_OpParamRow kGradientFill[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The rows of kGradientFill with a point pair after the choice. A pair is one row with one
// comma-separated default, and its single minimum and maximum have to serve both coordinates.
const vn_OpParamRow kShapeGradient[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The opening row's default -32000 lies below its minimum 0. It is also not the -32001 that
// qk_RandomIntParam replaces, so that helper leaves it as it is. The same row opens many tables
// below.
const vn_OpParamRow kRandomBands[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Color text has three comma-separated components. The bounds 0 and 32768 are the same as on ramp
// and choice rows, so they do not give the range of a component.
const vn_OpParamRow kRandomPixels[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768},
    {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Nested-image defaults such as "Solid Fill|128,0,0" put a color after the bar, which fits the
// first row here. Moving the color out of first place would break that match in the many tables
// that use such a default.
const vn_OpParamRow kSolidFill[] = {
    {VN_PT_COLOR, nullptr, "-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The default -10 lies below the minimum 1 on purpose of the data format: clamping default texts
// to their bounds would turn -10 into 1 and lose the negative value. Other size rows below have
// negative defaults of the same kind.
const vn_OpParamRow kShadeBands[] = {
    {VN_PT_INT11, nullptr, "-10", 1, 500},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Shadow Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Eleven rows. The last seven, from the default 50 with bounds 0 to 100 onwards, are also the last
// seven of kBandedNoise and kAlphaNoise, so a change to their layout here probably concerns those
// tables as well.
const vn_OpParamRow kBlotches[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_PROCIMAGE, "Blotch Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 0, 100},
    {VN_PT_INT11, nullptr, "100", 0, 100},
    {VN_PT_INT11, nullptr, "40", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Both nested images have fixed color defaults, which kStones repeats for its own stone and
// mortar. The three rows with bounds 1 to 1024 share type and range, so only their position tells
// them apart.
const vn_OpParamRow kBricks[] = {
    {VN_PT_PROCIMAGE, "Brick Color", "Solid Fill|128,0,0", 0, 32768},
    {VN_PT_PROCIMAGE, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 1024},
    {VN_PT_INT11, nullptr, "15", 1, 1024},
    {VN_PT_INT11, nullptr, "3", 1, 1024},
    {VN_PT_INT11, nullptr, "50", 0, 100},
    {VN_PT_INT11, nullptr, "0", -50, 50},
    {VN_PT_INT11, nullptr, "0", -50, 50},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Rows five to eleven repeat the last seven of kBricks with one difference: the row with default 3
// starts at 0 instead of 1, so a zero is within bounds here but not there.
const vn_OpParamRow kBumpBricks[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_PROCIMAGE, "Bricks Bump", "Pitting Bump", 0, 32768},
    {VN_PT_PROCIMAGE, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 1024},
    {VN_PT_INT11, nullptr, "15", 1, 1024},
    {VN_PT_INT11, nullptr, "3", 0, 1024},
    {VN_PT_INT11, nullptr, "50", 0, 100},
    {VN_PT_INT11, nullptr, "0", -50, 50},
    {VN_PT_INT11, nullptr, "0", -50, 50},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The four nested images need different registered names within the table, but not across tables:
// "Color 1" and "Color 2" appear again in the checkerboard and stripe tables with other defaults.
// A name identifies a parameter only together with its operation.
const vn_OpParamRow kCamouflage[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_INT11, nullptr, "2", 1, 7},
    {VN_PT_INT11, nullptr, "35", 1, 100},
    {VN_PT_PROCIMAGE, "Color 1", "Solid Fill|0,230,0", 0, 32768},
    {VN_PT_PROCIMAGE, "Color 2", "Solid Fill|128,128,64", 0, 32768},
    {VN_PT_PROCIMAGE, "Color 3", "Solid Fill|64,0,0", 0, 32768},
    {VN_PT_PROCIMAGE, "Color 4", "Solid Fill|0,128,0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Where two rows share a source line, definition order runs left to right and then down: integer,
// ramp, bool, integer and so on. The bounds 3 to 1000 make qk_RandomIntParam give 3 + rand() mod
// 997, which is 3 to 999.
const vn_OpParamRow kCellPattern[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "10", 3, 1000},
    {VN_PT_INT11, nullptr, "50", 0, 1000},    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The two images default to -1,-1,-1 and -2,-2,-2, so the two colors of the pattern do not start
// from the same text. Other tables with two colors use the same pair of values.
const vn_OpParamRow kCheckerboard[] = {
    {VN_PT_INT11, nullptr, "-10", 1, 1024},
    {VN_PT_INT11, nullptr, "-10", 1, 1024},
    {VN_PT_PROCIMAGE, "Color 1", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PROCIMAGE, "Color 2", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The bounds 1 to 7 show how qk_RandomIntParam treats a maximum: it gives 1 + rand() mod 6, so 1
// to 6 and never 7. To make 7 reachable at random, the maximum would have to be 8.
const vn_OpParamRow kClouds[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_PROCIMAGE, "Cloud Color", "Solid Fill|255,255,255", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_INT11, nullptr, "90", 1, 100},
    {VN_PT_INT11, nullptr, "30", 1, 100},
    {VN_PT_INT11, nullptr, "4", 1, 7},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A pen shape row has no default text at all. Whatever reads the default column has to accept null
// for this type, as for points, labels, buttons and the file, image and camera name rows. The last
// six rows are those of kCellPattern.
const vn_OpParamRow kCellOutlines[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_INT11, nullptr, "10", 3, 1000},
    {VN_PT_INT11, nullptr, "50", 0, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Eleven rows, identical to kFringeRamp except for the second, which is a nested image here and a
// ramp there. A row added to one table and not the other ends that correspondence.
const vn_OpParamRow kFringe[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_PROCIMAGE, "Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "250", 1, 1000},   {VN_PT_INT11, nullptr, "500", 1, 1000},
    {VN_PT_INT11, nullptr, "0", -1000, 1000}, {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "2", 1, 7},        {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Only the second row differs from kFringe, so values at the other ten positions have the same
// type, default and bounds in both operations.
const vn_OpParamRow kFringeRamp[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "2", 0, 32768},
    {VN_PT_INT11, nullptr, "250", 1, 1000},   {VN_PT_INT11, nullptr, "500", 1, 1000},
    {VN_PT_INT11, nullptr, "0", -1000, 1000}, {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "2", 1, 7},        {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The ramp comes first because there is no -32000 row in front of it. The last four rows, two
// choices, a bool and the 1 to 100 integer, match the end of kCellPattern.
const vn_OpParamRow kGridCells[] = {
    {VN_PT_RAMP, nullptr, "10", 0, 32768},  {VN_PT_INT11, nullptr, "8", 1, 1000},
    {VN_PT_INT11, nullptr, "8", 1, 1000},   {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768}, {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
const vn_OpParamRow kFire[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "8", 0, 32768},
    {VN_PT_INT, nullptr, "30", 1, 100},       {VN_PT_INT, nullptr, "30", 1, 399},
    {VN_PT_INT, nullptr, "30", 0, 223},       {VN_PT_INT11, nullptr, "30", 1, 100},
    {VN_PT_INT11, nullptr, "30", 1, 1000},    {VN_PT_INT11, nullptr, "30", 0, 5},
    {VN_PT_INT11, nullptr, "30", 0, 10},      {VN_PT_INT, nullptr, "30", 1, 100},
    {VN_PT_INT, nullptr, "10", 1, 1000},      {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The first two rows and the sixth match kStainedGlass, but the images do not sit at the same
// positions: stone and mortar are rows three and four here.
const vn_OpParamRow kStones[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 3, 1000},
    {VN_PT_PROCIMAGE, "Stone Color", "Solid Fill|128,0,0", 0, 32768},
    {VN_PT_PROCIMAGE, "Mortar Color", "Solid Fill|128,128,128", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The defaults 60, 40 and 10 belong to three neighbouring rows of the same type and bounds.
// Swapping two of them still compiles and stays within bounds, yet hands each value to the other's
// reader.
const vn_OpParamRow kFractalRamp[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "2", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_INT11, nullptr, "20", 1, 1000},
    {VN_PT_INT11, nullptr, "60", 1, 100},     {VN_PT_INT11, nullptr, "40", 1, 100},
    {VN_PT_INT11, nullptr, "10", 1, 100},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// kWoodGrain has this layout with a bool added after the ramp, so from the third row on the same
// kind of value sits one position later there.
const vn_OpParamRow kWoodRings[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "6", 0, 32768},
    {VN_PT_INT11, nullptr, "200", 1, 1000},   {VN_PT_INT11, nullptr, "3", 1, 7},
    {VN_PT_INT11, nullptr, "20", 1, 50},      {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The first four rows are two like pairs, each with default 1 followed by -10. All four have the
// bounds 1 to 256, and the -10 texts fall outside them.
const vn_OpParamRow kGrid[] = {
    {VN_PT_INT11, nullptr, "1", 1, 256},
    {VN_PT_INT11, nullptr, "-10", 1, 256},
    {VN_PT_INT11, nullptr, "1", 1, 256},
    {VN_PT_INT11, nullptr, "-10", 1, 256},
    {VN_PT_PROCIMAGE, "Grid Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
const vn_OpParamRow kLiquidSurface[] = {
    {VN_PT_PROCIMAGE, "Liquid Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PROCIMAGE, "Bump Map", "Drop Bump(s)", 0, 32768},
    {VN_PT_ANGLE, nullptr, "45", 0, 360},
    {VN_PT_INT11, nullptr, "220", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Two choice rows, at positions four and seven, both default to 0. A row holds only the default
// number of a choice, not its list of options, so the bounds 0 to 32768 do not say how many
// options exist.
const vn_OpParamRow kMarble[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 1000},    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "4", 1, 7},        {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Float rows take both ends when randomized: qk_RandomFloatParam turns rand() 0 into 0 and rand()
// 32767 into 128 for the first of them, whereas the integer helper never gives its maximum. The
// trigger is the largest float, not -32001.
const vn_OpParamRow kFractalNoise[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "2", 0, 32768},
    {VN_PT_INT11, nullptr, "250", 1, 1000},   {VN_PT_CHOICE, nullptr, "7", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_FLOAT, nullptr, "0.1", 0, 128},
    {VN_PT_INT11, nullptr, "50", 1, 100},     {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_FLOAT, nullptr, "2", 0, 10},       {VN_PT_FLOAT, nullptr, "2", 0, 10},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The two halves of a pair default separately: "-1,-4" gives x and y different values. The closing
// 1 to 100 row starts at 60, not at the 100 used in many other tables.
const vn_OpParamRow kRainbowRings[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-4", -10000, 10000},
    {VN_PT_INT11, nullptr, "-2", 1, 256},
    {VN_PT_INT11, nullptr, "-4", 1, 256},
    {VN_PT_RAMP, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "60", 1, 100},
};
// All five rows have the same integer type, so neither type nor name would reveal a swapped pair;
// the order alone carries the meaning.
const vn_OpParamRow kBevelledBlocks[] = {
    {VN_PT_INT11, nullptr, "-6", 1, 256},  {VN_PT_INT11, nullptr, "-6", 1, 256},
    {VN_PT_INT11, nullptr, "6", 1, 256},   {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The layout is close to kNoiseTint, which adds an integer before the image and has the defaults
// of the two bools the other way round: 1 then 0 here, 0 then 1 there.
const vn_OpParamRow kSmoke[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_PROCIMAGE, "Smoke Color", "Solid Fill|128,128,128", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "3", 1, 7},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// In place of the single stone image of kStones there are a ramp and a bump image, so the frame
// image is the fifth row and not the fourth. The default "Pitting Bump" has no bar, so it supplies
// a name without a value.
const vn_OpParamRow kStainedGlass[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 3, 1000},
    {VN_PT_RAMP, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Glass Bump", "Pitting Bump", 0, 32768},
    {VN_PT_PROCIMAGE, "Frame Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "65", 1, 100},
};
// Zero is within bounds for the third row but not for the second, which starts at 1, although both
// default to -5. kGappedRampStripes is the same table with a ramp in place of the image.
const vn_OpParamRow kGappedStripes[] = {
    {VN_PT_INT11, nullptr, "0", 0, 1000},
    {VN_PT_INT11, nullptr, "-5", 1, 256},
    {VN_PT_INT11, nullptr, "-5", 0, 256},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Stripe Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// After the choice come pairs of image and integer, one pair for each stripe color, and then the
// closing integer: 1 + 2 x 2 + 1 = 6 rows.
const vn_OpParamRow kTwoStripes[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768}, {VN_PT_PROCIMAGE, "Color 1", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "-10", 1, 256},  {VN_PT_PROCIMAGE, "Color 2", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_INT11, nullptr, "-10", 1, 256},  {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The pattern of kTwoStripes with a third pair: 1 + 3 x 2 + 1 = 8 rows. The colors are plain
// defaults here, not the negative ones of the two-color table.
const vn_OpParamRow kThreeStripes[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768}, {VN_PT_PROCIMAGE, "Color 1", "Solid Fill|200,0,0", 0, 32768},
    {VN_PT_INT11, nullptr, "-10", 1, 256},  {VN_PT_PROCIMAGE, "Color 2", "Solid Fill|0,200,0", 0, 32768},
    {VN_PT_INT11, nullptr, "-10", 1, 256},  {VN_PT_PROCIMAGE, "Color 3", "Solid Fill|0,0,200", 0, 32768},
    {VN_PT_INT11, nullptr, "-10", 1, 256},  {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The position of the ramp is the position of the image in kGappedStripes; the other five rows are
// equal in type, default and bounds.
const vn_OpParamRow kGappedRampStripes[] = {
    {VN_PT_INT11, nullptr, "0", 0, 1000},  {VN_PT_INT11, nullptr, "-5", 1, 256},
    {VN_PT_INT11, nullptr, "-5", 0, 256},  {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768}, {VN_PT_INT11, nullptr, "100", 1, 100},
};
// After the color image, the rows follow kBumpLighting: bump image, angle, two integers and the
// closing 1 to 100 row. The bump default names a different operation, and the first integer starts
// at 30 instead of 25.
const vn_OpParamRow kStuccoSurface[] = {
    {VN_PT_PROCIMAGE, "Stucco Color", "Solid Fill|60,60,150", 0, 32768},
    {VN_PT_PROCIMAGE, "Bump Map", "Stucco Bump", 0, 32768},
    {VN_PT_ANGLE, nullptr, "225", 0, 360},
    {VN_PT_INT11, nullptr, "30", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Same layout as kStuccoSurface with its own images, an angle of 45 instead of 225 and 25 instead
// of 30. Code that handles one of the two by position fits the other as well.
const vn_OpParamRow kWaterSurface[] = {
    {VN_PT_PROCIMAGE, "Water Color", "Solid Fill|0,0,200", 0, 32768},
    {VN_PT_PROCIMAGE, "Bump Map", "Water Bump", 0, 32768},
    {VN_PT_ANGLE, nullptr, "45", 0, 360},
    {VN_PT_INT11, nullptr, "25", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The minimum alternates between 1 and 0 over the first four rows, so a zero is within bounds only
// for the second and fourth. Further down, each of the first two bools is followed by a 1 to 100
// integer.
const vn_OpParamRow kWeave[] = {
    {VN_PT_INT11, nullptr, "-10", 1, 256},
    {VN_PT_INT11, nullptr, "-10", 0, 256},
    {VN_PT_INT11, nullptr, "-10", 1, 256},
    {VN_PT_INT11, nullptr, "-10", 0, 256},
    {VN_PT_PROCIMAGE, "Row Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PROCIMAGE, "Column Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "30", 1, 100},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The curve row has a default text like a ramp, unlike the pen shape and points rows, which have
// none. The following choice starts at 2, so its option numbering has to reach at least that far.
const vn_OpParamRow kWarpedStripes[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INT11, nullptr, "8", 1, 256},
    {VN_PT_CURVE, nullptr, "0", 0, 32768},    {VN_PT_CHOICE, nullptr, "2", 0, 32768},
    {VN_PT_RAMP, nullptr, "5", 0, 32768},     {VN_PT_INT11, nullptr, "120", 1, 1000},
    {VN_PT_INT11, nullptr, "120", 1, 1000},   {VN_PT_INT11, nullptr, "15", 1, 256},
    {VN_PT_INT11, nullptr, "30", 1, 256},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The seven rows from the line image to the end are shared with kLineShape and kRadialLine: image,
// bool, pen shape, bool and three integers. The two angles before them are floats with bounds 0 to
// 360, defaulting to 0 and 180.
const vn_OpParamRow kArcShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},
    {VN_PT_FLOAT24, nullptr, "0", 0, 360},
    {VN_PT_FLOAT24, nullptr, "180", 0, 360},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Points have no default text, so a new item starts without any given here. The two labels at the
// end also carry no text; they still count as rows, which makes thirteen.
const vn_OpParamRow kSplineShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The eleven rows from the line image onwards are the same in the ellipse, rectangle, rounded
// rectangle, triangle, regular polygon and star tables. These closed shapes differ only in the
// geometry rows in front, so a change to the common part has to be made in seven places.
const vn_OpParamRow kCircleShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Two pairs replace the centre and size rows of kCircleShape. Their defaults "-3,-1" and "-2,-3"
// are not those of kEllipseRegion, which has "-2,-1" and "-3,-2".
const vn_OpParamRow kEllipse[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-3,-1", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-2,-3", -10000, 10000},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The pair's default -32001 is the value that qk_RandomPointParam replaces, one coordinate at a
// time, using the image size and not the bounds -10000 to 10000. Since -32001 lies outside those
// bounds, no coordinate within them can be mistaken for it. Two registrations use this array, so
// an edit changes both.
const vn_OpParamRow kConcentricRings[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INTPAIR18, nullptr, "-32001,-32001", -10000, 10000},
    {VN_PT_INT12, nullptr, "15", 1, 256},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},    {VN_PT_INT, nullptr, "20", 1, 32768},
};
// Two end points and then the seven rows that end kArcShape. A line has no fill image, so its bool
// and integer rows come earlier than in the closed shapes.
const vn_OpParamRow kLineShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Three angle-like rows with bounds 0 to 360 do not share a type: the first is a float, the next
// two are integers. As an integer at random, 0 + rand() mod 360 gives 0 to 359, so the 360 used as
// a default is never drawn.
const vn_OpParamRow kRadialLine[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},
    {VN_PT_INT, nullptr, "1", 1, 2000},
    {VN_PT_INT, nullptr, "256", 1, 2000},
    {VN_PT_FLOAT24, nullptr, "90", 0, 360},
    {VN_PT_INT, nullptr, "0", 0, 360},
    {VN_PT_INT, nullptr, "360", 0, 360},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The last bool stands after the two labels. A loop that stops at the first label, or that drops
// labels from the count without skipping them in place, would miss it or read the wrong row.
const vn_OpParamRow kPolygonShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
};
// The open counterpart of kPolygonShape: no fill image, two bools instead of three before the
// integers, and nothing after the labels.
const vn_OpParamRow kPolyline[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The corner defaults "-2,-2" and "-3,-3" are the ones kLineShape uses for its end points;
// kRectangleRegion uses the same texts, but with the plain pair type.
const vn_OpParamRow kRectangleShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Two integers with default -40 stand between the corners and the rows common to the closed
// shapes, so the line image is row six here and row four in kRectangleShape.
const vn_OpParamRow kRoundedRectangle[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_INT12, nullptr, "-40", 1, 200},
    {VN_PT_INT12, nullptr, "-40", 1, 200},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Three pairs, one for each corner, with different defaults; equal ones would collapse the
// triangle to a point. The pairs are told apart only by their order.
const vn_OpParamRow kTriangle[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-2", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-2,-3", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The minimum 3 is the smallest number of corners that encloses an area. With the maximum 50, a
// random value is 3 + rand() mod 47, so 3 to 49.
const vn_OpParamRow kRegularPolygon[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},
    {VN_PT_INT12, nullptr, "6", 3, 50},
    {VN_PT_FLOAT24, nullptr, "0", 0, 360},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// Two size rows with the same bounds default to -8 and -4, so their order matters even when both
// are left alone. The following row has yet another integer type, VN_PT_INT10, which is also used
// in kScatteredPatches.
const vn_OpParamRow kStars[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-8", 1, 2000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},
    {VN_PT_INT10, nullptr, "5", 2, 100},
    {VN_PT_FLOAT24, nullptr, "0", 0, 360},
    {VN_PT_PROCIMAGE, "Line Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Fill Color", "Solid Fill|-2,-2,-2", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The last seven rows equal those of kBlotches; in front stand a ramp and one bool, not an image
// and two bools.
const vn_OpParamRow kBandedNoise[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "50", 0, 100},
    {VN_PT_INT11, nullptr, "100", 0, 100},    {VN_PT_INT11, nullptr, "40", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Ends with a curve and not with a 1 to 100 integer, so code must not assume that the last row of
// a table is always such an integer. The bounds 0 to 32768 with rand() up to 32767 reach every
// value except the maximum.
const vn_OpParamRow kErosion[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 0, 2000},
    {VN_PT_INT11, nullptr, "50", 1, 512},
    {VN_PT_INT11, nullptr, "50", 1, 768},
    {VN_PT_INT11, nullptr, "2", 0, 768},
    {VN_PT_INT11, nullptr, "300", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 1, 100},
    {VN_PT_INT11, nullptr, "500", 0, 5000},
    {VN_PT_CURVE, nullptr, "2", 0, 32768},
};
// The color is a plain color row and not a nested image, which is why this table carries no
// registered name at all.
const vn_OpParamRow kPenDabs[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// kAlphaDabs has the same rows without the ramp, so everything from the pen shape on sits one
// position earlier there.
const vn_OpParamRow kRandomDabs[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INT11, nullptr, "1000", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The pair has bounds 0 to 32768, while the other pair rows in these tables have -10000 to 10000.
// Its default -1,-1 therefore lies below the minimum, although -1 would be within bounds
// elsewhere.
const vn_OpParamRow kSphereLens[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", 0, 32768},
    {VN_PT_INT11, nullptr, "56", 1, 1000},
    {VN_PT_INT11, nullptr, "30", -100, 1000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
};
// Two pairs of the same type and bounds: exchanging them would compile and reverse which point is
// read first.
const vn_OpParamRow kSmudge[] = {
    {VN_PT_INTPAIR, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_INT11, nullptr, "20", 1, 256},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
};
// The first integer is signed, with bounds -1000 to 1000, and the second starts at 1. Only the
// first can take a zero or negative value within its bounds.
const vn_OpParamRow kPinch[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT11, nullptr, "35", -1000, 1000},
    {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
};
// At random the signed row gives -100 + rand() mod 200, so -100 to 99; zero and both signs are
// possible.
const vn_OpParamRow kSqueeze[] = {
    {VN_PT_INT11, nullptr, "50", -100, 100},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The rows with defaults 200 and 20 come in equal pairs. The final button has neither name nor
// default text but still takes a position, which makes eleven rows.
const vn_OpParamRow kNoiseDisplace[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},   {VN_PT_CHOICE, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "200", 1, 1000},     {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_INT11, nullptr, "20", 1, 256},       {VN_PT_INT11, nullptr, "20", 1, 256},
    {VN_PT_CHOICE, nullptr, "7", 0, 32768},     {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},       {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// Angle defaults are written both as "10.0" and, in other tables, as "225", so the text of an
// angle has to be read with or without a decimal part. These bounds also allow negative angles,
// unlike the 0 to 360 rows.
const vn_OpParamRow kTwirlWarp[] = {
    {VN_PT_ANGLE, nullptr, "10.0", -360, 360},
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Two integers with the same bounds but defaults ten times apart, 50 and 5, so a swap would show
// at once in the default result.
const vn_OpParamRow kWaveWarp[] = {
    {VN_PT_INT11, nullptr, "50", 1, 1000},  {VN_PT_INT11, nullptr, "5", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768}, {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The choice starts at 1, not at its first number 0. The two integer rows after it are identical
// in every column.
const vn_OpParamRow kSubPixelShift[] = {
    {VN_PT_CHOICE, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_INT11, nullptr, "50", 1, 100},
};
// kBlurAlpha has exactly these rows but is an array of its own, so a default can be changed for
// one operation without touching the other.
const vn_OpParamRow kBlur[] = {
    {VN_PT_INT11, nullptr, "3", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A single integer. With bounds 1 to 100, qk_RandomIntParam gives 1 + rand() mod 99, so 1 to 99:
// the default 100 cannot come up at random. The same holds for the closing row of many tables.
const vn_OpParamRow kMedian[] = {
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// One choice selects the variant, so a single operation number covers both.
const vn_OpParamRow kMinimumMaximum[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
const vn_OpParamRow kEdgeDetect[] = {
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Both rows are the same in every column; the definition order is the only thing that separates
// the two values.
const vn_OpParamRow kSharpen[] = {
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The light and dark color defaults are opposites, 255,255,255 and 0,0,0, in that order, while
// kRandomPixels lists the dark one first.
const vn_OpParamRow kBevelEdges[] = {
    {VN_PT_INT11, nullptr, "10", 1, 1000},     {VN_PT_INT11, nullptr, "10", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},      {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768}, {VN_PT_INT11, nullptr, "75", 1, 100},
};
// The 1 to 100 integer is in the middle here and a plain integer with bounds 1 to 32768 closes the
// table, so the position of the former cannot be assumed.
const vn_OpParamRow kZoomTunnel[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "3", 1, 32768},
};
// The first row is a plain color with a dark grey default, so no nested image is rendered for it.
const vn_OpParamRow kScreenDots[] = {
    {VN_PT_COLOR, nullptr, "50,50,50", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Both sizes have a default within their bounds, unlike the negative defaults of kCheckerboard, so
// they hold the literal value 10.
const vn_OpParamRow kTileCopies[] = {
    {VN_PT_INT11, nullptr, "10", 1, 256},
    {VN_PT_INT11, nullptr, "10", 1, 256},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The rows after the image are those of kSmoke with other bool defaults. An extra integer with
// default 50 comes before the image, which is therefore the third row.
const vn_OpParamRow kNoiseTint[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INT11, nullptr, "50", 1, 100},
    {VN_PT_PROCIMAGE, "Noise Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "3", 1, 7},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The bounds 1 to 20 are narrow: at random the value is 1 + rand() mod 19, so 1 to 19.
const vn_OpParamRow kMosaic[] = {
    {VN_PT_INT11, nullptr, "1", 1, 20},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The opening integer and the bool surround a single size row, whose bounds 1 to 256 rule out a
// zero.
const vn_OpParamRow kRotatedTiles[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INT11, nullptr, "10", 1, 256},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Two identical integer rows follow the choice, so the order again decides which value a reader
// gets.
const vn_OpParamRow kEmboss[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The choice comes before the two sizes, whose -5 defaults lie below the minimum 1 and must not be
// clamped when the text is read.
const vn_OpParamRow kShiftedStrips[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "-5", 1, 256},     {VN_PT_INT11, nullptr, "-5", 1, 256},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Three equal signed rows and a button. kRGBScale, kGain and kGamma have the same four rows but
// separate arrays, so each operation can get its own defaults or bounds later.
const vn_OpParamRow kHLSScale[] = {
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// The three values default to 0, the middle of their bounds. As in the other three tables of this
// layout, the channel a value belongs to follows only from its position.
const vn_OpParamRow kRGBScale[] = {
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// These are whole numbers from -100 to 100, while qk_GainByte expects a gain of at least 0 and
// below 1. A raw row value such as 100 is therefore outside its range and would need converting
// first.
const vn_OpParamRow kGain[] = {
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// The default is 100 and not 0, so a new item starts with a non-zero value. At random the bounds
// give -255 + rand() mod 510, so -255 to 254.
const vn_OpParamRow kBrightness[] = {
    {VN_PT_INT11, nullptr, "100", -255, 255},
};
// An operation without values still has one row. C++ has no zero-length arrays, so Op could not
// take an empty table; the label fills the place and the count is 1, which keeps it distinct from
// a separator with count 0.
const vn_OpParamRow kGreyscale[] = {
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The two rows have different ranges, a byte value from 0 to 255 and a signed one from -100 to
// 100, so they cannot be exchanged without leaving values out of bounds.
const vn_OpParamRow kContrast[] = {
    {VN_PT_INT11, nullptr, "128", 0, 255},
    {VN_PT_INT11, nullptr, "0", -100, 100},
};
// Row for row the same as kRGBScale. The defaults are integers around 0, so they are not
// themselves usable as an exponent.
const vn_OpParamRow kGamma[] = {
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_INT11, nullptr, "0", -100, 100},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// No value is needed, so a lone label stands in, as in kGreyscale.
const vn_OpParamRow kInvert[] = {
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The bounds leave out both ends of a byte, 0 and 255. At random each value is 1 + rand() mod 253,
// so 1 to 253.
const vn_OpParamRow kSolarize[] = {
    {VN_PT_INT11, nullptr, "1", 1, 254},
    {VN_PT_INT11, nullptr, "1", 1, 254},
    {VN_PT_INT11, nullptr, "1", 1, 254},
    {VN_PT_BUTTON, nullptr, nullptr, 0, 32768},
};
// The ramp is the first row, and its default is a number in text form, not a list of colors.
const vn_OpParamRow kBrightnessRamp[] = {
    {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A single choice and no closing 1 to 100 integer, so the last row here is also the first.
const vn_OpParamRow kFlipImage[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
};
// Three pairs with different defaults, "0,0", "-4,-4" and "-2,-2", are read in this order. The
// closing bool and two integers are also the end of kPenDabs, kScaledCopies and kInsertSprite.
const vn_OpParamRow kMoveBlock[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "0,0", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-4,-4", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// The nested image comes first, ahead of the position. Of the two angles, the one with default
// 360.0 comes before the one with 0.0; both have the bounds -360 to 360, so a swap would not be
// caught by a range check.
const vn_OpParamRow kRingOfObjects[] = {
    {VN_PT_PROCIMAGE, "Objects", "Star(s)", 0, 32768},
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT11, nullptr, "-3", 1, 1024},
    {VN_PT_INT, nullptr, "6", 1, 1024},
    {VN_PT_ANGLE, nullptr, "360.0", -360, 360},
    {VN_PT_ANGLE, nullptr, "0.0", -360, 360},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// kTwirlWarp with a bool inserted before the last row, and a default of 45.0 instead of 10.0. The
// angle comes before the point in both.
const vn_OpParamRow kRotateWarp[] = {
    {VN_PT_ANGLE, nullptr, "45.0", -360, 360},
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Two scale rows with the same default 75 and bounds up to 1000, so a value above 100 is allowed.
const vn_OpParamRow kScaledCopies[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INTPAIR18, nullptr, "0,0", -10000, 10000},
    {VN_PT_INT12, nullptr, "75", 1, 1000},    {VN_PT_INT12, nullptr, "75", 1, 1000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},     {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// The two integer pairs repeat the same pattern: a value of at least 1, then a signed one with
// bounds -1024 to 1024. The signed rows accept 0 and negative numbers.
const vn_OpParamRow kRepeatObjects[] = {
    {VN_PT_PROCIMAGE, "Objects", "Star(s)", 0, 32768},
    {VN_PT_INTPAIR, nullptr, "0,0", -10000, 10000},
    {VN_PT_INT, nullptr, "10", 1, 1024},
    {VN_PT_INT, nullptr, "32", -1024, 1024},
    {VN_PT_INT, nullptr, "10", 1, 1024},
    {VN_PT_INT, nullptr, "32", -1024, 1024},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The bump image is followed by the four rows of kEmbossShade. Tables that light a bump image keep
// this order of angle, two integers and closing integer.
const vn_OpParamRow kBumpLighting[] = {
    {VN_PT_PROCIMAGE, "Bump Map", "Pitting Bump", 0, 32768},
    {VN_PT_ANGLE, nullptr, "225", 0, 360},
    {VN_PT_INT11, nullptr, "25", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// kBumpLighting without its image row, so the same values sit one position earlier. kSelfBump has
// identical contents.
const vn_OpParamRow kEmbossShade[] = {
    {VN_PT_ANGLE, nullptr, "225", 0, 360},
    {VN_PT_INT11, nullptr, "25", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The fractional bounds 0.0001 and 0.04 mean that the bound columns have to be of a floating type;
// in braces, converting them to an integer type would not compile. The pair uses the random value
// -32001, as in kConcentricRings.
const vn_OpParamRow kWaterDrops[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},      {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},          {VN_PT_INTPAIR18, nullptr, "-32001,-32001", -10000, 10000},
    {VN_PT_INT12, nullptr, "20", 1, 100},          {VN_PT_INT12, nullptr, "75", -127, 127},
    {VN_PT_FLOAT, nullptr, "0.002", 0.0001, 0.04}, {VN_PT_INT11, nullptr, "12", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},          {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "100", 1, 32768},
};
// Equal to kEmbossShade in every column but kept separate, so the two operations can change
// independently.
const vn_OpParamRow kSelfBump[] = {
    {VN_PT_ANGLE, nullptr, "225", 0, 360},
    {VN_PT_INT11, nullptr, "25", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 10},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The first three rows, integer, ramp and bool, also open kThresholdNoise and kWoodGrain; from the
// fourth row on the three tables part.
const vn_OpParamRow kNoiseRamp[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "800", 1, 1000},
    {VN_PT_INT11, nullptr, "50", 1, 100},     {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "2", 1, 7},        {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The defaults 10 and 77 share the bounds 1 to 100. Nothing in the table keeps the first below the
// second, so a reader that needs them ordered has to check that itself.
const vn_OpParamRow kThresholdNoise[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_INT11, nullptr, "3", 1, 7},        {VN_PT_INT11, nullptr, "10", 1, 100},
    {VN_PT_INT11, nullptr, "77", 1, 100},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// One bool more than kWoodRings, after the ramp; the later rows have the same bounds but defaults
// of 100 instead of 200 and 11 instead of 20.
const vn_OpParamRow kWoodGrain[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_RAMP, nullptr, "7", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 1000},
    {VN_PT_INT11, nullptr, "3", 1, 7},        {VN_PT_INT11, nullptr, "11", 1, 50},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The default formula "(+ x y)" puts the operator before its operands. The six float rows, six to
// eleven, are identical and spread over several source lines, so count them left to right when
// matching them to values. There are fourteen rows in all.
const vn_OpParamRow kFormulaImage[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},      {VN_PT_RAMP, nullptr, "10", 0, 32768},
    {VN_PT_FORMULA, nullptr, "(+ x y)", 0, 32768}, {VN_PT_INT11, nullptr, "1", 1, 100},
    {VN_PT_INT11, nullptr, "1", 1, 100},           {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},
    {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},  {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},
    {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},  {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},
    {VN_PT_FLOAT, nullptr, "1.0", -32768, 32768},  {VN_PT_INT11, nullptr, "200", 1, 1000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},          {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The choice is not limited by its bounds 0 to 32768. If its value is used as the mode of
// qk_CombineChannels, only 0 to 8 are defined there. The image default has no bar, so only the
// operation name is given.
const vn_OpParamRow kCombineImage[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_PROCIMAGE, "Blend Image", "Solid Fill", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Two plain colors come before the image, so the nested parameter is the third row. The defaults
// go from 0,0,0 to 255,255,255, the whole byte range.
const vn_OpParamRow kReplaceColorRange[] = {
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768},
    {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_PROCIMAGE, "New Color", "Solid Fill", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// The default names the operation Random Pixels without any value after it.
const vn_OpParamRow kChildItems[] = {
    {VN_PT_PROCIMAGE, "Child Item(s)", "Random Pixels", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// No closing 1 to 100 integer here: the point is the last row.
const vn_OpParamRow kFloodFill[] = {
    {VN_PT_COLOR, nullptr, "-1,-1,-1", 0, 32768},
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
};
// The image is second here, after the opening integer, whereas kRingOfObjects and kRepeatObjects
// put the same "Objects" parameter first.
const vn_OpParamRow kInsertSprite[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_PROCIMAGE, "Objects", "Star(s)", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// The image name has no default text, so a new item has none until one is set. The three pairs
// share type and bounds; only the middle one defaults to "-4,-4". kInsertImageAlpha has the same
// rows.
const vn_OpParamRow kInsertImage[] = {
    {VN_PT_IMAGENAME, nullptr, nullptr, 0, 32768},    {VN_PT_INTPAIR, nullptr, "0,0", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-4,-4", -10000, 10000}, {VN_PT_INTPAIR, nullptr, "0,0", -10000, 10000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},           {VN_PT_INT11, nullptr, "100", 1, 100},
};
// kImageText matches this row for row except the second, which is a nested image there. The "MS
// Serif" and "Value" texts are used literally and are not numbers.
const vn_OpParamRow kPlainText[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_TEXT21, nullptr, "MS Serif", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_MULTILINE, nullptr, "Value", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// The clear branch of qk_RegionOperation reads no value, so a lone label is enough.
const vn_OpParamRow kClearRegion[] = {
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The order fits the rectangle branch of qk_RegionOperation: two corner points, then the inside
// flag, then the fit flag. The defaults therefore give a region that is drawn inside of and does
// not fit to it.
const vn_OpParamRow kRectangleRegion[] = {
    {VN_PT_INTPAIR, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
};
// Centre, radius and the two flags, as the circle branch reads them. The radius default -4 is
// below the minimum 1, so it has to be resolved before it can serve as a radius.
const vn_OpParamRow kCircleRegion[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT11, nullptr, "-4", 1, 2000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
};
// The two flags come directly after the points, since that is where the polygon branch reads them;
// the labels stand last, beyond what it reads. With two points or fewer, that branch leaves the
// flags unread.
const vn_OpParamRow kPolygonRegion[] = {
    {VN_PT_POINTS, nullptr, nullptr, 0, 32768}, {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},       {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// Two corners of the bounding box, then the two flags. The layout is the one of kRectangleRegion,
// so only the mode tells the region handler which shape to make.
const vn_OpParamRow kEllipseRegion[] = {
    {VN_PT_INTPAIR, nullptr, "-2,-1", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-3,-2", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
};
// The first -40 row is the corner height and the second the corner width, because the
// rounded-rectangle branch reads them in that order. The rows look alike, so a swap would show
// only when the two values differ.
const vn_OpParamRow kRoundedRectangleRegion[] = {
    {VN_PT_INTPAIR, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_INT11, nullptr, "-40", 1, 200},
    {VN_PT_INT11, nullptr, "-40", 1, 200},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},
};
// The two colors come before the two bools here, while kScatteredPatches has the bools first.
// Handler code cannot be copied between the two without reordering the reads.
const vn_OpParamRow kPatchwork[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},  {VN_PT_INT11, nullptr, "-4", 1, 256},
    {VN_PT_INT11, nullptr, "-4", 1, 256},      {VN_PT_INT11, nullptr, "3", 0, 1000},
    {VN_PT_INT11, nullptr, "3", 0, 1000},      {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},     {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768}, {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},      {VN_PT_INT11, nullptr, "100", 1, 100},
};
const vn_OpParamRow kScatteredPatches[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},  {VN_PT_INT10, nullptr, "-4", 1, 256},
    {VN_PT_INT, nullptr, "1", 1, 2000},        {VN_PT_INT, nullptr, "64", 256, 2000},
    {VN_PT_INT10, nullptr, "-4", 1, 256},      {VN_PT_INT, nullptr, "1", 1, 2000},
    {VN_PT_INT, nullptr, "64", 256, 2000},     {VN_PT_INT11, nullptr, "3", 0, 1000},
    {VN_PT_INT11, nullptr, "3", 0, 1000},      {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},      {VN_PT_COLOR, nullptr, "255,255,255", 0, 32768},
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768}, {VN_PT_INT, nullptr, "50", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},      {VN_PT_INT11, nullptr, "100", 1, 100},
};
// kBoxBlur starts with these two rows and adds a 1 to 100 integer.
const vn_OpParamRow kAlphaSmooth[] = {
    {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
};
// kAlphaPolyline has the same seven rows; the two operations differ in number, not in parameters.
const vn_OpParamRow kAlphaSplineLine[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},     {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768}, {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},        {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The geometry rows are those of kCircleShape, but no images, pen shape or 0 to 255 integer
// follow, which leaves six rows.
const vn_OpParamRow kAlphaCircle[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "-4", 1, 2000},    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// Identical to kAlphaSplineShape. Compared with kAlphaSplineLine, the pen shape is missing, so the
// bool is the third row and not the fourth.
const vn_OpParamRow kAlphaPolygon[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},  {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},      {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768}, {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// Same corner defaults as kRectangleShape, followed only by the short ending of bool and two
// integers.
const vn_OpParamRow kAlphaRectangle[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},
    {VN_PT_INTPAIR18, nullptr, "-2,-2", -10000, 10000},
    {VN_PT_INTPAIR18, nullptr, "-3,-3", -10000, 10000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// kRandomDabs without its ramp. The two bools default to 0 and 1, in the same order as there.
const vn_OpParamRow kAlphaDabs[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},     {VN_PT_INT11, nullptr, "1000", 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768}, {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},         {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Both ends of the range default to 0,0,0, so a new item starts with a range of one color, unlike
// kReplaceColorRange.
const vn_OpParamRow kAlphaFromColorRange[] = {
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768},
    {VN_PT_COLOR, nullptr, "0,0,0", 0, 32768},
};
// The opening integer and then the seven rows shared with kBlotches and kBandedNoise, without an
// image or ramp between them.
const vn_OpParamRow kAlphaNoise[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INT11, nullptr, "50", 0, 100},
    {VN_PT_INT11, nullptr, "100", 0, 100},    {VN_PT_INT11, nullptr, "40", 1, 1000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},   {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT11, nullptr, "100", 1, 100},
};
const vn_OpParamRow kInvertAlpha[] = {
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
const vn_OpParamRow kAlphaSpots[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INTPAIR18, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_INT12, nullptr, "64", 1, 2000},    {VN_PT_INT12, nullptr, "0", 1, 2000},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},     {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT, nullptr, "1", 1, 32768},
};
// At random the first row gives 1 to 6, since the maximum 7 is excluded. The other two rows match
// the end of kBlur.
const vn_OpParamRow kBoxBlur[] = {
    {VN_PT_INT11, nullptr, "1", 1, 7},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A copy of kBlur for the operation on alpha, free to take its own defaults.
const vn_OpParamRow kBlurAlpha[] = {
    {VN_PT_INT11, nullptr, "3", 1, 100},
    {VN_PT_INT11, nullptr, "3", 1, 100},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A curve takes the place of the ramp in kGradientFill, and no 1 to 100 integer follows.
const vn_OpParamRow kAlphaGradient[] = {
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_CURVE, nullptr, "2", 0, 32768},
};
// Neither the scene file nor the camera name has a default text, so only the last of the three
// rows starts with a value.
const vn_OpParamRow kSceneSnapshot[] = {
    {VN_PT_SCENEFILE, nullptr, nullptr, 0, 32768},
    {VN_PT_CAMERANAME, nullptr, nullptr, 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// A single name row without default text: a new item has no value at all to start from.
const vn_OpParamRow kCameraView[] = {
    {VN_PT_CAMERANAME, nullptr, nullptr, 0, 32768},
};
// Three groups of a bool and two 1 to 100 integers follow the pen shape: 1, 1, 10, then twice 0,
// 50, 100. Two more bools and the usual ending complete the seventeen rows. The integers are not
// forced into ascending order by the table.
const vn_OpParamRow kRandomBrushStrokes[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768}, {VN_PT_INT11, nullptr, "1000", 0, 32768},
    {VN_PT_RAMP, nullptr, "10", 0, 32768},    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},     {VN_PT_INT, nullptr, "1", 1, 100},
    {VN_PT_INT, nullptr, "10", 1, 100},       {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_INT, nullptr, "50", 1, 100},       {VN_PT_INT, nullptr, "100", 1, 100},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_INT, nullptr, "50", 1, 100},
    {VN_PT_INT, nullptr, "100", 1, 100},      {VN_PT_BOOL, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "0", 0, 32768},     {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},
};
// Equal to kAlphaSplineLine in every column; a change meant for both has to be made twice.
const vn_OpParamRow kAlphaPolyline[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},     {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_PENSHAPE, nullptr, nullptr, 0, 32768}, {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT11, nullptr, "100", 1, 100},        {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// Equal to kAlphaPolygon, with the labels last so that the four value rows keep positions one to
// four.
const vn_OpParamRow kAlphaSplineShape[] = {
    {VN_PT_INT, nullptr, "-32000", 0, 32768},  {VN_PT_POINTS, nullptr, nullptr, 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},      {VN_PT_INT11, nullptr, "100", 1, 100},
    {VN_PT_LABEL, nullptr, nullptr, 0, 32768}, {VN_PT_LABEL, nullptr, nullptr, 0, 32768},
};
// The text color is a nested image, so it needs a registered name; the plain color in kPlainText
// does not. The other eight rows are the same.
const vn_OpParamRow kImageText[] = {
    {VN_PT_INTPAIR, nullptr, "-1,-1", -10000, 10000},
    {VN_PT_PROCIMAGE, "Text Color", "Solid Fill|-1,-1,-1", 0, 32768},
    {VN_PT_TEXT21, nullptr, "MS Serif", 0, 32768},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_MULTILINE, nullptr, "Value", 0, 32768},
    {VN_PT_BOOL, nullptr, "1", 0, 32768},
    {VN_PT_INT12, nullptr, "100", 1, 100},
    {VN_PT_INT12, nullptr, "255", 0, 255},
};
// One value with the bounds of a byte. A random one is rand() mod 255, so 0 to 254 and never 255.
const vn_OpParamRow kSetAlpha[] = {
    {VN_PT_INT12, nullptr, "128", 0, 255},
};
// The same rows as kInsertImage, in an array of its own.
const vn_OpParamRow kInsertImageAlpha[] = {
    {VN_PT_IMAGENAME, nullptr, nullptr, 0, 32768},    {VN_PT_INTPAIR, nullptr, "0,0", -10000, 10000},
    {VN_PT_INTPAIR, nullptr, "-4,-4", -10000, 10000}, {VN_PT_INTPAIR, nullptr, "0,0", -10000, 10000},
    {VN_PT_CHOICE, nullptr, "0", 0, 32768},           {VN_PT_INT11, nullptr, "100", 1, 100},
};

// N is deduced from the array, so the count follows when rows are added or removed, and a plain
// pointer does not compile. Only the address is stored: the tables have static storage, so it
// stays valid for the whole run, but a local array must not be passed.
template <size_t N> constexpr vn_OpRegistration Op(vn_ImageOp number, const vn_OpParamRow (&rows)[N])
{
    return {number, rows, int(N)};
}
// Separators have null rows and a count of 0. Code that walks the registrations has to go by the
// count or the number before it touches the rows.
constexpr vn_OpRegistration kSeparator{VN_IMGOP_SEPARATOR, nullptr, 0};

// The order of entries is registration order and differs from the order of the arrays above: the
// alpha tables are defined late but registered first. A separator stands in front of each group,
// including the first, and none at the end. Concentric Rings occurs in two groups with one shared
// array; since lookups find the later entry, moving these lines can change which one they return.
const vn_OpRegistration kRegistrations[] = {
    kSeparator,
    Op(VN_IMGOP_ALPHA_CIRCLE, kAlphaCircle),
    Op(VN_IMGOP_ALPHA_POLYGON, kAlphaPolygon),
    Op(VN_IMGOP_ALPHA_POLYLINE, kAlphaPolyline),
    Op(VN_IMGOP_ALPHA_RECTANGLE, kAlphaRectangle),
    Op(VN_IMGOP_ALPHA_SPLINE_LINE, kAlphaSplineLine),
    Op(VN_IMGOP_ALPHA_SPLINE_SHAPE, kAlphaSplineShape),
    Op(VN_IMGOP_ALPHA_DABS, kAlphaDabs),
    Op(VN_IMGOP_ALPHA_NOISE, kAlphaNoise),
    Op(VN_IMGOP_ALPHA_SMOOTH, kAlphaSmooth),
    Op(VN_IMGOP_BLUR_ALPHA, kBlurAlpha),
    Op(VN_IMGOP_ALPHA_FROM_COLOR_RANGE, kAlphaFromColorRange),
    Op(VN_IMGOP_ALPHA_GRADIENT, kAlphaGradient),
    Op(VN_IMGOP_INVERT_ALPHA, kInvertAlpha),
    Op(VN_IMGOP_ALPHA_SPOTS, kAlphaSpots),
    Op(VN_IMGOP_INSERT_IMAGE_ALPHA, kInsertImageAlpha),
    Op(VN_IMGOP_SET_ALPHA, kSetAlpha),
    kSeparator,
    Op(VN_IMGOP_GRADIENT_FILL, kGradientFill),
    Op(VN_IMGOP_SHAPE_GRADIENT, kShapeGradient),
    Op(VN_IMGOP_RANDOM_BANDS, kRandomBands),
    Op(VN_IMGOP_RANDOM_PIXELS, kRandomPixels),
    Op(VN_IMGOP_SOLID_FILL, kSolidFill),
    kSeparator,
    Op(VN_IMGOP_SHADE_BANDS, kShadeBands),
    Op(VN_IMGOP_BLOTCHES, kBlotches),
    Op(VN_IMGOP_BRICKS, kBricks),
    Op(VN_IMGOP_BUMP_BRICKS, kBumpBricks),
    Op(VN_IMGOP_CAMOUFLAGE, kCamouflage),
    Op(VN_IMGOP_CELL_PATTERN, kCellPattern),
    Op(VN_IMGOP_CHECKERBOARD, kCheckerboard),
    Op(VN_IMGOP_CLOUDS, kClouds),
    Op(VN_IMGOP_CELL_OUTLINES, kCellOutlines),
    Op(VN_IMGOP_FRINGE, kFringe),
    Op(VN_IMGOP_FRINGE_RAMP, kFringeRamp),
    Op(VN_IMGOP_GRID_CELLS, kGridCells),
    Op(VN_IMGOP_FIRE, kFire),
    Op(VN_IMGOP_STONES, kStones),
    Op(VN_IMGOP_FRACTAL_RAMP, kFractalRamp),
    Op(VN_IMGOP_WOOD_RINGS, kWoodRings),
    Op(VN_IMGOP_GRID, kGrid),
    Op(VN_IMGOP_LIQUID_SURFACE, kLiquidSurface),
    Op(VN_IMGOP_MARBLE, kMarble),
    Op(VN_IMGOP_FRACTAL_NOISE, kFractalNoise),
    Op(VN_IMGOP_RAINBOW_RINGS, kRainbowRings),
    Op(VN_IMGOP_BEVELLED_BLOCKS, kBevelledBlocks),
    Op(VN_IMGOP_SMOKE, kSmoke),
    Op(VN_IMGOP_STAINED_GLASS, kStainedGlass),
    Op(VN_IMGOP_GAPPED_STRIPES, kGappedStripes),
    Op(VN_IMGOP_TWO_STRIPES, kTwoStripes),
    Op(VN_IMGOP_THREE_STRIPES, kThreeStripes),
    Op(VN_IMGOP_GAPPED_RAMP_STRIPES, kGappedRampStripes),
    Op(VN_IMGOP_STUCCO_SURFACE, kStuccoSurface),
    Op(VN_IMGOP_WATER_SURFACE, kWaterSurface),
    Op(VN_IMGOP_WEAVE, kWeave),
    Op(VN_IMGOP_WARPED_STRIPES, kWarpedStripes),
    kSeparator,
    Op(VN_IMGOP_ARC_SHAPE, kArcShape),
    Op(VN_IMGOP_SPLINE_SHAPE, kSplineShape),
    Op(VN_IMGOP_CIRCLE_SHAPE, kCircleShape),
    Op(VN_IMGOP_ELLIPSE, kEllipse),
    Op(VN_IMGOP_CONCENTRIC_RINGS, kConcentricRings),
    Op(VN_IMGOP_LINE_SHAPE, kLineShape),
    Op(VN_IMGOP_RADIAL_LINE, kRadialLine),
    Op(VN_IMGOP_POLYGON_SHAPE, kPolygonShape),
    Op(VN_IMGOP_POLYLINE, kPolyline),
    Op(VN_IMGOP_RECTANGLE_SHAPE, kRectangleShape),
    Op(VN_IMGOP_ROUNDED_RECTANGLE, kRoundedRectangle),
    Op(VN_IMGOP_TRIANGLE, kTriangle),
    Op(VN_IMGOP_REGULAR_POLYGON, kRegularPolygon),
    Op(VN_IMGOP_STARS, kStars),
    kSeparator,
    Op(VN_IMGOP_BANDED_NOISE, kBandedNoise),
    Op(VN_IMGOP_EROSION, kErosion),
    kSeparator,
    Op(VN_IMGOP_PEN_DABS, kPenDabs),
    Op(VN_IMGOP_RANDOM_DABS, kRandomDabs),
    Op(VN_IMGOP_RANDOM_BRUSH_STROKES, kRandomBrushStrokes),
    kSeparator,
    Op(VN_IMGOP_SPHERE_LENS, kSphereLens),
    Op(VN_IMGOP_SMUDGE, kSmudge),
    Op(VN_IMGOP_PINCH, kPinch),
    Op(VN_IMGOP_SQUEEZE, kSqueeze),
    Op(VN_IMGOP_NOISE_DISPLACE, kNoiseDisplace),
    Op(VN_IMGOP_TWIRL_WARP, kTwirlWarp),
    Op(VN_IMGOP_WAVE_WARP, kWaveWarp),
    kSeparator,
    Op(VN_IMGOP_SUB_PIXEL_SHIFT, kSubPixelShift),
    Op(VN_IMGOP_BLUR, kBlur),
    Op(VN_IMGOP_BOX_BLUR, kBoxBlur),
    Op(VN_IMGOP_MEDIAN, kMedian),
    Op(VN_IMGOP_MINIMUM_MAXIMUM, kMinimumMaximum),
    Op(VN_IMGOP_EDGE_DETECT, kEdgeDetect),
    Op(VN_IMGOP_SHARPEN, kSharpen),
    kSeparator,
    Op(VN_IMGOP_BEVEL_EDGES, kBevelEdges),
    Op(VN_IMGOP_ZOOM_TUNNEL, kZoomTunnel),
    Op(VN_IMGOP_SCREEN_DOTS, kScreenDots),
    Op(VN_IMGOP_TILE_COPIES, kTileCopies),
    Op(VN_IMGOP_NOISE_TINT, kNoiseTint),
    Op(VN_IMGOP_MOSAIC, kMosaic),
    Op(VN_IMGOP_ROTATED_TILES, kRotatedTiles),
    Op(VN_IMGOP_EMBOSS, kEmboss),
    Op(VN_IMGOP_SHIFTED_STRIPS, kShiftedStrips),
    Op(VN_IMGOP_PATCHWORK, kPatchwork),
    Op(VN_IMGOP_SCATTERED_PATCHES, kScatteredPatches),
    kSeparator,
    Op(VN_IMGOP_HLS_SCALE, kHLSScale),
    Op(VN_IMGOP_RGB_SCALE, kRGBScale),
    Op(VN_IMGOP_GAIN, kGain),
    Op(VN_IMGOP_BRIGHTNESS, kBrightness),
    Op(VN_IMGOP_GREYSCALE, kGreyscale),
    Op(VN_IMGOP_CONTRAST, kContrast),
    Op(VN_IMGOP_GAMMA, kGamma),
    Op(VN_IMGOP_INVERT, kInvert),
    Op(VN_IMGOP_SOLARIZE, kSolarize),
    Op(VN_IMGOP_BRIGHTNESS_RAMP, kBrightnessRamp),
    kSeparator,
    Op(VN_IMGOP_FLIP_IMAGE, kFlipImage),
    Op(VN_IMGOP_MOVE_BLOCK, kMoveBlock),
    Op(VN_IMGOP_RING_OF_OBJECTS, kRingOfObjects),
    Op(VN_IMGOP_ROTATE_WARP, kRotateWarp),
    Op(VN_IMGOP_SCALED_COPIES, kScaledCopies),
    Op(VN_IMGOP_REPEAT_OBJECTS, kRepeatObjects),
    kSeparator,
    Op(VN_IMGOP_BUMP_LIGHTING, kBumpLighting),
    Op(VN_IMGOP_EMBOSS_SHADE, kEmbossShade),
    Op(VN_IMGOP_WATER_DROPS, kWaterDrops),
    Op(VN_IMGOP_SELF_BUMP, kSelfBump),
    Op(VN_IMGOP_NOISE_RAMP, kNoiseRamp),
    Op(VN_IMGOP_CONCENTRIC_RINGS, kConcentricRings),
    Op(VN_IMGOP_THRESHOLD_NOISE, kThresholdNoise),
    Op(VN_IMGOP_WOOD_GRAIN, kWoodGrain),
    kSeparator,
    Op(VN_IMGOP_FORMULA_IMAGE, kFormulaImage),
    Op(VN_IMGOP_COMBINE_IMAGE, kCombineImage),
    kSeparator,
    Op(VN_IMGOP_SCENE_SNAPSHOT, kSceneSnapshot),
    Op(VN_IMGOP_CAMERA_VIEW, kCameraView),
    Op(VN_IMGOP_CHILD_ITEMS, kChildItems),
    Op(VN_IMGOP_REPLACE_COLOR_RANGE, kReplaceColorRange),
    Op(VN_IMGOP_FLOOD_FILL, kFloodFill),
    Op(VN_IMGOP_INSERT_SPRITE, kInsertSprite),
    Op(VN_IMGOP_INSERT_IMAGE, kInsertImage),
    Op(VN_IMGOP_PLAIN_TEXT, kPlainText),
    Op(VN_IMGOP_IMAGE_TEXT, kImageText),
    kSeparator,
    Op(VN_IMGOP_CLEAR_REGION, kClearRegion),
    Op(VN_IMGOP_RECTANGLE_REGION, kRectangleRegion),
    Op(VN_IMGOP_CIRCLE_REGION, kCircleRegion),
    Op(VN_IMGOP_POLYGON_REGION, kPolygonRegion),
    Op(VN_IMGOP_ELLIPSE_REGION, kEllipseRegion),
    Op(VN_IMGOP_ROUNDED_RECTANGLE_REGION, kRoundedRectangleRegion),
};
} // namespace

// Returns a view of the constant table without copying, valid for the whole run. The size of the
// span includes the separators, so it is larger than the number of operations, and an index into
// it is a registration position, not an operation number.
std::span<const vn_OpRegistration> qk_OpRegistrations()
{
    return kRegistrations;
}
