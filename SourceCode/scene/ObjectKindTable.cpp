// ObjectKindTable.cpp - the parameter definitions of the 65 object kinds.
//
// Reviewed data: one array per kind, rows in definition order (the order of the values in an
// OBJECT record, for the kind's generator and for scripts). Columns: value type, name (a choice
// carries its choices after ':'; an empty name keeps the place of a retired value), default text,
// minimum, maximum, pairing mark, first file version that stores the field (0: every version).
// Files of version 8 and later store no field for an unnamed definition; labels, buttons, point
// lists and the align buttons never have one; booleans in a row share one integer field from
// version 13 on (foundation/ParamRead.cpp reads them).
#include <iterator>

#include "foundation/Kinds.h"
#include "scene/KindTableWords.h"

namespace
{
// clang-format off
// 0 "Plane"
constexpr vn_KindParamRow kPlane[] = {
    {vt::Float, "Length", "5.0", -32000, 32000},
    {vt::Float, "Width", "5.0", -32000, 32000},
    {vt::Int, "L Segments", "1", 1, 1000},
    {vt::Int, "W Segments", "1", 1, 1000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center,Corner", "0", -32000, 32000},
};

// 1 "Sphere"
constexpr vn_KindParamRow kSphere[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Float, "Start Height", "90.0", 90, 270},
    {vt::Float, "Total Height", "180.0", 0, 180},
    {vt::Float, "Thickness", "0.0", 0, 32000},
    {vt::Float, "", "0", 0, 32000, 0, 8},
    {vt::Int, "Slices", "10", 3, 1000},
    {vt::Int, "Stacks", "10", 2, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "Flat Top", "0", 0, 0, kFirst},
    {vt::Bool, "Flat Bottom", "0", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 2 "Box"
constexpr vn_KindParamRow kBox[] = {
    {vt::Float, "Length", "5.0", -32000, 32000},
    {vt::Float, "Width", "5.0", -32000, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Int, "L Segments", "1", 1, 1000},
    {vt::Int, "W Segments", "1", 1, 1000},
    {vt::Int, "H Segments", "1", 1, 1000},
    {vt::Bool, "Left", "1", 0, 0, kFirst},
    {vt::Bool, "Right", "1", 0, 0, kSecond},
    {vt::Bool, "Front", "1", 0, 0, kFirst},
    {vt::Bool, "Back", "1", 0, 0, kSecond},
    {vt::Bool, "Bottom", "1", 0, 0, kFirst},
    {vt::Bool, "Top", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Lower Corner,Center,Upper Corner,Center Top,Center Left,Center Right,Center Front,Center Back", "0", -32000, 32000},
};

// 3 "Cylinder"
// Files before version 47 hold "Start Angle" 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kCylinder[] = {
    {vt::Float, "Radius 1", "3.0", 0, 32000},
    {vt::Float, "Radius 2", "3.0", 0, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "10", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Thickness 1", "0", 0, 32000},
    {vt::Float, "Thickness 2", "0", 0, 32000},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 4 "Torus"
constexpr vn_KindParamRow kTorus[] = {
    {vt::Float, "Donut Rad", "3.0", 0.000001, 32000},
    {vt::Float, "Tube Rad", "1.0", 0.000001, 32000},
    {vt::Float, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Float, "Start Ang Tube", "0.0", 0, 360, 0, 7},
    {vt::Angle, "Total Ang Tube", "360.0", 0, 360, 0, 7},
    {vt::Int, "Sides Segs", "10", 3, 1000},
    {vt::Int, "Rings Segs", "10", 3, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000, 0, 7},
    {vt::Float, "Thickness", "0.0", 0, 32000, 0, 7},
    {vt::Float, "", "0.0", -32000, 32000, 0, 7},
    {vt::Float, "", "0.0", -32000, 32000, 0, 7},
    {vt::Float, "", "0.0", -32000, 32000, 0, 8},
    {vt::Float, "", "0.0", -32000, 32000, 0, 8},
    {vt::Bool, "Outer", "1", 0, 0, kFirst, 7},
    {vt::Bool, "Inner", "0", 0, 0, kSecond, 7},
    {vt::Bool, "Start donut", "1", 0, 0, kFirst, 7},
    {vt::Bool, "End donut", "1", 0, 0, kSecond, 7},
    {vt::Bool, "Start tube", "1", 0, 0, kFirst},
    {vt::Bool, "End tube", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0, 0, 31},
};

// 5 "Teapot"
// Files before version 47 hold no field for "Has Body" to "Has Handle"; they are true.
constexpr vn_KindParamRow kTeapot[] = {
    {vt::Float, "Size", "3.0", 0.000001, 32000},
    {vt::Bool, "Has Body", "1", -32000, 32000},
    {vt::Bool, "Has Lid", "1", -32000, 32000},
    {vt::Bool, "Has Spout", "1", -32000, 32000},
    {vt::Bool, "Has Handle", "1", -32000, 32000},
    {vt::Bool, "2 Sided", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 6 "Disk"
constexpr vn_KindParamRow kDisk[] = {
    {vt::Float, "Radius", "3.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Sides", "5", 3, 1000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 7 "Mesh"
constexpr vn_KindParamRow kMesh[] = {
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 8 "Pyramid"
// Files before version 47 hold definition 3 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kPyramid[] = {
    {vt::Float, "Base Size", "3.0", 0.000001, 32000},
    {vt::Float, "", "0.0", 0.000001, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Angle, "", "0.0", 0, 360},
    {vt::Angle, "", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "4", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "", "1", 1, 1000},
    {vt::Float, "", "0", 0, 32000},
    {vt::Float, "", "0", 0, 32000},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Bool, "", "0", 0, 0},
    {vt::Bool, "Bottom", "1", 0, 0},
    {vt::Bool, "", "1", 0, 0},
    {vt::Bool, "", "1", 0, 0},
    {vt::Bool, "", "0", 0, 0},
    {vt::Bool, "Outer", "1", 0, 0},
    {vt::Bool, "2 Sided", "0", 0, 0},
    {vt::Bool, "Smooth", "1", 0, 0},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 9 "Gengon"
// Files before version 47 hold "Start Angle" 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kGengon[] = {
    {vt::Float, "Base Size", "3.0", 0.000001, 32000},
    {vt::Float, "", "0.0", 0.000001, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "6", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Thickness 1", "0.0", 0, 32000},
    {vt::Float, "Thickness 2", "0.0", 0, 32000},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 10 "Cone"
// Files before version 47 hold "Start Angle" 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kCone[] = {
    {vt::Float, "Base Size", "3.0", 0.000001, 32000},
    {vt::Float, "", "0.0", 0.000001, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "10", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Thickness", "0.0", 0, 32000},
    {vt::Float, "", "0.0", 0, 32000},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Bool, "", "0", 0, 0},
    {vt::Bool, "Bottom", "1", 0, 0},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 11 "Line"
constexpr vn_KindParamRow kLine[] = {
    {vt::Points, "Re-Select Points", "", -32000, 32000},
    {vt::Bool, "Closed", "0", -32000, 32000},
};

// 12 "Group"
constexpr vn_KindParamRow kGroup[] = {
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 49},
};

// 13 "Prism"
constexpr vn_KindParamRow kPrism[] = {
    {vt::Float, "Length Side 1", "3.0", 0.000001, 32000, 0, 61},
    {vt::Float, "Length Side 2", "2.0", 0.000001, 32000},
    {vt::Float, "Length Side 3", "3.0", 0.000001, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Int, "Segs Side 1", "1", 1, 1000},
    {vt::Int, "Segs Side 2", "1", 1, 1000},
    {vt::Int, "Segs Side 3", "1", 1, 1000},
    {vt::Int, "Segs Height", "1", 1, 1000},
    {vt::Bool, "Has Top", "1", -32000, 32000},
    {vt::Bool, "Has Bottom", "1", -32000, 32000},
    {vt::Bool, "Single Face Ends", "1", -32000, 32000},
    {vt::Bool, "2 Sided", "0", -32000, 32000},
    {vt::Bool, "Smooth", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 14 "Donut"
constexpr vn_KindParamRow kDonut[] = {
    {vt::Float, "Radius 1", "3.0", 0.000001, 32000},
    {vt::Float, "Radius 2", "1.0", 0.000001, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Sides", "10", 3, 1000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 15 "Star"
constexpr vn_KindParamRow kStar[] = {
    {vt::Float, "Radius 1", "3.0", 0.000001, 32000},
    {vt::Float, "Radius 2", "1.0", 0.000001, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Points", "5", 2, 1000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 16 "Stick"
constexpr vn_KindParamRow kStick[] = {
    {vt::Float, "Length", "5.0", -32000, 32000},
    {vt::Int, "Segments", "5", 1, 1000},
    {vt::Int, "Random seed", "3", 1, 1000},
    {vt::Bool, "About Prev Direction", "1", -32000, 32000},
    {vt::Int, "Deviation", "200", 0, 1000},
    {vt::Curve, "Deviation", "1", -32000, 32000},
    {vt::Int, "Twist", "0", 0, 5000},
    {vt::Curve, "Twist", "1", -32000, 32000},
    {vt::Int, "Weep", "0.0", 0, 3000},
    {vt::Curve, "Weep", "1", -32000, 32000},
};

// 17 "Loft"
constexpr vn_KindParamRow kLoft[] = {
    {vt::Float, "Auto Path Len", "0.0", -32000, 32000, 0, 4},
    {vt::Curve, "Scale", "1", -32000, 32000},
    {vt::Float, "Start Angle", "0.0", 0, 360, 0, 10},
    {vt::Float, "Twist Angle", "0.0", -3600, 3600},
    {vt::Curve, "Twist", "7", -32000, 32000, 0, 64},
    {vt::Bool, "Close Shp", "0", 0, 0, kFirst},
    {vt::Bool, "Close Path", "0", 0, 0, kSecond},
    {vt::Bool, "Smooth Cap", "0", -32000, 32000},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Flip Sides", "0", 0, 0, kSecond},
    {vt::Bool, "Align with path", "1", -32000, 32000},
    {vt::Bool, "Normalize shape", "1", -32000, 32000},
    {vt::Bool, "No Side Smoothing", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Bool, "Best Fit Caps", "1", -32000, 32000},
};

// 18 "Polar Array"
constexpr vn_KindParamRow kPolarArray[] = {
    {vt::Bool, "Hide Base Objects", "0", -32000, 32000, 0, 19},
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 49},
    {vt::Float, "Increment X", "0.0", -32000, 32000},
    {vt::Float, "Increment Y", "0.0", -32000, 32000},
    {vt::Float, "Increment Z", "0.0", -32000, 32000},
    {vt::Int, "Number Of", "5", 1, 1000},
    {vt::Float, "Radius", "5.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", -3600, 3600},
    {vt::Choice, "Axis:X,Y,Z", "2", -32000, 32000},
    {vt::Bool, "Rotate as arrayed", "0", -32000, 32000},
    {vt::Int, "Noise seed", "3", 1, 1000},
    {vt::Float, "Noise amount X", "0.0", -32000, 32000},
    {vt::Float, "Noise amount Y", "0.0", -32000, 32000},
    {vt::Float, "Noise amount Z", "0.0", -32000, 32000},
    {vt::Float, "Noise scale X", "1.0", -32000, 32000},
    {vt::Float, "Noise scale Y", "1.0", -32000, 32000},
    {vt::Float, "Noise scale Z", "1.0", -32000, 32000},
};

// 19 "Rect Array"
constexpr vn_KindParamRow kRectArray[] = {
    {vt::Bool, "Hide Base Objects", "0", -32000, 32000, 0, 19},
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 49},
    {vt::Float, "Distance X", "3.0", -32000, 32000},
    {vt::Float, "Distance Y", "3.0", -32000, 32000},
    {vt::Float, "Distance Z", "3.0", -32000, 32000},
    {vt::Int, "Count X", "3", 1, 1000},
    {vt::Int, "Count Y", "3", 1, 1000},
    {vt::Int, "Count Z", "1", 1, 1000},
    {vt::Int, "Noise seed", "3", 1, 1000},
    {vt::Float, "Noise amount X", "0.0", -32000, 32000},
    {vt::Float, "Noise amount Y", "0.0", -32000, 32000},
    {vt::Float, "Noise amount Z", "0.0", -32000, 32000},
    {vt::Float, "Noise scale X", "1.0", -32000, 32000},
    {vt::Float, "Noise scale Y", "1.0", -32000, 32000},
    {vt::Float, "Noise scale Z", "1.0", -32000, 32000},
    {vt::Float, "Offset X", "0.0", -32000, 32000},
    {vt::Float, "Offset Y", "0.0", -32000, 32000},
    {vt::Float, "Offset Z", "0.0", -32000, 32000},
};

// 20 "Reference"
constexpr vn_KindParamRow kReference[] = {
    {vt::Bool, "Lock Move", "0", -32000, 32000},
    {vt::Bool, "Lock Scale", "0", -32000, 32000},
    {vt::Bool, "Lock Rotate", "0", -32000, 32000},
    {vt::Label, "Override", "", -32000, 32000},
    {vt::Material, "Material", "", -32000, 32000},
};

// 21 "Face"
constexpr vn_KindParamRow kFace[] = {
    {vt::Float, "Point 1 X", "-3.0", -32000, 32000},
    {vt::Float, "Point 1 Y", "3.0", -32000, 32000},
    {vt::Float, "Point 1 Z", "0.0", -32000, 32000},
    {vt::Float, "Point 2 X", "3.0", -32000, 32000},
    {vt::Float, "Point 2 Y", "3.0", -32000, 32000},
    {vt::Float, "Point 2 Z", "0.0", -32000, 32000},
    {vt::Float, "Point 3 X", "0.0", -32000, 32000},
    {vt::Float, "Point 3 Y", "-3.0", -32000, 32000},
    {vt::Float, "Point 3 Z", "0.0", -32000, 32000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 22 "Circle"
constexpr vn_KindParamRow kCircle[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Int, "Sides", "10", 3, 1000},
};

// 23 "Polygon"
constexpr vn_KindParamRow kPolygon[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Int, "Sides", "5", 3, 1000},
};

// 24 "Arc"
constexpr vn_KindParamRow kArc[] = {
    {vt::Float, "Radius", "3.0", -32000, 32000},
    {vt::Int, "Points", "5", 2, 1000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "End Angle", "180.0", 0, 360},
};

// 25 "Polyhedron"
constexpr vn_KindParamRow kPolyhedron[] = {
    {vt::Float, "Radius/Side", "3.0", 0.000001, 32000},
    {vt::Choice, "Type:Tetra,Cube,Octa,Dodeca,Icosa", "3", -32000, 32000},
    {vt::Choice, "Size:Radius,Side", "0", -32000, 32000},
    {vt::Int11, "Segments", "1", 1, 6},
    {vt::Bool, "Smooth", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
};

// 26 "Geosphere"
constexpr vn_KindParamRow kGeosphere[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Choice, "", "3", -32000, 32000},
    {vt::Choice, "", "0", -32000, 32000},
    {vt::Int11, "Segments", "2", 1, 6},
    {vt::Bool, "Smooth", "1", -32000, 32000},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
};

// 27 "Light"
// Files before version 77: "Show Range Icon" false, definitions 2 to 4 true after reading;
// before 79 also "Light Multiplier" 1.
constexpr vn_KindParamRow kLight[] = {
    {vt::Bool, "Show Light Icon", "1", -32000, 32000},
    {vt::Bool, "Show Range Icon", "0", -32000, 32000, 0, 77},
    {vt::Bool, "Apply Dynamic", "1", -32000, 32000, 0, 77},
    {vt::Bool, "Apply to Light Maps", "1", -32000, 32000, 0, 77},
    {vt::Bool, "Apply to Bump Mapping", "0", -32000, 32000},
    {vt::Choice, "Type:Point,Spot,Directional", "0", -32000, 32000},
    {vt::Colour, "Diffuse", "255,255,255", -32000, 32000},
    {vt::Colour, "Specular", "128,128,128", -32000, 32000},
    {vt::Colour, "Ambient", "0,0,0", -32000, 32000},
    {vt::Float, "Range", "1000.0", 0, 32000},
    {vt::Float, "Falloff", "1.0", -32000, 32000},
    {vt::Angle, "Inner cone", "15", 0, 180},
    {vt::Angle, "Outer cone", "90", 0, 180},
    {vt::Float, "Attenuation 0", "1", 0, 32000},
    {vt::Float, "Attenuation 1", "0", 0, 32000},
    {vt::Float, "Attenuation 2", "0", 0, 32000},
    {vt::Float, "Light Multiplier", "1", -32000, 32000},
};

// 28 "Camera"
// A "View Height" of 0 or less read from any file becomes 40.
constexpr vn_KindParamRow kCamera[] = {
    {vt::Bool, "Perspective", "1", -32000, 32000},
    {vt::Float, "Field of View", "0.785", 0.01, 3.1415927},
    {vt::Float, "Target Dist", "10", -32000, 32000},
    {vt::Float, "Min Z Plane", "0.5", -32000, 32000},
    {vt::Float, "Max Z Plane", "1000", -32000, 32000},
    {vt::Float, "Up Vect X", "0", -32000, 32000},
    {vt::Float, "Up Vect Y", "0", -32000, 32000},
    {vt::Float, "Up Vect Z", "1", -32000, 32000},
    {vt::Float, "View Height", "40", -32000, 32000},
};

// 29 "Null Object"
constexpr vn_KindParamRow kNullObject[] = {
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 30 "Text"
constexpr vn_KindParamRow kText[] = {
    {vt::Float, "Size", "1", 0, 32000},
    {vt::Font, "Font", kFontDefault, -32000, 32000},
    {vt::Float, "Thickness", "1", 0, 32000},
    {vt::Int11, "Detail", "1", 1, 100},
    {vt::Text, "Value", "ABC", -32000, 32000},
    {vt::Choice, "Align:Top Left,Top Middle,Top Right,Middle Left,Middle Middle,Middle Right,Bottom Left,Bottom Middle,Bottom Right", "6", -32000, 32000, 0, 103},
    {vt::Bool, "Top", "1", -32000, 32000, 0, 67},
    {vt::Bool, "Bottom", "1", -32000, 32000, 0, 67},
    {vt::Bool, "Sides", "1", -32000, 32000, 0, 67},
    {vt::Bool, "2 Sided", "0", -32000, 32000, 0, 67},
    {vt::Bool, "Separate Material Indexes", "0", -32000, 32000},
};

// 31 "Point"
constexpr vn_KindParamRow kPoint[] = {
    {vt::Float, "Point X", "0.0", -32000, 32000},
    {vt::Float, "Point Y", "0.0", -32000, 32000},
    {vt::Float, "Point Z", "0.0", -32000, 32000},
    {vt::Float, "Point Size", "1.0", 0.0001, 64},
    {vt::Bool, "Enable Point Scaling", "0", -32000, 32000},
    {vt::Float, "Size Max", "64.0", 0.0001, 64, 0, 28},
    {vt::Float, "Size Min", "1.0", 0.0001, 64},
    {vt::Float, "Scale A", "1.0", 0, 32000},
    {vt::Float, "Scale B", "0.0", 0, 32000},
    {vt::Float, "Scale C", "1.0", 0, 32000},
};

// 32 "Rectangle"
constexpr vn_KindParamRow kRectangle[] = {
    {vt::Float, "Length", "5.0", -32000, 32000},
    {vt::Float, "Width", "4.0", -32000, 32000},
    {vt::Float, "Radius 1", "0", 0, 32000},
    {vt::Float, "Radius 2", "0", 0, 32000},
    {vt::Float, "Radius 3", "0", 0, 32000},
    {vt::Float, "Radius 4", "0", 0, 32000},
    {vt::Int, "Corner Segs", "5", 1, 1000},
    {vt::Int, "Side Segs", "1", 1, 1000},
};

// 33 "Gear"
constexpr vn_KindParamRow kGear[] = {
    {vt::Float, "Outer Radius", "2.0", 0.001, 1000},
    {vt::Int, "Outer Cogs", "15", 0, 1000},
    {vt::Int, "Outer Gaps", "0", 0, 1000},
    {vt::Float, "Outer Cog Size", "0.75", -32000, 32000},
    {vt::Choice, "Outer:Triangular,Rectangular", "0", -32000, 32000},
    {vt::Int11, "Outer Taper", "0", -100, 100},
    {vt::Float, "Inner Radius", "0.5", -32000, 32000},
    {vt::Int, "Inner Cogs", "0", 0, 1000},
    {vt::Int, "Inner Gaps", "10", 0, 1000},
    {vt::Float, "Inner Cog Size", "0.5", -32000, 32000},
    {vt::Choice, "Inner:Triangular,Rectangular", "0", -32000, 32000},
    {vt::Int11, "Inner Taper", "0", -100, 100},
    {vt::Float, "Height", "1.0", -32000, 32000},
    {vt::Bool, "Top", "1", 0, 0, kFirst, 40},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond, 40},
    {vt::Bool, "Inside", "1", 0, 0, kFirst, 40},
    {vt::Bool, "Outside", "1", 0, 0, kSecond, 40},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 34 "Frame"
constexpr vn_KindParamRow kFrame[] = {
    {vt::Float, "Outside Length", "5.0", -32000, 32000},
    {vt::Float, "Outside Width", "3.0", -32000, 32000},
    {vt::Float, "Height", "1.0", -32000, 32000},
    {vt::Float, "Thickness Left", "0.5", -32000, 32000},
    {vt::Float, "Thickness Right", "0.5", -32000, 32000},
    {vt::Float, "Thickness Bottom", "0.5", -32000, 32000},
    {vt::Float, "Thickness Top", "0.5", -32000, 32000},
    {vt::Int, "Length Segs", "1", 1, 1000},
    {vt::Int, "Width Segs", "1", 1, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Left", "1", 0, 0, kFirst},
    {vt::Bool, "Right", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "1", 0, 0, kFirst, 9},
    {vt::Bool, "Outer", "1", 0, 0, kSecond, 9},
    {vt::Bool, "Front", "1", 0, 0, kFirst, 9},
    {vt::Bool, "Back", "1", 0, 0, kSecond, 9},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "0", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", -32000, 32000},
};

// 35 "Tube"
// Files before version 47 hold "Start Angle" 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kTube[] = {
    {vt::Float, "Radius 1", "3.0", 0.000001, 32000},
    {vt::Float, "Radius 2", "3.0", 0.000001, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "10", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Thickness 1", "1.0", 0, 32000},
    {vt::Float, "Thickness 2", "1.0", 0, 32000},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Float, "", "0", -32000, 32000, 0, 8},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "1", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 36 "Spring"
constexpr vn_KindParamRow kSpring[] = {
    {vt::Float, "Spring Radius", "2.0", 0.000001, 32000},
    {vt::Float, "Tube Radius", "0.5", 0.000001, 32000},
    {vt::Float, "Spring Start Angle", "0.0", -360, 360},
    {vt::Float, "Spring Total Angle", "720.0", 0, 3600},
    {vt::Float, "Tube Start Angle", "0.0", 0, 360},
    {vt::Float, "Tube Total Angle", "360.0", 0, 360},
    {vt::Int, "Spring Segs", "18", 3, 1000},
    {vt::Int, "Tube Segs", "10", 3, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Tube Thickness", "0.0", 0, 32000},
    {vt::Float, "Spring Height", "3.0", -32000, 32000},
    {vt::Float, "Spring Taper", "0.0", -32000, 32000},
    {vt::Float, "Tube Taper", "0.0", -32000, 32000, 0, 8},
    {vt::Float, "Tube Rad/Tube Ang", "0.0", -32000, 32000, 0, 8},
    {vt::Bool, "Outer", "1", 0, 0, kFirst},
    {vt::Bool, "Inner", "0", 0, 0, kSecond},
    {vt::Bool, "Start cap", "1", 0, 0, kFirst},
    {vt::Bool, "End cap", "1", 0, 0, kSecond},
    {vt::Bool, "Start tube", "0", 0, 0, kFirst},
    {vt::Bool, "End tube", "0", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0, 0, 31},
    {vt::Float, "Spr Rad / Tube Ang", "0.0", -32000, 32000},
    {vt::Float, "Thick / Spr Ang", "0.0", -32000, 32000},
    {vt::Float, "Thick / Tube Ang", "0.0", -32000, 32000},
    {vt::Float, "Height / Tube Ang", "0.0", -32000, 32000},
    {vt::Float, "Tube tot ang/Spr ang", "0.0", -32000, 32000},
};

// 37 "Spindle"
// Files before version 47 hold "Start Angle" 90 degrees higher (the reader subtracts 90).
constexpr vn_KindParamRow kSpindle[] = {
    {vt::Float, "Radius 1", "3.0", 0.000001, 32000},
    {vt::Float, "Radius 2", "3.0", 0.000001, 32000},
    {vt::Float, "Center Height", "2.0", -32000, 32000},
    {vt::Float, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Int, "Slice Segs", "10", 3, 1000},
    {vt::Int, "Height Segs", "1", 1, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Float, "Thickness 1", "0", 0, 32000},
    {vt::Float, "Thickness 2", "0", 0, 32000},
    {vt::Float, "Spindle 1", "3.0", -32000, 32000},
    {vt::Float, "Spindle 2", "3.0", -32000, 32000},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
    {vt::Choice, "Origin:Center Bottom,Center", "0", -32000, 32000},
};

// 38 "Capsule"
constexpr vn_KindParamRow kCapsule[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "360.0", 0, 360},
    {vt::Float, "Start Height", "90.0", 90, 270},
    {vt::Float, "Total Height", "180.0", 0, 180},
    {vt::Float, "Thickness", "0.0", 0, 32000},
    {vt::Float, "Center Height", "4.0", 0, 32000},
    {vt::Int, "Slices", "10", 3, 1000},
    {vt::Int, "Stacks", "11", 2, 1000},
    {vt::Int, "Thick Segs", "1", 1, 1000},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Start", "1", 0, 0, kFirst},
    {vt::Bool, "End", "1", 0, 0, kSecond},
    {vt::Bool, "Inner", "0", 0, 0, kFirst},
    {vt::Bool, "Outer", "1", 0, 0, kSecond},
    {vt::Bool, "Flat Top", "0", 0, 0, kFirst},
    {vt::Bool, "Flat Bottom", "0", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Smooth", "1", 0, 0, kSecond},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 70},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 39 "Path"
constexpr vn_KindParamRow kPath[] = {
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000},
    {vt::Choice, "Type:Divide,Measure", "1", -32000, 32000},
    {vt::Float, "Distance", "3", 0.001, 32000},
    {vt::Bool, "Align with Path", "0", -32000, 32000},
    {vt::Int, "Noise seed", "3", 1, 1000},
    {vt::Float, "Noise amount X", "0.0", 0, 32000},
    {vt::Float, "Noise amount Y", "0.0", 0, 32000},
    {vt::Float, "Noise amount Z", "0.0", 0, 32000},
};

// 40 "Particle System"
constexpr vn_KindParamRow kParticleSystem[] = {
    {vt::Bool, "Show System Icon", "1", -32000, 32000, 0, 115},
    {vt::Float, "Min Velocity", "0", 0.001, 32000, 0, 132},
    {vt::Float, "Velocity", "8", 0.001, 32000},
    {vt::Float, "Gravity", "3", 0.001, 60},
    {vt::Int, "Max Particles", "600", 1, 100000},
    {vt::Int, "Emit per Sec", "100", 1, 100000},
    {vt::Float, "Particle Time", "4", 0, 32000},
    {vt::Float, "Trail Time", "1", 0, 32000, 0, 114},
    {vt::Float, "Released Time", "1", 0, 32000, 0, 38},
    {vt::Float, "Kill Elevation", "0", -32000, 32000, 0, 37},
    {vt::Bool, "Kill at Elevation", "1", -32000, 32000, 0, 20},
    {vt::Bool, "Randomize Velocity", "0", -32000, 32000, 0, 20},
    {vt::Bool, "Z Order Sort Particles", "0", -32000, 32000},
    {vt::Bool, "Leave Trailing Particles", "0", -32000, 32000, 0, 116},
    {vt::Float, "Trail Distance", "1", 0.0001, 32000},
    {vt::Colour, "Point Color", "255,255,255", -32000, 32000},
    {vt::Ramp, "Grade Color", "10", -32000, 32000},
    {vt::Bool, "Gradient color over time", "0", -32000, 32000, 0, 69},
    {vt::Float, "Spread", "45.0", 1, 360, 0, 69},
    {vt::Float, "Emit Loop Sec", "4", 0.0001, 32000},
    {vt::Curve, "Emit", "1", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Currents", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Gravity", "0", -32000, 32000},
    {vt::Bool, "Test for Collision", "0", -32000, 32000},
    {vt::Bool, "Release on Collision", "0", -32000, 32000, 0, 117},
    {vt::Float, "Physics Push", "0", -32000, 32000, 0, 116},
    {vt::Curve, "Size", "2", -32000, 32000},
    {vt::Bool, "Adjust size over time", "0", -32000, 32000},
    {vt::Curve, "Opacity", "9", -32000, 32000},
    {vt::Bool, "Adjust opacity over time", "0", -32000, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 41 "3D Sound"
constexpr vn_KindParamRow k3DSound[] = {
    {vt::Bool, "Show Range Icon", "0", -32000, 32000},
    {vt::Label, "Adjust Settings in Animations    ", "", -32000, 32000},
};

// 42 "Helix"
constexpr vn_KindParamRow kHelix[] = {
    {vt::Float, "Radius", "3.0", 0.000001, 32000},
    {vt::Int, "Sides", "20", 3, 1000},
    {vt::Angle, "Start Angle", "0.0", -360, 360},
    {vt::Angle, "Total Angle", "720.0", 0, 32000},
    {vt::Float, "Height", "3.0", -32000, 32000},
    {vt::Curve, "Radius", "1", -32000, 32000},
    {vt::Curve, "Height", "1", -32000, 32000},
    {vt::Bool, "Reverse Direction", "0", -32000, 32000},
};

// 43 "Plane Particles"
constexpr vn_KindParamRow kPlaneParticles[] = {
    {vt::Bool, "Show Plane Icon", "1", -32000, 32000, 0, 115},
    {vt::Float, "Length", "3.0", -32000, 32000},
    {vt::Float, "Width", "3.0", -32000, 32000},
    {vt::Float, "Min Velocity", "0", 0.001, 32000, 0, 132},
    {vt::Float, "Velocity", "4", 0.001, 32000},
    {vt::Float, "Gravity", "1", 0.001, 60},
    {vt::Int, "Max Particles", "3000", 1, 100000},
    {vt::Int, "Emit per Sec", "400", 1, 100000},
    {vt::Float, "Particle Time", "4", 0, 32000, 0, 114},
    {vt::Float, "Trail Time", "1", 0, 32000, 0, 116},
    {vt::Float, "Released Time", "1", 0, 32000},
    {vt::Float, "Kill Elevation", "-10", -32000, 32000},
    {vt::Bool, "Kill at Elevation", "0", -32000, 32000},
    {vt::Bool, "Randomize Velocity", "0", -32000, 32000},
    {vt::Bool, "Z Order Sort Particles", "0", -32000, 32000, 0, 116},
    {vt::Bool, "Leave Trailing Particles", "0", -32000, 32000},
    {vt::Float, "Trail Distance", "1", 0.0001, 32000},
    {vt::Colour, "Point Color", "255,255,255", -32000, 32000, 0, 69},
    {vt::Ramp, "Grade Color", "10", -32000, 32000, 0, 69},
    {vt::Bool, "Gradient color over time", "0", -32000, 32000},
    {vt::Float, "Emit Loop Sec", "4", 0.0001, 32000},
    {vt::Curve, "Emit", "1", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Currents", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Gravity", "0", -32000, 32000},
    {vt::Bool, "Test for Collision", "0", -32000, 32000, 0, 117},
    {vt::Bool, "Release on Collision", "0", -32000, 32000, 0, 116},
    {vt::Float, "Physics Push", "0", -32000, 32000, 0, 116},
    {vt::Curve, "Size", "2", -32000, 32000},
    {vt::Bool, "Adjust size over time", "0", -32000, 32000},
    {vt::Curve, "Opacity", "9", -32000, 32000},
    {vt::Bool, "Adjust opacity over time", "0", -32000, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 44 "Clump Array"
constexpr vn_KindParamRow kClumpArray[] = {
    {vt::Bool, "Hide Base Objects", "0", -32000, 32000},
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 49},
    {vt::Int, "Number Of", "30", 1, 100},
    {vt::Angle, "Start Pole Ang", "0.0", 0, 180},
    {vt::Angle, "Total Pole Ang", "45.0", 0, 180},
    {vt::Curve, "Pole", "1", -32000, 32000},
    {vt::Angle, "Start Long Ang", "0.0", 0, 360},
    {vt::Angle, "Total Long Ang", "360.0", 0, 360},
    {vt::Curve, "Long", "1", -32000, 32000},
    {vt::Float, "Extra", "10", 1, 100},
    {vt::Bool, "Randomize", "1", -32000, 32000},
    {vt::Int, "Random seed", "3", 1, 1000},
};

// 45 "ID"
constexpr vn_KindParamRow kID[] = {
    {vt::Float, "Point X", "0.0", -32000, 32000},
    {vt::Float, "Point Y", "0.0", -32000, 32000},
    {vt::Float, "Point Z", "0.0", -32000, 32000},
};

// 46 "Distance"
constexpr vn_KindParamRow kDistance[] = {
    {vt::Float, "Distance", "0.0", -32000, 32000},
};

// 47 "Flock"
constexpr vn_KindParamRow kFlock[] = {
    {vt::Bool, "Show Flock Icon", "1", -32000, 32000},
    {vt::Float, "Point X", "0.0", -32000, 32000},
    {vt::Float, "Point Y", "0.0", -32000, 32000},
    {vt::Float, "Point Z", "0.0", -32000, 32000},
    {vt::Float, "Point Size", "1.0", 1, 64},
    {vt::Bool, "Enable Point Scaling", "0", -32000, 32000},
    {vt::Float, "Size Max", "64.0", 1, 64},
    {vt::Float, "Size Min", "1.0", 1, 64},
    {vt::Float, "Scale A", "1.0", -32000, 32000},
    {vt::Float, "Scale B", "0.0", -32000, 32000},
    {vt::Float, "Scale C", "1.0", -32000, 32000},
};

// 48 "Rounded Box"
constexpr vn_KindParamRow kRoundedBox[] = {
    {vt::Float, "Length", "5.0", -32000, 32000},
    {vt::Float, "Width", "5.0", -32000, 32000},
    {vt::Float, "Height", "5.0", -32000, 32000},
    {vt::Int, "L Segments", "1", 1, 1000},
    {vt::Int, "W Segments", "1", 1, 1000},
    {vt::Int, "H Segments", "1", 1, 1000},
    {vt::Float, "Edge Radius", "1.0", -32000, 32000},
    {vt::Int, "Radius Segs", "3", 1, 1000},
    {vt::Bool, "Left", "1", 0, 0, kFirst},
    {vt::Bool, "Right", "1", 0, 0, kSecond},
    {vt::Bool, "Front", "1", 0, 0, kFirst},
    {vt::Bool, "Back", "1", 0, 0, kSecond},
    {vt::Bool, "Bottom", "1", 0, 0, kFirst},
    {vt::Bool, "Top", "1", 0, 0, kSecond},
    {vt::Label, "Edges On/Off", "", -32000, 32000},
    {vt::Bool, "Top/Back", "1", 0, 0, kFirst},
    {vt::Bool, "Top/Front", "1", 0, 0, kSecond},
    {vt::Bool, "Top/Left", "1", 0, 0, kFirst},
    {vt::Bool, "Top/Right", "1", 0, 0, kSecond},
    {vt::Bool, "Bot/Back", "1", 0, 0, kFirst},
    {vt::Bool, "Bot/Front", "1", 0, 0, kSecond},
    {vt::Bool, "Bot/Left", "1", 0, 0, kFirst},
    {vt::Bool, "Bot/Right", "1", 0, 0, kSecond},
    {vt::Bool, "Bk/Right", "1", 0, 0, kFirst},
    {vt::Bool, "Bk/Left", "1", 0, 0, kSecond},
    {vt::Bool, "Frt/Left", "1", 0, 0, kFirst},
    {vt::Bool, "Frt/Right", "1", 0, 0, kSecond},
    {vt::Label, "Corners On/Off", "", -32000, 32000},
    {vt::Bool, "Tp/Bk/Lft", "1", 0, 0, kFirst},
    {vt::Bool, "Tp/Bk/Rt", "1", 0, 0, kSecond},
    {vt::Bool, "Tp/Ft/Rt", "1", 0, 0, kFirst},
    {vt::Bool, "Tp/Ft/Lft", "1", 0, 0, kSecond},
    {vt::Bool, "Bt/Bk/Lft", "1", 0, 0, kFirst},
    {vt::Bool, "Bt/Bk/Rt", "1", 0, 0, kSecond},
    {vt::Bool, "Bt/Ft/Rt", "1", 0, 0, kFirst},
    {vt::Bool, "Bt/Ft/Lft", "1", 0, 0, kSecond},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Flip Sides", "0", 0, 0, kSecond},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 49 "External Ref"
constexpr vn_KindParamRow kExternalRef[] = {
    {vt::Scene, "Scene", "", -32000, 32000},
    {vt::Bool, "Use Matching Materials", "0", -32000, 32000},
    {vt::Bool, "Use Matching Images", "0", -32000, 32000},
    {vt::Button, "Reload", "", -32000, 32000},
};

// 50 "Random Placement"
constexpr vn_KindParamRow kRandomPlacement[] = {
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 71},
    {vt::Int, "Number Of", "10", 1, 1000},
    {vt::Choice, "Plane:X,Y,Z", "2", -32000, 32000},
    {vt::Curve, "Scale", "1", -32000, 32000},
    {vt::Float, "X Spin", "0", -360, 360},
    {vt::Float, "Y Spin", "0", -360, 360},
    {vt::Float, "Z Spin", "0", -360, 360},
    {vt::Object, "Glue To", "", -32000, 32000},
    {vt::Choice, "Glue:Minimum,Maximum,Axis,Center", "0", -32000, 32000},
    {vt::Int, "Random seed", "3", 1, 1000},
};

// 51 "Boolean"
constexpr vn_KindParamRow kBoolean[] = {
    {vt::Bool, "Show Parts/Hide Boolean", "0", -32000, 32000},
    {vt::Choice, "Operation:Union,Intersection,Subtract,Fracture,Merge", "0", -32000, 32000},
    {vt::Bool, "Swap Object Order", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", -32000, 32000},
    {vt::Bool, "Keep Existing Materials", "1", -32000, 32000},
    {vt::Bool, "Delete Faces from Object 1", "0", -32000, 32000},
    {vt::Bool, "Delete Faces from Object 2", "0", -32000, 32000},
};

// 52 "Bone"
constexpr vn_KindParamRow kBone[] = {
    {vt::Bool, "Show Bone Icon", "1", -32000, 32000},
    {vt::Bool, "No Children Transform", "0", -32000, 32000},
    {vt::AlignX, "Align to Parent X", "", -32000, 32000},
    {vt::AlignY, "Align to Parent Y", "", -32000, 32000},
    {vt::AlignZ, "Align to Parent Z", "", -32000, 32000},
};

// 53 "Screen Blit"
constexpr vn_KindParamRow kScreenBlit[] = {
    {vt::Float, "Corner 1 X%", "0.0", -32000, 32000},
    {vt::Float, "Corner 1 Y%", "0.0", -32000, 32000},
    {vt::Float, "Corner 2 X%", "1.0", -32000, 32000},
    {vt::Float, "Corner 2 Y%", "1.0", -32000, 32000},
    {vt::Angle, "Rotation", "0.0", -32000, 32000},
    {vt::Bool, "Non-pickable with mouse?", "0", -32000, 32000},
    {vt::Label, " ", "", -32000, 32000},
    {vt::Label, " ", "", -32000, 32000},
};

// 54 "Current"
constexpr vn_KindParamRow kCurrent[] = {
    {vt::Bool, "Show Current Icon", "1", -32000, 32000, 0, 115},
    {vt::Bool, "Show Range Icon", "0", -32000, 32000, 0, 135},
    {vt::Float, "Current Force", "500.0", 0, 32000},
    {vt::Float, "Effect Range", "1000.0", 0, 32000},
    {vt::Bool, "Apply Falloff to Range", "1", -32000, 32000},
    {vt::Choice, "Limit Elev:No Limit,Only Above,Only Below", "0", -32000, 32000},
    {vt::Float, "Elevation", "0.0", -32000, 32000},
};

// 55 "Joint"
constexpr vn_KindParamRow kJoint[] = {
    {vt::Bool, "Show Joint Icon", "1", -32000, 32000, 0, 91},
    {vt::Object, "Body 1", "", -32000, 32000},
    {vt::Object, "Body 2", "", -32000, 32000},
    {vt::Choice, "Type:Ball and Socket,Hinge,Slider,Universal,Wheel Axle", "0", -32000, 32000},
    {vt::Bool, "Use Low Stop", "0", -32000, 32000},
    {vt::Angle, "Low Stop", "0.0", -180, 0},
    {vt::Bool, "Use High Stop", "0", -32000, 32000},
    {vt::Angle, "High Stop", "180.0", 0, 180},
    {vt::Float, "Slider Stop 1", "0.0", -10000000, 0},
    {vt::Float, "Slider Stop 2", "0.0", 0, 10000000},
};

// 56 "Stairway"
constexpr vn_KindParamRow kStairway[] = {
    {vt::Float, "Width", "5.0", -32000, 32000},
    {vt::Float, "Length", "10.0", -32000, 32000},
    {vt::Float, "Height", "8.0", -32000, 32000},
    {vt::Int, "Number Steps", "10", 1, 1000},
    {vt::Float, "Step Thickness", "40", 0, 32000},
    {vt::Float, "Post Width", "3", -32000, 32000},
    {vt::Float, "Post Length", "30", -32000, 32000},
    {vt::Float, "Post Indentation", "5", -32000, 32000},
    {vt::Float, "Rail Height", "300", -32000, 32000},
    {vt::Float, "Rail Width", "8", -32000, 32000},
    {vt::Float, "Rail Thick", "70", -32000, 32000},
    {vt::Bool, "Create Case Sides", "0", -32000, 32000},
    {vt::Bool, "Steps", "1", -32000, 32000},
    {vt::Bool, "Bottom of Steps", "0", -32000, 32000},
    {vt::Bool, "Left Posts", "1", -32000, 32000},
    {vt::Bool, "Right Posts", "1", -32000, 32000},
    {vt::Bool, "Left Handrail", "1", -32000, 32000},
    {vt::Bool, "Right Handrail", "1", -32000, 32000},
    {vt::Bool, "Left Case Side", "1", -32000, 32000},
    {vt::Bool, "Right Case Side", "1", -32000, 32000},
    {vt::Bool, "Back of Case", "1", -32000, 32000},
    {vt::Bool, "Bottom of Case", "1", -32000, 32000},
    {vt::Bool, "UV Map Each Step", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 57 "Spiral Staircase"
constexpr vn_KindParamRow kSpiralStaircase[] = {
    {vt::Float, "Outer Radius", "4", 0, 32000},
    {vt::Float, "Inner Radius", "5", 0, 32000},
    {vt::Float, "Height", "10", -32000, 32000},
    {vt::Angle, "Angle", "360", -32000, 32000},
    {vt::Int, "Number Steps", "12", 1, 1000},
    {vt::Int, "Segs Per Step", "3", 1, 100},
    {vt::Float, "Step Thick", "50", -32000, 32000},
    {vt::Float, "Inner Post Width", "-70", -32000, 32000},
    {vt::Float, "Inner Post Length", "-70", -32000, 32000},
    {vt::Float, "Inner Post Indent", "10", -32000, 32000},
    {vt::Float, "Outer Post Width", "-70", -32000, 32000},
    {vt::Float, "Outer Post Length", "-70", -32000, 32000},
    {vt::Float, "Outer Post Indent", "10", -32000, 32000},
    {vt::Int, "Rail Segs", "3", 1, 100},
    {vt::Float, "Rail Height", "200", -32000, 32000},
    {vt::Float, "Rail Width", "10", -32000, 32000},
    {vt::Float, "Rail Thickness", "20", -32000, 32000},
    {vt::Int, "Pole Segs", "10", 1, 100},
    {vt::Float, "Pole Height", "30", -32000, 32000},
    {vt::Bool, "Center Origin", "1", -32000, 32000, 0, 86},
    {vt::Bool, "Post For Each Rail Segment", "0", -32000, 32000, 0, 86},
    {vt::Bool, "Create Case Sides", "0", -32000, 32000},
    {vt::Bool, "Steps", "1", 0, 0, kFirst},
    {vt::Bool, "Step bottom", "0", 0, 0, kSecond},
    {vt::Bool, "Inner post", "0", 0, 0, kFirst},
    {vt::Bool, "Outer post", "1", 0, 0, kSecond},
    {vt::Bool, "Inner rail", "0", 0, 0, kFirst},
    {vt::Bool, "Outer rail", "1", 0, 0, kSecond},
    {vt::Bool, "Inner side", "0", 0, 0, kFirst},
    {vt::Bool, "Outer side", "1", 0, 0, kSecond},
    {vt::Bool, "Back case", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom case", "1", 0, 0, kSecond},
    {vt::Bool, "Cen pole", "1", 0, 0, kFirst},
    {vt::Bool, "Pole cap", "1", 0, 0, kSecond},
    {vt::Bool, "Inner step", "1", 0, 0, kFirst, 86},
    {vt::Bool, "Outer step", "1", 0, 0, kSecond, 86},
    {vt::Bool, "Flip Step Bottom (ground)", "0", -32000, 32000, 0, 86},
    {vt::Bool, "Stretch UV Map Each Step", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 58 "Archway"
constexpr vn_KindParamRow kArchway[] = {
    {vt::Float, "Outer width", "5", -32000, 32000},
    {vt::Float, "Outer length", "4", -32000, 32000},
    {vt::Float, "Thickness", "1", -32000, 32000},
    {vt::Float, "Wall thick 1", "20", 0, 32000},
    {vt::Float, "Wall thick 2", "20", 0, 32000},
    {vt::Float, "Bottom rad 1", "0", 0, 32000},
    {vt::Float, "Bottom rad 2", "100", 0, 32000},
    {vt::Angle, "Botm. start ang", "0", -32000, 32000},
    {vt::Angle, "Bottom incl ang", "90", -32000, 32000},
    {vt::Bool, "Bottom Outer Square Corners", "1", -32000, 32000},
    {vt::Float, "Top rad 1", "20", 0, 32000},
    {vt::Float, "Top rad 2", "100", 0, 32000},
    {vt::Angle, "Top start ang", "0", -32000, 32000},
    {vt::Angle, "Top incl ang", "90", -32000, 32000},
    {vt::Bool, "Top Outer Square Corners", "1", -32000, 32000},
    {vt::Bool, "Keep Angles in Range", "1", -32000, 32000},
    {vt::Int, "Bottom arc segs", "5", 1, 100},
    {vt::Int, "Top arc segs", "5", 1, 100},
    {vt::Int, "Vertical edge segs", "1", 1, 100},
    {vt::Int, "Horizontal edge segs", "1", 1, 100},
    {vt::Int, "Radial segs", "1", 1, 100},
    {vt::Int, "Thickness segs", "1", 1, 100},
    {vt::Float, "Start Percent", "0", -100, 100},
    {vt::Float, "Total Percent", "100", -100, 100},
    {vt::Bool, "Back", "1", 0, 0, kFirst},
    {vt::Bool, "Front", "1", 0, 0, kSecond},
    {vt::Bool, "Outer", "1", 0, 0, kFirst},
    {vt::Bool, "Inner", "1", 0, 0, kSecond},
    {vt::Bool, "Beg Cap", "1", 0, 0, kFirst},
    {vt::Bool, "End Cap", "1", 0, 0, kSecond},
    {vt::Angle, "Inner Ang", "0", -360, 360},
    {vt::Float, "Inner Taper", "0", -100, 32000},
    {vt::Float, "Outer Taper", "0", -100, 32000},
    {vt::Float, "Inner 1-offset", "0", -32000, 32000},
    {vt::Float, "Inner 2-offset", "0", -32000, 32000},
    {vt::Float, "Inner 3-offset", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Flip Sides", "0", 0, 0, kSecond},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 59 "Rounded Frame"
constexpr vn_KindParamRow kRoundedFrame[] = {
    {vt::Float, "Outer width", "5", -32000, 32000},
    {vt::Float, "Outer length", "4", -32000, 32000},
    {vt::Float, "Thickness", "1", -32000, 32000},
    {vt::Float, "Wall thick 1", "20", 0, 32000},
    {vt::Float, "Wall thick 2", "20", 0, 32000},
    {vt::Float, "Bottom rad 1", "20", 0, 32000},
    {vt::Float, "Bottom rad 2", "100", 0, 32000},
    {vt::Angle, "Botm. start ang", "0", -32000, 32000},
    {vt::Angle, "Bottom incl ang", "90", -32000, 32000},
    {vt::Bool, "Bottom Outer Square Corners", "0", -32000, 32000},
    {vt::Float, "Top rad 1", "20", 0, 32000},
    {vt::Float, "Top rad 2", "100", 0, 32000},
    {vt::Angle, "Top start ang", "0", -32000, 32000},
    {vt::Angle, "Top incl ang", "90", -32000, 32000},
    {vt::Bool, "Top Outer Square Corners", "0", -32000, 32000},
    {vt::Bool, "Keep Angles in Range", "1", -32000, 32000},
    {vt::Int, "Bottom arc segs", "5", 1, 100},
    {vt::Int, "Top arc segs", "5", 1, 100},
    {vt::Int, "Vertical edge segs", "1", 1, 100},
    {vt::Int, "Horizontal edge segs", "1", 1, 100},
    {vt::Int, "Radial segs", "1", 1, 100},
    {vt::Int, "Thickness segs", "1", 1, 100},
    {vt::Float, "Start Percent", "0", -100, 100},
    {vt::Float, "Total Percent", "100", -100, 100},
    {vt::Bool, "Bottom", "1", 0, 0, kFirst},
    {vt::Bool, "Top", "1", 0, 0, kSecond},
    {vt::Bool, "Outer", "1", 0, 0, kFirst},
    {vt::Bool, "Inner", "1", 0, 0, kSecond},
    {vt::Bool, "Beg Cap", "1", 0, 0, kFirst},
    {vt::Bool, "End Cap", "1", 0, 0, kSecond},
    {vt::Angle, "Inner Ang", "0", -360, 360},
    {vt::Float, "Inner Taper", "0", -100, 32000},
    {vt::Float, "Outer Taper", "0", -100, 32000},
    {vt::Float, "Inner 1-offset", "0", -32000, 32000},
    {vt::Float, "Inner 2-offset", "0", -32000, 32000},
    {vt::Float, "Inner 3-offset", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Flip Sides", "0", 0, 0, kSecond},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 60 "Magnet"
constexpr vn_KindParamRow kMagnet[] = {
    {vt::Bool, "Show Current Icon", "1", -32000, 32000, 0, 115},
    {vt::Float, "Magnet Force", "500.0", 0, 32000},
    {vt::Float, "Effect Range", "1000.0", 0, 32000},
    {vt::Bool, "Apply Falloff to Range", "1", -32000, 32000},
};

// 61 "Gravity"
constexpr vn_KindParamRow kGravity[] = {
    {vt::Bool, "Show Gravity Icon", "1", -32000, 32000, 0, 115},
    {vt::Float, "Gravity Strength", "10.0", -32000, 32000},
    {vt::Float, "Mass", "500.0", 0, 32000},
};

// 62 "Projectile"
constexpr vn_KindParamRow kProjectile[] = {
    {vt::Bool, "Show Projectile Icon", "1", -32000, 32000, 0, 115},
    {vt::Float, "Min Velocity", "0", 0.001, 32000, 0, 132},
    {vt::Float, "Velocity", "25", 0.001, 32000},
    {vt::Float, "Gravity", "3", 0.001, 60},
    {vt::Int, "Max Particles", "10", 1, 100000},
    {vt::Int, "Emit per Sec", "1", 1, 100000},
    {vt::Float, "Particle Time", "4", 0, 32000, 0, 116},
    {vt::Float, "Trail Time", "1", 0, 32000, 0, 116},
    {vt::Float, "Released Time", "1", 0, 32000},
    {vt::Float, "Kill Elevation", "0", -32000, 32000},
    {vt::Bool, "Kill at Elevation", "1", -32000, 32000},
    {vt::Bool, "Randomize Velocity", "0", -32000, 32000},
    {vt::Bool, "Z Order Sort Particles", "0", -32000, 32000},
    {vt::Bool, "Leave Trailing Particles", "0", -32000, 32000, 0, 116},
    {vt::Float, "Trail Distance", "1", 0.0001, 32000},
    {vt::Colour, "Point Color", "255,255,255", -32000, 32000},
    {vt::Ramp, "Grade Color", "10", -32000, 32000},
    {vt::Bool, "Gradient color over time", "0", -32000, 32000},
    {vt::Float, "Emit Loop Sec", "0.1", 0.0001, 32000},
    {vt::Curve, "Emit", "1", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Currents", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Gravity", "0", -32000, 32000},
    {vt::Bool, "Test for Collision", "0", -32000, 32000},
    {vt::Bool, "Release on Collision", "0", -32000, 32000, 0, 117},
    {vt::Float, "Physics Push", "0", -32000, 32000, 0, 116},
    {vt::Curve, "Size", "2", -32000, 32000},
    {vt::Bool, "Adjust size over time", "0", -32000, 32000},
    {vt::Curve, "Opacity", "9", -32000, 32000},
    {vt::Bool, "Adjust opacity over time", "0", -32000, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 63 "Mirror"
constexpr vn_KindParamRow kMirror[] = {
    {vt::Float, "Length", "3.0", -32000, 32000},
    {vt::Float, "Width", "3.0", -32000, 32000},
    {vt::Float, "Opacity", "35", 1, 100},
    {vt::Colour, "Color", "0,0,0", -32000, 32000},
};

// 64 "2D Text Blit"
// Files before version 131 hold "Width Scale" multiplied by "Height %" (the reader divides).
constexpr vn_KindParamRow k2DTextBlit[] = {
    {vt::Float, "Location X%", "0.5", -32000, 32000},
    {vt::Float, "Location Y%", "0.5", -32000, 32000},
    {vt::Float, "Width Scale", "1.0", 0.001, 32000},
    {vt::Float, "Height %", "0.05", 0.001, 32000},
    {vt::Angle, "Rotation", "0.0", -32000, 32000},
    {vt::Font, "Font", kFontDefault, -32000, 32000},
    {vt::Text44, "Value", "ABC", -32000, 32000},
    {vt::Int, "Resolution", "40", 8, 500},
    {vt::Choice, "Align:Top Left,Top Middle,Top Right,Middle Left,Middle Middle,Middle Right,Bottom Left,Bottom Middle,Bottom Right", "6", -32000, 32000},
    {vt::Bool, "Non-pickable with mouse?", "0", -32000, 32000},
    {vt::Bool, "Apply Extra Anti-Aliasing?", "0", -32000, 32000},
};
// clang-format on

const vn_KindTableEntry kObjectKinds[] = {
    {VN_OBJ_PLANE, "Plane", kPlane},
    {VN_OBJ_SPHERE, "Sphere", kSphere},
    {VN_OBJ_BOX, "Box", kBox},
    {VN_OBJ_CYLINDER, "Cylinder", kCylinder},
    {VN_OBJ_TORUS, "Torus", kTorus},
    {VN_OBJ_TEAPOT, "Teapot", kTeapot},
    {VN_OBJ_DISK, "Disk", kDisk},
    {VN_OBJ_MESH, "Mesh", kMesh, 0, VN_KT_CARRIES_QUATERNION},
    {VN_OBJ_PYRAMID, "Pyramid", kPyramid},
    {VN_OBJ_GENGON, "Gengon", kGengon},
    {VN_OBJ_CONE, "Cone", kCone},
    {VN_OBJ_LINE, "Line", kLine, 0, VN_KT_TAKES_TEMPLATE_OFFSET | VN_KT_CARRIES_QUATERNION},
    {VN_OBJ_GROUP, "Group", kGroup, 0, VN_KT_TAKES_TEMPLATE_OFFSET | VN_KT_CARRIES_QUATERNION},
    {VN_OBJ_PRISM, "Prism", kPrism},
    {VN_OBJ_DONUT, "Donut", kDonut},
    {VN_OBJ_STAR, "Star", kStar},
    {VN_OBJ_STICK, "Stick", kStick},
    {VN_OBJ_LOFT, "Loft", kLoft, 0,
     VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_TAKES_TEMPLATE_OFFSET | VN_KT_DELETION_SKIPS_CHILDREN |
         VN_KT_SHAPE_OWNER},
    {VN_OBJ_POLAR_ARRAY, "Polar Array", kPolarArray, 0,
     VN_KT_ARRAY | VN_KT_PLACEMENT | VN_KT_REFERENCE_HOLDER | VN_KT_TAKES_TEMPLATE_OFFSET},
    {VN_OBJ_RECT_ARRAY, "Rect Array", kRectArray, 0,
     VN_KT_ARRAY | VN_KT_PLACEMENT | VN_KT_REFERENCE_HOLDER | VN_KT_TAKES_TEMPLATE_OFFSET},
    {VN_OBJ_REFERENCE, "Reference", kReference, 0,
     VN_KT_REGISTERS_AS_USER | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_DELETION_SKIPS_CHILDREN},
    {VN_OBJ_FACE, "Face", kFace, 0, VN_KT_TAKES_TEMPLATE_OFFSET},
    {VN_OBJ_CIRCLE, "Circle", kCircle},
    {VN_OBJ_POLYGON, "Polygon", kPolygon},
    {VN_OBJ_ARC, "Arc", kArc},
    {VN_OBJ_POLYHEDRON, "Polyhedron", kPolyhedron},
    {VN_OBJ_GEOSPHERE, "Geosphere", kGeosphere},
    {VN_OBJ_LIGHT, "Light", kLight, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE |
         VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_CAMERA, "Camera", kCamera, 0,
     VN_KT_HELPER | VN_KT_NO_FRUSTUM_CULL | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_NULL_OBJECT, "Null Object", kNullObject, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_TEXT, "Text", kText},
    {VN_OBJ_POINT, "Point", kPoint, 0, VN_KT_NO_RAY_HIT},
    {VN_OBJ_RECTANGLE, "Rectangle", kRectangle},
    {VN_OBJ_GEAR, "Gear", kGear},
    {VN_OBJ_FRAME, "Frame", kFrame},
    {VN_OBJ_TUBE, "Tube", kTube},
    {VN_OBJ_SPRING, "Spring", kSpring},
    {VN_OBJ_SPINDLE, "Spindle", kSpindle},
    {VN_OBJ_CAPSULE, "Capsule", kCapsule},
    {VN_OBJ_PATH, "Path", kPath, 0,
     VN_KT_PLACEMENT | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_TAKES_TEMPLATE_OFFSET |
         VN_KT_DELETION_SKIPS_CHILDREN | VN_KT_SHAPE_OWNER},
    {VN_OBJ_PARTICLE_SYSTEM, "Particle System", kParticleSystem, 0,
     VN_KT_PARTICLES | VN_KT_EMITTER | VN_KT_NO_FRUSTUM_CULL | VN_KT_REGISTERS_AS_USER |
         VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_DELETION_SKIPS_CHILDREN},
    {VN_OBJ_3D_SOUND, "3D Sound", k3DSound, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_HELIX, "Helix", kHelix},
    {VN_OBJ_PLANE_PARTICLES, "Plane Particles", kPlaneParticles, 0,
     VN_KT_PARTICLES | VN_KT_EMITTER | VN_KT_NO_FRUSTUM_CULL | VN_KT_REGISTERS_AS_USER |
         VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_DELETION_SKIPS_CHILDREN},
    {VN_OBJ_CLUMP_ARRAY, "Clump Array", kClumpArray, 0,
     VN_KT_ARRAY | VN_KT_PLACEMENT | VN_KT_REFERENCE_HOLDER | VN_KT_TAKES_TEMPLATE_OFFSET},
    {VN_OBJ_ID, "ID", kID, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_DISTANCE, "Distance", kDistance, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_FLOCK, "Flock", kFlock, 0,
     VN_KT_PARTICLES | VN_KT_NO_FRUSTUM_CULL | VN_KT_POINT_LIKE | VN_KT_REGISTERS_AS_USER |
         VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_DELETION_SKIPS_CHILDREN},
    {VN_OBJ_ROUNDED_BOX, "Rounded Box", kRoundedBox},
    {VN_OBJ_EXTERNAL_REF, "External Ref", kExternalRef, 0, VN_KT_NO_VERTICES},
    {VN_OBJ_RANDOM_PLACEMENT, "Random Placement", kRandomPlacement, 0,
     VN_KT_PLACEMENT | VN_KT_TAKES_TEMPLATE_OFFSET | VN_KT_DELETION_SKIPS_CHILDREN | VN_KT_SHAPE_OWNER},
    {VN_OBJ_BOOLEAN, "Boolean", kBoolean, 0, VN_KT_REFERENCE_HOLDER | VN_KT_TAKES_TEMPLATE_OFFSET},
    {VN_OBJ_BONE, "Bone", kBone, 0,
     VN_KT_NO_FRUSTUM_CULL | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_NO_RAY_HIT |
         VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_SCREEN_BLIT, "Screen Blit", kScreenBlit, 0,
     VN_KT_SCREEN | VN_KT_NO_FRUSTUM_CULL | VN_KT_NO_RAY_HIT | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_CURRENT, "Current", kCurrent, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE |
         VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_JOINT, "Joint", kJoint, 0,
     VN_KT_NO_FRUSTUM_CULL | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE |
         VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_STAIRWAY, "Stairway", kStairway},
    {VN_OBJ_SPIRAL_STAIRCASE, "Spiral Staircase", kSpiralStaircase},
    {VN_OBJ_ARCHWAY, "Archway", kArchway},
    {VN_OBJ_ROUNDED_FRAME, "Rounded Frame", kRoundedFrame},
    {VN_OBJ_MAGNET, "Magnet", kMagnet, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE |
         VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_GRAVITY, "Gravity", kGravity, 0,
     VN_KT_HELPER | VN_KT_POINT_LIKE | VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE |
         VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES | VN_KT_NO_SCENE_BOUNDS},
    {VN_OBJ_PROJECTILE, "Projectile", kProjectile, 0,
     VN_KT_PARTICLES | VN_KT_EMITTER | VN_KT_NO_FRUSTUM_CULL | VN_KT_REGISTERS_AS_USER |
         VN_KT_NOT_PICKED_RUNNING | VN_KT_SHOWN_BY_FIRST_VALUE | VN_KT_NO_RAY_HIT | VN_KT_NO_VERTICES |
         VN_KT_NO_SCENE_BOUNDS | VN_KT_KEEPS_TEMPLATE_CHILDREN | VN_KT_DELETION_SKIPS_CHILDREN},
    {VN_OBJ_MIRROR, "Mirror", kMirror},
    {VN_OBJ_2D_TEXT_BLIT, "2D Text Blit", k2DTextBlit, 0,
     VN_KT_SCREEN | VN_KT_NO_FRUSTUM_CULL | VN_KT_NO_RAY_HIT | VN_KT_NO_SCENE_BOUNDS},
};
// The array takes its length from its rows, so this check is what ties the row count to
// VN_OBJECT_KIND_COUNT, the bound qk_KindHas tests before it indexes. A kind added to the
// enumeration without a row, or a row without a kind, stops the build here. Only the count is
// compared, not the order: qk_KindHas uses the kind number as the array index, so each row must
// stand at the position of its own kind. Group, for instance, must stay at index 12 and Path at
// 39. Two swapped rows would still compile, and each kind would then answer with the other's
// traits.
static_assert(std::size(kObjectKinds) == VN_OBJECT_KIND_COUNT);
} // namespace

// Hands out the whole kind table as a read-only view, in kind order, so entry 18 is Polar Array
// and entry 64, the last, is 2D Text Blit. Nothing is copied: the span points at the array in this
// file, which has static storage, so a caller may keep the view or pointers to its entries until
// the program ends. The array itself has internal linkage, so other source files can't name it and
// reach its rows through this function.
std::span<const vn_KindTableEntry> qk_ObjectKindTable()
{
    // The span is built straight from the array and takes its length from the array's type, so it
    // follows when a row is added and no separate count has to be kept in step.
    return kObjectKinds;
}

// Tells whether a kind carries every one of the given trait bits, not just one of them. Asked for
// VN_KT_ARRAY | VN_KT_PLACEMENT, kind 18 (Polar Array) gives true, while kind 39 (Path) gives
// false because it has the placement bit without the array bit. To learn whether a kind has either
// of two traits, call this once for each. A kind number outside the table gives false instead of
// failing, so a caller need not check the range first. With traits 0 the answer is true for each
// kind in the table, which makes that call a plain range test.
bool qk_KindHas(int kind, uint32_t traits)
{
    // The order of the tests matters: both range checks come before the index, and && stops at the
    // first that fails, so -1 or 65 never reaches the array. The masked bits are compared with
    // traits itself because a test against zero would already accept a single matching bit: Path
    // masked with VN_KT_ARRAY | VN_KT_PLACEMENT leaves only VN_KT_PLACEMENT, which is nonzero but
    // not equal to the request. The inner parentheses are needed, since == binds tighter than &
    // and would otherwise compare traits with itself first.
    return kind >= 0 && kind < VN_OBJECT_KIND_COUNT && (kObjectKinds[kind].traits & traits) == traits;
}
