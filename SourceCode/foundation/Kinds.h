// Kinds.h - the codes of the object, alteration and behaviour kinds.
//
// A kind's code is its index in the scene manager's registry and the number that scene files,
// scripts and plug-ins use, so the values never change. Each family's registration table is keyed
// by these enums (rows in code order). The comment gives the kind's registered display name and the
// number of its parameter definitions.
#pragma once

// The object kinds; -1 is a record made without a kind.
enum vn_ObjectKind : int
{
    VN_OBJ_NONE = -1,             // no kind
    VN_OBJ_PLANE = 0,             // "Plane", 8 parameters
    VN_OBJ_SPHERE = 1,            // "Sphere", 22 parameters
    VN_OBJ_BOX = 2,               // "Box", 16 parameters
    VN_OBJ_CYLINDER = 3,          // "Cylinder", 23 parameters
    VN_OBJ_TORUS = 4,             // "Torus", 23 parameters
    VN_OBJ_TEAPOT = 5,            // "Teapot", 7 parameters
    VN_OBJ_DISK = 6,              // "Disk", 7 parameters
    VN_OBJ_MESH = 7,              // "Mesh", 1 parameter
    VN_OBJ_PYRAMID = 8,           // "Pyramid", 23 parameters
    VN_OBJ_GENGON = 9,            // "Gengon", 23 parameters
    VN_OBJ_CONE = 10,             // "Cone", 23 parameters
    VN_OBJ_LINE = 11,             // "Line", 2 parameters
    VN_OBJ_GROUP = 12,            // "Group", 1 parameter
    VN_OBJ_PRISM = 13,            // "Prism", 14 parameters
    VN_OBJ_DONUT = 14,            // "Donut", 8 parameters
    VN_OBJ_STAR = 15,             // "Star", 8 parameters
    VN_OBJ_STICK = 16,            // "Stick", 10 parameters
    VN_OBJ_LOFT = 17,             // "Loft", 17 parameters
    VN_OBJ_POLAR_ARRAY = 18,      // "Polar Array", 18 parameters
    VN_OBJ_RECT_ARRAY = 19,       // "Rect Array", 18 parameters
    VN_OBJ_REFERENCE = 20,        // "Reference", 5 parameters
    VN_OBJ_FACE = 21,             // "Face", 12 parameters
    VN_OBJ_CIRCLE = 22,           // "Circle", 2 parameters
    VN_OBJ_POLYGON = 23,          // "Polygon", 2 parameters
    VN_OBJ_ARC = 24,              // "Arc", 4 parameters
    VN_OBJ_POLYHEDRON = 25,       // "Polyhedron", 6 parameters
    VN_OBJ_GEOSPHERE = 26,        // "Geosphere", 6 parameters
    VN_OBJ_LIGHT = 27,            // "Light", 17 parameters
    VN_OBJ_CAMERA = 28,           // "Camera", 9 parameters
    VN_OBJ_NULL_OBJECT = 29,      // "Null Object", 1 parameter
    VN_OBJ_TEXT = 30,             // "Text", 11 parameters
    VN_OBJ_POINT = 31,            // "Point", 10 parameters
    VN_OBJ_RECTANGLE = 32,        // "Rectangle", 8 parameters
    VN_OBJ_GEAR = 33,             // "Gear", 19 parameters
    VN_OBJ_FRAME = 34,            // "Frame", 22 parameters
    VN_OBJ_TUBE = 35,             // "Tube", 23 parameters
    VN_OBJ_SPRING = 36,           // "Spring", 28 parameters
    VN_OBJ_SPINDLE = 37,          // "Spindle", 23 parameters
    VN_OBJ_CAPSULE = 38,          // "Capsule", 22 parameters
    VN_OBJ_PATH = 39,             // "Path", 8 parameters
    VN_OBJ_PARTICLE_SYSTEM = 40,  // "Particle System", 32 parameters
    VN_OBJ_3D_SOUND = 41,         // "3D Sound", 2 parameters
    VN_OBJ_HELIX = 42,            // "Helix", 8 parameters
    VN_OBJ_PLANE_PARTICLES = 43,  // "Plane Particles", 33 parameters
    VN_OBJ_CLUMP_ARRAY = 44,      // "Clump Array", 12 parameters
    VN_OBJ_ID = 45,               // "ID", 3 parameters
    VN_OBJ_DISTANCE = 46,         // "Distance", 1 parameter
    VN_OBJ_FLOCK = 47,            // "Flock", 11 parameters
    VN_OBJ_ROUNDED_BOX = 48,      // "Rounded Box", 39 parameters
    VN_OBJ_EXTERNAL_REF = 49,     // "External Ref", 4 parameters
    VN_OBJ_RANDOM_PLACEMENT = 50, // "Random Placement", 10 parameters
    VN_OBJ_BOOLEAN = 51,          // "Boolean", 7 parameters
    VN_OBJ_BONE = 52,             // "Bone", 5 parameters
    VN_OBJ_SCREEN_BLIT = 53,      // "Screen Blit", 8 parameters
    VN_OBJ_CURRENT = 54,          // "Current", 7 parameters
    VN_OBJ_JOINT = 55,            // "Joint", 10 parameters
    VN_OBJ_STAIRWAY = 56,         // "Stairway", 24 parameters
    VN_OBJ_SPIRAL_STAIRCASE = 57, // "Spiral Staircase", 39 parameters
    VN_OBJ_ARCHWAY = 58,          // "Archway", 39 parameters
    VN_OBJ_ROUNDED_FRAME = 59,    // "Rounded Frame", 39 parameters
    VN_OBJ_MAGNET = 60,           // "Magnet", 4 parameters
    VN_OBJ_GRAVITY = 61,          // "Gravity", 3 parameters
    VN_OBJ_PROJECTILE = 62,       // "Projectile", 31 parameters
    VN_OBJ_MIRROR = 63,           // "Mirror", 4 parameters
    VN_OBJ_2D_TEXT_BLIT = 64,     // "2D Text Blit", 11 parameters
};
inline constexpr int VN_OBJECT_KIND_COUNT = 65;

