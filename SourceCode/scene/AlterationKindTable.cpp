// AlterationKindTable.cpp - the kind flags and parameter definitions of the 61 alteration kinds.
//
// Reviewed data: one array per kind, rows in definition order (the order of the values in a
// MODIFIER record and for the alteration's handler); columns as in ObjectKindTable.cpp. Definition
// 0 of every kind but the separator is "Alteration on?". Kind flags: 2 the alteration changes the
// vertices or faces beyond moving them, 4 its record carries a centre point after the values
// (files of version 52 and later), 8 kept but read by nothing.
#include <iterator>

#include "foundation/Kinds.h"
#include "scene/KindTableWords.h"

namespace
{
// clang-format off
// 0 "Axis Swap"
constexpr vn_KindParamRow kAxisSwap[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Swap:X-Y,Y-Z,X-Z", "0", -32000, 32000},
};

// 1 "Bend"
constexpr vn_KindParamRow kBend[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Angle, "Amount", "45.0", -32000, 32000},
    {vt::Angle, "Angle", "0.0", -360, 360},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Float, "End Percent", "100.0", 0, 100},
    {vt::Float, "Start Percent", "0.0", 0, 100},
    {vt::Bool, "Center Point", "0", -32000, 32000},
    {vt::Curve, "Shape", "6", -32000, 32000},
};

// 2 "Color Gradient"
constexpr vn_KindParamRow kColorGradient[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Choice, "Color:Diffuse,Specular", "0", -32000, 32000},
    {vt::Choice, "Coord sys:Object,World", "0", -32000, 32000},
    {vt::Choice, "Effect:Replace,Add,Subtract,Multiply", "0", -32000, 32000},
};

// 3 "Color Random"
constexpr vn_KindParamRow kColorRandom[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int11, "Random Seed", "3", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Choice, "Color:Diffuse,Specular", "0", -32000, 32000},
    {vt::Choice, "Effect:Replace,Add,Subtract,Multiply", "0", -32000, 32000},
};

// 4 "Compute Normals"
constexpr vn_KindParamRow kComputeNormals[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Mode:Face,Center (axis),Average,Norm Vertex", "2", -32000, 32000},
    {vt::Angle, "Average Angle", "0.0", -32000, 32000},
};

// 5 "Delete Sub-Objects"
constexpr vn_KindParamRow kDeleteSubObjects[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Collapse Faces For Speed", "0", -32000, 32000},
};

// 6 "Extrude"
constexpr vn_KindParamRow kExtrude[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "X Amount", "0.0", -32000, 32000},
    {vt::Float, "Y Amount", "0.0", -32000, 32000},
    {vt::Float, "Z Amount", "1.0", -32000, 32000},
    {vt::Int11, "Segments", "1", 1, 1000},
    {vt::Bool, "Closed", "0", -32000, 32000},
    {vt::Bool, "Cap Top", "0", -32000, 32000},
    {vt::Bool, "Cap Bottom", "0", -32000, 32000},
    {vt::Bool, "Smooth Sides", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000},
    {vt::Bool, "Best Fit Caps", "1", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 7 "Flip Faces"
constexpr vn_KindParamRow kFlipFaces[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "1", -32000, 32000},
    {vt::Bool, "Flip Normals", "1", -32000, 32000},
};

// 8 "Mirror"
constexpr vn_KindParamRow kMirror[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z,XY,XZ,YZ", "3", -32000, 32000},
    {vt::Bool, "Make Copy of Mirrored?", "0", -32000, 32000},
    {vt::Choice, "Offset:None,Min Axis 1,Max Axis 1,Min Axis 2,Max Axis 2", "0", -32000, 32000},
};

// 9 "Force 2 Sided"
constexpr vn_KindParamRow kForce2Sided[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Keep normals valid", "1", -32000, 32000},
    {vt::Int, "Material Index", "1", 1, 8},
};

