// BehaviourKindTable.cpp - the kind flags and parameter definitions of the 71 behaviour kinds.
//
// Reviewed data: one array per kind, rows in definition order (the order of the values in an
// ANIMATION record and for the behaviour's handler); columns as in ObjectKindTable.cpp, without
// pairing marks. Definition 0 is "Animation on?" except for "Animation Cull" ("Cull on") and the
// separator. Kind flags: 1 the behaviour transforms its object and is copied onto generated
// copies, 2 definition 1 is the "Activate" choice whose value 2 is "Collision", 4 kept but read by
// nothing.
#include <iterator>

#include "foundation/Kinds.h"
#include "scene/KindTableWords.h"

// The 74 keyboard choices that the key settings of the control and trigger kinds share; choice 0
// is "A", choice 73 "<Disable>". A macro so that each name is one literal.
#define VN_KEY_CHOICES                                                                                       \
    "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,1,2,3,4,5,6,7,8,9,0,"                               \
    "F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,Up,Down,Left,Right,Backspace,Tab,Insert,Home,"                   \
    "Page Up,Delete,End,Page Down,Spacebar,Escape,-,=,[,],Return,Left Control,Right Control,;,',"            \
    "Right Shift,Left Shift,<Disable>"

namespace
{
// Holds the constant descriptions of the behaviour kinds and gives the rest of the program a
// read-only view of them and a trait test. Each parameter array is tied to its kind's identifier,
// display name, flags and traits by one row of kBehaviourKinds, and that row's position serves as
// the kind number in lookups. Order therefore matters twice: parameters within their array, and
// kinds within the table. Defaults are written as text, and for a choice the text is a zero-based
// position in its list: "48" in a key setting counts past 26 letters, 10 digits and 12 function
// keys to "Up".
constexpr uint16_t kPlaySoundFrom = 55;

// clang-format off
// 0 "Move"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kMove[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "1", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Move Amount X", "5", -32000, 32000},
    {vt::Float, "Move Amount Y", "0", -32000, 32000},
    {vt::Float, "Move Amount Z", "0", -32000, 32000},
    {vt::Choice, "Coord sys:World(Legacy),Object(Legacy),World,Native,Object", "2", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Object Bound Center", "0", -32000, 32000},
    {vt::Curve, "Position\nvs. Time", "2", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000, 0, 45},
    {vt::Bool, "Move to Absolute Location", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000, 0, 36},
    {vt::Int, "Repeats", "1", 0, 32000},
    {vt::Int, "Blend Index", "1", 1, 3},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 1 "Scale"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kScale[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "1", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Scale Amount X", "2.5", -32000, 32000},
    {vt::Float, "Scale Amount Y", "2.5", -32000, 32000},
    {vt::Float, "Scale Amount Z", "2.5", -32000, 32000},
    {vt::Choice, "Coord sys:World(Legacy),Object(Legacy),World,Native,Object", "2", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Object Bound Center", "3", -32000, 32000},
    {vt::Curve, "Scale\nvs. Time", "2", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000, 0, 45},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000, 0, 36},
    {vt::Int, "Blend Index", "0", 0, 3},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 2 "Rotate"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
// Files before version 65 hold curve 10 on a 0..1 scale (the reader maps it to -0.5..0).
constexpr vn_KindParamRow kRotate[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Rotate Amount X", "0", -32000, 32000},
    {vt::Float, "Rotate Amount Y", "0", -32000, 32000},
    {vt::Float, "Rotate Amount Z", "360", -32000, 32000},
    {vt::Choice, "Coord sys:World(Legacy),Object(Legacy),World,Native,Object", "2", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Object Bound Center", "0", -32000, 32000},
    {vt::Curve, "Rotate\nvs. Time", "7", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000, 0, 45},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000, 0, 36},
    {vt::Int, "Blend Index", "0", 0, 3},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 3 "Align to Viewport"
constexpr vn_KindParamRow kAlignToViewport[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Bool, "Normalize Object", "1", -32000, 32000},
    {vt::Angle, "Rotate X", "0", -32000, 32000},
    {vt::Angle, "Rotate Y", "0", -32000, 32000},
    {vt::Angle, "Rotate Z", "0", -32000, 32000},
    {vt::Float, "Offset X", "0", -32000, 32000, 0, 63},
    {vt::Float, "Offset Y", "0", -32000, 32000, 0, 63},
    {vt::Float, "Offset Z", "0", -32000, 32000, 0, 63},
    {vt::Bool, "Lock X", "0", -32000, 32000},
    {vt::Bool, "Lock Y", "0", -32000, 32000},
    {vt::Bool, "Lock Z", "0", -32000, 32000},
};

// 4 "User Spin-able"
constexpr vn_KindParamRow kUserSpinAble[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center", "0", -32000, 32000},
    {vt::Bool, "Reset on Mouse Up", "1", -32000, 32000},
    {vt::Bool, "Restrict Spin", "0", -32000, 32000},
    {vt::Bool, "Restrict Tip", "0", -32000, 32000},
};

// 5 "User Movable"
constexpr vn_KindParamRow kUserMovable[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Limit Axis:X,Y,Z,XY,YZ,XZ,Screen", "3", -32000, 32000},
    {vt::Bool, "Stop on Collision", "1", -32000, 32000},
    {vt::Bool, "Reset on Mouse Up", "0", -32000, 32000},
    {vt::Sound, "Hit Snd", "", -32000, 32000},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 6 "Object Property Var"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kObjectPropertyVar[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "2", -32000, 32000},
    {vt::Index, "Property", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "3", 0, 32000},
    {vt::Float, "Change Amount", "3", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000, 0, 46},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 7 "Object Alteration Var"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kObjectAlterationVar[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "2", -32000, 32000},
    {vt::Alteration, "Alteration", "0", -32000, 32000},
    {vt::Index, "Alt Var", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "3", 0, 32000},
    {vt::Float, "Change Amount", "3", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000, 0, 46},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 8 "Object Alteration On-Off"
constexpr vn_KindParamRow kObjectAlterationOnOff[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick On/M-Up Off,Pick Off/M-Up On,Pick Tog/M-Up Reset,Trigger On/UnTrig Off,Trigger Off/UnTrig On", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 42},
    {vt::Choice, "Action:Alteration Off,Alteration On,On/Off Toggle", "0", -32000, 32000},
    {vt::Object, "Object", "", -32000, 32000},
    {vt::Choice, "Alteration", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 9 "Follow Path"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kFollowPath[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at Path End,Reverse at Path End,Reset at Path End", "0", -32000, 32000},
    {vt::Bool, "Offset to Path Location", "1", -32000, 32000},
    {vt::Bool, "Align Object with Path", "0", -32000, 32000, 0, 25},
    {vt::Bool, "Smooth Alignment", "0", -32000, 32000, 0, 25},
    {vt::Bool, "", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Start Offset Dist", "0", 0, 32000},
    {vt::Path, "Path", "", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Curve, "Roll", "3", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 10 "Play Sound"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
// kPlaySoundFrom marks the values stored from version 55 on; which of them older files hold is
// not known (the reader reads none of 5 to 12 from them).
constexpr vn_KindParamRow kPlaySound[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Stop Untrig", "3", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Choice, "Action:Play Once,Play Looped,Once-Stop/M-Up,Looped-Stop/M-Up", "0", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, kPlaySoundFrom},
    {vt::Sound, "Sound", "", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Int, "Sound Volume", "1000", 1, 1000, 0, kPlaySoundFrom},
    {vt::Bool, "Play Sound at 3D Location", "0", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Bool, "Play Even if Already Playing", "0", -32000, 32000, 0, 59},
    {vt::Choice, "Location:Object Center,User Location,User + Min Dist", "0", -32000, 32000, 0, kPlaySoundFrom},
    {vt::Int, "Outer Cone Vol", "1000", 1, 1000, 0, kPlaySoundFrom},
    {vt::Float, "Min Distance", "1.0", 0.001, 32000, 0, kPlaySoundFrom},
    {vt::Float, "Max Distance", "100.0", 0.001, 32000, 0, kPlaySoundFrom},
    {vt::Angle, "Inside Cone", "360.0", 0, 360, 0, kPlaySoundFrom},
    {vt::Angle, "Outside Cone", "360.0", 0, 360, 0, kPlaySoundFrom},
    {vt::Float, "Repeat Delay Sec", "0", 0, 32000, 0, 120},
    {vt::Float, "Act Dist Min", "0", 0, 32000, 0, kPlaySoundFrom},
    {vt::Int, "Repeats", "0", 0, 32000, 0, kPlaySoundFrom},
};

// 11 "Move to Viewport"
constexpr vn_KindParamRow kMoveToViewport[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Float, "X Offset", "0", -32000, 32000},
    {vt::Float, "Y Offset", "0", -32000, 32000},
    {vt::Float, "Z Offset", "0", -32000, 32000},
    {vt::Angle, "X Angle", "0", -32000, 32000},
    {vt::Angle, "Y Angle", "0", -32000, 32000},
    {vt::Angle, "Z Angle", "0", -32000, 32000},
    {vt::Bool, "Align to Viewport Rotation", "1", -32000, 32000},
    {vt::Bool, "Match Shift Key Rotation", "0", -32000, 32000},
    {vt::Bool, "Zero Viewport X", "0", -32000, 32000},
    {vt::Bool, "Zero Viewport Y", "0", -32000, 32000},
    {vt::Bool, "Zero Viewport Z", "1", -32000, 32000},
};

// 12 "Trigger Animation"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kTriggerAnimation[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/UnTrig Re-Pick", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Bool, "Send Un-Trigger", "0", -32000, 32000, 0, 126},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 13 "WV Wrap Move"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kWVWrapMove[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "1", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Change Amount U", "1", -32000, 32000},
    {vt::Float, "Change Amount V", "0", -32000, 32000},
    {vt::Float, "Change Amount W", "0", -32000, 32000},
    {vt::Choice, "Coord sys:World,Object", "0", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center", "0", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Int, "UV Coord Index", "1", 1, 8},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 14 "WV Wrap Scale"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kWVWrapScale[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "1", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Change Amount U", "2", -32000, 32000},
    {vt::Float, "Change Amount V", "2", -32000, 32000},
    {vt::Float, "Change Amount W", "2", -32000, 32000},
    {vt::Choice, "Coord sys:World,Object", "0", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center", "0", -32000, 32000},
    {vt::Curve, "Percent", "2", -32000, 32000},
    {vt::Int, "UV Coord Index", "1", 1, 8},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 15 "WV Wrap Rotate"
// Files before version 39 hold two more amounts after definition 4 (the reader folds them in);
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
// Files before version 65 hold curve 10 on a 0..1 scale (the reader maps it to -0.5..0).
constexpr vn_KindParamRow kWVWrapRotate[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 36},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Float, "Change Amount U", "360", -32000, 32000},
    {vt::Float, "Change Amount V", "0", -32000, 32000},
    {vt::Float, "Change Amount W", "0", -32000, 32000},
    {vt::Choice, "Coord sys:World,Object", "0", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center", "0", -32000, 32000},
    {vt::Curve, "Percent", "7", -32000, 32000},
    {vt::Int, "UV Coord Index", "1", 1, 8},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 16 "Animation Cull"
constexpr vn_KindParamRow kAnimationCull[] = {
    {vt::Bool, "Cull on", "1", -32000, 32000},
    {vt::Float, "Distance to cull", "1000", 0, 32000},
};

// 17 "Object Show-Hide - On-Off"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kObjectShowHideOnOff[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick On/M-Up Off,Pick Off/M-Up On,Pick Tog/M-Up Reset,Trigger On/UnTrig Off,Trigger Off/UnTrig On", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 42},
    {vt::Choice, "Action:Object Hide/Off,Object Show/On,Toggle", "0", -32000, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
    {vt::Bool, "Children?", "0", -32000, 32000},
};

// 18 "Object Animation On-Off"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kObjectAnimationOnOff[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick On/M-Up Off,Pick Off/M-Up On,Pick Tog/M-Up Reset,Trigger On/UnTrig Off,Trigger Off/UnTrig On", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 42},
    {vt::Choice, "Action:Animation Off,Animation On,On/Off Toggle", "0", -32000, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Animation", "", -32000, 32000},
    {vt::Choice, "Other:Nothing,Animation Off,Animation On,On/Off Toggle", "0", -32000, 32000, 0, 112},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 19 "View Camera Match"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kViewCameraMatch[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Trigger/Off UnTrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 34},
    {vt::Float, "Animate Time Sec", "1", 0, 32000},
    {vt::Camera, "Camera", "", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000, 0, 34},
};

// 20 "View Follow Path"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kViewFollowPath[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 35},
    {vt::Choice, "Action:Continuous loop,Stop at Path End,Reverse at Path End,Reset at Path End", "3", -32000, 32000},
    {vt::Bool, "Smooth Alignment", "0", -32000, 32000},
    {vt::Bool, "Offset to Path", "0", -32000, 32000},
    {vt::Bool, "Reverse Direction", "0", -32000, 32000, 0, 35},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Start Offset Dist", "0", 0, 32000},
    {vt::Path, "Path", "", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Curve, "Roll", "3", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000, 0, 35},
};

// 21 "View Move"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kViewMove[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Trigger/Off UnTrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 42},
    {vt::Float, "Animate Time Sec", "2", 0, 32000},
    {vt::Float, "Change Amount X", "5", -32000, 32000},
    {vt::Float, "Change Amount Y", "5", -32000, 32000},
    {vt::Float, "Change Amount Z", "0", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 22 "View Rotate"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kViewRotate[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Trigger/Off UnTrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000, 0, 42},
    {vt::Float, "Animate Time Sec", "2", 0, 32000},
    {vt::Float, "Change Amount X", "0", -32000, 32000},
    {vt::Float, "Change Amount Y", "0", -32000, 32000},
    {vt::Float, "Change Amount Z", "180", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 23 "Water Ripples"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kWaterRipples[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Max Depth", "1.0", -32000, 32000},
    {vt::Float, "Viscosity", "25", 0.5, 250},
    {vt::Float, "Scale Tex", "0.03333", -32000, 32000},
    {vt::Float, "Drops Per Sec", "2", -32000, 32000},
    {vt::Int, "Res Width", "64", 1, 300},
    {vt::Int, "Res Height", "64", 1, 300},
    {vt::Angle, "~", "0", -32000, 32000},
    {vt::Bool, "Texture Tweak", "0", -32000, 32000},
    {vt::Bool, "User Pick Drops", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 24 "UV Wobble"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kUVWobble[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Min Adjust Sec", "1", 0.001, 32000},
    {vt::Float, "Max Adjust Sec", "2", 0.001, 32000},
    {vt::Float, "Max U Amount", "0.1", -32000, 32000},
    {vt::Float, "Max V Amount", "0.1", -32000, 32000},
    {vt::Float, "Max W Amount", "0.1", -32000, 32000},
    {vt::Int, "UV Coord Index", "1", 1, 8},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 25 "Material Stage Image"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kMaterialStageImage[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Reset UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Choice, "Stage Idx:1,2,3,4,5,6,7,8", "0", -32000, 32000},
    {vt::Image, "Image", "", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 26 "Explode"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kExplode[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Angle, "Total Spread", "45.0", 0, 180},
    {vt::Float, "Velocity", "8", 0.001, 32000},
    {vt::Float, "Gravity", "3", 0.001, 60},
    {vt::Float, "Animate Time Sec", "8", 0.001, 32000},
    {vt::Float, "Elevation Stop", "0", -32000, 32000},
    {vt::Float, "Spin Speed", "30", 0, 32000},
    {vt::Int, "Random seed", "3", 1, 1000},
    {vt::Choice, "Direction:Random,Spread,Outward", "1", -32000, 32000},
    {vt::Choice, "At Elev:Do Nothing,Stop Face,Delete Face", "1", -32000, 32000},
    {vt::Bool, "Random Velocity", "1", -32000, 32000},
    {vt::Bool, "Reset At End Time", "0", -32000, 32000, 0, 43},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 27 "Reset Object Animation"
constexpr vn_KindParamRow kResetObjectAnimation[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "1", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Animation", "", -32000, 32000},
    {vt::Bool, "Only Reset Repeats?", "0", -32000, 32000},
    {vt::Bool, "Reset Children?", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 28 "Range Trigger"
constexpr vn_KindParamRow kRangeTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "1", -32000, 32000},
    {vt::Float, "Min Delay Time", "0", 0, 32000},
    {vt::Float, "Max Delay Time", "3", 0, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Bool, "Send Un-Trigger", "0", -32000, 32000, 0, 128},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 29 "Noise"
constexpr vn_KindParamRow kNoise[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Adjust seconds", "2", 0, 32000},
    {vt::Int11, "Random Seed", "3", 1, 1000},
    {vt::Float, "Max X Amount", "1.0", -32000, 32000},
    {vt::Float, "Max Y Amount", "1.0", -32000, 32000},
    {vt::Float, "Max Z Amount", "1.0", -32000, 32000},
    {vt::Bool, "Do Normals", "0", -32000, 32000},
    {vt::Bool, "Randomize Times", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 30 "Material Opacity Adjust"
// Files before version 41 numbered the "Activate" choices otherwise (the reader maps them).
constexpr vn_KindParamRow kMaterialOpacityAdjust[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "1", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Curve, "Opacity", "2", -32000, 32000},
    {vt::Choice, "Effect:Replace,Add,Subtract", "0", -32000, 32000, 0, 138},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 31 "Opacity Adjust Object"
constexpr vn_KindParamRow kOpacityAdjustObject[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "1", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Curve, "Opacity", "2", -32000, 32000},
    {vt::Choice, "Effect:Replace,Add,Subtract", "0", -32000, 32000, 0, 138},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 32 "Object Color Change"
constexpr vn_KindParamRow kObjectColorChange[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Choice, "Change:Diffuse,Specular", "0", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 33 "Adjust Sound Volume"
constexpr vn_KindParamRow kAdjustSoundVolume[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "1", -32000, 32000},
    {vt::Sound, "Sound", "", -32000, 32000},
    {vt::Curve, "Volume", "2", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Bool, "Stop Sound at End", "1", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 34 "Light Color Change"
constexpr vn_KindParamRow kLightColorChange[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "2", -32000, 32000},
    {vt::Light, "Light", "", -32000, 32000},
    {vt::Choice, "Change:Diffuse,Specular,Ambient", "0", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Bool, "Randomize Time?", "0", -32000, 32000, 0, 92},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 35 "Ambient Color Change"
constexpr vn_KindParamRow kAmbientColorChange[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 36 "Spin to Viewport"
constexpr vn_KindParamRow kSpinToViewport[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Direction:X,Y,Z", "2", -32000, 32000},
    {vt::Angle, "Base Angle", "0.0", 0, 360},
    {vt::Bool, "Invert Angle?", "0", -32000, 32000},
};

// 37 "Key Transform"
constexpr vn_KindParamRow kKeyTransform[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
    {vt::Bool, "Ignore Group Time?", "0", -32000, 32000},
};

// 38 "Animation Group"
constexpr vn_KindParamRow kAnimationGroup[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Float, "Start Time", "0", 0, 32000},
    {vt::Float, "End Time", "2", 0, 32000},
    {vt::Curve, "Shape", "2", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 39 "===Separator==="
constexpr vn_KindParamRow kSeparator[] = {
    {vt::Label, "No Settings", "", -32000, 32000},
};

// 40 "Material Power Change"
constexpr vn_KindParamRow kMaterialPowerChange[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Curve, "Power", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 41 "Material Color Change"
constexpr vn_KindParamRow kMaterialColorChange[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "0", -32000, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Choice, "Change:Diffuse,Specular,Ambient,Emissive", "0", -32000, 32000},
    {vt::Ramp, "Colors", "10", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 42 "Rigid Body"
constexpr vn_KindParamRow kRigidBody[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Stop at ends,Reset at ends", "0", -32000, 32000, 0, 85},
    {vt::Float, "Animate Time Sec", "0", 0, 32000, 0, 85},
    {vt::Float, "Density/Mass", "50", 0.001, 32000},
    {vt::Float, "Air Friction/Sec", "0", 0, 32000, 0, 120},
    {vt::Float, "Min Velocity", "0", 0, 32000, 0, 120},
    {vt::Choice, "Grav Cen:Object Base,Object Center,Grid Center,Object Bound Center", "3", -32000, 32000},
    {vt::Bool, "Ignore World Gravity", "0", -32000, 32000, 0, 93},
    {vt::Bool, "Ignore Scene Currents", "0", -32000, 32000},
    {vt::Bool, "~", "0", -32000, 32000},
    {vt::Bool, "Ignore Scene Gravity", "0", -32000, 32000},
    {vt::Bool, "Limit Maximum Movement", "0", -32000, 32000},
    {vt::Bool, "Stop at Min Velocity", "0", -32000, 32000},
    {vt::Bool, "Use Mass", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 43 "View Follow Object"
constexpr vn_KindParamRow kViewFollowObject[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "~", "0", -32000, 32000},
    {vt::Float, "Dist above target", "2", -32000, 32000},
    {vt::Float, "Dist above view", "5", -32000, 32000},
    {vt::Float, "Distance from", "5", -32000, 32000},
    {vt::Angle, "Angle of camera", "0", -360, 360},
    {vt::Int, "Dampening amount", "25", 1, 500, 0, 97},
    {vt::Choice, "Move:Camera and Target,Camera Only,Target Only", "0", -32000, 32000, 0, 121},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 44 "4 Wheel Car Controls"
constexpr vn_KindParamRow k4WheelCarControls[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Joint, "FR Joint", "", -32000, 32000},
    {vt::Joint, "FL Joint", "", -32000, 32000},
    {vt::Joint, "RR Joint", "", -32000, 32000},
    {vt::Joint, "RL Joint", "", -32000, 32000},
    {vt::Float, "Max Forward Vel", "100", 0, 32000},
    {vt::Float, "Max Reverse Vel", "50", 0, 32000},
    {vt::Float, "Max Engine Torque", "300", 0, 32000},
    {vt::Float, "Braking Torque", "100", 0, 32000, 0, 104},
    {vt::Float, "Flip Over Torque", "600", 0, 32000},
    {vt::Float, "Turbo Multiplier", "1.5", 1, 32000},
    {vt::Float, "Accel Time Sec", "3", 0, 32000},
    {vt::Curve, "Accel", "2", -32000, 32000},
    {vt::Angle, "Max Turn", "40", 0, 360},
    {vt::Float, "Turn Speed", "12", 0.0001, 32000},
    {vt::Float, "Suspension Softness", "10", 0, 32000},
    {vt::Choice, "Drive:Rear Wheels,Front Wheels,All Wheels", "2", -32000, 32000},
    {vt::Bool, "Four wheel steering", "0", -32000, 32000, 0, 95},
    {vt::Bool, "Automatic braking", "0", -32000, 32000, 0, 95},
    {vt::Bool, "Park brake on at start", "0", -32000, 32000},
    {vt::Bool, "Automatic Upright", "0", -32000, 32000},
    {vt::Choice, "Forward:" VN_KEY_CHOICES, "48", -32000, 32000},
    {vt::Choice, "Backup:" VN_KEY_CHOICES, "49", -32000, 32000},
    {vt::Choice, "Left turn:" VN_KEY_CHOICES, "50", -32000, 32000},
    {vt::Choice, "Right turn:" VN_KEY_CHOICES, "51", -32000, 32000},
    {vt::Choice, "Turbo:" VN_KEY_CHOICES, "53", -32000, 32000, 0, 95},
    {vt::Choice, "Brake:" VN_KEY_CHOICES, "60", -32000, 32000},
    {vt::Choice, "Park brk:" VN_KEY_CHOICES, "1", -32000, 32000},
    {vt::Choice, "Flip Over:" VN_KEY_CHOICES, "52", -32000, 32000},
};

// 45 "Velocity Trigger"
constexpr vn_KindParamRow kVelocityTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Do When:Above Velocity,Below Velocity", "0", -32000, 32000, 0, 119},
    {vt::Float, "Velocity", "10", 0, 32000},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Bool, "Send Un-Trigger", "0", -32000, 32000, 0, 128},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 46 "Drive Joint Motor"
constexpr vn_KindParamRow kDriveJointMotor[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Trigger/Off UnTrig", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Desired velocity", "5.0", -32000, 32000},
    {vt::Float, "Max torque", "500.0", 0, 32000},
    {vt::Float, "Bouncyness", "0.1", 0, 1},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 47 "Collision Trigger"
constexpr vn_KindParamRow kCollisionTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Min Velocity", "10", 0, 32000},
    {vt::Object, "Hit By", "", -32000, 32000, 0, 96},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Bool, "Send Un-Trigger", "0", -32000, 32000, 0, 128},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 48 "Object Animation Var"
constexpr vn_KindParamRow kObjectAnimationVar[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "2", -32000, 32000},
    {vt::Behaviour, "Animation", "0", -32000, 32000},
    {vt::Index, "Ani Var", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "3", 0, 32000},
    {vt::Float, "Change Amount", "3", -32000, 32000},
    {vt::Curve, "Speed", "2", -32000, 32000},
    {vt::Bool, "Add to Last Animation", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "1", 0, 32000},
};

// 49 "Material Movie Control"
constexpr vn_KindParamRow kMaterialMovieControl[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Choice, "Action:Stop,Play Once,Play Looped,Pause,Rewind,Restart", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 50 "Material Movie Distance"
constexpr vn_KindParamRow kMaterialMovieDistance[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Material34, "Material", "", -32000, 32000},
    {vt::Float, "Start Dist", "10", 0, 32000},
    {vt::Bool, "Pause when frustum culled?", "1", -32000, 32000},
    {vt::Bool, "Play Looped?", "1", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 51 "First Person View Control"
constexpr vn_KindParamRow kFirstPersonViewControl[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Walk Speed", "50", 0.001, 32000},
    {vt::Float, "Run Speed", "150", 0.001, 32000, 0, 125},
    {vt::Float, "Turn Speed", "50", 0.001, 32000, 0, 124},
    {vt::Float, "Dist to Ground", "8", 0, 32000},
    {vt::Float, "Dist to Walls", "3", 0, 32000},
    {vt::Float, "Min Fall Dist", "3", 0, 32000, 0, 120},
    {vt::Float, "Fall Dist Sec", "0", 0, 32000, 0, 120},
    {vt::Bool, "Collision Testing?", "1", -32000, 32000},
    {vt::Choice, "Mouse controls:<Disable>,Walk About,Shooter", "1", -32000, 32000},
    {vt::Choice, "Walk Forward:" VN_KEY_CHOICES, "48", -32000, 32000},
    {vt::Choice, "Walk Backup:" VN_KEY_CHOICES, "49", -32000, 32000},
    {vt::Choice, "Run Forward:" VN_KEY_CHOICES, "56", -32000, 32000},
    {vt::Choice, "Run Backup:" VN_KEY_CHOICES, "59", -32000, 32000},
    {vt::Choice, "Turn Left:" VN_KEY_CHOICES, "50", -32000, 32000},
    {vt::Choice, "Turn Right:" VN_KEY_CHOICES, "51", -32000, 32000},
    {vt::Choice, "Slide Left:" VN_KEY_CHOICES, "0", -32000, 32000},
    {vt::Choice, "Slide Right:" VN_KEY_CHOICES, "3", -32000, 32000},
    {vt::Choice, "Run:" VN_KEY_CHOICES, "60", -32000, 32000},
    {vt::Choice, "Camera Look:" VN_KEY_CHOICES, "72", -32000, 32000},
    {vt::Choice, "Look Return:" VN_KEY_CHOICES, "55", -32000, 32000, 0, 110},
    {vt::Bool, "Automatic Look Return?", "1", -32000, 32000},
    {vt::Bool, "Swap Up/Down Look?", "0", -32000, 32000},
};

// 52 "Examine View Control"
constexpr vn_KindParamRow kExamineViewControl[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Mouse controls:<Disable>,Examine", "1", -32000, 32000},
    {vt::Bool, "Allow Mouse Spinning?", "1", -32000, 32000},
    {vt::Bool, "Allow Mouse Tipping?", "1", -32000, 32000},
    {vt::Bool, "Allow Mouse Panning?", "1", -32000, 32000},
    {vt::Bool, "Allow Mouse Zooming?", "1", -32000, 32000},
    {vt::Bool, "Swap Zooming Directions?", "0", -32000, 32000, 0, 127},
    {vt::Choice, "Spin/Tip:Left Button,Right Button,Middle Button,Left and Right", "0", -32000, 32000, 0, 127},
    {vt::Choice, "Panning:Left Button,Right Button,Middle Button,Left and Right", "2", -32000, 32000, 0, 127},
    {vt::Choice, "Zooming:Left Button,Right Button,Middle Button,Left and Right", "1", -32000, 32000},
    {vt::Choice, "Tip Back:" VN_KEY_CHOICES, "48", -32000, 32000},
    {vt::Choice, "Tip Forward:" VN_KEY_CHOICES, "49", -32000, 32000},
    {vt::Choice, "Turn Left:" VN_KEY_CHOICES, "50", -32000, 32000},
    {vt::Choice, "Turn Right:" VN_KEY_CHOICES, "51", -32000, 32000},
    {vt::Choice, "Pan Back:" VN_KEY_CHOICES, "23", -32000, 32000},
    {vt::Choice, "Pan Forward:" VN_KEY_CHOICES, "22", -32000, 32000},
    {vt::Choice, "Pan Left:" VN_KEY_CHOICES, "0", -32000, 32000},
    {vt::Choice, "Pan Right:" VN_KEY_CHOICES, "3", -32000, 32000},
    {vt::Choice, "Zoom In:" VN_KEY_CHOICES, "16", -32000, 32000},
    {vt::Choice, "Zoom Out:" VN_KEY_CHOICES, "25", -32000, 32000},
    {vt::Choice, "Move Fast:" VN_KEY_CHOICES, "60", -32000, 32000},
    {vt::Float, "Max Zoom In", "0", 0, 32000},
    {vt::Float, "Max Zoom Out", "0", 0, 32000},
    {vt::Float, "Max Pan", "0", 0, 32000},
    {vt::Float, "Max Tip", "0", 0, 32000},
    {vt::Float, "Max Spin", "0", 0, 32000},
};

// 53 "Keyboard Trigger"
constexpr vn_KindParamRow kKeyboardTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Key:" VN_KEY_CHOICES, "19", -32000, 32000},
    {vt::Choice, "Trigger On:Key Down,Key Up,Key Up and Down,<none>", "0", -32000, 32000},
    {vt::Choice, "Untrigger On:<none>,Key Down,Key Up,Key Up and Down", "0", -32000, 32000, 0, 126},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 54 "Set Object Color"
constexpr vn_KindParamRow kSetObjectColor[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at ends,Reset at ends", "1", -32000, 32000, 0, 130},
    {vt::Float, "Animate Time Sec", "0", 0, 32000, 0, 130},
    {vt::Choice, "Change:Diffuse,Specular", "0", -32000, 32000},
    {vt::Colour, "Color", "-1,-1,-1", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 55 "Sound On-Off-Toggle"
constexpr vn_KindParamRow kSoundOnOffToggle[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "1", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Sound Off,Sound On,On/Off Toggle", "2", -32000, 32000},
    {vt::Sound, "Sound", "", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 56 "Edit Box Text Entry"
constexpr vn_KindParamRow kEditBoxTextEntry[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,User Pick", "2", -32000, 32000},
    {vt::Text, "Value", "String Value", -32000, 32000},
    {vt::Font, "Font", kFontDefault, -32000, 32000},
    {vt::Int, "Resolution", "40", 8, 500, 0, 138},
    {vt::Colour, "Text", "10,10,10", -32000, 32000},
    {vt::Colour, "Background", "200,200,200", -32000, 32000},
    {vt::Colour, "Cursor", "10,10,10", -32000, 32000},
    {vt::Bool, "Fill Background?", "1", -32000, 32000},
    {vt::Float, "Cursor Blink Time", "0.5", 0, 32000},
    {vt::Int, "Cursor Size", "4", 0, 50},
    {vt::Int, "Max String Len", "25", 1, 256},
    {vt::Bool, "Apply Extra Anti-Aliasing?", "0", -32000, 32000},
};

// 57 "Inventory Object"
constexpr vn_KindParamRow kInventoryObject[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Size", "1", 0.001, 32000},
    {vt::Bool, "Automatically Hide Object?", "1", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 58 "Set as Cursor"
constexpr vn_KindParamRow kSetAsCursor[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Restore Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Size", "1", 0.001, 32000},
    {vt::Float, "X Offset %", "0", -100, 100},
    {vt::Float, "Y Offset %", "0", -100, 100},
    {vt::Angle, "X Angle", "0", -32000, 32000},
    {vt::Angle, "Y Angle", "0", -32000, 32000},
    {vt::Angle, "Z Angle", "0", -32000, 32000},
    {vt::Bool, "Spin while moving?", "1", -32000, 32000},
    {vt::Bool, "Add to Inventory?", "1", -32000, 32000},
    {vt::Bool, "Default Cursor?", "1", -32000, 32000},
    {vt::Bool, "Reset Animations?", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 59 "Inventory Mode"
constexpr vn_KindParamRow kInventoryMode[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Key:" VN_KEY_CHOICES, "8", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 60 "Physics Key Push"
constexpr vn_KindParamRow kPhysicsKeyPush[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "X Force Per Sec", "0", -32000, 32000},
    {vt::Float, "Y Force Per Sec", "0", -32000, 32000},
    {vt::Float, "Z Force Per Sec", "0", -32000, 32000},
    {vt::Float, "X Twist Per Sec", "0", -32000, 32000},
    {vt::Float, "Y Twist Per Sec", "0", -32000, 32000},
    {vt::Float, "Z Twist Per Sec", "0", -32000, 32000},
    {vt::Choice, "Coord sys:World,Object", "0", -32000, 32000},
    {vt::Choice, "Key:" VN_KEY_CHOICES, "5", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Float, "Shape Time", "0", 0, 32000},
    {vt::Curve, "Shape", "2", -32000, 32000},
};

// 61 "Object Key Move"
constexpr vn_KindParamRow kObjectKeyMove[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "X Dist Per Sec", "0", -32000, 32000},
    {vt::Float, "Y Dist Per Sec", "0", -32000, 32000},
    {vt::Float, "Z Dist Per Sec", "0", -32000, 32000},
    {vt::Float, "X Turn Per Sec", "0", -32000, 32000},
    {vt::Float, "Y Turn Per Sec", "0", -32000, 32000},
    {vt::Float, "Z Turn Per Sec", "0", -32000, 32000},
    {vt::Choice, "Coord sys:World(Legacy),Object(Legacy),World,Native,Object", "2", -32000, 32000},
    {vt::Choice, "Axis:Object Base,Object Center,Grid Center,Object Bound Center", "0", -32000, 32000},
    {vt::Choice, "Key:" VN_KEY_CHOICES, "15", -32000, 32000},
    {vt::Bool, "Test For Wall Collision?", "0", -32000, 32000},
    {vt::Float, "Collision Sphere", "1", -32000, 32000},
    {vt::Bool, "Test For Ground Collision?", "0", -32000, 32000},
    {vt::Float, "Dist Above Ground", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Float, "Min X Dist", "0", -32000, 32000},
    {vt::Float, "Max X Dist", "0", -32000, 32000},
    {vt::Float, "Min Y Dist", "0", -32000, 32000},
    {vt::Float, "Max Y Dist", "0", -32000, 32000},
    {vt::Float, "Min Z Dist", "0", -32000, 32000},
    {vt::Float, "Max Z Dist", "0", -32000, 32000},
    {vt::Float, "Min X Turn", "0", -32000, 32000},
    {vt::Float, "Max X Turn", "0", -32000, 32000},
    {vt::Float, "Min Y Turn", "0", -32000, 32000},
    {vt::Float, "Max Y Turn", "0", -32000, 32000},
    {vt::Float, "Min Z Turn", "0", -32000, 32000},
    {vt::Float, "Max Z Turn", "0", -32000, 32000},
    {vt::Float, "Shape Time", "0", 0, 32000},
    {vt::Curve, "Shape", "2", -32000, 32000},
    {vt::Bool, "Trigger Collisions", "0", -32000, 32000},
};

// 62 "Mouse Button Trigger"
constexpr vn_KindParamRow kMouseButtonTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Button:Left,Middle,Right,4th", "0", -32000, 32000},
    {vt::Choice, "Trigger On:Button Down,Button Up,Button Up & Down", "0", -32000, 32000},
    {vt::Choice, "Untrigger On:<none>,Button Down,Button Up,Button Up & Down", "0", -32000, 32000, 0, 126},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Choice, "Mouse over:Nothing,This Nearest,This Anyplace", "0", -32000, 32000, 0, 132},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 63 "Mouse Over Trigger"
constexpr vn_KindParamRow kMouseOverTrigger[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Trigger On:Mouse Over,Mouse Off,Mouse Over & Off", "0", -32000, 32000},
    {vt::Choice, "Untrigger On:<none>,Mouse Over,Mouse Off,Mouse Over & Off", "0", -32000, 32000, 0, 126},
    {vt::Object40, "Object", "", -32000, 32000},
    {vt::Behaviour, "Trigger", "", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
    {vt::Bool, "Respect blocking?", "0", -32000, 32000},
};

// 64 "Airplane Controler"
constexpr vn_KindParamRow kAirplaneControler[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Float, "Max Forward Vel", "100", 0, 32000},
    {vt::Float, "Max Reverse Vel", "50", 0, 32000},
    {vt::Float, "Roll Torque", "100", 0, 32000},
    {vt::Float, "Forward Force", "100", 0, 32000},
    {vt::Float, "Lift Force", "600", 0, 32000},
    {vt::Curve, "Lift", "2", -32000, 32000},
    {vt::Float, "Turbo Multiplier", "1.5", 1, 32000},
    {vt::Float, "Accel Time Sec", "3", 0, 32000},
    {vt::Curve, "Accel", "2", -32000, 32000},
    {vt::Choice, "Forward:" VN_KEY_CHOICES, "48", -32000, 32000},
    {vt::Choice, "Backup:" VN_KEY_CHOICES, "49", -32000, 32000},
    {vt::Choice, "Left turn:" VN_KEY_CHOICES, "50", -32000, 32000},
    {vt::Choice, "Right turn:" VN_KEY_CHOICES, "51", -32000, 32000},
    {vt::Choice, "Afterburn:" VN_KEY_CHOICES, "53", -32000, 32000},
    {vt::Choice, "Brake:" VN_KEY_CHOICES, "60", -32000, 32000},
};

// 65 "Lens Flare"
constexpr vn_KindParamRow kLensFlare[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Object40, "Center", "", -32000, 32000},
    {vt::Curve, "Opacity", "10", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 66 "Exit Scene"
constexpr vn_KindParamRow kExitScene[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 67 "Restart Scene"
constexpr vn_KindParamRow kRestartScene[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 68 "Set Windows Cursor"
constexpr vn_KindParamRow kSetWindowsCursor[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Trigger/Reset Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Cursor:Arrow,Hand,Wait,Cross,Text", "0", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};

// 69 "Adjust Sound Frequency"
constexpr vn_KindParamRow kAdjustSoundFrequency[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick,Pick/Rev M-Up,Pick/Reset M-Up,Pick/Stop M-Up,Pick/Rev Re-Pick,Trigger/Rev UnTrig,Trigger/Reset UnTrig,Trigger/Stop Untrig", "3", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Choice, "Action:Continuous loop,Stop at ends,Reverse at End,Reset at ends", "1", -32000, 32000},
    {vt::Sound, "Sound", "", -32000, 32000},
    {vt::Curve, "Frequency", "0", -32000, 32000},
    {vt::Float, "Animate Time Sec", "10", 0, 32000},
    {vt::Bool, "~", "1", -32000, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
    {vt::Int, "Repeats", "0", 0, 32000},
};

// 70 "Make Object Non-Pickable"
constexpr vn_KindParamRow kMakeObjectNonPickable[] = {
    {vt::Bool, "Animation on?", "1", -32000, 32000},
    {vt::Choice, "Activate:Immediate,Triggered,Collision,User Pick", "0", -32000, 32000},
    {vt::Float, "Start Delay Sec", "0", 0, 32000},
    {vt::Float, "Act Dist Min", "0", 0, 32000},
};
// clang-format on

const vn_KindTableEntry kBehaviourKinds[] = {
    {VN_BEH_MOVE, "Move", kMove, 3, VN_BT_SETS_MOVED | VN_BT_RUNS_WHEN_OFF},
    {VN_BEH_SCALE, "Scale", kScale, 3, VN_BT_SETS_MOVED | VN_BT_SCALES | VN_BT_RUNS_WHEN_OFF},
    {VN_BEH_ROTATE, "Rotate", kRotate, 3, VN_BT_SETS_MOVED | VN_BT_ROTATES | VN_BT_RUNS_WHEN_OFF},
    {VN_BEH_ALIGN_TO_VIEWPORT, "Align to Viewport", kAlignToViewport, 1},
    {VN_BEH_USER_SPIN_ABLE, "User Spin-able", kUserSpinAble, 1, VN_BT_KEEPS_TRANSFORM | VN_BT_SETS_MOVED},
    {VN_BEH_USER_MOVABLE, "User Movable", kUserMovable, 0, VN_BT_KEEPS_TRANSFORM | VN_BT_SETS_MOVED},
    {VN_BEH_OBJECT_PROPERTY_VAR, "Object Property Var", kObjectPropertyVar, 2, VN_BT_DRIVES_VALUE},
    {VN_BEH_OBJECT_ALTERATION_VAR, "Object Alteration Var", kObjectAlterationVar, 6, VN_BT_DRIVES_VALUE},
    {VN_BEH_OBJECT_ALTERATION_ON_OFF, "Object Alteration On-Off", kObjectAlterationOnOff, 6},
    {VN_BEH_FOLLOW_PATH, "Follow Path", kFollowPath, 3, VN_BT_KEEPS_TRANSFORM | VN_BT_SETS_MOVED},
    {VN_BEH_PLAY_SOUND, "Play Sound", kPlaySound, 2},
    {VN_BEH_MOVE_TO_VIEWPORT, "Move to Viewport", kMoveToViewport, 1, VN_BT_KEEPS_TRANSFORM},
    {VN_BEH_TRIGGER_ANIMATION, "Trigger Animation", kTriggerAnimation, 2},
    {VN_BEH_WV_WRAP_MOVE, "WV Wrap Move", kWVWrapMove, 6, VN_BT_VIEW_WRAP},
    {VN_BEH_WV_WRAP_SCALE, "WV Wrap Scale", kWVWrapScale, 6, VN_BT_SCALES | VN_BT_VIEW_WRAP},
    {VN_BEH_WV_WRAP_ROTATE, "WV Wrap Rotate", kWVWrapRotate, 6, VN_BT_ROTATES | VN_BT_VIEW_WRAP},
    {VN_BEH_ANIMATION_CULL, "Animation Cull", kAnimationCull, 0},
    {VN_BEH_OBJECT_SHOW_HIDE_ON_OFF, "Object Show-Hide - On-Off", kObjectShowHideOnOff, 2, VN_BT_SETS_MOVED},
    {VN_BEH_OBJECT_ANIMATION_ON_OFF, "Object Animation On-Off", kObjectAnimationOnOff, 2},
    {VN_BEH_VIEW_CAMERA_MATCH, "View Camera Match", kViewCameraMatch, 2},
    {VN_BEH_VIEW_FOLLOW_PATH, "View Follow Path", kViewFollowPath, 2},
    {VN_BEH_VIEW_MOVE, "View Move", kViewMove, 2},
    {VN_BEH_VIEW_ROTATE, "View Rotate", kViewRotate, 2},
    {VN_BEH_WATER_RIPPLES, "Water Ripples", kWaterRipples, 6},
    {VN_BEH_UV_WOBBLE, "UV Wobble", kUVWobble, 6},
    {VN_BEH_MATERIAL_STAGE_IMAGE, "Material Stage Image", kMaterialStageImage, 6},
    {VN_BEH_EXPLODE, "Explode", kExplode, 6},
    {VN_BEH_RESET_OBJECT_ANIMATION, "Reset Object Animation", kResetObjectAnimation, 2},
    {VN_BEH_RANGE_TRIGGER, "Range Trigger", kRangeTrigger, 2},
    {VN_BEH_NOISE, "Noise", kNoise, 6},
    {VN_BEH_MATERIAL_OPACITY_ADJUST, "Material Opacity Adjust", kMaterialOpacityAdjust, 6},
    {VN_BEH_OPACITY_ADJUST_OBJECT, "Opacity Adjust Object", kOpacityAdjustObject, 6},
    {VN_BEH_OBJECT_COLOR_CHANGE, "Object Color Change", kObjectColorChange, 6},
    {VN_BEH_ADJUST_SOUND_VOLUME, "Adjust Sound Volume", kAdjustSoundVolume, 2},
    {VN_BEH_LIGHT_COLOR_CHANGE, "Light Color Change", kLightColorChange, 2},
    {VN_BEH_AMBIENT_COLOR_CHANGE, "Ambient Color Change", kAmbientColorChange, 2},
    {VN_BEH_SPIN_TO_VIEWPORT, "Spin to Viewport", kSpinToViewport, 1},
    {VN_BEH_KEY_TRANSFORM, "Key Transform", kKeyTransform, 3},
    {VN_BEH_ANIMATION_GROUP, "Animation Group", kAnimationGroup, 0},
    {VN_BEH_SEPARATOR, "===Separator===", kSeparator, 0},
    {VN_BEH_MATERIAL_POWER_CHANGE, "Material Power Change", kMaterialPowerChange, 6},
    {VN_BEH_MATERIAL_COLOR_CHANGE, "Material Color Change", kMaterialColorChange, 6},
    {VN_BEH_RIGID_BODY, "Rigid Body", kRigidBody, 2, VN_BT_KEEPS_TRANSFORM | VN_BT_RUNS_WHEN_OFF},
    {VN_BEH_VIEW_FOLLOW_OBJECT, "View Follow Object", kViewFollowObject, 2, VN_BT_VIEW_CONTROL},
    {VN_BEH_4_WHEEL_CAR_CONTROLS, "4 Wheel Car Controls", k4WheelCarControls, 0},
    {VN_BEH_VELOCITY_TRIGGER, "Velocity Trigger", kVelocityTrigger, 2},
    {VN_BEH_DRIVE_JOINT_MOTOR, "Drive Joint Motor", kDriveJointMotor, 0},
    {VN_BEH_COLLISION_TRIGGER, "Collision Trigger", kCollisionTrigger, 2},
    {VN_BEH_OBJECT_ANIMATION_VAR, "Object Animation Var", kObjectAnimationVar, 6, VN_BT_DRIVES_VALUE},
    {VN_BEH_MATERIAL_MOVIE_CONTROL, "Material Movie Control", kMaterialMovieControl, 6},
    {VN_BEH_MATERIAL_MOVIE_DISTANCE, "Material Movie Distance", kMaterialMovieDistance, 6},
    {VN_BEH_FIRST_PERSON_VIEW_CONTROL, "First Person View Control", kFirstPersonViewControl, 0,
     VN_BT_VIEW_CONTROL},
    {VN_BEH_EXAMINE_VIEW_CONTROL, "Examine View Control", kExamineViewControl, 0, VN_BT_VIEW_CONTROL},
    {VN_BEH_KEYBOARD_TRIGGER, "Keyboard Trigger", kKeyboardTrigger, 2},
    {VN_BEH_SET_OBJECT_COLOR, "Set Object Color", kSetObjectColor, 2},
    {VN_BEH_SOUND_ON_OFF_TOGGLE, "Sound On-Off-Toggle", kSoundOnOffToggle, 2},
    {VN_BEH_EDIT_BOX_TEXT_ENTRY, "Edit Box Text Entry", kEditBoxTextEntry, 0},
    {VN_BEH_INVENTORY_OBJECT, "Inventory Object", kInventoryObject, 2},
    {VN_BEH_SET_AS_CURSOR, "Set as Cursor", kSetAsCursor, 2},
    {VN_BEH_INVENTORY_MODE, "Inventory Mode", kInventoryMode, 2},
    {VN_BEH_PHYSICS_KEY_PUSH, "Physics Key Push", kPhysicsKeyPush, 2},
    {VN_BEH_OBJECT_KEY_MOVE, "Object Key Move", kObjectKeyMove, 2, VN_BT_KEEPS_TRANSFORM},
    {VN_BEH_MOUSE_BUTTON_TRIGGER, "Mouse Button Trigger", kMouseButtonTrigger, 2},
    {VN_BEH_MOUSE_OVER_TRIGGER, "Mouse Over Trigger", kMouseOverTrigger, 2},
    {VN_BEH_AIRPLANE_CONTROLER, "Airplane Controler", kAirplaneControler, 0},
    {VN_BEH_LENS_FLARE, "Lens Flare", kLensFlare, 2},
    {VN_BEH_EXIT_SCENE, "Exit Scene", kExitScene, 2},
    {VN_BEH_RESTART_SCENE, "Restart Scene", kRestartScene, 2},
    {VN_BEH_SET_WINDOWS_CURSOR, "Set Windows Cursor", kSetWindowsCursor, 2},
    {VN_BEH_ADJUST_SOUND_FREQUENCY, "Adjust Sound Frequency", kAdjustSoundFrequency, 2},
    {VN_BEH_MAKE_OBJECT_NON_PICKABLE, "Make Object Non-Pickable", kMakeObjectNonPickable, 2},
};
// Stops the build when a kind is added to the table without raising VN_BEHAVIOUR_KIND_COUNT, or
// the other way round. qk_BehaviourKindHas depends on this match, as it checks a kind against the
// constant and then indexes the array. The check covers the number of rows and not their order:
// two swapped rows still compile, so a row has to be placed at the index equal to its kind number
// by hand.
static_assert(std::size(kBehaviourKinds) == VN_BEHAVIOUR_KIND_COUNT);
} // namespace

#undef VN_KEY_CHOICES

// Gives other source files access to the table, which has internal linkage here. The span refers
// to the static array itself and copies nothing, so it stays valid for the whole run and its
// entries cannot be changed through it. Its length comes from the array, and index n is the row
// for kind n.
std::span<const vn_KindTableEntry> qk_BehaviourKindTable()
{
    return kBehaviourKinds;
}

// Tells whether a kind carries every one of the given trait bits, not just some of them. Asking
// for VN_BT_SETS_MOVED | VN_BT_SCALES is true for "Scale", whose row lists both, and false for
// "Move", whose row lists the first without the second. A kind outside the table gives false, so
// callers may pass an unchecked number. An empty mask of 0 is true for any kind within the table.
bool qk_BehaviourKindHas(int kind, uint32_t traits)
{
    // The two range tests must stay in front of the lookup: && stops at the first false one, so a
    // negative or too large kind never reaches the array. Comparing the masked bits with the whole
    // mask is what demands all of them; a test against zero would accept a single shared bit.
    return kind >= 0 && kind < VN_BEHAVIOUR_KIND_COUNT && (kBehaviourKinds[kind].traits & traits) == traits;
}