// The alteration kinds (mesh modifiers).
enum vn_AlterationKind : int
{
    VN_ALT_AXIS_SWAP = 0,                 // "Axis Swap", flags 8, 2 parameters
    VN_ALT_BEND = 1,                      // "Bend", flags 12, 8 parameters
    VN_ALT_COLOR_GRADIENT = 2,            // "Color Gradient", flags 0, 6 parameters
    VN_ALT_COLOR_RANDOM = 3,              // "Color Random", flags 0, 5 parameters
    VN_ALT_COMPUTE_NORMALS = 4,           // "Compute Normals", flags 4, 3 parameters
    VN_ALT_DELETE_SUB_OBJECTS = 5,        // "Delete Sub-Objects", flags 2, 2 parameters
    VN_ALT_EXTRUDE = 6,                   // "Extrude", flags 2, 13 parameters
    VN_ALT_FLIP_FACES = 7,                // "Flip Faces", flags 8, 3 parameters
    VN_ALT_MIRROR = 8,                    // "Mirror", flags 12, 4 parameters
    VN_ALT_FORCE_2_SIDED = 9,             // "Force 2 Sided", flags 2, 3 parameters
    VN_ALT_LATHE = 10,                    // "Lathe", flags 6, 18 parameters
    VN_ALT_MATERIAL_PUSH = 11,            // "Material Push", flags 8, 5 parameters
    VN_ALT_SELECT_SUB_OBJECTS = 12,       // "Select Sub-Objects", flags 0, 6 parameters
    VN_ALT_NOISE = 13,                    // "Noise", flags 12, 9 parameters
    VN_ALT_WAVE = 14,                     // "Wave", flags 12, 7 parameters
    VN_ALT_SIMPLIFY = 15,                 // "Simplify", flags 2, 5 parameters
    VN_ALT_SKEW = 16,                     // "Skew", flags 12, 7 parameters
    VN_ALT_SLICE = 17,                    // "Slice", flags 6, 9 parameters
    VN_ALT_SMOOTH_NORMALS = 18,           // "Smooth Normals", flags 8, 2 parameters
    VN_ALT_INFLATE = 19,                  // "Inflate", flags 12, 3 parameters
    VN_ALT_STRETCH = 20,                  // "Stretch", flags 12, 12 parameters
    VN_ALT_TAPER = 21,                    // "Taper", flags 12, 8 parameters
    VN_ALT_TESSELLATE = 22,               // "Tessellate", flags 6, 4 parameters
    VN_ALT_TWIST = 23,                    // "Twist", flags 12, 8 parameters
    VN_ALT_VERTEX_COLORS = 24,            // "Vertex Colors", flags 0, 4 parameters
    VN_ALT_WELD_VERTICES_SMOOTH = 25,     // "Weld Vertices (smooth)", flags 2, 4 parameters
    VN_ALT_MOVE = 26,                     // "Move", flags 8, 6 parameters
    VN_ALT_SCALE = 27,                    // "Scale", flags 12, 7 parameters
    VN_ALT_ROTATE = 28,                   // "Rotate", flags 12, 7 parameters
    VN_ALT_CLEAN_MESH = 29,               // "Clean Mesh", flags 2, 2 parameters
    VN_ALT_REMOVE_ISOLATED_VERTICES = 30, // "Remove Isolated Vertices", flags 2, 2 parameters
    VN_ALT_DIVIDE_LINE = 31,              // "Divide Line", flags 2, 4 parameters
    VN_ALT_SURFACE = 32,                  // "Surface", flags 2, 5 parameters
    VN_ALT_DELETE_FACES_BY_SIZE = 33,     // "Delete Faces by Size", flags 2, 6 parameters
    VN_ALT_JOIN_SELECTED_VERTICES = 34,   // "Join Selected Vertices", flags 2, 2 parameters
    VN_ALT_RIPPLE = 35,                   // "Ripple", flags 12, 5 parameters
    VN_ALT_REMOVE_SHARED_VERTICES_UN_SMOOTH =
        36,                                     // "Remove Shared Vertices (un-smooth)", flags 2, 2 parameters
    VN_ALT_FLIP_EDGES = 37,                     // "Flip Edges", flags 0, 1 parameter
    VN_ALT_EXTRUDE_SUB_OBJECTS = 38,            // "Extrude Sub-Objects", flags 6, 10 parameters
    VN_ALT_SEPARATOR = 39,                      // "===Separator===", flags 0, 1 parameter
    VN_ALT_Z_BIAS = 40,                         // "Z Bias", flags 0, 2 parameters
    VN_ALT_MULTI_MATERIAL_INDEX = 41,           // "Multi-Material Index", flags 0, 3 parameters
    VN_ALT_APPLY_UV_WRAPS = 42,                 // "Apply UV Wraps", flags 0, 2 parameters
    VN_ALT_IMAGE_PUSH = 43,                     // "Image Push", flags 8, 14 parameters
    VN_ALT_MAKE_PLANAR = 44,                    // "Make Planar", flags 8, 3 parameters
    VN_ALT_EXPAND = 45,                         // "Expand", flags 2, 6 parameters
    VN_ALT_BRANCHER = 46,                       // "Brancher", flags 0, 20 parameters
    VN_ALT_SLICE_AND_DICE = 47,                 // "Slice And Dice", flags 0, 4 parameters
    VN_ALT_SHADOW = 48,                         // "Shadow", flags 0, 14 parameters
    VN_ALT_OPACITY = 49,                        // "Opacity", flags 0, 2 parameters
    VN_ALT_SMOOTH = 50,                         // "Smooth", flags 2, 4 parameters
    VN_ALT_CONFORM = 51,                        // "Conform", flags 8, 5 parameters
    VN_ALT_LIGHT_MAP = 52,                      // "Light Map", flags 0, 16 parameters
    VN_ALT_ADD_BONE = 53,                       // "Add Bone", flags 0, 8 parameters
    VN_ALT_REVERSE_VERTEX_ORDER = 54,           // "Reverse Vertex Order", flags 8, 1 parameter
    VN_ALT_VOLUME_SELECT_SUB_OBJECTS = 55,      // "Volume Select Sub-Objects", flags 0, 11 parameters
    VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX = 56, // "Select Faces By Material Index", flags 0, 3 parameters
    VN_ALT_SET_VERTEX_WEIGHT = 57,              // "Set Vertex Weight", flags 0, 2 parameters
    VN_ALT_SHADOW_VERTEX = 58,                  // "Shadow Vertex", flags 0, 5 parameters
    VN_ALT_ADD_BLEND_WEIGHT = 59,               // "Add Blend Weight", flags 4, 5 parameters
    VN_ALT_DELETE_INSIDE_FACES = 60,            // "Delete Inside Faces", flags 0, 2 parameters
};
inline constexpr int VN_ALTERATION_KIND_COUNT = 61;