// 10 "Lathe"
constexpr vn_KindParamRow kLathe[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Angle, "Angle", "360.0", 0, 360},
    {vt::Float, "Radius/Scale", "0", -32000, 32000},
    {vt::Choice, "Offset Dir:X,Y,Z", "0", -32000, 32000, 0, 15},
    {vt::Choice, "Boundary:Default,Minimum,Maximum", "0", -32000, 32000, 0, 88},
    {vt::Float, "Offset", "0", -32000, 32000},
    {vt::Int11, "Sides", "10", 3, 1000},
    {vt::Bool, "Retain Orientation", "0", -32000, 32000},
    {vt::Bool, "Side 1", "1", 0, 0, kFirst},
    {vt::Bool, "Side 2", "1", 0, 0, kSecond},
    {vt::Bool, "Top", "1", 0, 0, kFirst},
    {vt::Bool, "Bottom", "1", 0, 0, kSecond},
    {vt::Bool, "Smooth Cap", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "0", 0, 0, kFirst},
    {vt::Bool, "Flip Sides", "0", 0, 0, kSecond},
    {vt::Bool, "Un-Smooth", "0", -32000, 32000},
    {vt::Bool, "Separate Material Indexes", "0", 0, 0},
};

// 11 "Material Push"
constexpr vn_KindParamRow kMaterialPush[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int, "Matrl Idx", "0", 0, 32000},
    {vt::Choice, "Stage:1,2,3,4,5,6,7,8", "0", -32000, 32000},
    {vt::Float, "Max Amount", "10.0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z,Normal", "3", -32000, 32000},
};

// 12 "Select Sub-Objects"
constexpr vn_KindParamRow kSelectSubObjects[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Select:All,Face,Vertex,Edge,Quad,Surface", "0", -32000, 32000},
    {vt::Bool, "Selection Locked?", "0", -32000, 32000, 0, 26},
    {vt::Bool, "Use Shape Selection?", "0", -32000, 32000, 0, 51},
    {vt::Curve, "Shape", "-3", -32000, 32000, 0, 51},
    {vt::Label, " ", "", -32000, 32000},
};

// 13 "Noise"
constexpr vn_KindParamRow kNoise[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int11, "Random Seed", "3", 1, 1000},
    {vt::Float, "Max X Amount", "0.0", -32000, 32000},
    {vt::Float, "Max Y Amount", "0.0", -32000, 32000},
    {vt::Float, "Max Z Amount", "1.0", -32000, 32000},
    {vt::Float, "X Scale", "1.0", -32000, 32000},
    {vt::Float, "Y Scale", "1.0", -32000, 32000},
    {vt::Float, "Z Scale", "1.0", -32000, 32000},
    {vt::Bool, "Random", "0", -32000, 32000},
};