// The behaviour kinds (the program calls them animations).
enum vn_BehaviourKind : int
{
    VN_BEH_MOVE = 0,                       // "Move", flags 3, 17 parameters
    VN_BEH_SCALE = 1,                      // "Scale", flags 3, 16 parameters
    VN_BEH_ROTATE = 2,                     // "Rotate", flags 3, 16 parameters
    VN_BEH_ALIGN_TO_VIEWPORT = 3,          // "Align to Viewport", flags 1, 11 parameters
    VN_BEH_USER_SPIN_ABLE = 4,             // "User Spin-able", flags 1, 5 parameters
    VN_BEH_USER_MOVABLE = 5,               // "User Movable", flags 0, 6 parameters
    VN_BEH_OBJECT_PROPERTY_VAR = 6,        // "Object Property Var", flags 2, 11 parameters
    VN_BEH_OBJECT_ALTERATION_VAR = 7,      // "Object Alteration Var", flags 6, 12 parameters
    VN_BEH_OBJECT_ALTERATION_ON_OFF = 8,   // "Object Alteration On-Off", flags 6, 8 parameters
    VN_BEH_FOLLOW_PATH = 9,                // "Follow Path", flags 3, 15 parameters
    VN_BEH_PLAY_SOUND = 10,                // "Play Sound", flags 2, 17 parameters
    VN_BEH_MOVE_TO_VIEWPORT = 11,          // "Move to Viewport", flags 1, 12 parameters
    VN_BEH_TRIGGER_ANIMATION = 12,         // "Trigger Animation", flags 2, 8 parameters
    VN_BEH_WV_WRAP_MOVE = 13,              // "WV Wrap Move", flags 6, 14 parameters
    VN_BEH_WV_WRAP_SCALE = 14,             // "WV Wrap Scale", flags 6, 14 parameters
    VN_BEH_WV_WRAP_ROTATE = 15,            // "WV Wrap Rotate", flags 6, 14 parameters
    VN_BEH_ANIMATION_CULL = 16,            // "Animation Cull", flags 0, 2 parameters
    VN_BEH_OBJECT_SHOW_HIDE_ON_OFF = 17,   // "Object Show-Hide - On-Off", flags 2, 8 parameters
    VN_BEH_OBJECT_ANIMATION_ON_OFF = 18,   // "Object Animation On-Off", flags 2, 9 parameters
    VN_BEH_VIEW_CAMERA_MATCH = 19,         // "View Camera Match", flags 2, 7 parameters
    VN_BEH_VIEW_FOLLOW_PATH = 20,          // "View Follow Path", flags 2, 13 parameters
    VN_BEH_VIEW_MOVE = 21,                 // "View Move", flags 2, 9 parameters
    VN_BEH_VIEW_ROTATE = 22,               // "View Rotate", flags 2, 9 parameters
    VN_BEH_WATER_RIPPLES = 23,             // "Water Ripples", flags 6, 14 parameters
    VN_BEH_UV_WOBBLE = 24,                 // "UV Wobble", flags 6, 11 parameters
    VN_BEH_MATERIAL_STAGE_IMAGE = 25,      // "Material Stage Image", flags 6, 9 parameters
    VN_BEH_EXPLODE = 26,                   // "Explode", flags 6, 16 parameters
    VN_BEH_RESET_OBJECT_ANIMATION = 27,    // "Reset Object Animation", flags 2, 8 parameters
    VN_BEH_RANGE_TRIGGER = 28,             // "Range Trigger", flags 2, 9 parameters
    VN_BEH_NOISE = 29,                     // "Noise", flags 6, 12 parameters
    VN_BEH_MATERIAL_OPACITY_ADJUST = 30,   // "Material Opacity Adjust", flags 6, 10 parameters
    VN_BEH_OPACITY_ADJUST_OBJECT = 31,     // "Opacity Adjust Object", flags 6, 9 parameters
    VN_BEH_OBJECT_COLOR_CHANGE = 32,       // "Object Color Change", flags 6, 9 parameters
    VN_BEH_ADJUST_SOUND_VOLUME = 33,       // "Adjust Sound Volume", flags 2, 10 parameters
    VN_BEH_LIGHT_COLOR_CHANGE = 34,        // "Light Color Change", flags 2, 11 parameters
    VN_BEH_AMBIENT_COLOR_CHANGE = 35,      // "Ambient Color Change", flags 2, 8 parameters
    VN_BEH_SPIN_TO_VIEWPORT = 36,          // "Spin to Viewport", flags 1, 4 parameters
    VN_BEH_KEY_TRANSFORM = 37,             // "Key Transform", flags 3, 7 parameters
    VN_BEH_ANIMATION_GROUP = 38,           // "Animation Group", flags 0, 9 parameters
    VN_BEH_SEPARATOR = 39,                 // "===Separator===", flags 0, 1 parameter
    VN_BEH_MATERIAL_POWER_CHANGE = 40,     // "Material Power Change", flags 6, 9 parameters
    VN_BEH_MATERIAL_COLOR_CHANGE = 41,     // "Material Color Change", flags 6, 10 parameters
    VN_BEH_RIGID_BODY = 42,                // "Rigid Body", flags 2, 19 parameters
    VN_BEH_VIEW_FOLLOW_OBJECT = 43,        // "View Follow Object", flags 2, 11 parameters
    VN_BEH_4_WHEEL_CAR_CONTROLS = 44,      // "4 Wheel Car Controls", flags 0, 29 parameters
    VN_BEH_VELOCITY_TRIGGER = 45,          // "Velocity Trigger", flags 2, 10 parameters
    VN_BEH_DRIVE_JOINT_MOTOR = 46,         // "Drive Joint Motor", flags 0, 7 parameters
    VN_BEH_COLLISION_TRIGGER = 47,         // "Collision Trigger", flags 2, 10 parameters
    VN_BEH_OBJECT_ANIMATION_VAR = 48,      // "Object Animation Var", flags 6, 12 parameters
    VN_BEH_MATERIAL_MOVIE_CONTROL = 49,    // "Material Movie Control", flags 6, 6 parameters
    VN_BEH_MATERIAL_MOVIE_DISTANCE = 50,   // "Material Movie Distance", flags 6, 8 parameters
    VN_BEH_FIRST_PERSON_VIEW_CONTROL = 51, // "First Person View Control", flags 0, 25 parameters
    VN_BEH_EXAMINE_VIEW_CONTROL = 52,      // "Examine View Control", flags 0, 28 parameters
    VN_BEH_KEYBOARD_TRIGGER = 53,          // "Keyboard Trigger", flags 2, 10 parameters
    VN_BEH_SET_OBJECT_COLOR = 54,          // "Set Object Color", flags 2, 9 parameters
    VN_BEH_SOUND_ON_OFF_TOGGLE = 55,       // "Sound On-Off-Toggle", flags 2, 7 parameters
    VN_BEH_EDIT_BOX_TEXT_ENTRY = 56,       // "Edit Box Text Entry", flags 0, 13 parameters
    VN_BEH_INVENTORY_OBJECT = 57,          // "Inventory Object", flags 2, 6 parameters
    VN_BEH_SET_AS_CURSOR = 58,             // "Set as Cursor", flags 2, 14 parameters
    VN_BEH_INVENTORY_MODE = 59,            // "Inventory Mode", flags 2, 5 parameters
    VN_BEH_PHYSICS_KEY_PUSH = 60,          // "Physics Key Push", flags 2, 14 parameters
    VN_BEH_OBJECT_KEY_MOVE = 61,           // "Object Key Move", flags 2, 32 parameters
    VN_BEH_MOUSE_BUTTON_TRIGGER = 62,      // "Mouse Button Trigger", flags 2, 11 parameters
    VN_BEH_MOUSE_OVER_TRIGGER = 63,        // "Mouse Over Trigger", flags 2, 10 parameters
    VN_BEH_AIRPLANE_CONTROLER = 64,        // "Airplane Controler", flags 0, 16 parameters
    VN_BEH_LENS_FLARE = 65,                // "Lens Flare", flags 2, 7 parameters
    VN_BEH_EXIT_SCENE = 66,                // "Exit Scene", flags 2, 4 parameters
    VN_BEH_RESTART_SCENE = 67,             // "Restart Scene", flags 2, 4 parameters
    VN_BEH_SET_WINDOWS_CURSOR = 68,        // "Set Windows Cursor", flags 2, 5 parameters
    VN_BEH_ADJUST_SOUND_FREQUENCY = 69,    // "Adjust Sound Frequency", flags 2, 10 parameters
    VN_BEH_MAKE_OBJECT_NON_PICKABLE = 70,  // "Make Object Non-Pickable", flags 2, 4 parameters
};
inline constexpr int VN_BEHAVIOUR_KIND_COUNT = 71;