// 14 "Wave"
constexpr vn_KindParamRow kWave[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Amplitude", "3", -32000, 32000},
    {vt::Float, "Wave", "3", -32000, 32000},
    {vt::Float, "Phase", "0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "0", -32000, 32000},
    {vt::Choice, "Apply:X,Y,Z", "2", -32000, 32000},
    {vt::Curve, "Shape", "0", -32000, 32000},
};

// 15 "Simplify"
constexpr vn_KindParamRow kSimplify[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Percent", "50", 0, 100, 0, 136},
    {vt::Float, "Tolerance", "0.0001", 0, 32000},
    {vt::Int, "Min Count", "50", 1, 32000},
    {vt::Choice, "Compact:Face,Vertex", "0", -32000, 32000},
};

// 16 "Skew"
constexpr vn_KindParamRow kSkew[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Amount 1", "4.0", -32000, 32000},
    {vt::Float, "Amount 2", "0.0", -32000, 32000},
    {vt::Curve, "Shape", "0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Float, "", "100.0", 0, 100},
    {vt::Float, "", "0.0", 0, 100},
};

// 17 "Slice"
constexpr vn_KindParamRow kSlice[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Angle, "Cut X Angle", "0", -32000, 32000},
    {vt::Angle, "Cut Y Angle", "0", -32000, 32000},
    {vt::Angle, "Cut Z Angle", "0", -32000, 32000},
    {vt::Float, "Cut Location", "0.0", -32000, 32000},
    {vt::Choice, "Delete:None,Greater Than,Less Than", "1", -32000, 32000},
    {vt::Bool, "Cap Cut?", "1", -32000, 32000},
    {vt::Bool, "2 Sided Cap?", "0", -32000, 32000},
    {vt::Bool, "Flip Cap Sides?", "0", -32000, 32000},
};

// 18 "Smooth Normals"
constexpr vn_KindParamRow kSmoothNormals[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 19 "Inflate"
// Files before version 75 hold "Percent" on an older scale (the reader multiplies it by 0.0125).
constexpr vn_KindParamRow kInflate[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Mode:Inflate,Crush,Rounder", "0", -32000, 32000},
    {vt::Float, "Percent", "0.6", -32000, 32000},
};

// 20 "Stretch"
constexpr vn_KindParamRow kStretch[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Stretch factor", "2.0", -32000, 32000},
    {vt::Float, "Squash factor", "0.5", -32000, 32000},
    {vt::Float, "Exponent", "1.0", -32000, 32000},
    {vt::Choice, "Stretch:No taper,Linear,Parabolic", "0", -32000, 32000},
    {vt::Choice, "Squash:No taper,Linear,Parabolic", "2", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z,Custom", "2", -32000, 32000},
    {vt::Float, "Latitude", "3.0", -360, 360},
    {vt::Float, "Longitude", "3.0", -360, 360},
    {vt::Curve, "Shape", "0", -32000, 32000},
    {vt::Float, "Upper Percent", "100.0", 0, 100},
    {vt::Float, "Lower Percent", "0.0", 0, 100},
};

// 21 "Taper"
constexpr vn_KindParamRow kTaper[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Amount", "0.5", -30, 30},
    {vt::Curve, "Shape", "0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Choice, "Effect:X,Y,Z,XY,XZ,YZ", "3", -32000, 32000},
    {vt::Bool, "Flip", "0", -32000, 32000},
    {vt::Float, "~", "100.0", 0, 100},
    {vt::Float, "~", "0.0", 0, 100},
};

// 22 "Tessellate"
constexpr vn_KindParamRow kTessellate[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int11, "Iterations", "1", 1, 8},
    {vt::Choice, "Centers:Edge,Face", "0", -32000, 32000},
    {vt::Bool, "Smooth", "1", -32000, 32000},
};

// 23 "Twist"
constexpr vn_KindParamRow kTwist[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Angle, "Amount", "90.0", -3600, 3600},
    {vt::Curve, "Shape", "0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Float, "~", "100.0", 0, 100},
    {vt::Float, "~", "0.0", 0, 100},
    {vt::Choice, "~", "0", -32000, 32000},
    {vt::Float, "~", "0.0", -32000, 32000},
};

// 24 "Vertex Colors"
constexpr vn_KindParamRow kVertexColors[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Colour, "Color", "-1,-1,-1", -32000, 32000},
    {vt::Choice, "Type:Diffuse,Specular", "0", -32000, 32000},
    {vt::Choice, "Effect:Replace,Add,Subtract,Multiply", "0", -32000, 32000},
};

// 25 "Weld Vertices (smooth)"
constexpr vn_KindParamRow kWeldVerticesSmooth[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Tolerance", "0.001", 0, 32000},
    {vt::Bool, "Isolate Before Welding?", "1", -32000, 32000},
    {vt::Bool, "Weld Normals Only?", "0", -32000, 32000},
};

// 26 "Move"
constexpr vn_KindParamRow kMove[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Offset X", "0.0", -32000, 32000},
    {vt::Float, "Offset Y", "0.0", -32000, 32000},
    {vt::Float, "Offset Z", "0.0", -32000, 32000},
    {vt::Bool, "Make Copy of Sub-Objects?", "0", -32000, 32000},
    {vt::Bool, "World Offset?", "0", -32000, 32000},
};

// 27 "Scale"
// Files before version 53 hold no field for definition 5; it is false.
constexpr vn_KindParamRow kScale[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Scale X", "1.0", -32000, 32000},
    {vt::Float, "Scale Y", "1.0", -32000, 32000},
    {vt::Float, "Scale Z", "1.0", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Selected Center,Object Bound Center", "4", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000, 0, 53},
    {vt::Bool, "Make Copy of Sub-Objects?", "0", -32000, 32000},
};

// 28 "Rotate"
// Files before version 53 hold no field for definition 5; it is false.
constexpr vn_KindParamRow kRotate[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Angle, "Angle X", "0", -32000, 32000},
    {vt::Angle, "Angle Y", "0", -32000, 32000},
    {vt::Angle, "Angle Z", "0", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Selected Center,Object Bound Center", "0", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000, 0, 53},
    {vt::Bool, "Make Copy of Sub-Objects?", "0", -32000, 32000},
};

// 29 "Clean Mesh"
constexpr vn_KindParamRow kCleanMesh[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Tolerance", "0.01", -32000, 32000},
};

// 30 "Remove Isolated Vertices"
constexpr vn_KindParamRow kRemoveIsolatedVertices[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 31 "Divide Line"
constexpr vn_KindParamRow kDivideLine[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Type:Divide,Measure", "1", -32000, 32000},
    {vt::Float, "Distance", "3", 0.001, 32000},
    {vt::Bool, "Spline", "0", -32000, 32000},
};

// 32 "Surface"
// Files before version 72 hold no field for "Mode"; it is 0.
constexpr vn_KindParamRow kSurface[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Closed", "0", -32000, 32000},
    {vt::Bool, "2 Sided", "1", -32000, 32000},
    {vt::Bool, "Flip Sides", "0", -32000, 32000, 0, 72},
    {vt::Choice, "Mode:Center,Best Fit", "1", -32000, 32000, 0, 72},
};

// 33 "Delete Faces by Size"
constexpr vn_KindParamRow kDeleteFacesBySize[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Low area limit", "0", 0, 32000},
    {vt::Float, "High area limit", "0.01", 0, 32000},
    {vt::Float, "Percent", "2", 0, 100, 0, 136},
    {vt::Choice, "Mode:In Range,Out Range,Below Percent,Above Percent", "2", -32000, 32000},
    {vt::Bool, "Remove extra vertices", "1", -32000, 32000},
};

// 34 "Join Selected Vertices"
constexpr vn_KindParamRow kJoinSelectedVertices[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Keep Vertices (un-smooth)?", "0", -32000, 32000},
};

// 35 "Ripple"
constexpr vn_KindParamRow kRipple[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Amplitude", "2", -32000, 32000},
    {vt::Float, "Wave", "1", -32000, 32000},
    {vt::Float, "Phase", "0", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
};

// 36 "Remove Shared Vertices (un-smooth)"
constexpr vn_KindParamRow kRemoveSharedVerticesUnSmooth[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Un-Smooth Normals", "1", -32000, 32000},
};

// 37 "Flip Edges"
constexpr vn_KindParamRow kFlipEdges[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
};

// 38 "Extrude Sub-Objects"
constexpr vn_KindParamRow kExtrudeSubObjects[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Amount", "2.0", -32000, 32000},
    {vt::Int, "Segments", "1", 1, 1000},
    {vt::Choice, "Direction:Normal,Center,Face", "0", -32000, 32000},
    {vt::Bool, "Average Direction", "0", -32000, 32000},
    {vt::Bool, "Flip Edge Faces", "0", -32000, 32000},
    {vt::Bool, "Flip Top Faces", "0", -32000, 32000, 0, 74},
    {vt::Bool, "2 Sided", "0", -32000, 32000},
    {vt::Bool, "Delete Top Faces", "0", -32000, 32000},
    {vt::Bool, "Delete Edge Faces", "0", -32000, 32000},
};

// 39 "===Separator==="
constexpr vn_KindParamRow kSeparator[] = {
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 40 "Z Bias"
constexpr vn_KindParamRow kZBias[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int, "Z Bias", "1", 0, 16},
};

// 41 "Multi-Material Index"
constexpr vn_KindParamRow kMultiMaterialIndex[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int, "Material Index", "2", 1, 1024},
    {vt::Bool, "Do not un-share vertices?", "0", -32000, 32000},
};

// 42 "Apply UV Wraps"
constexpr vn_KindParamRow kApplyUVWraps[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Wrap Idx:<all>,1,2,3,4,5,6,7,8", "0", -32000, 32000},
};

// 43 "Image Push"
constexpr vn_KindParamRow kImagePush[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Max Amount", "10.0", -32000, 32000},
    {vt::Choice, "Wrap:Planar,Spherical", "0", -32000, 32000},
    {vt::Choice, "Wrap Dir:X,Y,Z", "2", -32000, 32000},
    {vt::Choice, "Push Dir:X,Y,Z,Normal", "3", -32000, 32000},
    {vt::Image, "Image", "", -32000, 32000},
    {vt::Float, "Image U Tile", "1.0", -32000, 32000},
    {vt::Float, "Image V Tile", "1.0", -32000, 32000},
    {vt::Bool, "Flip U", "0", -32000, 32000, 0, 98},
    {vt::Bool, "Flip V", "0", -32000, 32000, 0, 98},
    {vt::Float, "Offset U", "0.0", -32000, 32000},
    {vt::Float, "Offset V", "0.0", -32000, 32000},
    {vt::Bool, "Invert Direction", "0", -32000, 32000},
    {vt::Bool, "Invert Color Offset", "0", -32000, 32000},
};

// 44 "Make Planar"
constexpr vn_KindParamRow kMakePlanar[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Plane:X,Y,Z", "2", -32000, 32000},
    {vt::Float, "Offset", "0.0", -32000, 32000},
};

// 45 "Expand"
constexpr vn_KindParamRow kExpand[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Radius", "0.5", 0, 32000},
    {vt::Curve, "Radius", "4", -32000, 32000},
    {vt::Int, "Segments", "6", 3, 256},
    {vt::Bool, "Cap Base", "0", -32000, 32000},
    {vt::Bool, "Cap Tip", "0", -32000, 32000},
};

// 46 "Brancher"
constexpr vn_KindParamRow kBrancher[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Sort:No Sorting,Front to Back,Back to Front", "0", -32000, 32000, 0, 50},
    {vt::Object, "Branch", "", -32000, 32000},
    {vt::Int, "Branches pts", "10", 1, 1000},
    {vt::Int, "Branches per pt", "1", 1, 1000},
    {vt::Float, "Branch Vari", "0.0", 0, 100, 0, 100},
    {vt::Curve, "Gap", "2", -32000, 32000, 0, 100},
    {vt::Float, "Branch Angle", "45.0", 0, 180, 0, 100},
    {vt::Float, "Angle Vari", "0.0", 0, 180, 0, 100},
    {vt::Curve, "Angles", "1", -32000, 32000, 0, 100},
    {vt::Float, "Beginning Angle", "45.0", -360, 360, 0, 100},
    {vt::Float, "Between Branches", "45.0", -360, 360, 0, 100},
    {vt::Float, "Rotation Offset", "100.0", -360, 360, 0, 100},
    {vt::Float, "Rotation Vari", "0.0", 0, 360, 0, 100},
    {vt::Bool, "Align", "0", 0, 0, kFirst, 100},
    {vt::Bool, "Randomize", "0", 0, 0, kSecond, 100},
    {vt::Int, "Random Seed", "0", 0, 1000, 0, 100},
    {vt::Curve, "Sizes", "5", -32000, 32000, 0, 100},
    {vt::Bool, "Apply Previous Settings", "1", -32000, 32000, 0, 100},
    {vt::Bool, "Hide Parent", "0", -32000, 32000, 0, 100},
};

// 47 "Slice And Dice"
constexpr vn_KindParamRow kSliceAndDice[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Int, "X Slices", "5.0", 1, 1000},
    {vt::Int, "Y Slices", "5.0", 1, 1000},
    {vt::Int, "Z Slices", "1.0", 1, 1000},
};

// 48 "Shadow"
constexpr vn_KindParamRow kShadow[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Type:Volume Stencil,Planar Flatten,Texture Project,Material Override", "2", -32000, 32000},
    {vt::Light, "Light", "", -32000, 32000},
    {vt::Object, "Override", "", -32000, 32000},
    {vt::Colour, "Color", "0,0,0", -32000, 32000},
    {vt::Float, "Cast Distance", "0", -32000, 32000},
    {vt::Float, "Opacity", "35", 1, 100},
    {vt::Angle, "Rotate X", "0", -32000, 32000},
    {vt::Angle, "Rotate Y", "0", -32000, 32000},
    {vt::Angle, "Rotate Z", "0", -32000, 32000},
    {vt::Int, "Texture Width", "128", 8, 512},
    {vt::Int, "Texture Height", "128", 8, 512},
    {vt::Int, "Blur Width", "3", 1, 512},
    {vt::Int, "Blur Height", "3", 1, 512},
};

// 49 "Opacity"
constexpr vn_KindParamRow kOpacity[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Opacity", "50", 0, 100},
};

// 50 "Smooth"
constexpr vn_KindParamRow kSmooth[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Move Threshold", "1.0", -32000, 32000},
    {vt::Choice, "Mode:Standard,Modified", "1", -32000, 32000},
    {vt::Int11, "Iterations", "1", 1, 4},
};

// 51 "Conform"
constexpr vn_KindParamRow kConform[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Object, "Match To", "", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Float, "Offset", "0.0", -32000, 32000},
    {vt::Bool, "Swap direction check order", "1", -32000, 32000},
};

// 52 "Light Map"
constexpr vn_KindParamRow kLightMap[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Update as Changed?", "0", -32000, 32000},
    {vt::Bool, "Disable Dynamic Lights?", "1", -32000, 32000},
    {vt::Colour, "Ambient", "64,64,64", -32000, 32000},
    {vt::Float, "Textile Size", "0.2", 0.001, 32000},
    {vt::Int, "Max map width", "56", 1, 8192},
    {vt::Int, "Max map height", "56", 1, 8192},
    {vt::Int, "Blur U Amount", "3", 0, 512},
    {vt::Int, "Blur V Amount", "3", 0, 512},
    {vt::Bool, "Use a Single Light Map?", "0", -32000, 32000},
    {vt::Bool, "Use 32 bit images?", "0", -32000, 32000, 0, 84},
    {vt::Bool, "Un-share vertices?", "0", -32000, 32000},
    {vt::Choice, "Alpha:None,High Values,Low Values", "0", -32000, 32000},
    {vt::Int, ".lmp Quality", "50", 1, 100},
    {vt::Label, " ", "", -32000, 32000},
    {vt::Label, " ", "", -32000, 32000},
};

// 53 "Add Bone"
constexpr vn_KindParamRow kAddBone[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Object, "Bone", "", -32000, 32000},
    {vt::Choice, "Center:This Bone,Parent Bone,Center", "2", -32000, 32000},
    {vt::Float, "Center Offset", "0", -32000, 32000},
    {vt::Curve, "Weight", "9", -32000, 32000},
    {vt::Float, "Weight Dist", "25", 0, 32000},
    {vt::Int, "~Weight Bias", "1", 0, 1000},
    {vt::Button, "Clear Loaded Weights", "", -32000, 32000},
};

// 54 "Reverse Vertex Order"
constexpr vn_KindParamRow kReverseVertexOrder[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
};

// 55 "Volume Select Sub-Objects"
// Files before version 108 hold definitions 4 to 9 in hundredths (the reader multiplies by 100).
constexpr vn_KindParamRow kVolumeSelectSubObjects[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "Select:All,Face,Vertex,Edge,Quad,Surface", "0", -32000, 32000},
    {vt::Bool, "Select Crossing Volume?", "0", -32000, 32000},
    {vt::Bool, "Select Outside Volume?", "0", -32000, 32000},
    {vt::Float, "Minimum X %", "0", 0, 100},
    {vt::Float, "Maximim X %", "100", 0, 100},
    {vt::Float, "Minimum Y %", "0", 0, 100},
    {vt::Float, "Maximim Y %", "100", 0, 100},
    {vt::Float, "Minimum Z %", "0", 0, 100},
    {vt::Float, "Maximim Z %", "100", 0, 100},
    {vt::Bool, "Ignore Previous Selection?", "0", -32000, 32000},
};

// 56 "Select Faces By Material Index"
constexpr vn_KindParamRow kSelectFacesByMaterialIndex[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Choice, "~", "1", -32000, 32000},
    {vt::Int, "Material Index", "1", 1, 1024},
};

// 57 "Set Vertex Weight"
constexpr vn_KindParamRow kSetVertexWeight[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Float, "Weight", "0.5", 0.0001, 1},
};

// 58 "Shadow Vertex"
constexpr vn_KindParamRow kShadowVertex[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Light, "Light", "", -32000, 32000},
    {vt::Choice, "Color:Diffuse,Specular", "0", -32000, 32000},
    {vt::Choice, "Shadow by:All Objects,This Object Only,All But This", "0", -32000, 32000},
    {vt::Float, "Color Percent", "50", 0, 100},
};

// 59 "Add Blend Weight"
constexpr vn_KindParamRow kAddBlendWeight[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Curve, "Weight", "9", -32000, 32000},
    {vt::Float, "Weight Dist", "5", 0, 32000},
    {vt::Int, "Blend Index", "1", 1, 3},
    {vt::Bool, "Effect Children", "0", -32000, 32000},
};

// 60 "Delete Inside Faces"
constexpr vn_KindParamRow kDeleteInsideFaces[] = {
    {vt::Bool, "Alteration on?", "1", -32000, 32000},
    {vt::Bool, "Inside any scene object", "1", -32000, 32000},
};
// clang-format on

const vn_KindTableEntry kAlterationKinds[] = {
    {VN_ALT_AXIS_SWAP, "Axis Swap", kAxisSwap, 8},
    {VN_ALT_BEND, "Bend", kBend, 12},
    {VN_ALT_COLOR_GRADIENT, "Color Gradient", kColorGradient, 0},
    {VN_ALT_COLOR_RANDOM, "Color Random", kColorRandom, 0},
    {VN_ALT_COMPUTE_NORMALS, "Compute Normals", kComputeNormals, 4},
    {VN_ALT_DELETE_SUB_OBJECTS, "Delete Sub-Objects", kDeleteSubObjects, 2},
    {VN_ALT_EXTRUDE, "Extrude", kExtrude, 2, VN_AT_OBSOLETE_MATRIX},
    {VN_ALT_FLIP_FACES, "Flip Faces", kFlipFaces, 8},
    {VN_ALT_MIRROR, "Mirror", kMirror, 12},
    {VN_ALT_FORCE_2_SIDED, "Force 2 Sided", kForce2Sided, 2},
    {VN_ALT_LATHE, "Lathe", kLathe, 6, VN_AT_OBSOLETE_MATRIX},
    {VN_ALT_MATERIAL_PUSH, "Material Push", kMaterialPush, 8},
    {VN_ALT_SELECT_SUB_OBJECTS, "Select Sub-Objects", kSelectSubObjects, 0, VN_AT_SELECTION},
    {VN_ALT_NOISE, "Noise", kNoise, 12},
    {VN_ALT_WAVE, "Wave", kWave, 12},
    {VN_ALT_SIMPLIFY, "Simplify", kSimplify, 2},
    {VN_ALT_SKEW, "Skew", kSkew, 12},
    {VN_ALT_SLICE, "Slice", kSlice, 6},
    {VN_ALT_SMOOTH_NORMALS, "Smooth Normals", kSmoothNormals, 8},
    {VN_ALT_INFLATE, "Inflate", kInflate, 12},
    {VN_ALT_STRETCH, "Stretch", kStretch, 12},
    {VN_ALT_TAPER, "Taper", kTaper, 12},
    {VN_ALT_TESSELLATE, "Tessellate", kTessellate, 6},
    {VN_ALT_TWIST, "Twist", kTwist, 12},
    {VN_ALT_VERTEX_COLORS, "Vertex Colors", kVertexColors, 0},
    {VN_ALT_WELD_VERTICES_SMOOTH, "Weld Vertices (smooth)", kWeldVerticesSmooth, 2},
    {VN_ALT_MOVE, "Move", kMove, 8},
    {VN_ALT_SCALE, "Scale", kScale, 12},
    {VN_ALT_ROTATE, "Rotate", kRotate, 12},
    {VN_ALT_CLEAN_MESH, "Clean Mesh", kCleanMesh, 2},
    {VN_ALT_REMOVE_ISOLATED_VERTICES, "Remove Isolated Vertices", kRemoveIsolatedVertices, 2},
    {VN_ALT_DIVIDE_LINE, "Divide Line", kDivideLine, 2},
    {VN_ALT_SURFACE, "Surface", kSurface, 2, VN_AT_OBSOLETE_MATRIX},
    {VN_ALT_DELETE_FACES_BY_SIZE, "Delete Faces by Size", kDeleteFacesBySize, 2},
    {VN_ALT_JOIN_SELECTED_VERTICES, "Join Selected Vertices", kJoinSelectedVertices, 2},
    {VN_ALT_RIPPLE, "Ripple", kRipple, 12},
    {VN_ALT_REMOVE_SHARED_VERTICES_UN_SMOOTH, "Remove Shared Vertices (un-smooth)",
     kRemoveSharedVerticesUnSmooth, 2},
    {VN_ALT_FLIP_EDGES, "Flip Edges", kFlipEdges, 0},
    {VN_ALT_EXTRUDE_SUB_OBJECTS, "Extrude Sub-Objects", kExtrudeSubObjects, 6},
    {VN_ALT_SEPARATOR, "===Separator===", kSeparator, 0},
    {VN_ALT_Z_BIAS, "Z Bias", kZBias, 0},
    {VN_ALT_MULTI_MATERIAL_INDEX, "Multi-Material Index", kMultiMaterialIndex, 0},
    {VN_ALT_APPLY_UV_WRAPS, "Apply UV Wraps", kApplyUVWraps, 0},
    {VN_ALT_IMAGE_PUSH, "Image Push", kImagePush, 8},
    {VN_ALT_MAKE_PLANAR, "Make Planar", kMakePlanar, 8},
    {VN_ALT_EXPAND, "Expand", kExpand, 2},
    {VN_ALT_BRANCHER, "Brancher", kBrancher, 0},
    {VN_ALT_SLICE_AND_DICE, "Slice And Dice", kSliceAndDice, 0},
    {VN_ALT_SHADOW, "Shadow", kShadow, 0},
    {VN_ALT_OPACITY, "Opacity", kOpacity, 0},
    {VN_ALT_SMOOTH, "Smooth", kSmooth, 2},
    {VN_ALT_CONFORM, "Conform", kConform, 8},
    {VN_ALT_LIGHT_MAP, "Light Map", kLightMap, 0},
    {VN_ALT_ADD_BONE, "Add Bone", kAddBone, 0},
    {VN_ALT_REVERSE_VERTEX_ORDER, "Reverse Vertex Order", kReverseVertexOrder, 8},
    {VN_ALT_VOLUME_SELECT_SUB_OBJECTS, "Volume Select Sub-Objects", kVolumeSelectSubObjects, 0,
     VN_AT_SELECTION},
    {VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX, "Select Faces By Material Index", kSelectFacesByMaterialIndex, 0,
     VN_AT_SELECTION},
    {VN_ALT_SET_VERTEX_WEIGHT, "Set Vertex Weight", kSetVertexWeight, 0},
    {VN_ALT_SHADOW_VERTEX, "Shadow Vertex", kShadowVertex, 0},
    {VN_ALT_ADD_BLEND_WEIGHT, "Add Blend Weight", kAddBlendWeight, 4},
    {VN_ALT_DELETE_INSIDE_FACES, "Delete Inside Faces", kDeleteInsideFaces, 0},
};
// The build stops here when a row is added to or dropped from the table without the kind count
// changing too, so the two are edited together. With the 61 rows above, the count has to be 61.
// Only the number of rows is compared: two rows in each other's place would still pass, though a
// lookup by index would then return the wrong kind's data. A new row therefore goes at the
// position equal to its kind number, the number written above its parameter array.
static_assert(std::size(kAlterationKinds) == VN_ALTERATION_KIND_COUNT);
} // namespace

// Gives other code a read-only view of the whole table, which has internal linkage and can't be
// named outside this file. A span holds only a pointer and a length, so no rows are copied, and
// the view stays usable while the program runs because the array has static storage. Rows come in
// kind order, so element 12 is "Select Sub-Objects" and element 39 is the separator. Indexing a
// span isn't range checked, so a caller with a kind number read from elsewhere has to compare it
// with size() first.
std::span<const vn_KindTableEntry> qk_AlterationKindTable()
{
    // The array converts to the span by itself, and the length comes from the array's type. No
    // count is written here that would have to be kept in step when a row is added.
    return kAlterationKinds;
}

// Tells whether a kind carries all the trait bits asked for, not just one of them. A number
// outside the table gives false, so callers may pass an unchecked kind. With traits 0 the answer
// is true for every kind in the table, which makes it a plain range test. For example, kind 12
// with VN_AT_SELECTION is true, since its row names that trait, and kind 61 is false whatever is
// asked. The traits are a separate word from the kind flags 2, 4 and 8, so those flags can't be
// tested through this function.
bool qk_AlterationKindHas(int kind, uint32_t traits)
{
    // The order of the tests matters: && stops at the first false one, so -1 or 61 never reaches
    // the array access. The kind is used directly as the index and the row's own kind value isn't
    // compared, which is why the rows must stay in kind order. Comparing the masked value with
    // traits, rather than with zero, is what demands every bit: a row holding 1 and asked for 3
    // gives 1 & 3 = 1, which isn't 3, so the result is false. The inner parentheses are needed
    // because == binds tighter than &.
    return kind >= 0 && kind < VN_ALTERATION_KIND_COUNT && (kAlterationKinds[kind].traits & traits) == traits;
}
