/* vn_plugin_api.h - the plug-in interface of the Vantrel player (C, x86-64 System V ABI).
 *
 * The player hands every plug-in one table of 498 engine functions through the plug-in's export
 * vnCB_SetAPIWrapperPointer. Each table entry is stored as vn_ApiEntry (a function taking nothing
 * and returning int); a plug-in casts it to the entry's own signature below before calling it.
 * A slot never moves: the position of an entry is the interface.
 *
 * Conventions of every entry:
 * - bool is one byte (C99 _Bool), integers and float are 4 bytes, handles and texts are 8-byte
 *   pointers; a float result comes back in the floating-point register.
 * - Vectors point to three floats (x, y, z), quaternions to four (x, y, z, w), planes to four
 *   (a, b, c, d of ax + by + cz + d = 0), matrices to 16 floats in the row-vector layout (rows are
 *   the transformed X, Y, Z axes and the translation; _11 .. _44 in memory order).
 * - Pointer arguments are checked first: a null handle, a null output the entry needs or an empty
 *   name fails at once without effect. Failure values: false for bool, -1 for a count or index (a
 *   few counts give 0), null for a handle or text, 0 for float, nothing for void. Entries that need
 *   a scene fail the same way while none is loaded.
 * - Colours are 0x00BBGGRR (red in the lowest byte). Names compare without regard to case.
 * - Memory the engine hands out (file data, copied texts) is given back with vn_FreeFileData
 *   (slot 497); one allocator serves all of it.
 * - Entries are called on the player's UI thread only, from inside a plug-in callback.
 *
 * Every slot's signature is declared below. Entries of families this player version does not
 * provide yet answer their failure value (and log one line naming the entry the first time).
 */
#ifndef VANTREL_VN_PLUGIN_API_H
#define VANTREL_VN_PLUGIN_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
/* C linkage keeps the names unmangled in C++ plug-ins. It spans the whole interface, so the
   function types here have C linkage as well, and the brace closes at the end of the header. */
extern "C"
{
#endif

    /* ---- The table */

    typedef int (*vn_ApiEntry)(void);
/* One more than the highest slot, since slots count from 0. On this ABI the table is 498 pointers
   of 8 bytes, 3984 bytes in all. */
#define VN_API_SLOT_COUNT 498

/* A slot's entry as its own type, for example
 *   VN_API_ENTRY(vn_PFN_LogMessage, table, VN_SLOT_LogMessage)("loaded %d", 1);
 * (through the generic function type, which compilers accept between any two). */
#define VN_API_ENTRY(type, table, slot) ((type)(void (*)(void))(table)[slot])

    /* Slot numbers, one per entry. */
    enum vn_ApiSlot
    {
        /* Each value is written out, so adding or removing a name can't renumber the ones after
           it. Slot 0 belongs with the network entries at 2 to 9; the log entry stands between
           them. */
        VN_SLOT_GetLocalIPAddress = 0,
        VN_SLOT_LogMessage = 1,
        VN_SLOT_NetworkConnect = 2,
        VN_SLOT_NetworkHost = 3,
        VN_SLOT_NetworkIsConnected = 4,
        VN_SLOT_NetworkIsHosting = 5,
        VN_SLOT_NetworkKillPlayer = 6,
        VN_SLOT_NetworkSendChatMessage = 7,
        VN_SLOT_NetworkSendDataMessage = 8,
        VN_SLOT_NetworkTerminate = 9,
        /* Slots 10 to 14 read a curve and 15 to 18 write it. The point count has a reader but no
           writer of its own: the count is an argument when the points are set. */
        VN_SLOT_GetCurveFloatParameter = 10,
        VN_SLOT_GetCurvePointCount = 11,
        VN_SLOT_GetCurvePoints = 12,
        VN_SLOT_GetCurveType = 13,
        VN_SLOT_GetCurveIntParameter = 14,
        VN_SLOT_SetCurveFloatParameter = 15,
        VN_SLOT_SetCurvePoints = 16,
        VN_SLOT_SetCurveType = 17,
        VN_SLOT_SetCurveIntParameter = 18,
        /* The colour ramps follow the pattern of the curves: five readers from 19, then four
           writers from 24, with the count again passed along with the points. */
        VN_SLOT_GetColorRampReversed = 19,
        VN_SLOT_GetColorRampPointCount = 20,
        VN_SLOT_GetColorRampPoints = 21,
        VN_SLOT_GetColorRampChannelSmooth = 22,
        VN_SLOT_GetColorRampMode = 23,
        VN_SLOT_SetColorRampReversed = 24,
        VN_SLOT_SetColorRampPoints = 25,
        VN_SLOT_SetColorRampChannelSmooth = 26,
        VN_SLOT_SetColorRampMode = 27,
        VN_SLOT_GetD3DDevice = 28,
        VN_SLOT_GetImage = 29,
        VN_SLOT_GetBackBufferImage = 30,
        /* Lock and unlock frame the work on pixels: the drawing entries at 33 to 55 and the
           pointer from slot 342 need an image locked by 31 and not yet given back by 32. */
        VN_SLOT_LockImage = 31,
        VN_SLOT_UnlockImage = 32,
        VN_SLOT_SetDrawColor = 33,
        VN_SLOT_SetDrawFillColor = 34,
        VN_SLOT_SetDrawOpacity = 35,
        VN_SLOT_SetDrawPenWidth = 36,
        VN_SLOT_SetDrawPenSoftness = 37,
        VN_SLOT_SetDrawPenDensity = 38,
        VN_SLOT_SetDrawPenStepping = 39,
        VN_SLOT_SetDrawPenShape = 40,
        VN_SLOT_SetDrawPenXorMode = 41,
        VN_SLOT_SetDrawPenTiled = 42,
        VN_SLOT_SetDrawPenClamping = 43,
        VN_SLOT_DrawPixelWithPen = 44,
        VN_SLOT_DrawPixel = 45,
        VN_SLOT_GetPixel = 46,
        VN_SLOT_DrawLine = 47,
        VN_SLOT_DrawArc = 48,
        VN_SLOT_DrawCircle = 49,
        VN_SLOT_DrawRectangle = 50,
        VN_SLOT_DrawFilledRectangle = 51,
        VN_SLOT_DrawFilledTriangle = 52,
        VN_SLOT_DrawText = 53,
        VN_SLOT_BlurImage = 54,
        VN_SLOT_FillImage = 55,
        VN_SLOT_GetImageWidth = 56,
        VN_SLOT_GetImageHeight = 57,
        VN_SLOT_PickObjectAtPoint = 58,
        VN_SLOT_IsKeyboardKeyDown = 59,
        VN_SLOT_GetMainWindowHandle = 60,
        VN_SLOT_FreeImageMemory = 61,
        /* These positions hold stubs, so a call is answered and not a jump through an empty entry.
           Their numbers stay taken; the entries after them keep their places. */
        VN_SLOT_NotAvailable62 = 62,
        VN_SLOT_NotAvailable63 = 63,
        VN_SLOT_NotAvailable64 = 64,
        VN_SLOT_NotAvailable65 = 65,
        VN_SLOT_NotAvailable66 = 66,
        VN_SLOT_NotAvailable67 = 67,
        VN_SLOT_ProgressBarStart = 68,
        VN_SLOT_ProgressBarPercent = 69,
        VN_SLOT_ProgressBarEnd = 70,
        VN_SLOT_ClearScene = 71,
        /* Most of the D3DX routines stand together here up to slot 100. Two more lie far off, at
           173 and 490, and the quaternion test at 176 is grouped with the engine's own helpers. */
        VN_SLOT_D3DXQuaternionMultiply = 72,
        VN_SLOT_D3DXQuaternionRotationAxis = 73,
        VN_SLOT_D3DXQuaternionRotationMatrix = 74,
        VN_SLOT_D3DXQuaternionRotationYawPitchRoll = 75,
        VN_SLOT_D3DXQuaternionToAxisAngle = 76,
        VN_SLOT_D3DXVec3TransformCoord = 77,
        VN_SLOT_D3DXMatrixAffineTransformation = 78,
        VN_SLOT_D3DXMatrixIdentity = 79,
        VN_SLOT_D3DXMatrixInverse = 80,
        VN_SLOT_D3DXMatrixIsIdentity = 81,
        VN_SLOT_D3DXMatrixLookAtRH = 82,
        VN_SLOT_D3DXMatrixMultiply = 83,
        VN_SLOT_D3DXMatrixMultiplyTranspose = 84,
        VN_SLOT_D3DXMatrixOrthoRH = 85,
        VN_SLOT_D3DXMatrixOrthoOffCenterRH = 86,
        VN_SLOT_D3DXMatrixPerspectiveRH = 87,
        VN_SLOT_D3DXMatrixPerspectiveFovRH = 88,
        VN_SLOT_D3DXMatrixPerspectiveOffCenterRH = 89,
        VN_SLOT_D3DXMatrixReflect = 90,
        VN_SLOT_D3DXMatrixRotationAxis = 91,
        VN_SLOT_D3DXMatrixRotationQuaternion = 92,
        VN_SLOT_D3DXMatrixRotationX = 93,
        VN_SLOT_D3DXMatrixRotationY = 94,
        VN_SLOT_D3DXMatrixRotationYawPitchRoll = 95,
        VN_SLOT_D3DXMatrixRotationZ = 96,
        VN_SLOT_D3DXMatrixScaling = 97,
        VN_SLOT_D3DXMatrixTransformation = 98,
        VN_SLOT_D3DXMatrixTranslation = 99,
        VN_SLOT_D3DXMatrixTranspose = 100,
        VN_SLOT_GetCurrentSceneName = 101,
        VN_SLOT_PromptForCD = 102,
        /* The one stub that returns nothing, so it has a type of its own. */
        VN_SLOT_NotAvailableVoid103 = 103,
        VN_SLOT_GetObjectByName = 104,
        VN_SLOT_InsertScene = 105,
        VN_SLOT_CallJavaScript = 106,
        VN_SLOT_GetObjectNumberVertexes = 107,
        VN_SLOT_GetObjectNumberFaces = 108,
        VN_SLOT_GetObjectType = 109,
        VN_SLOT_GetObjectAnimationType = 110,
        VN_SLOT_GetObjectAlterationType = 111,
        VN_SLOT_GetObjectParent = 112,
        VN_SLOT_GetObjectNumberMaterials = 113,
        VN_SLOT_GetObjectMaterialByIndex = 114,
        VN_SLOT_SetObjectMaterialByIndex = 115,
        VN_SLOT_AddMaterialFromInfo = 116,
        VN_SLOT_AddMaterial = 117,
        VN_SLOT_AddMaterialTextureStage = 118,
        VN_SLOT_AddMaterialTextureStageFromInfo = 119,
        VN_SLOT_SetMaterialByIndex = 120,
        VN_SLOT_SetMaterial = 121,
        VN_SLOT_GetMaterial = 122,
        VN_SLOT_SetMaterialTextureStageByIndex = 123,
        VN_SLOT_SetMaterialTextureStage = 124,
        VN_SLOT_GetMaterialTextureStageByIndex = 125,
        VN_SLOT_GetMaterialTextureStage = 126,
        /* Wrap properties can be reached by wrap name (127, 129) or by wrap index (128, 130); slot
           131 turns an index into a name. */
        VN_SLOT_GetObjectWrapVarByDesc = 127,
        VN_SLOT_GetObjectWrapVarByDescAtIndex = 128,
        VN_SLOT_SetObjectWrapVarByDesc = 129,
        VN_SLOT_SetObjectWrapVarByDescAtIndex = 130,
        VN_SLOT_GetObjectWrapNameByIndex = 131,
        VN_SLOT_AddWrapToObject = 132,
        /* The view group is scattered over the table: besides 133 to 136 it has 139, 151, 211,
           308, 338, 339 and 467. */
        VN_SLOT_SetViewMatrix = 133,
        VN_SLOT_GetViewMatrix = 134,
        VN_SLOT_SetProjectionMatrix = 135,
        VN_SLOT_GetProjectionMatrix = 136,
        VN_SLOT_GetObjectQuaternion = 137,
        VN_SLOT_SetObjectQuaternion = 138,
        VN_SLOT_DecomposeViewMatrix = 139,
        VN_SLOT_GetDirectXInterface = 140,
        VN_SLOT_StopAllSounds = 141,
        /* The three lookups turn a display name into the index that the entries at 310 to 319
           take, which saves repeated searches by name. */
        VN_SLOT_GetObjectVarIndexByDesc = 142,
        VN_SLOT_GetAlterationVarIndexByDesc = 143,
        VN_SLOT_GetAnimationVarIndexByDesc = 144,
        /* Sound entries by name and by handle are mixed here; the second sound run starts at 479. */
        VN_SLOT_GetSoundVolume = 145,
        VN_SLOT_SetSoundFrequency = 146,
        VN_SLOT_GetSoundFrequency = 147,
        VN_SLOT_GetSoundVolumeByHandle = 148,
        VN_SLOT_SetSoundFrequencyByHandle = 149,
        VN_SLOT_GetSoundFrequencyByHandle = 150,
        VN_SLOT_MatchCameraToView = 151,
        VN_SLOT_RenderSceneToImage = 152,
        VN_SLOT_SaveImageToFile = 153,
        VN_SLOT_SetSoundPosition = 154,
        VN_SLOT_ReleaseSound = 155,
        VN_SLOT_ReleaseSoundByHandle = 156,
        VN_SLOT_ReleaseImage = 157,
        VN_SLOT_GetCommandLineParms = 158,
        /* Unlike the stubs at 62 to 67 these answer a null pointer, while 165 and 167 go back to
           the false kind. The type used for the cast must follow the kind of stub. */
        VN_SLOT_NotAvailableNull159 = 159,
        VN_SLOT_NotAvailableNull160 = 160,
        VN_SLOT_NotAvailableNull161 = 161,
        VN_SLOT_NotAvailableNull162 = 162,
        VN_SLOT_NotAvailableNull163 = 163,
        VN_SLOT_NotAvailableNull164 = 164,
        VN_SLOT_NotAvailable165 = 165,
        VN_SLOT_PromptUserForObject = 166,
        VN_SLOT_NotAvailable167 = 167,
        VN_SLOT_PromptUserFor2DPoint = 168,
        VN_SLOT_PromptUserFor3DPoint = 169,
        VN_SLOT_PauseAnimation = 170,
        VN_SLOT_SetImageSize = 171,
        VN_SLOT_OpenFileSelectDialog = 172,
        /* The direction transform, apart from its point counterpart at slot 77. */
        VN_SLOT_D3DXVec3TransformNormal = 173,
        VN_SLOT_GetObjectTransformMatrix = 174,
        VN_SLOT_NormalizeMatrixAxes = 175,
        VN_SLOT_D3DXQuaternionIsIdentity = 176,
        VN_SLOT_GetObjectLocalMatrix = 177,
        VN_SLOT_MatrixScalingAboutPoint = 178,
        /* Placement runs from here to 196 mostly in threes of read, set and add, for location,
           rotation, yaw-pitch-roll, scale and quaternion. */
        VN_SLOT_GetObjectLocation = 179,
        VN_SLOT_SetObjectLocation = 180,
        VN_SLOT_AddObjectOffset = 181,
        VN_SLOT_GetObjectRotation = 182,
        VN_SLOT_SetObjectRotation = 183,
        VN_SLOT_AddObjectRotation = 184,
        VN_SLOT_GetObjectYawPitchRoll = 185,
        VN_SLOT_SetObjectYawPitchRoll = 186,
        VN_SLOT_AddObjectYawPitchRoll = 187,
        VN_SLOT_GetObjectScale = 188,
        VN_SLOT_SetObjectScale = 189,
        VN_SLOT_ScaleObject = 190,
        VN_SLOT_GetObjectRotationQuaternion = 191,
        VN_SLOT_SetObjectRotationQuaternion = 192,
        VN_SLOT_AddObjectRotationQuaternion = 193,
        VN_SLOT_GetObjectAxesAndLocation = 194,
        VN_SLOT_SetObjectAxesAndLocation = 195,
        VN_SLOT_RotateObjectAboutAxis = 196,
        VN_SLOT_SetStageImageByIndex = 197,
        VN_SLOT_GetMaterialByIndex = 198,
        VN_SLOT_AddObjectToScene = 199,
        VN_SLOT_AddAnimationToObject = 200,
        VN_SLOT_AddAlterationToObject = 201,
        VN_SLOT_AddAnimationToObjectByType = 202,
        VN_SLOT_AddAlterationToObjectByType = 203,
        VN_SLOT_DeleteObjectFromScene = 204,
        VN_SLOT_GetSceneNumberObjects = 205,
        VN_SLOT_GetSceneNumberMaterials = 206,
        VN_SLOT_GetObjectByIndex = 207,
        VN_SLOT_GetSceneBounds = 208,
        VN_SLOT_GetObjectAxisOffset = 209,
        VN_SLOT_SetObjectAxisOffset = 210,
        VN_SLOT_ConvertWorldToScreen = 211,
        VN_SLOT_SetKeyFrameAnimationTime = 212,
        VN_SLOT_SetObjectMeshSize = 213,
        VN_SLOT_AddObjectFace = 214,
        VN_SLOT_AddObjectVertex = 215,
        VN_SLOT_MakeUniqueObjectName = 216,
        VN_SLOT_AddChildObject = 217,
        VN_SLOT_GetNextChildObject = 218,
        VN_SLOT_AddObjectPhysicsForce = 219,
        VN_SLOT_AddObjectPhysicsTwist = 220,
        VN_SLOT_GetObjectCombinedMatrix = 221,
        VN_SLOT_SetObjectLocalMatrix = 222,
        VN_SLOT_SetObjectOffsetMatrix = 223,
        VN_SLOT_GetObjectOffsetMatrix = 224,
        VN_SLOT_SetObjectAnimatedMatrixFlag = 225,
        VN_SLOT_GetObjectAnimatedMatrixFlag = 226,
        /* Three lock pairs, one each for vertices, indices and attributes. A lock of one kind is
           given back with the unlock of the same kind. */
        VN_SLOT_LockObjectVertices = 227,
        VN_SLOT_UnlockObjectVertices = 228,
        VN_SLOT_LockObjectIndices = 229,
        VN_SLOT_UnlockObjectIndices = 230,
        VN_SLOT_LockObjectAttributes = 231,
        VN_SLOT_UnlockObjectAttributes = 232,
        VN_SLOT_UnsetKeyboardKeyDown = 233,
        VN_SLOT_SetKeyboardKeyDown = 234,
        VN_SLOT_NotAvailable235 = 235,
        VN_SLOT_GetObjectNumberTexCoordSets = 236,
        VN_SLOT_SetObjectNumberTexCoordSets = 237,
        VN_SLOT_SetObjectVertexTexCoord = 238,
        VN_SLOT_GetObjectVertexTexCoord = 239,
        /* The sixteen key entries come in four runs, but not in one order: the counts go position,
           rotation, scale, matrix, while the keys themselves go position, scale, rotation, matrix.
           A slot can therefore not be computed from a kind by adding an offset that works in every
           run. */
        VN_SLOT_GetKeyTransformPositionKeyCount = 240,
        VN_SLOT_GetKeyTransformRotationKeyCount = 241,
        VN_SLOT_GetKeyTransformScaleKeyCount = 242,
        VN_SLOT_GetKeyTransformMatrixKeyCount = 243,
        VN_SLOT_SetKeyTransformPositionKeyCount = 244,
        VN_SLOT_SetKeyTransformRotationKeyCount = 245,
        VN_SLOT_SetKeyTransformScaleKeyCount = 246,
        VN_SLOT_SetKeyTransformMatrixKeyCount = 247,
        VN_SLOT_SetKeyTransformPositionKey = 248,
        VN_SLOT_SetKeyTransformScaleKey = 249,
        VN_SLOT_SetKeyTransformRotationKey = 250,
        VN_SLOT_SetKeyTransformMatrixKey = 251,
        VN_SLOT_GetKeyTransformPositionKey = 252,
        VN_SLOT_GetKeyTransformScaleKey = 253,
        VN_SLOT_GetKeyTransformRotationKey = 254,
        VN_SLOT_GetKeyTransformMatrixKey = 255,
        VN_SLOT_GetSearchPath = 256,
        VN_SLOT_AddToSearchPath = 257,
        VN_SLOT_DeleteFromSearchPath = 258,
        VN_SLOT_GetDisplayModes = 259,
        VN_SLOT_GetMaxNumberAASamples = 260,
        VN_SLOT_IsInFullScreenMode = 261,
        VN_SLOT_SetDisplayMode = 262,
        VN_SLOT_GetObjectNumberAlterations = 263,
        VN_SLOT_GetObjectNumberAnimations = 264,
        VN_SLOT_GetObjectAnimationNameByIndex = 265,
        VN_SLOT_GetObjectAlterationNameByIndex = 266,
        VN_SLOT_GetAlterationSelection = 267,
        VN_SLOT_GetAlterationBoneWeights = 268,
        VN_SLOT_SetAlterationSelection = 269,
        VN_SLOT_SetAlterationBoneWeights = 270,
        VN_SLOT_GetObjectEventCode = 271,
        /* Reading (271, 272) and writing (273, 274) of event code, each with the object form
           before the scene form. */
        VN_SLOT_GetSceneEventCode = 272,
        VN_SLOT_SetObjectEventCode = 273,
        VN_SLOT_SetSceneEventCode = 274,
        VN_SLOT_ExecuteLispCode = 275,
        VN_SLOT_GetLispVariable = 276,
        VN_SLOT_SetLispVariable = 277,
        VN_SLOT_GetCurrentDisplayMode = 278,
        VN_SLOT_GetHowSceneRunning = 279,
        VN_SLOT_GetNextLispVariableName = 280,
        /* From here to 299 each even or odd neighbour is a pair: the reader at an odd slot first
           up to 282, then, after opacity at 283, the reader at the even slot and the writer right
           after it. */
        VN_SLOT_GetObjectVertexPosition = 281,
        VN_SLOT_SetObjectVertexPosition = 282,
        VN_SLOT_SetObjectOpacity = 283,
        VN_SLOT_GetObjectFacePositions = 284,
        VN_SLOT_SetObjectFacePositions = 285,
        VN_SLOT_GetObjectFaceIndices = 286,
        VN_SLOT_SetObjectFaceIndices = 287,
        VN_SLOT_GetObjectFaceNormals = 288,
        VN_SLOT_SetObjectFaceNormals = 289,
        VN_SLOT_GetObjectVertexNormal = 290,
        VN_SLOT_SetObjectVertexNormal = 291,
        VN_SLOT_GetObjectVertexDiffuseColor = 292,
        VN_SLOT_SetObjectVertexDiffuseColor = 293,
        VN_SLOT_GetObjectVertexSpecularColor = 294,
        VN_SLOT_SetObjectVertexSpecularColor = 295,
        VN_SLOT_GetObjectIndex = 296,
        VN_SLOT_SetObjectIndex = 297,
        VN_SLOT_GetObjectFaceAttribute = 298,
        VN_SLOT_SetObjectFaceAttribute = 299,
        VN_SLOT_GetObjectBoundsRadius = 300,
        VN_SLOT_GetObjectLinearVelocity = 301,
        VN_SLOT_GetObjectBounds = 302,
        VN_SLOT_GetObjectBoundsCenterPoint = 303,
        VN_SLOT_GetObjectBasePoint = 304,
        VN_SLOT_GetObjectXYZAxisVector = 305,
        VN_SLOT_SetObjectOffset = 306,
        VN_SLOT_GetDistanceToCamera = 307,
        VN_SLOT_MatchViewToCamera = 308,
        VN_SLOT_GetObjectOverInfo = 309,
        /* Up to 321 the reader has the even slot and its writer the next odd one, by index and
           then by display name, first for objects, then alterations, then animations. */
        VN_SLOT_GetObjectVar = 310,
        VN_SLOT_SetObjectVar = 311,
        VN_SLOT_GetObjectVarByDesc = 312,
        VN_SLOT_SetObjectVarByDesc = 313,
        VN_SLOT_GetAlterationVar = 314,
        VN_SLOT_SetAlterationVar = 315,
        VN_SLOT_GetAlterationVarByDesc = 316,
        VN_SLOT_SetAlterationVarByDesc = 317,
        VN_SLOT_GetAnimationVar = 318,
        VN_SLOT_SetAnimationVar = 319,
        VN_SLOT_GetAnimationVarByDesc = 320,
        VN_SLOT_SetAnimationVarByDesc = 321,
        VN_SLOT_SetObjectNormalOnOff = 322,
        VN_SLOT_SetObjectSpecColOnOff = 323,
        VN_SLOT_SetObjectDiffColOnOff = 324,
        VN_SLOT_SetObjectCollisionOnOff = 325,
        VN_SLOT_SetObjectGroundOnOff = 326,
        VN_SLOT_SetObjectDiffColor = 327,
        VN_SLOT_SetObjectSpecColor = 328,
        VN_SLOT_GetObjectDiffColor = 329,
        VN_SLOT_GetObjectSpecColor = 330,
        VN_SLOT_GetObjectXData = 331,
        VN_SLOT_SetObjectXData = 332,
        VN_SLOT_SaveSceneState = 333,
        VN_SLOT_LoadSceneState = 334,
        VN_SLOT_GetCursorObject = 335,
        VN_SLOT_GetObjectName = 336,
        VN_SLOT_SetCursorObject = 337,
        VN_SLOT_SetViewSettings = 338,
        VN_SLOT_GetViewSettings = 339,
        VN_SLOT_DeleteMaterialFromScene = 340,
        VN_SLOT_DeleteStageByIndex = 341,
        VN_SLOT_GetImageBits = 342,
        VN_SLOT_GetImageFormat = 343,
        VN_SLOT_GetCursorPos = 344,
        VN_SLOT_SetCursorPos = 345,
        VN_SLOT_IsMouseButtonDown = 346,
        VN_SLOT_GetJoystickState = 347,
        VN_SLOT_SetJoystickProperties = 348,
        /* Debug shapes take world coordinates and a colour and no image, unlike the drawing
           entries at 33 to 55. */
        VN_SLOT_DrawDebugPoint = 349,
        VN_SLOT_DrawDebugLine = 350,
        VN_SLOT_DrawDebugQuad = 351,
        VN_SLOT_DrawDebugTriangle = 352,
        /* The tolerance pairs head the geometry entries, and they are the only ones there that
           keep a setting. */
        VN_SLOT_SetPointTolerance = 353,
        VN_SLOT_SetShapeTolerance = 354,
        VN_SLOT_GetPointTolerance = 355,
        VN_SLOT_GetShapeTolerance = 356,
        VN_SLOT_ObjectIntersectObject = 357,
        VN_SLOT_IsPointEqual = 358,
        VN_SLOT_IsPointOnPlane = 359,
        VN_SLOT_IsPointOnRay = 360,
        VN_SLOT_IsPointOnSegment = 361,
        VN_SLOT_IsPointOnLine = 362,
        VN_SLOT_IsPointInTriangle = 363,
        VN_SLOT_IsPointInSphere = 364,
        VN_SLOT_IsPointInAabb = 365,
        VN_SLOT_IsPointNearSegment = 366,
        VN_SLOT_IsPointInCylinder = 367,
        VN_SLOT_IsPointInCone = 368,
        VN_SLOT_IsPointInBox = 369,
        /* The intersection names tell the argument shapes in order for most entries, but not for
           all: segment and line against sphere take the sphere first. Go by the signature and not
           by the name. */
        VN_SLOT_IntersectRayRay = 370,
        VN_SLOT_IntersectRaySegment = 371,
        VN_SLOT_IntersectRayLine = 372,
        VN_SLOT_IntersectSegmentSegment = 373,
        VN_SLOT_IntersectSegmentLine = 374,
        VN_SLOT_IntersectLineLine = 375,
        VN_SLOT_IntersectCylinderPlane = 376,
        VN_SLOT_IntersectCylinderCylinder = 377,
        VN_SLOT_IntersectCylinderSphere = 378,
        VN_SLOT_IntersectCylinderTriangle = 379,
        VN_SLOT_IntersectCylinderAabb = 380,
        VN_SLOT_IntersectCylinderBox = 381,
        VN_SLOT_IntersectCylinderCapsule = 382,
        VN_SLOT_IntersectPlanePlane = 383,
        VN_SLOT_IntersectPlaneTriangle = 384,
        VN_SLOT_IntersectCapsuleAabb = 385,
        VN_SLOT_IntersectCapsulePlane = 386,
        VN_SLOT_IntersectCapsuleSphere = 387,
        VN_SLOT_IntersectCapsuleTriangle = 388,
        VN_SLOT_IntersectCapsuleCapsule = 389,
        VN_SLOT_IntersectBoxPlane = 390,
        VN_SLOT_IntersectBoxTriangle = 391,
        VN_SLOT_IntersectBoxSphere = 392,
        VN_SLOT_IntersectBoxCapsule = 393,
        VN_SLOT_IntersectBoxBox = 394,
        VN_SLOT_IntersectBoxAabb = 395,
        VN_SLOT_IntersectConePlane = 396,
        VN_SLOT_IntersectConeTriangle = 397,
        VN_SLOT_IntersectConeBox = 398,
        VN_SLOT_IntersectConeAabb = 399,
        VN_SLOT_IntersectConeSphere = 400,
        VN_SLOT_IntersectConeCapsule = 401,
        VN_SLOT_IntersectConeCylinder = 402,
        VN_SLOT_IntersectConeCone = 403,
        VN_SLOT_IntersectLineTriangle = 404,
        VN_SLOT_IntersectLinePlane = 405,
        VN_SLOT_IntersectLineAabb = 406,
        VN_SLOT_IntersectLineBox = 407,
        VN_SLOT_IntersectLineCylinder = 408,
        VN_SLOT_IntersectLineCone = 409,
        VN_SLOT_IntersectLineCapsule = 410,
        VN_SLOT_IntersectSegmentQuad = 411,
        VN_SLOT_IntersectSegmentTriangle = 412,
        VN_SLOT_IntersectSegmentPlane = 413,
        VN_SLOT_IntersectSegmentBox = 414,
        VN_SLOT_IntersectSegmentCylinder = 415,
        VN_SLOT_IntersectSegmentCone = 416,
        VN_SLOT_IntersectSegmentCapsule = 417,
        VN_SLOT_IntersectSegmentAabb = 418,
        VN_SLOT_ProjectPointOntoPlane = 419,
        VN_SLOT_IntersectRayTriangle = 420,
        VN_SLOT_IntersectRayAabb = 421,
        VN_SLOT_IntersectRayBox = 422,
        VN_SLOT_IntersectRayCylinder = 423,
        VN_SLOT_IntersectRayCone = 424,
        VN_SLOT_IntersectRayCapsule = 425,
        VN_SLOT_IntersectRaySphere = 426,
        VN_SLOT_IntersectSegmentSphere = 427,
        VN_SLOT_IntersectLineSphere = 428,
        VN_SLOT_IntersectSpherePlane = 429,
        VN_SLOT_IntersectSphereTriangle = 430,
        VN_SLOT_IntersectSphereSphere = 431,
        VN_SLOT_IntersectSphereAabb = 432,
        VN_SLOT_IntersectAabbAabb = 433,
        VN_SLOT_IntersectAabbPlane = 434,
        VN_SLOT_IntersectAabbTriangle = 435,
        /* Shapes against the mesh of an object, from here to 448. The plain triangle pair at 449
           follows them although it takes no object. */
        VN_SLOT_IsPointInObject = 436,
        VN_SLOT_IntersectRayObject = 437,
        VN_SLOT_IntersectSegmentObject = 438,
        VN_SLOT_IntersectLineObject = 439,
        VN_SLOT_IntersectSphereObject = 440,
        VN_SLOT_IntersectPlaneObject = 441,
        VN_SLOT_IntersectAabbObject = 442,
        VN_SLOT_IntersectCapsuleObject = 443,
        VN_SLOT_IntersectCylinderObject = 444,
        VN_SLOT_IntersectConeObject = 445,
        VN_SLOT_IntersectBoxObject = 446,
        VN_SLOT_IntersectTriangleObject = 447,
        VN_SLOT_IntersectObjectMeshes = 448,
        VN_SLOT_IntersectTriangleTriangle = 449,
        VN_SLOT_EmptyInventory = 450,
        VN_SLOT_AddObjectToInventory = 451,
        VN_SLOT_DeleteObjectInInventory = 452,
        VN_SLOT_IsObjectInInventory = 453,
        VN_SLOT_IsInInventoryMode = 454,
        VN_SLOT_GetInventoryCount = 455,
        VN_SLOT_SetInventoryMode = 456,
        VN_SLOT_GetSceneVar = 457,
        VN_SLOT_SetSceneVar = 458,
        /* The timer pair; 461 to 463 deal with waiting and the clock. */
        VN_SLOT_SetTimer = 459,
        VN_SLOT_KillTimer = 460,
        VN_SLOT_Sleep = 461,
        VN_SLOT_TimeGetTime = 462,
        VN_SLOT_LimitFrameMs = 463,
        VN_SLOT_UnloadPlugin = 464,
        VN_SLOT_LoadPlugin = 465,
        VN_SLOT_FindFile = 466,
        VN_SLOT_IsCameraAnimating = 467,
        VN_SLOT_IsAnimationRunning = 468,
        VN_SLOT_GetMaterialOpacity = 469,
        VN_SLOT_SetMaterialOpacity = 470,
        VN_SLOT_TriggerAnimation = 471,
        VN_SLOT_ResetAnimation = 472,
        VN_SLOT_StopAnimation = 473,
        VN_SLOT_AnimationOnOff = 474,
        VN_SLOT_ObjectOnOff = 475,
        VN_SLOT_AlterationOnOff = 476,
        VN_SLOT_CreateObject = 477,
        VN_SLOT_CreateLightMaps = 478,
        /* The second sound run: 479 to 484 take or look up names, and 485 to 489 work on the
           handle that loading or looking up gives. */
        VN_SLOT_PlaySound = 479,
        VN_SLOT_SetSoundVolume = 480,
        VN_SLOT_IsSoundPlaying = 481,
        VN_SLOT_StopSound = 482,
        VN_SLOT_LoadSound = 483,
        VN_SLOT_GetSound = 484,
        VN_SLOT_PlaySoundByHandle = 485,
        VN_SLOT_SetSoundVolumeByHandle = 486,
        VN_SLOT_IsSoundPlayingByHandle = 487,
        VN_SLOT_StopSoundByHandle = 488,
        VN_SLOT_SetSoundPositionByHandle = 489,
        VN_SLOT_D3DXPlaneFromPoints = 490,
        VN_SLOT_Restart = 491,
        VN_SLOT_ExitScene = 492,
        VN_SLOT_LoadScene = 493,
        VN_SLOT_GetObjectBoundsPoint = 494,
        VN_SLOT_CloneObject = 495,
        VN_SLOT_ReadFileFromPackage = 496,
        /* The last slot, which is what makes VN_API_SLOT_COUNT 498. It pairs with entries anywhere
           in the table that hand out memory, such as 310 and 496. */
        VN_SLOT_FreeFileData = 497,
    };

    /* ---- Records the signatures name (the engine's own records are opaque to plug-ins) */

    typedef struct vn_Object vn_Object;
    /* Declared but not defined, like the other handles here: a plug-in can keep and pass the
       pointer, but can't take the size of the record, copy it or reach into it. */
    typedef struct vn_Image vn_Image;
    typedef struct vn_Curve vn_Curve;
    typedef struct vn_ColorRamp vn_ColorRamp;
    typedef struct vn_Sound vn_Sound;
    typedef struct vn_CameraView vn_CameraView;
    /* Named only as a struct tag, so that the interface needs no Direct3D header. A plug-in that
       draws with the device includes that header itself. */
    typedef struct IDirect3DDevice9 IDirect3DDevice9;

    /* 12 bytes without padding, so arrays of points are packed: two points are 24 bytes and the
       three corners of a face 36. */
    typedef struct vn_Vector3
    {
        float x, y, z;
    } vn_Vector3;

    /* 16 bytes with the scalar part last, the D3DX order. No rotation is (0, 0, 0, 1), not four
       zeros. */
    typedef struct vn_Quaternion
    {
        float x, y, z, w;
    } vn_Quaternion;

    /* The horizontal plane z = 2 is (0, 0, 1, -2), since z - 2 = 0: d has the opposite sign of the
       distance along the normal. */
    typedef struct vn_Plane
    {
        float a, b, c, d;
    } vn_Plane;

    typedef struct vn_Matrix
    {
        /* 64 bytes. The translation is m[3][0] to m[3][2], floats 12 to 14 in memory, so a move by
           (5, 6, 7) has 5 at m[3][0]. Code written for column vectors finds it where it looks for
           the last column of a matrix stored by columns. */
        float m[4][4]; /* m[row][column]: _11 = m[0][0], _43 = m[3][2] */
    } vn_Matrix;

    /* A material across the interface: 296 bytes, little-endian. Colours are 0x00BBGGRR; reading
     * a material truncates each component (0..1) times 255, writing divides by 255 with alpha 1. */
    typedef struct vn_MaterialInfo
    {
        char name[256]; /* zero-terminated; at most 255 characters are copied out */
        /* At offset 256. Full red with half green is 0x000080FF. Because reading truncates, a
           component of 0.5 comes out as 127 and goes back as about 0.498, so reading and writing a
           material unchanged can shift its colours slightly. */
        uint32_t diffuse;
        uint32_t ambient;
        uint32_t specular;
        uint32_t emissive;
        float power;        /* specular power */
        /* Filled in for the reader. Raising it adds no stage; the entries at 118 and 119 do that. */
        int32_t stageCount; /* texture stages; not written into a material */
        float opacity;      /* percent, 100 opaque */
        bool additive;      /* additive blending */
        /* Spells out the padding after the one-byte flag, so that secondPercent falls on offset
           288 whatever the compiler's packing habits for small members. */
        uint8_t reserved1[3];
        float secondPercent; /* kept as is (default 100) */
        bool drawOption;     /* an option object drawing consults */
        /* Brings the record up to its full 296 bytes; a field added in the middle would move all
           that follow and break plug-ins already built. */
        uint8_t reserved2[3];
    } vn_MaterialInfo;

    /* A texture stage across the interface: 844 bytes, little-endian. */
    typedef struct vn_TextureStageInfo
    {
        char name[256];      /* "Stage%i" by default; at most 255 characters copied */
        /* At offset 256, right after the name, and twice as long, so the numeric fields start at
           768. The last character is the terminator. */
        char imageName[512]; /* empty when none; at most 511 characters copied */
        int32_t kind;
        float percent; /* default 100 */
        int32_t wordA; /* a stage value kept with the stage */
        /* Five one-byte flags from here, at offsets 780 to 784. With the three reserved bytes they
           fill two words, and the next integer starts at 788. */
        bool invert;   /* complement the colour arguments */
        bool mirrorU;  /* mirror addressing in U (else wrap) */
        bool mirrorV;
        bool keepU; /* leave U unflipped for render-target images */
        bool keepV;
        uint8_t reserved1[3];
        int32_t coordGeneration; /* texture-coordinate generation flags (default 0x30000) */
        /* Holds its 4 bytes at offset 792, so that the rotation centre stays at 796. */
        int32_t reserved2;
        /* The point that the texture turns about, as a U and V pair; the angle itself follows
           after the scales. */
        float rotationCentreU;
        float rotationCentreV;
        float scaleU; /* default 1.0 */
        float scaleV;
        float rotation;    /* degrees */
        int32_t magFilter; /* Direct3D filter codes (default 2, linear) */
        int32_t minFilter;
        int32_t mipFilter;
        float mipBias;         /* mip-map level-of-detail bias */
        int32_t maxAnisotropy; /* default 1 */
        int32_t colourOp;      /* Direct3D texture operation (default 4, modulate) */
        /* The last word, at offset 840, which gives the 844 bytes. The record has only 4-byte and
           smaller members, so no padding is added at its end. */
        int32_t wordB;         /* a stage value kept with the stage */
    } vn_TextureStageInfo;

    /* Typed values of the system-variable, property and user-data entries: a kind code and a buffer
     * of at least 8 bytes. */
    enum vn_ValueKind
    {
        /* The numbers are part of the interface and have a gap: 6 and 7 are not value kinds. Where
           the codes here and in vn_VarType share a number (0, 1 and 3) they mean the same sort of
           value. */
        VN_VALUE_INT = 0,
        VN_VALUE_FLOAT = 1,
        /* Only the first byte of the buffer carries the value, so read it through a bool pointer
           and not as an integer. */
        VN_VALUE_BOOL = 2,  /* one byte */
        /* The buffer holds the 8-byte pointer and not the characters themselves, so the value
           argument is in effect a pointer to a pointer. */
        VN_VALUE_TEXT = 3,  /* a pointer to characters */
        VN_VALUE_COLOR = 4, /* 0x00BBGGRR */
        /* The only kind here with two parts; together they use all 8 bytes, which is why a 4-byte
           variable is too small as a general buffer. */
        VN_VALUE_PAIR = 5,  /* two 4-byte words */
        /* The handle in the buffer is what the entries at 19 to 27 take; a curve handle goes to
           those at 10 to 18. */
        VN_VALUE_RAMP = 8,  /* a vn_ColorRamp* */
        VN_VALUE_CURVE = 9, /* a vn_Curve* */
    };

    /* One value of the Lisp-variable entries and of vnCB_CallFunction, 8 bytes, read by its type
     * code: 0 integer, 1 real, 3 text (valid during the call), 6 none, 7 T. */
    typedef union vn_VarUnion
    {
        /* All the members start at the same address, so only the one that matches the type code
           means anything: the integer 1 read as f would be a tiny number close to 0 and not 1.0. */
        int32_t i;
        float f;
        /* The pointer sets the size of 8 bytes. Text that is needed after the call has to be
           copied during it. */
        const char* text;
        uint8_t bytes[8];
    } vn_VarUnion;

    /* Codes 2, 4 and 5 are not among these, so a switch over the type needs a default branch. */
    enum vn_VarType
    {
        VN_VAR_INT = 0,
        VN_VAR_REAL = 1,
        VN_VAR_TEXT = 3,
        /* None and true are told by the code alone and have no member of their own in the union. */
        VN_VAR_NONE = 6,
        VN_VAR_TRUE = 7,
    };

    /* ---- Entry signatures */

    /* Stubs of positions without a function: 62-67, 165, 167, 235 answer false; 159-164 null; 103
     * nothing. */
    typedef bool (*vn_PFN_NotAvailable)(void);
    /* For slots 159 to 164. The full 8-byte pointer is null, which a cast to the bool stub's type
       would read only in part. */
    typedef void* (*vn_PFN_NotAvailableNull)(void);
    /* For slot 103; there is no result to test. */
    typedef void (*vn_PFN_NotAvailableVoid)(void);

    /* 1: one printf-style line to the log; answers the format. */
    typedef const char* (*vn_PFN_LogMessage)(const char* format, ...);
    /* 462: the millisecond timer (monotonic, wraps after 49.7 days). */
    typedef uint32_t (*vn_PFN_TimeGetTime)(void);
    /* 497: frees memory the engine handed out; false for null. */
    typedef bool (*vn_PFN_FreeFileData)(void* data);

    /* 457, 458: system variables by name (kind: a vn_ValueKind; the getter writes -1 first). */
    typedef bool (*vn_PFN_GetSceneVar)(const char* name, int* kind, void* value);
    /* The kind goes in by value here, while the getter reports it through a pointer. For a text,
       value points to the character pointer, not to the characters. */
    typedef bool (*vn_PFN_SetSceneVar)(const char* name, int kind, const void* value);

    /* 72-100, 173, 490: the D3DX routines of the same names and argument order. */
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionMultiply)(vn_Quaternion* out, const vn_Quaternion* a,
                                                            const vn_Quaternion* b);
    /* The angle is in radians, as everywhere in D3DX. Like most of this group the call answers
       out, so it can stand as an argument of another call. */
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationAxis)(vn_Quaternion* out, const vn_Vector3* axis,
                                                                float angle);
    /* Reads the rotation part of the matrix; as in D3DX it expects a pure rotation, so take the
       scale out of the axes first, for which slot 175 is at hand. */
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationMatrix)(vn_Quaternion* out, const vn_Matrix* m);
    /* Three separate angles: yaw about Y, pitch about X and roll about Z. D3DX applies roll first,
       then pitch, then yaw, so exchanging two angles gives another rotation. */
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationYawPitchRoll)(vn_Quaternion* out, float yaw,
                                                                        float pitch, float roll);
    /* The input comes first here and the two outputs after it, the reverse of the other routines,
       and nothing is returned to show a failure. */
    typedef void (*vn_PFN_D3DXQuaternionToAxisAngle)(const vn_Quaternion* q, vn_Vector3* axis, float* angle);
    /* Treats v as a point with w = 1, so the translation applies, and divides the result by w.
       This is the form for positions, also through a projection matrix. */
    typedef vn_Vector3* (*vn_PFN_D3DXVec3TransformCoord)(vn_Vector3* out, const vn_Vector3* v,
                                                         const vn_Matrix* m);
    /* Treats v as a direction, so the fourth row is ignored: a matrix that only moves things
       leaves it unchanged. Under uneven scaling, surface normals need the inverse transpose
       instead of the plain matrix. */
    typedef vn_Vector3* (*vn_PFN_D3DXVec3TransformNormal)(vn_Vector3* out, const vn_Vector3* v,
                                                          const vn_Matrix* m);
    /* One float scales all three axes alike. The rotation turns about rotationCenter, and the
       translation is added last. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixAffineTransformation)(vn_Matrix* out, float scaling,
                                                                const vn_Vector3* rotationCenter,
                                                                const vn_Quaternion* rotation,
                                                                const vn_Vector3* translation);
    /* Fills out with ones on the diagonal; no input is read. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixIdentity)(vn_Matrix* out);
    /* The determinant is an output that stands between the result and the input. D3DX answers null
       for a matrix that has no inverse, so test the answer before using out. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixInverse)(vn_Matrix* out, float* determinant, const vn_Matrix* m);
    /* A 4-byte BOOL, as D3DX answers. */
    typedef int (*vn_PFN_D3DXMatrixIsIdentity)(const vn_Matrix* m);
    /* Three points and directions in the order eye, target, up. The view is right-handed: it looks
       down the negative Z axis. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixLookAtRH)(vn_Matrix* out, const vn_Vector3* eye,
                                                    const vn_Vector3* at, const vn_Vector3* up);
    /* With row vectors the product a * b applies a first. Scaling by 2 and then moving by 5 takes
       x = 1 to 7; with the factors exchanged it gives 12. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixMultiply)(vn_Matrix* out, const vn_Matrix* a, const vn_Matrix* b);
    /* The transpose of a * b in one step, the layout that shader constants read by columns want. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixMultiplyTranspose)(vn_Matrix* out, const vn_Matrix* a,
                                                             const vn_Matrix* b);
    /* width and height are the size of the visible volume in view units and not in pixels; a point
       at half the width lands on the right edge, x = 1. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixOrthoRH)(vn_Matrix* out, float width, float height, float zn,
                                                   float zf);
    /* Takes the four edges instead of a size, so the volume need not be centred: left maps to -1
       and right to 1. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixOrthoOffCenterRH)(vn_Matrix* out, float left, float right,
                                                            float bottom, float top, float zn, float zf);
    /* width and height are measured at the near plane, so with the same numbers a nearer zn gives
       a wider view. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveRH)(vn_Matrix* out, float width, float height, float zn,
                                                         float zf);
    /* fovY is the full vertical angle in radians and aspect is width over height, 1.333 for 640 x
       480. At 90 degrees the vertical scale is 1. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveFovRH)(vn_Matrix* out, float fovY, float aspect,
                                                            float zn, float zf);
    /* The edges are measured at the near plane, as in the centred form. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveOffCenterRH)(vn_Matrix* out, float left, float right,
                                                                  float bottom, float top, float zn,
                                                                  float zf);
    /* Mirrors in the plane: with (0, 0, 1, 0) a point keeps x and y, and z changes sign. A mirror
       also turns the winding of triangles round. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixReflect)(vn_Matrix* out, const vn_Plane* plane);
    /* The axis runs through the origin. To turn an object about a line elsewhere there is slot
       196, which takes a point as well. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationAxis)(vn_Matrix* out, const vn_Vector3* axis, float angle);
    /* The reverse of slot 74, for a unit quaternion. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationQuaternion)(vn_Matrix* out, const vn_Quaternion* q);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationX)(vn_Matrix* out, float angle);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationY)(vn_Matrix* out, float angle);
    /* Same angle order as the quaternion form at slot 75, so both describe the same rotation for
       the same three numbers. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationYawPitchRoll)(vn_Matrix* out, float yaw, float pitch,
                                                                float roll);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationZ)(vn_Matrix* out, float angle);
    /* One factor for each axis, about the origin; slot 178 does it about another point. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixScaling)(vn_Matrix* out, float sx, float sy, float sz);
    /* The general form: scaling along rotated axes about one centre, then rotation about another,
       then the translation. Unlike the affine form it takes a separate scale factor for each axis. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTransformation)(vn_Matrix* out, const vn_Vector3* scalingCenter,
                                                          const vn_Quaternion* scalingRotation,
                                                          const vn_Vector3* scaling,
                                                          const vn_Vector3* rotationCenter,
                                                          const vn_Quaternion* rotation,
                                                          const vn_Vector3* translation);
    /* The offset is given by value and not as a vector pointer, and lands in the fourth row. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTranslation)(vn_Matrix* out, float x, float y, float z);
    /* Also the inverse of a pure rotation, which is cheaper than slot 80 where no scale or
       translation is present. */
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTranspose)(vn_Matrix* out, const vn_Matrix* m);
    /* Null when any pointer is null. */
    typedef vn_Plane* (*vn_PFN_D3DXPlaneFromPoints)(vn_Plane* out, const vn_Vector3* a, const vn_Vector3* b,
                                                    const vn_Vector3* c);

    /* 175, 176, 178, 139: matrix helpers of the engine. */
    typedef vn_Matrix* (*vn_PFN_NormalizeMatrixAxes)(vn_Matrix* out, const vn_Matrix* m);
    /* Answers a one-byte bool although its name is like that of the matrix test at slot 81, which
       answers a 4-byte int. With the int type the upper bytes of the register would be read as
       well, and they are not defined. */
    typedef bool (*vn_PFN_D3DXQuaternionIsIdentity)(const vn_Quaternion* q);
    /* The given point stays where it is: scaling by 2 about x = 3 takes x = 5 to 7. It answers
       success and not out, so it can't be nested like the D3DX calls. */
    typedef bool (*vn_PFN_MatrixScalingAboutPoint)(vn_Matrix* out, const vn_Vector3* scale,
                                                   const vn_Vector3* point);
    /* Splits a view matrix into the three vectors that SetViewSettings takes first. The tolerance
       is an input and stands before the outputs. */
    typedef bool (*vn_PFN_DecomposeViewMatrix)(const vn_Matrix* view, float tolerance, vn_Vector3* eye,
                                               vn_Vector3* target, vn_Vector3* up);

    /* 133-136, 338, 339, 151, 308, 467, 211: the current view of the scene. */
    typedef bool (*vn_PFN_SetViewMatrix)(const vn_Matrix* view);
    /* Fills the caller's 64 bytes, so the copy is the plug-in's own; changing it has no effect
       until it is passed to slot 133. */
    typedef bool (*vn_PFN_GetViewMatrix)(vn_Matrix* out);
    /* The flag says which sort of projection is meant. It is an input in the getter too, which
       therefore does not tell which of the two is in use; GetViewSettings reports that. */
    typedef bool (*vn_PFN_SetProjectionMatrix)(const vn_Matrix* projection, bool perspective);
    typedef bool (*vn_PFN_GetProjectionMatrix)(vn_Matrix* out, bool perspective);
    /* Sets the whole view in one call, so no frame sees a new eye with an old target. To change
       one value, read all seven with slot 339 first and pass the others back. */
    typedef bool (*vn_PFN_SetViewSettings)(const vn_Vector3* eye, const vn_Vector3* target,
                                           const vn_Vector3* up, float fieldOfView, float nearDistance,
                                           float farDistance, bool orthographic);
    /* The same seven values in the same order as the setter, each through a pointer. */
    typedef bool (*vn_PFN_GetViewSettings)(vn_Vector3* eye, vn_Vector3* target, vn_Vector3* up,
                                           float* fieldOfView, float* nearDistance, float* farDistance,
                                           bool* orthographic);
    /* Moves the camera object to the current view. The next entry has the same type and works the
       other way, so a mistaken slot compiles and overwrites the side that was to be kept. */
    typedef bool (*vn_PFN_MatchCameraToView)(vn_Object* camera);
    typedef bool (*vn_PFN_MatchViewToCamera)(vn_Object* camera);
    typedef bool (*vn_PFN_IsCameraAnimating)(void);
    /* The two results are separate integers. Use them only after a true answer. */
    typedef bool (*vn_PFN_ConvertWorldToScreen)(const vn_Vector3* point, int* x, int* y);

    /* 179-196, 209, 210, 137, 138, 174, 177, 221-226, 306, 494: object placement (space 0 local, 1
     * world; point 1 the object's origin, other values its pivot frame). */
    typedef bool (*vn_PFN_GetObjectLocation)(vn_Object* object, vn_Vector3* out, int space, int point);
    /* There is no space argument here, in contrast to the getter. The builtin benchmark passes
       point 2 to this entry and space 1 with point 2 to the getter, the world position of the
       pivot frame in both. */
    typedef bool (*vn_PFN_SetObjectLocation)(vn_Object* object, const vn_Vector3* position, int point);
    /* The last integer names a frame and is not the point code of the entries above, although the
       type is the same as that of the setter. */
    typedef bool (*vn_PFN_AddObjectOffset)(vn_Object* object, const vn_Vector3* offset, int frame);
    /* The angles come back in one vector. As with location, the getter takes space and point but
       the setter only the point. */
    typedef bool (*vn_PFN_GetObjectRotation)(vn_Object* object, vn_Vector3* angles, int space, int point);
    typedef bool (*vn_PFN_SetObjectRotation)(vn_Object* object, const vn_Vector3* angles, int point);
    /* Three plain integers in a row, so the compiler won't notice if order, pivotMode and axisMode
       are exchanged. */
    typedef bool (*vn_PFN_AddObjectRotation)(vn_Object* object, const vn_Vector3* angles, int order,
                                             int pivotMode, int axisMode);
    /* One vector carries the three angles in the order of its name, while the D3DX entries take
       them as three floats. */
    typedef bool (*vn_PFN_GetObjectYawPitchRoll)(vn_Object* object, vn_Vector3* yawPitchRoll, int space,
                                                 int point);
    typedef bool (*vn_PFN_SetObjectYawPitchRoll)(vn_Object* object, const vn_Vector3* yawPitchRoll,
                                                 int point);
    typedef bool (*vn_PFN_AddObjectYawPitchRoll)(vn_Object* object, const vn_Vector3* yawPitchRoll, int order,
                                                 int pivotMode, int axisMode);
    /* The space is a bool here and not the 0 or 1 integer of the location entries: true asks for
       the world scale. */
    typedef bool (*vn_PFN_GetObjectScale)(vn_Object* object, vn_Vector3* scale, bool world);
    typedef bool (*vn_PFN_SetObjectScale)(vn_Object* object, const vn_Vector3* scale);
    /* Takes factors to scale by, where slot 189 takes the scale itself, so a second call with the
       same vector is not a repeat without effect. */
    typedef bool (*vn_PFN_ScaleObject)(vn_Object* object, const vn_Vector3* factors, bool ownAxes);
    typedef bool (*vn_PFN_GetObjectRotationQuaternion)(vn_Object* object, vn_Quaternion* out, int space,
                                                       int point);
    /* The quaternion form of SetObjectRotation, with the same point argument. It avoids converting
       to angles and back, where one rotation can have several sets of angles. */
    typedef bool (*vn_PFN_SetObjectRotationQuaternion)(vn_Object* object, const vn_Quaternion* q, int point);
    /* Has no order argument, unlike the two additions by angles: a quaternion is already one
       complete turn. */
    typedef bool (*vn_PFN_AddObjectRotationQuaternion)(vn_Object* object, const vn_Quaternion* q,
                                                       int pivotMode, int axisMode);
    /* Four outputs, the position before the axes, and then space and point. The axes are the first
       three rows and the position the fourth row of the matching matrix. */
    typedef bool (*vn_PFN_GetObjectAxesAndLocation)(vn_Object* object, vn_Vector3* position, vn_Vector3* x,
                                                    vn_Vector3* y, vn_Vector3* z, int space, int point);
    /* Accepts what the getter gives, except for the space. The three axes are passed separately,
       so they should form one frame if the object is not to be skewed. */
    typedef bool (*vn_PFN_SetObjectAxesAndLocation)(vn_Object* object, const vn_Vector3* position,
                                                    const vn_Vector3* x, const vn_Vector3* y,
                                                    const vn_Vector3* z, int point);
    /* The point and the axis each have a space of their own, so an object can turn about a world
       point around its own local axis (pointSpace 1, axisSpace 0). */
    typedef bool (*vn_PFN_RotateObjectAboutAxis)(vn_Object* object, const vn_Vector3* point,
                                                 const vn_Vector3* axis, float angle, int pointSpace,
                                                 int axisSpace);
    /* A vector by pointer in both directions; the setter at 210 takes back what this gives. */
    typedef bool (*vn_PFN_GetObjectAxisOffset)(vn_Object* object, vn_Vector3* offset);
    typedef bool (*vn_PFN_SetObjectAxisOffset)(vn_Object* object, const vn_Vector3* offset);
    /* Takes no space and no point, which sets this pair apart from the rotation quaternions at 191
       and 192. */
    typedef bool (*vn_PFN_GetObjectQuaternion)(vn_Object* object, vn_Quaternion* out);
    typedef bool (*vn_PFN_SetObjectQuaternion)(vn_Object* object, const vn_Quaternion* q);
    /* Answers a matrix pointer and fills nothing. With noCreate true expect null where the object
       has no matrix yet, and test for it before reading. */
    typedef vn_Matrix* (*vn_PFN_GetObjectTransformMatrix)(vn_Object* object, bool noCreate);
    typedef vn_Matrix* (*vn_PFN_GetObjectLocalMatrix)(vn_Object* object);
    /* Takes a whole matrix in the row layout. The reader at 177 answers a pointer, so there is no
       need for a buffer there. */
    typedef bool (*vn_PFN_SetObjectLocalMatrix)(vn_Object* object, const vn_Matrix* m);
    /* Fills a matrix of the caller, in contrast to 174 and 177. The flags choose which parts are
       meant and stand after the output. */
    typedef bool (*vn_PFN_GetObjectCombinedMatrix)(vn_Object* object, vn_Matrix* out, bool local,
                                                   bool animated);
    /* The offset matrix travels through the caller's memory both ways: const here, filled in by
       the next entry. */
    typedef bool (*vn_PFN_SetObjectOffsetMatrix)(vn_Object* object, const vn_Matrix* m);
    typedef bool (*vn_PFN_GetObjectOffsetMatrix)(vn_Object* object, vn_Matrix* out);
    typedef bool (*vn_PFN_SetObjectAnimatedMatrixFlag)(vn_Object* object, bool on);
    /* A false answer can mean that the flag is off or that the object is null, so check the handle
       first. */
    typedef bool (*vn_PFN_GetObjectAnimatedMatrixFlag)(vn_Object* object);
    /* Three floats by value, which travel in floating-point registers. Calling it through the type
       of AddObjectOffset, which takes a pointer, would pass nothing that this entry reads. */
    typedef bool (*vn_PFN_SetObjectOffset)(vn_Object* object, float x, float y, float z);
    typedef bool (*vn_PFN_GetObjectBoundsPoint)(vn_Object* object, vn_Vector3* out, int kind);

    /* ---- Properties by display name (kind and value as vn_ValueKind; a buffer of 8 bytes) */

    /* 310-321, 142-144: an object's parameters, and those of its behaviours and alterations named by
     * display name. A text read back is a new copy, given back with vn_FreeFileData. */
    typedef bool (*vn_PFN_GetObjectVar)(vn_Object* object, int index, int* kind, void* value);
    /* The index is the one slot 142 finds for a display name; look it up once and reuse it in a
       loop. */
    typedef bool (*vn_PFN_SetObjectVar)(vn_Object* object, int index, int kind, const void* value);
    /* The form by display name has no index to go stale but searches on each call. */
    typedef bool (*vn_PFN_GetObjectVarByDesc)(vn_Object* object, const char* name, int* kind, void* value);
    /* The kind tells how the 8 bytes at value are to be read, so it must fit what was stored
       there: a float written with the integer kind would arrive as its bit pattern. */
    typedef bool (*vn_PFN_SetObjectVarByDesc)(vn_Object* object, const char* name, int kind,
                                              const void* value);
    /* -1 when there is no such parameter, 0 for a null argument (also for 143 and 144). */
    typedef int (*vn_PFN_GetObjectVarIndexByDesc)(vn_Object* object, const char* name);
    /* Needs the alteration's display name as well as the index, since an object may have several
       alterations, each with its own parameters. */
    typedef bool (*vn_PFN_GetAlterationVar)(vn_Object* object, const char* alteration, int index, int* kind,
                                            void* value);
    typedef bool (*vn_PFN_SetAlterationVar)(vn_Object* object, const char* alteration, int index, int kind,
                                            const void* value);
    /* Two names follow each other, first the alteration and then its parameter; both are plain
       texts, so an exchange compiles and merely finds nothing. */
    typedef bool (*vn_PFN_GetAlterationVarByDesc)(vn_Object* object, const char* alteration, const char* name,
                                                  int* kind, void* value);
    typedef bool (*vn_PFN_SetAlterationVarByDesc)(vn_Object* object, const char* alteration, const char* name,
                                                  int kind, const void* value);
    /* Takes no kind and no buffer; its answer goes into the index argument of 314 and 315. */
    typedef int (*vn_PFN_GetAlterationVarIndexByDesc)(vn_Object* object, const char* alteration,
                                                      const char* name);
    /* The animation counterpart of slot 314, of the same type. A pointer for the one slot can call
       the other, so the slot alone decides what the name is matched against. */
    typedef bool (*vn_PFN_GetAnimationVar)(vn_Object* object, const char* behaviour, int index, int* kind,
                                           void* value);
    typedef bool (*vn_PFN_SetAnimationVar)(vn_Object* object, const char* behaviour, int index, int kind,
                                           const void* value);
    /* As with alterations, the owner's name stands before the parameter's name. */
    typedef bool (*vn_PFN_GetAnimationVarByDesc)(vn_Object* object, const char* behaviour, const char* name,
                                                 int* kind, void* value);
    typedef bool (*vn_PFN_SetAnimationVarByDesc)(vn_Object* object, const char* behaviour, const char* name,
                                                 int kind, const void* value);
    /* Test the answer for both -1 and a null argument's 0, since 0 is also a possible index. */
    typedef int (*vn_PFN_GetAnimationVarIndexByDesc)(vn_Object* object, const char* behaviour,
                                                     const char* name);
    /* 127-131: UV-wrap properties ("Tile U" ... "Sub Object Bounds"), by wrap name or index. */
    typedef bool (*vn_PFN_GetObjectWrapVarByDesc)(vn_Object* object, const char* wrap, const char* property,
                                                  int* kind, void* value);
    /* Saves the name lookup when the wraps are walked by index, and also reaches a wrap that has
       no name. */
    typedef bool (*vn_PFN_GetObjectWrapVarByDescAtIndex)(vn_Object* object, int wrap, const char* property,
                                                         int* kind, void* value);
    typedef bool (*vn_PFN_SetObjectWrapVarByDesc)(vn_Object* object, const char* wrap, const char* property,
                                                  int kind, const void* value);
    /* As in the other setters the kind is a value here and a pointer in the matching getter. */
    typedef bool (*vn_PFN_SetObjectWrapVarByDescAtIndex)(vn_Object* object, int wrap, const char* property,
                                                         int kind, const void* value);
    /* Null for an unnamed wrap or a bad index. */
    typedef const char* (*vn_PFN_GetObjectWrapNameByIndex)(vn_Object* object, int wrap);
    /* 331, 332: the object's user variables (name and text value). */
    typedef bool (*vn_PFN_GetObjectXData)(vn_Object* object, const char* name, int kind, void* value);
    /* In this pair both directions take the kind by value: the reader says which kind it wants,
       whereas the property getters report the kind they found. */
    typedef bool (*vn_PFN_SetObjectXData)(vn_Object* object, const char* name, int kind, const void* value);

    /* ---- Saved scene state files */

    /* 333, 334 */
    typedef bool (*vn_PFN_SaveSceneState)(const char* path);
    /* Reads a file that slot 333 wrote. Objects may be replaced or changed by it, so look handles
       up again by name after loading. */
    typedef bool (*vn_PFN_LoadSceneState)(const char* path);

    /* ---- Scene objects, hierarchy, inventory and object switches */

    /* 104, 205-207, 218, 112, 109, 336: finding and walking objects (counts answer 0 without a
     * scene; name buffers hold 256 bytes). */
    typedef vn_Object* (*vn_PFN_GetObjectByName)(const char* name);
    /* Zero can mean an empty scene or no scene at all; slot 101 tells these apart with its empty
       name. */
    typedef int (*vn_PFN_GetSceneNumberObjects)(void);
    typedef int (*vn_PFN_GetSceneNumberMaterials)(void);
    /* An index is a position and not an identity: adding or deleting objects can move it. Keep the
       handle or the name for later use. */
    typedef vn_Object* (*vn_PFN_GetObjectByIndex)(int index);
    /* Walks the children one at a time: each answer goes back in as previous until null comes.
       Fetch the next child before deleting the current one, or there is nothing left to continue
       from. */
    typedef vn_Object* (*vn_PFN_GetNextChildObject)(vn_Object* parent, vn_Object* previous);
    /* Null may mean that the object has no parent or that the handle was null. */
    typedef vn_Object* (*vn_PFN_GetObjectParent)(vn_Object* object);
    typedef int (*vn_PFN_GetObjectType)(vn_Object* object);
    /* No length is passed, so the entry relies on the caller's buffer having the full 256 bytes. */
    typedef bool (*vn_PFN_GetObjectName)(vn_Object* object, char* name);
    /* 199, 477, 495, 204, 216, 217, 132, 478: creating, copying and deleting. */
    typedef vn_Object* (*vn_PFN_AddObjectToScene)(int kind, const char* name);
    /* Takes an object that exists already and answers only success; the new handle comes from slot
       199. */
    typedef bool (*vn_PFN_CreateObject)(vn_Object* object);
    /* Answers the copy's own handle. Names are what GetObjectByName searches, so keep this handle
       and don't look the copy up by the source's name. */
    typedef vn_Object* (*vn_PFN_CloneObject)(vn_Object* object);
    /* Treat the handle as finished after a true answer, along with any copies of it that the
       plug-in keeps. */
    typedef bool (*vn_PFN_DeleteObjectFromScene)(vn_Object* object);
    /* The buffer holds 512 bytes; a unique name that would not fit in it fails, the buffer kept. */
    typedef bool (*vn_PFN_MakeUniqueObjectName)(char* name);
    /* The parent comes first; both have the same type, so exchanging them compiles and turns the
       hierarchy round. */
    typedef bool (*vn_PFN_AddChildObject)(vn_Object* parent, vn_Object* child);
    /* The name given here is the one that the wrap entries at 127 and 129 search for. */
    typedef bool (*vn_PFN_AddWrapToObject)(vn_Object* object, const char* name);
    /* Works on the whole scene and takes no object. */
    typedef bool (*vn_PFN_CreateLightMaps)(void);
    /* 302-305, 307, 208: bounds and reference points. */
    typedef bool (*vn_PFN_GetObjectBounds)(vn_Object* object, vn_Vector3* min, vn_Vector3* max);
    /* Two separate flags: usePivot chooses the frame and world the space, in this order. The
       object bounds at 302 have neither. */
    typedef bool (*vn_PFN_GetObjectBoundsCenterPoint)(vn_Object* object, vn_Vector3* out, bool usePivot,
                                                      bool world);
    typedef bool (*vn_PFN_GetObjectBasePoint)(vn_Object* object, vn_Vector3* out, bool usePivot, bool world);
    /* Each axis output may be null. */
    typedef bool (*vn_PFN_GetObjectXYZAxisVector)(vn_Object* object, vn_Vector3* x, vn_Vector3* y,
                                                  vn_Vector3* z, bool local, bool animated);
    /* The failure value 0 is also the distance of an object at the camera, so check the handle
       before trusting a 0. */
    typedef float (*vn_PFN_GetDistanceToCamera)(vn_Object* object);
    /* Two corners, the smallest and the largest coordinate on each axis. Their mean is the centre
       and half their difference the extent. */
    typedef bool (*vn_PFN_GetSceneBounds)(vn_Vector3* min, vn_Vector3* max);
    /* 475, 283, 322-330: switches and colours (colours 0x00BBGGRR; opacity mode 0 set, 1 add, 2
     * subtract). */
    typedef bool (*vn_PFN_ObjectOnOff)(vn_Object* object, bool on, bool recurse);
    /* With an object at 50 percent and a percent of 20, mode 0 gives 20, mode 1 gives 70 and mode
       2 gives 30. */
    typedef bool (*vn_PFN_SetObjectOpacity)(vn_Object* object, float percent, int mode);
    /* The five switches at 322 to 326 share this type, so only the slot number decides which one
       is changed. */
    typedef bool (*vn_PFN_SetObjectNormalOnOff)(vn_Object* object, bool on);
    typedef bool (*vn_PFN_SetObjectSpecColOnOff)(vn_Object* object, bool on);
    typedef bool (*vn_PFN_SetObjectDiffColOnOff)(vn_Object* object, bool on);
    typedef bool (*vn_PFN_SetObjectCollisionOnOff)(vn_Object* object, bool on);
    typedef bool (*vn_PFN_SetObjectGroundOnOff)(vn_Object* object, bool on);
    /* The colour goes in packed by value: full green is 0x0000FF00, full blue 0x00FF0000. A
       Direct3D colour has red and blue the other way round and must be converted. */
    typedef bool (*vn_PFN_SetObjectDiffColor)(vn_Object* object, uint32_t colour);
    typedef bool (*vn_PFN_SetObjectSpecColor)(vn_Object* object, uint32_t colour);
    /* Gives the colour through a pointer and leaves the return value for success, so black can't
       be taken for a failure. */
    typedef bool (*vn_PFN_GetObjectDiffColor)(vn_Object* object, uint32_t* colour);
    typedef bool (*vn_PFN_GetObjectSpecColor)(vn_Object* object, uint32_t* colour);
    /* 450-456, 335, 337: the inventory (name buffers hold 256 bytes). */
    typedef bool (*vn_PFN_EmptyInventory)(void);
    /* Takes the handle, while the cursor object is reported by name; the inventory itself offers a
       count but no access by index. */
    typedef bool (*vn_PFN_AddObjectToInventory)(vn_Object* object);
    /* The flag says whether the object is shown again in the scene after it leaves the inventory. */
    typedef bool (*vn_PFN_DeleteObjectInInventory)(vn_Object* object, bool show);
    typedef bool (*vn_PFN_IsObjectInInventory)(vn_Object* object);
    /* Only reports the mode, which slot 456 switches; the number of objects held does not matter
       to it. */
    typedef bool (*vn_PFN_IsInInventoryMode)(void);
    typedef int (*vn_PFN_GetInventoryCount)(void);
    typedef bool (*vn_PFN_SetInventoryMode)(bool on);
    /* Gives a name and not a handle; pass it to GetObjectByName before calling the setter below,
       which wants the object. */
    typedef bool (*vn_PFN_GetCursorObject)(char* name);
    typedef bool (*vn_PFN_SetCursorObject)(vn_Object* object);

    /* ---- Behaviours, alterations and key transforms (named by display name; in the "matching"
     * entries a null or empty name matches every one of the object's) */

    /* 110, 111, 263-266 (the names of 265 and 266 stay valid until the next call of either). */
    typedef int (*vn_PFN_GetObjectAnimationType)(vn_Object* object, const char* name);
    /* Kinds are numbers here; the matching entry for adding by number is slot 203, so the answer
       can serve to give another object the same kind. */
    typedef int (*vn_PFN_GetObjectAlterationType)(vn_Object* object, const char* name);
    /* The count is the limit for the index of slot 266, which gives the names that the entries
       here search for. */
    typedef int (*vn_PFN_GetObjectNumberAlterations)(vn_Object* object);
    typedef int (*vn_PFN_GetObjectNumberAnimations)(vn_Object* object);
    /* Both name entries share one answer: reading an alteration name overwrites an animation name
       fetched before it. Copy the first one if both are needed. */
    typedef const char* (*vn_PFN_GetObjectAnimationNameByIndex)(vn_Object* object, int index);
    typedef const char* (*vn_PFN_GetObjectAlterationNameByIndex)(vn_Object* object, int index);
    /* 200-203: adding by kind display name or kind code. */
    typedef bool (*vn_PFN_AddAnimationToObject)(vn_Object* object, const char* kindName, const char* ownName);
    /* Two texts with different roles: kindName picks what is made and ownName is how the object's
       entries will find it afterwards. */
    typedef bool (*vn_PFN_AddAlterationToObject)(vn_Object* object, const char* kindName,
                                                 const char* ownName);
    /* The number replaces the kind's display name; the own name is still needed to address it
       later. */
    typedef bool (*vn_PFN_AddAnimationToObjectByType)(vn_Object* object, int kind, const char* ownName);
    typedef bool (*vn_PFN_AddAlterationToObjectByType)(vn_Object* object, int kind, const char* ownName);
    /* 471, 170, 468, 472-474, 476, 212: running state (others mode of 474: 0 nothing, 1 on, 2 off,
     * 3 toggled). */
    typedef int (*vn_PFN_TriggerAnimation)(vn_Object* object, const char* name, bool second);
    /* The same entry holds and continues: hold true stops the motion where it is, false lets it go
       on. Stopping and resetting are separate entries. */
    typedef bool (*vn_PFN_PauseAnimation)(vn_Object* object, const char* name, bool hold);
    typedef bool (*vn_PFN_IsAnimationRunning)(vn_Object* object, const char* name);
    typedef bool (*vn_PFN_StopAnimation)(vn_Object* object, const char* name);
    /* stop is an integer and only recurse a bool; recurse takes the object's children along. */
    typedef bool (*vn_PFN_ResetAnimation)(vn_Object* object, const char* name, int stop, bool recurse);
    /* on applies to the named behaviour and othersMode to the rest. With on true and othersMode 2
       the named one is left as the only one switched on. */
    typedef bool (*vn_PFN_AnimationOnOff)(vn_Object* object, const char* name, bool on, int othersMode);
    typedef bool (*vn_PFN_AlterationOnOff)(vn_Object* object, const char* name, bool on);
    /* Milliseconds as an integer, while the key entries at 248 to 255 use seconds as a float: a
       key at 1.5 is reached here with 1500. */
    typedef bool (*vn_PFN_SetKeyFrameAnimationTime)(vn_Object* object, int timeMs);
    /* 267-270: a Select Sub-Objects selection and Add Bone weights (outputs optional but count). */
    typedef bool (*vn_PFN_GetAlterationSelection)(vn_Object* object, const char* name, int* items,
                                                  int* count);
    /* count is the one output that must be given, so a first call with null weights can ask for
       the number, and a second one fills an array of that size. */
    typedef bool (*vn_PFN_GetAlterationBoneWeights)(vn_Object* object, const char* name, float* weights,
                                                    int* count);
    /* The count is a plain value here and not a pointer as in the getter; items are read and not
       kept by the type, hence const. */
    typedef bool (*vn_PFN_SetAlterationSelection)(vn_Object* object, const char* name, const int* items,
                                                  int count);
    /* The array is floats, one for each weight counted, where the selection uses integers. */
    typedef bool (*vn_PFN_SetAlterationBoneWeights)(vn_Object* object, const char* name, const float* weights,
                                                    int count);
    /* 240-255: the keys of a Key Transform behaviour (index from 0, times in seconds; the value and
     * time outputs of the getters are optional). */
    typedef int (*vn_PFN_GetKeyTransformPositionKeyCount)(vn_Object* object, const char* behaviour);
    /* With a count of n the key indices run from 0 to n - 1; three rotation keys are 0, 1 and 2.
       Each kind of key has its own count. */
    typedef int (*vn_PFN_GetKeyTransformRotationKeyCount)(vn_Object* object, const char* behaviour);
    typedef int (*vn_PFN_GetKeyTransformScaleKeyCount)(vn_Object* object, const char* behaviour);
    typedef int (*vn_PFN_GetKeyTransformMatrixKeyCount)(vn_Object* object, const char* behaviour);
    /* Makes room for the keys: set the count first and then write each key by its index, since an
       index beyond the count has no key to write to. */
    typedef bool (*vn_PFN_SetKeyTransformPositionKeyCount)(vn_Object* object, const char* behaviour,
                                                           int count);
    typedef bool (*vn_PFN_SetKeyTransformRotationKeyCount)(vn_Object* object, const char* behaviour,
                                                           int count);
    typedef bool (*vn_PFN_SetKeyTransformScaleKeyCount)(vn_Object* object, const char* behaviour, int count);
    typedef bool (*vn_PFN_SetKeyTransformMatrixKeyCount)(vn_Object* object, const char* behaviour, int count);
    /* The time is part of the key and passed along with the value, so changing only the position
       means reading the old time first. */
    typedef bool (*vn_PFN_SetKeyTransformPositionKey)(vn_Object* object, const char* behaviour, int index,
                                                      const vn_Vector3* position, float time);
    /* Same type as the position form, so a wrong slot would store a position as a scale without
       any warning. */
    typedef bool (*vn_PFN_SetKeyTransformScaleKey)(vn_Object* object, const char* behaviour, int index,
                                                   const vn_Vector3* scale, float time);
    /* A quaternion of four floats; its slot comes after the scale's, unlike in the counts. */
    typedef bool (*vn_PFN_SetKeyTransformRotationKey)(vn_Object* object, const char* behaviour, int index,
                                                      const vn_Quaternion* rotation, float time);
    /* One key carries a whole placement of 64 bytes in place of separate position, rotation and
       scale keys. */
    typedef bool (*vn_PFN_SetKeyTransformMatrixKey)(vn_Object* object, const char* behaviour, int index,
                                                    const vn_Matrix* matrix, float time);
    /* Pass null for the value to read only the time, or null for the time to read only the value. */
    typedef bool (*vn_PFN_GetKeyTransformPositionKey)(vn_Object* object, const char* behaviour, int index,
                                                      vn_Vector3* position, float* time);
    typedef bool (*vn_PFN_GetKeyTransformScaleKey)(vn_Object* object, const char* behaviour, int index,
                                                   vn_Vector3* scale, float* time);
    /* Gives the rotation as a quaternion, ready to be written back with slot 250. */
    typedef bool (*vn_PFN_GetKeyTransformRotationKey)(vn_Object* object, const char* behaviour, int index,
                                                      vn_Quaternion* rotation, float* time);
    typedef bool (*vn_PFN_GetKeyTransformMatrixKey)(vn_Object* object, const char* behaviour, int index,
                                                    vn_Matrix* matrix, float* time);

    /* ---- Mesh data access (lock the vertices, indices or attributes first; colours read back as
     * 0xFFBBGGRR, written as 0x00BBGGRR) */

    /* 107, 108, 300, 227-232 */
    typedef int (*vn_PFN_GetObjectNumberVertexes)(vn_Object* object);
    /* Each face has three indices, so an object with 12 faces has 36 entries in its index buffer. */
    typedef int (*vn_PFN_GetObjectNumberFaces)(vn_Object* object);
    /* A failure reads as radius 0, the same as an object without extent. */
    typedef float (*vn_PFN_GetObjectBoundsRadius)(vn_Object* object);
    typedef bool (*vn_PFN_LockObjectVertices)(vn_Object* object);
    /* Gives back the lock of slot 227. Call it on every way out of the code between the two, early
       returns included. */
    typedef bool (*vn_PFN_UnlockObjectVertices)(vn_Object* object);
    /* Locks the index buffer only; reading positions by face needs the vertices locked as well,
       since a face leads to its vertices through its indices. */
    typedef bool (*vn_PFN_LockObjectIndices)(vn_Object* object);
    typedef bool (*vn_PFN_UnlockObjectIndices)(vn_Object* object);
    /* The lock for the face attributes of slots 298 and 299. */
    typedef bool (*vn_PFN_LockObjectAttributes)(vn_Object* object);
    typedef bool (*vn_PFN_UnlockObjectAttributes)(vn_Object* object);
    /* 281, 282, 290-295: one vertex. */
    typedef bool (*vn_PFN_GetObjectVertexPosition)(vn_Object* object, int vertex, vn_Vector3* position);
    /* Changes the shared vertex, so all faces that use its index move with it. */
    typedef bool (*vn_PFN_SetObjectVertexPosition)(vn_Object* object, int vertex, const vn_Vector3* position);
    typedef bool (*vn_PFN_GetObjectVertexNormal)(vn_Object* object, int vertex, vn_Vector3* normal);
    /* The normal is stored as given; use unit length, as lighting expects. */
    typedef bool (*vn_PFN_SetObjectVertexNormal)(vn_Object* object, int vertex, const vn_Vector3* normal);
    /* The top byte comes back as 0xFF. Mask with 0x00FFFFFF before comparing with a colour that
       was written. */
    typedef bool (*vn_PFN_GetObjectVertexDiffuseColor)(vn_Object* object, int vertex, uint32_t* colour);
    typedef bool (*vn_PFN_SetObjectVertexDiffuseColor)(vn_Object* object, int vertex, uint32_t colour);
    /* The specular pair follows the diffuse one in type, so only the slot tells them apart. */
    typedef bool (*vn_PFN_GetObjectVertexSpecularColor)(vn_Object* object, int vertex, uint32_t* colour);
    typedef bool (*vn_PFN_SetObjectVertexSpecularColor)(vn_Object* object, int vertex, uint32_t colour);
    /* 236-239: texture-coordinate sets 0..7. */
    typedef int (*vn_PFN_GetObjectNumberTexCoordSets)(vn_Object* object);
    /* The argument is a count and the sets are numbered from 0, so the highest set is count - 1;
       sets up to 7 allow a count of 8. */
    typedef bool (*vn_PFN_SetObjectNumberTexCoordSets)(vn_Object* object, int count);
    /* u and v are given by value here and through pointers in the reader. */
    typedef bool (*vn_PFN_SetObjectVertexTexCoord)(vn_Object* object, int vertex, int set, float u, float v);
    typedef bool (*vn_PFN_GetObjectVertexTexCoord)(vn_Object* object, int vertex, int set, float* u,
                                                   float* v);
    /* 296, 297, 284-289, 298, 299: the index buffer and faces (three indices, positions or normals
     * per face). */
    typedef bool (*vn_PFN_GetObjectIndex)(vn_Object* object, int position, int* index);
    /* The position counts single indices and not faces: corner 2 of face 4 is position 3 x 4 + 2 =
       14. */
    typedef bool (*vn_PFN_SetObjectIndex)(vn_Object* object, int position, int vertex);
    /* Writes three integers, 12 bytes, into an array of the caller. */
    typedef bool (*vn_PFN_GetObjectFaceIndices)(vn_Object* object, int face, int* indices);
    typedef bool (*vn_PFN_SetObjectFaceIndices)(vn_Object* object, int face, const int* indices);
    /* Three vectors, 36 bytes, one for each corner. The reader follows the indices, so vertices
       shared by faces come up more than once. */
    typedef bool (*vn_PFN_GetObjectFacePositions)(vn_Object* object, int face, vn_Vector3* positions);
    /* Writes the positions of the vertices that the face refers to, so neighbours that share them
       change as well. */
    typedef bool (*vn_PFN_SetObjectFacePositions)(vn_Object* object, int face, const vn_Vector3* positions);
    /* One normal for each corner and not one for the whole face, hence an array of three. */
    typedef bool (*vn_PFN_GetObjectFaceNormals)(vn_Object* object, int face, vn_Vector3* normals);
    typedef bool (*vn_PFN_SetObjectFaceNormals)(vn_Object* object, int face, const vn_Vector3* normals);
    typedef bool (*vn_PFN_GetObjectFaceAttribute)(vn_Object* object, int face, uint32_t* attribute);
    /* The attribute is one number for the face and needs the attribute lock, not the index lock. */
    typedef bool (*vn_PFN_SetObjectFaceAttribute)(vn_Object* object, int face, uint32_t attribute);
    /* 213-215: growing the mesh of Mesh and Line objects. */
    typedef bool (*vn_PFN_SetObjectMeshSize)(vn_Object* object, int vertices, int faces);
    /* Answers only whether it worked. The new face has no number in the answer; the count of slot
       108 afterwards tells where the mesh ends. */
    typedef bool (*vn_PFN_AddObjectFace)(vn_Object* object);
    /* Adds the vertex without a position; slot 282 then writes one. */
    typedef bool (*vn_PFN_AddObjectVertex)(vn_Object* object);

    /* ---- Materials, texture stages and images ("<Default>" names the scene's default material) */

    /* 116, 117, 120-122, 198, 469, 470, 340, 113-115 */
    typedef bool (*vn_PFN_AddMaterial)(const char* name);
    /* Takes the name from the record, so it can set up colours, power and opacity in the same call
       as the new material. */
    typedef bool (*vn_PFN_AddMaterialFromInfo)(const vn_MaterialInfo* info);
    /* Reads the material named by info->name. */
    typedef bool (*vn_PFN_GetMaterial)(vn_MaterialInfo* info);
    /* Needs no name beforehand, which makes it the way to walk the materials; the name comes back
       in the record. */
    typedef bool (*vn_PFN_GetMaterialByIndex)(int index, vn_MaterialInfo* info);
    /* info is the only argument, so its name field decides which material is written. Read the
       material first and change only the fields wanted, because the record replaces them together. */
    typedef bool (*vn_PFN_SetMaterial)(const vn_MaterialInfo* info);
    /* The material is chosen by the index here and not by searching for the name. */
    typedef bool (*vn_PFN_SetMaterialByIndex)(int index, const vn_MaterialInfo* info);
    /* -1 when there is no such material. */
    typedef float (*vn_PFN_GetMaterialOpacity)(const char* material);
    typedef bool (*vn_PFN_SetMaterialOpacity)(const char* material, float opacity);
    /* Takes the name and not an index. Deleting can move the indices of the materials after it, so
       don't carry old ones over. */
    typedef bool (*vn_PFN_DeleteMaterialFromScene)(const char* material);
    typedef int (*vn_PFN_GetObjectNumberMaterials)(vn_Object* object);
    /* slot is the position among the object's own materials and not an index into the scene's
       list, as in slot 198. */
    typedef bool (*vn_PFN_GetObjectMaterialByIndex)(vn_Object* object, int slot, vn_MaterialInfo* info);
    /* Gives the object another material by name and leaves the material itself unchanged, so other
       objects that use the old one are not affected. */
    typedef bool (*vn_PFN_SetObjectMaterialByIndex)(vn_Object* object, int slot, const char* material);
    /* 118, 119, 123-126, 197, 341: stages (numbers from 1 in 123, 125 and 197, from 0 in 341). */
    typedef bool (*vn_PFN_AddMaterialTextureStage)(const char* material, const char* stage);
    /* The stage's own name is in the record, while the first argument names the material that
       receives it. */
    typedef bool (*vn_PFN_AddMaterialTextureStageFromInfo)(const char* material,
                                                           const vn_TextureStageInfo* info);
    /* The number chooses the stage and the record describes it; the first stage is number 1. */
    typedef bool (*vn_PFN_SetMaterialTextureStageByIndex)(const char* material, int number,
                                                          const vn_TextureStageInfo* info);
    /* With no number given, the stage is the one that info names. */
    typedef bool (*vn_PFN_SetMaterialTextureStage)(const char* material, const vn_TextureStageInfo* info);
    typedef bool (*vn_PFN_GetMaterialTextureStageByIndex)(const char* material, int number,
                                                          vn_TextureStageInfo* info);
    /* Reads the stage named by info->name. */
    typedef bool (*vn_PFN_GetMaterialTextureStage)(const char* material, vn_TextureStageInfo* info);
    /* Changes only the image of a stage, without the need to read and write the 844-byte record. */
    typedef bool (*vn_PFN_SetStageImageByIndex)(const char* material, int number, const char* image);
    /* Counts from 0, unlike the entry above: the second stage is index 1 here but number 2 there.
       Subtract 1 when passing on a number from those entries. */
    typedef bool (*vn_PFN_DeleteStageByIndex)(const char* material, int index);
    /* 28-32, 56, 57, 61, 152, 153, 157, 171, 342, 343: images ("*BackBuffer*" names the back
     * buffer). */
    typedef IDirect3DDevice9* (*vn_PFN_GetD3DDevice)(void);
    /* The handle found here is what the lock, size and drawing entries want; releasing goes by
       name again. */
    typedef vn_Image* (*vn_PFN_GetImage)(const char* name);
    typedef vn_Image* (*vn_PFN_GetBackBufferImage)(void);
    /* Opens the pixels for slot 342 and the drawing entries. Keep the time until the unlock short
       and leave by one path, so that no lock is left behind. */
    typedef bool (*vn_PFN_LockImage)(vn_Image* image);
    /* The pointer from GetImageBits belongs to the lock, so drop it before this call. */
    typedef bool (*vn_PFN_UnlockImage)(vn_Image* image);
    /* A size in pixels; the number of bytes in a row also depends on the format and can't be taken
       from the width alone. */
    typedef int (*vn_PFN_GetImageWidth)(vn_Image* image);
    typedef int (*vn_PFN_GetImageHeight)(vn_Image* image);
    /* A Direct3D format code; 0 for none. */
    typedef int (*vn_PFN_GetImageFormat)(vn_Image* image);
    /* The locked pixels; null when the image is not locked. */
    typedef void* (*vn_PFN_GetImageBits)(vn_Image* image);
    /* Change the size while the image is not locked, and ask for the pointer again after the next
       lock. */
    typedef bool (*vn_PFN_SetImageSize)(vn_Image* image, int width, int height);
    typedef bool (*vn_PFN_SaveImageToFile)(vn_Image* image, const char* path);
    /* The picture is taken through the given camera object, not from the current view. */
    typedef bool (*vn_PFN_RenderSceneToImage)(vn_Image* image, vn_Object* camera);
    /* Releases by name. Handles to the same image that the plug-in still keeps should be dropped
       with it. */
    typedef bool (*vn_PFN_ReleaseImage)(const char* name);
    /* The argument is a time in milliseconds, so images are picked by how long they have been idle
       and not by name. */
    typedef bool (*vn_PFN_FreeImageMemory)(int idleMs);

    /* ---- Drawing into a locked image (pixels and colour components 0..255) and debug drawing */

    /* 33-55 */
    typedef bool (*vn_PFN_SetDrawColor)(vn_Image* image, int r, int g, int b, int a);
    /* Four separate components in the order red, green, blue, alpha; the packed 0x00BBGGRR form is
       not used for images. */
    typedef bool (*vn_PFN_SetDrawFillColor)(vn_Image* image, int r, int g, int b, int a);
    /* A percentage, where the alpha of the colours runs to 255: half is 50 here and about 128
       there. */
    typedef bool (*vn_PFN_SetDrawOpacity)(vn_Image* image, int percent);
    /* The pen settings at 36 to 43 belong to the image they are given with, so a second image
       needs its own calls. */
    typedef bool (*vn_PFN_SetDrawPenWidth)(vn_Image* image, int width);
    typedef bool (*vn_PFN_SetDrawPenSoftness)(vn_Image* image, int softness);
    typedef bool (*vn_PFN_SetDrawPenDensity)(vn_Image* image, int density);
    /* Spacing is a distance between marks along a stroke, which only matters when more than one
       mark is drawn. */
    typedef bool (*vn_PFN_SetDrawPenStepping)(vn_Image* image, int spacing);
    typedef bool (*vn_PFN_SetDrawPenShape)(vn_Image* image, int shape);
    /* The three switches from 41 to 43 have the same type; switch them back off after use, because
       later drawing on the image sees them too. */
    typedef bool (*vn_PFN_SetDrawPenXorMode)(vn_Image* image, bool on);
    typedef bool (*vn_PFN_SetDrawPenTiled)(vn_Image* image, bool on);
    typedef bool (*vn_PFN_SetDrawPenClamping)(vn_Image* image, bool on);
    /* Takes no colour: it uses the pen and colour set before, so those calls must come first. */
    typedef bool (*vn_PFN_DrawPixelWithPen)(vn_Image* image, int x, int y);
    /* Brings its own colour and so doesn't depend on the pen settings. */
    typedef bool (*vn_PFN_DrawPixel)(vn_Image* image, int x, int y, int r, int g, int b, int a);
    /* Each component output is optional. */
    typedef bool (*vn_PFN_GetPixel)(vn_Image* image, int x, int y, int* r, int* g, int* b, int* a);
    /* Two end points in pixels, drawn with the current pen. */
    typedef bool (*vn_PFN_DrawLine)(vn_Image* image, int x1, int y1, int x2, int y2);
    /* Angles in degrees. */
    typedef bool (*vn_PFN_DrawArc)(vn_Image* image, int cx, int cy, int rx, int ry, int startAngle,
                                   int endAngle);
    /* A centre and one radius; the arc at 48 takes two radii and can therefore be elliptical. */
    typedef bool (*vn_PFN_DrawCircle)(vn_Image* image, int cx, int cy, int radius);
    typedef bool (*vn_PFN_DrawRectangle)(vn_Image* image, int x1, int y1, int x2, int y2);
    /* Same arguments as the outline at slot 50; the fill colour of slot 34 is separate from the
       pen colour, so set the one that the shape uses. */
    typedef bool (*vn_PFN_DrawFilledRectangle)(vn_Image* image, int x1, int y1, int x2, int y2);
    /* Six coordinates as three x and y pairs. */
    typedef bool (*vn_PFN_DrawFilledTriangle)(vn_Image* image, int x1, int y1, int x2, int y2, int x3,
                                              int y3);
    /* The text and the font are both plain strings, text first; the alignment relates the text to
       the point x, y. */
    typedef bool (*vn_PFN_DrawText)(vn_Image* image, int x, int y, const char* text, const char* font,
                                    int alignment);
    /* The kernel has a width and a height of its own, so a blur can run in one direction only. */
    typedef bool (*vn_PFN_BlurImage)(vn_Image* image, int kernelWidth, int kernelHeight);
    /* Takes no area and no colour: the whole image is covered with the colour set before. */
    typedef bool (*vn_PFN_FillImage)(vn_Image* image);
    /* 349-352: markers and outlines in the frame being drawn (world space, 0x00BBGGRR). */
    typedef bool (*vn_PFN_DrawDebugPoint)(const vn_Vector3* point, float size, uint32_t colour);
    /* Belongs to one frame, so a line that is to stay has to be drawn again in each frame. */
    typedef bool (*vn_PFN_DrawDebugLine)(const vn_Vector3* a, const vn_Vector3* b, uint32_t colour);
    /* The four corners go round the outline in order; crossing them over draws a bow tie. */
    typedef bool (*vn_PFN_DrawDebugQuad)(const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c,
                                         const vn_Vector3* d, uint32_t colour);
    typedef bool (*vn_PFN_DrawDebugTriangle)(const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c,
                                             uint32_t colour);

    /* ---- Geometry tests, intersection and picking. Shapes: plane (a, b, c, d); axis-aligned box
     * (min, max); oriented box (base centre of its bottom face, X axis, Y axis, size); sphere (centre,
     * radius); cylinder (base, length, radius, axis); capsule (end a, end b, radius); cone (base,
     * height, radius, axis). Outputs are optional; "points" are arrays of vectors; pair tests write
     * the contact point(s), the depth and the normal and answer the number of contacts. */

    /* 353-369: tolerances and point tests. */
    typedef void (*vn_PFN_SetPointTolerance)(float value);
    /* The setting is kept by the player and not by the caller. Read the old value with slot 356
       and put it back if only one test needs another tolerance. */
    typedef void (*vn_PFN_SetShapeTolerance)(float value);
    typedef float (*vn_PFN_GetPointTolerance)(void);
    typedef float (*vn_PFN_GetShapeTolerance)(void);
    /* Compares with a tolerance, so it is not transitive: with 0.1, the points 0, 0.08 and 0.16
       match in neighbouring pairs but not the first with the last. */
    typedef bool (*vn_PFN_IsPointEqual)(const vn_Vector3* p, const vn_Vector3* q);
    typedef bool (*vn_PFN_IsPointOnPlane)(const vn_Vector3* point, const vn_Plane* plane);
    /* A ray has an origin and a direction, a segment two end points, yet both tests have the same
       type. For a ray from (1, 0, 0) towards (4, 0, 0) pass the difference (3, 0, 0) as the
       direction. */
    typedef bool (*vn_PFN_IsPointOnRay)(const vn_Vector3* point, const vn_Vector3* origin,
                                        const vn_Vector3* direction, vn_Vector3* closest, float* distance);
    /* Limited at both ends, so beyond a or b the closest point is that end. */
    typedef bool (*vn_PFN_IsPointOnSegment)(const vn_Vector3* point, const vn_Vector3* a, const vn_Vector3* b,
                                            vn_Vector3* closest, float* distance);
    /* Runs on past both points, which only give its direction and place; they must differ. */
    typedef bool (*vn_PFN_IsPointOnLine)(const vn_Vector3* point, const vn_Vector3* a, const vn_Vector3* b,
                                         vn_Vector3* closest, float* distance);
    typedef bool (*vn_PFN_IsPointInTriangle)(const vn_Vector3* point, const vn_Vector3* a,
                                             const vn_Vector3* b, const vn_Vector3* c);
    /* The radius is compared with the distance from the centre: (3, 4, 0) is 5 away from the
       origin and so inside a radius of 6. */
    typedef bool (*vn_PFN_IsPointInSphere)(const vn_Vector3* point, const vn_Vector3* centre, float radius);
    /* Needs min to be no larger than max on each axis, otherwise no point can lie inside. */
    typedef bool (*vn_PFN_IsPointInAabb)(const vn_Vector3* point, const vn_Vector3* min,
                                         const vn_Vector3* max);
    /* A segment with a radius is the shape of a capsule, so this doubles as the point test for
       capsules. */
    typedef bool (*vn_PFN_IsPointNearSegment)(const vn_Vector3* point, const vn_Vector3* a,
                                              const vn_Vector3* b, float radius);
    /* The base and the axis fix the line, and length is measured along the axis from the base; the
       axis gives only the direction. */
    typedef bool (*vn_PFN_IsPointInCylinder)(const vn_Vector3* point, const vn_Vector3* base, float length,
                                             float radius, const vn_Vector3* axis);
    /* height and radius stand where the cylinder has length and radius, so the two types are
       identical and only the slot tells the shapes apart. */
    typedef bool (*vn_PFN_IsPointInCone)(const vn_Vector3* point, const vn_Vector3* base, float height,
                                         float radius, const vn_Vector3* axis);
    /* Only two axes are passed, the third being perpendicular to both. The base is the centre of a
       face and not of the box, so a box known by its centre has to be shifted by half its height
       first. */
    typedef bool (*vn_PFN_IsPointInBox)(const vn_Vector3* point, const vn_Vector3* base,
                                        const vn_Vector3* xAxis, const vn_Vector3* yAxis,
                                        const vn_Vector3* size, bool quick);
    /* 370-375: line against line (two closest points and their distance). */
    typedef bool (*vn_PFN_IntersectRayRay)(const vn_Vector3* origin1, const vn_Vector3* direction1,
                                           const vn_Vector3* origin2, const vn_Vector3* direction2,
                                           vn_Vector3* points, float* distance);
    /* The mixed pairs follow their names: origin and direction of the ray first, then the two ends
       of the segment. points takes two vectors, 24 bytes. */
    typedef bool (*vn_PFN_IntersectRaySegment)(const vn_Vector3* origin, const vn_Vector3* direction,
                                               const vn_Vector3* a, const vn_Vector3* b, vn_Vector3* points,
                                               float* distance);
    /* p1 and p2 are two points of an endless line, so a hit may lie outside the stretch between
       them. */
    typedef bool (*vn_PFN_IntersectRayLine)(const vn_Vector3* origin, const vn_Vector3* direction,
                                            const vn_Vector3* p1, const vn_Vector3* p2, vn_Vector3* points,
                                            float* distance);
    /* Both parts are limited, so the nearest points may be end points even when the lines through
       them would cross. */
    typedef bool (*vn_PFN_IntersectSegmentSegment)(const vn_Vector3* a1, const vn_Vector3* b1,
                                                   const vn_Vector3* a2, const vn_Vector3* b2,
                                                   vn_Vector3* points, float* distance);
    /* Only the first pair limits the answer; the line behind the second pair goes on in both
       directions. */
    typedef bool (*vn_PFN_IntersectSegmentLine)(const vn_Vector3* a, const vn_Vector3* b,
                                                const vn_Vector3* p1, const vn_Vector3* p2,
                                                vn_Vector3* points, float* distance);
    /* Parallel lines have no single pair of closest points, so rely on the distance in that case
       and not on where the points lie. */
    typedef bool (*vn_PFN_IntersectLineLine)(const vn_Vector3* p1, const vn_Vector3* p2, const vn_Vector3* q1,
                                             const vn_Vector3* q2, vn_Vector3* points, float* distance);
    /* 407-410, 414-418, 422-425: lines (two points), rays (origin, direction) and segments against
     * solids; the number of hit points written (0..2). */
    typedef int (*vn_PFN_IntersectLinearBox)(const vn_Vector3* p0, const vn_Vector3* p1,
                                             const vn_Vector3* base, const vn_Vector3* xAxis,
                                             const vn_Vector3* yAxis, const vn_Vector3* size,
                                             vn_Vector3* points);
    /* Line, ray and segment share one signature, and the slot gives the two first vectors their
       meaning: two points for 407 and 414, origin and direction for 422. The compiler can't catch
       a ray passed as two points. */
    typedef vn_PFN_IntersectLinearBox vn_PFN_IntersectLineBox;
    typedef vn_PFN_IntersectLinearBox vn_PFN_IntersectRayBox;
    typedef vn_PFN_IntersectLinearBox vn_PFN_IntersectSegmentBox;
    /* The cylinder takes the place of the box in the same scheme, with slots 408 (line), 423 (ray)
       and 415 (segment). points needs room for two vectors. */
    typedef int (*vn_PFN_IntersectLinearCylinder)(const vn_Vector3* p0, const vn_Vector3* p1,
                                                  const vn_Vector3* base, float length, float radius,
                                                  const vn_Vector3* axis, vn_Vector3* points);
    typedef vn_PFN_IntersectLinearCylinder vn_PFN_IntersectLineCylinder;
    typedef vn_PFN_IntersectLinearCylinder vn_PFN_IntersectRayCylinder;
    typedef vn_PFN_IntersectLinearCylinder vn_PFN_IntersectSegmentCylinder;
    /* Slots 410, 425 and 417. Both the linear shape and the capsule are given by vector pairs, the
       linear one first. */
    typedef int (*vn_PFN_IntersectLinearCapsule)(const vn_Vector3* p0, const vn_Vector3* p1,
                                                 const vn_Vector3* a, const vn_Vector3* b, float radius,
                                                 vn_Vector3* points);
    typedef vn_PFN_IntersectLinearCapsule vn_PFN_IntersectLineCapsule;
    typedef vn_PFN_IntersectLinearCapsule vn_PFN_IntersectRayCapsule;
    typedef vn_PFN_IntersectLinearCapsule vn_PFN_IntersectSegmentCapsule;
    /* Slots 409, 424 and 416. Its type is the same as the cylinder's, with height for length. */
    typedef int (*vn_PFN_IntersectLinearCone)(const vn_Vector3* p0, const vn_Vector3* p1,
                                              const vn_Vector3* base, float height, float radius,
                                              const vn_Vector3* axis, vn_Vector3* points);
    typedef vn_PFN_IntersectLinearCone vn_PFN_IntersectLineCone;
    typedef vn_PFN_IntersectLinearCone vn_PFN_IntersectRayCone;
    typedef vn_PFN_IntersectLinearCone vn_PFN_IntersectSegmentCone;
    /* True on a hit. */
    typedef bool (*vn_PFN_IntersectSegmentAabb)(const vn_Vector3* a, const vn_Vector3* b,
                                                const vn_Vector3* min, const vn_Vector3* max);
    /* 404-406, 411-413, 419-421, 426-428: lines, rays and segments against triangles, planes,
     * boxes, quads and spheres (sphere tests answer 0..2 crossing points, a segment wholly inside
     * -1). */
    typedef bool (*vn_PFN_IntersectLineTriangle)(const vn_Vector3* p1, const vn_Vector3* p2,
                                                 const vn_Vector3* c0, const vn_Vector3* c1,
                                                 const vn_Vector3* c2, vn_Vector3* hit);
    /* The line has no ends, so it misses only a plane it is parallel to. The plane is one pointer
       to four floats. */
    typedef bool (*vn_PFN_IntersectLinePlane)(const vn_Vector3* p1, const vn_Vector3* p2,
                                              const vn_Plane* plane, vn_Vector3* point);
    /* Answers only whether there is a hit; no point is given. For an entry and exit point the box
       entries at 407, 414 and 422 can be used. */
    typedef bool (*vn_PFN_IntersectLineAabb)(const vn_Vector3* p1, const vn_Vector3* p2,
                                             const vn_Vector3* min, const vn_Vector3* max);
    /* segment: two points; quad: four corners. */
    typedef bool (*vn_PFN_IntersectSegmentQuad)(const vn_Vector3* segment, const vn_Vector3* quad,
                                                const vn_Plane* plane);
    /* The hit must lie between a and b, which makes this the form for asking whether something
       stands between two points. */
    typedef bool (*vn_PFN_IntersectSegmentTriangle)(const vn_Vector3* a, const vn_Vector3* b,
                                                    const vn_Vector3* c0, const vn_Vector3* c1,
                                                    const vn_Vector3* c2, vn_Vector3* hit);
    /* A crossing exists when the ends lie on different sides: with z = 2, ends at z = 1 and z = 5
       cross a quarter of the way along. */
    typedef bool (*vn_PFN_IntersectSegmentPlane)(const vn_Vector3* a, const vn_Vector3* b,
                                                 const vn_Plane* plane, vn_Vector3* point);
    /* Moves the point along direction until it meets the plane, which need not be the shortest
       way. From (1, 2, 5) with direction (0, 0, -1) onto z = 2 the result is (1, 2, 2); a
       direction parallel to the plane has no such point. */
    typedef bool (*vn_PFN_ProjectPointOntoPlane)(const vn_Vector3* point, const vn_Vector3* direction,
                                                 const vn_Plane* plane, vn_Vector3* out);
    /* The corners are passed one by one, and hit gets the crossing point. Behind the origin there
       is no hit. */
    typedef bool (*vn_PFN_IntersectRayTriangle)(const vn_Vector3* origin, const vn_Vector3* direction,
                                                const vn_Vector3* c0, const vn_Vector3* c1,
                                                const vn_Vector3* c2, vn_Vector3* hit);
    /* The same type as the line form, but the second vector is a direction here. */
    typedef bool (*vn_PFN_IntersectRayAabb)(const vn_Vector3* origin, const vn_Vector3* direction,
                                            const vn_Vector3* min, const vn_Vector3* max);
    /* The ray comes first and the sphere after it, whereas the next two entries begin with the
       sphere. With pointers and floats in separate registers a mix-up of the types would still
       run, using the origin as the centre. */
    typedef int (*vn_PFN_IntersectRaySphere)(const vn_Vector3* origin, const vn_Vector3* direction,
                                             const vn_Vector3* centre, float radius, vn_Vector3* points);
    /* Sphere first. The answer -1 for a segment inside counts as true in a plain condition, so
       compare with 0 explicitly. */
    typedef int (*vn_PFN_IntersectSegmentSphere)(const vn_Vector3* centre, float radius, const vn_Vector3* a,
                                                 const vn_Vector3* b, vn_Vector3* points);
    /* A touching line has one point and a crossing line two, so points needs room for two vectors. */
    typedef int (*vn_PFN_IntersectLineSphere)(const vn_Vector3* centre, float radius, const vn_Vector3* p1,
                                              const vn_Vector3* p2, vn_Vector3* points);
    /* 376-403, 429-435, 449: pair tests. */
    typedef bool (*vn_PFN_IntersectSpherePlane)(const vn_Vector3* centre, float radius, const vn_Plane* plane,
                                                vn_Vector3* point, float* depth, vn_Vector3* normal);
    /* The corners follow the sphere; point, depth and normal describe one contact each. */
    typedef int (*vn_PFN_IntersectSphereTriangle)(const vn_Vector3* centre, float radius,
                                                  const vn_Vector3* c0, const vn_Vector3* c1,
                                                  const vn_Vector3* c2, vn_Vector3* point, float* depth,
                                                  vn_Vector3* normal);
    /* Spheres meet when the centres are no farther apart than the radii together: radii 2 and 1.5
       with centres 3 apart overlap by 0.5. */
    typedef int (*vn_PFN_IntersectSphereSphere)(const vn_Vector3* centre1, float radius1,
                                                const vn_Vector3* centre2, float radius2, vn_Vector3* point,
                                                float* depth, vn_Vector3* normal);
    /* A plain overlap test without contact data; use the object or box entries where a depth is
       needed. */
    typedef bool (*vn_PFN_IntersectSphereAabb)(const vn_Vector3* centre, float radius, const vn_Vector3* min,
                                               const vn_Vector3* max);
    /* Boxes overlap only when their ranges overlap on all three axes, so one separate axis is
       enough for false. */
    typedef bool (*vn_PFN_IntersectAabbAabb)(const vn_Vector3* min1, const vn_Vector3* max1,
                                             const vn_Vector3* min2, const vn_Vector3* max2);
    /* The box touches the plane when its corners don't all lie on one side. */
    typedef bool (*vn_PFN_IntersectAabbPlane)(const vn_Vector3* min, const vn_Vector3* max,
                                              const vn_Plane* plane);
    /* Up to maxCount contact points and their depths. */
    typedef int (*vn_PFN_IntersectAabbTriangle)(const vn_Vector3* min, const vn_Vector3* max,
                                                const vn_Vector3* c0, const vn_Vector3* c1,
                                                const vn_Vector3* c2, vn_Vector3* points, int maxCount,
                                                float* depths);
    /* False for parallel planes; else two points of the common line. */
    typedef bool (*vn_PFN_IntersectPlanePlane)(const vn_Plane* plane1, const vn_Plane* plane2,
                                               vn_Vector3* point, vn_Vector3* secondPoint);
    /* The triangle's corners below the plane with their depths. */
    typedef int (*vn_PFN_IntersectPlaneTriangle)(const vn_Plane* plane, const vn_Vector3* c0,
                                                 const vn_Vector3* c1, const vn_Vector3* c2,
                                                 vn_Vector3* points, float* depths);
    /* The plane follows the cylinder's four values, and the contacts come last. depth is one float
       here although points may take several vectors. */
    typedef int (*vn_PFN_IntersectCylinderPlane)(const vn_Vector3* base, float length, float radius,
                                                 const vn_Vector3* axis, const vn_Plane* plane,
                                                 vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* Each cylinder is four arguments, base, length, radius and axis, complete before the second
       begins. */
    typedef int (*vn_PFN_IntersectCylinderCylinder)(const vn_Vector3* base1, float length1, float radius1,
                                                    const vn_Vector3* axis1, const vn_Vector3* base2,
                                                    float length2, float radius2, const vn_Vector3* axis2,
                                                    vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* Two radii of the same type: the second one, after the centre, belongs to the sphere. */
    typedef int (*vn_PFN_IntersectCylinderSphere)(const vn_Vector3* base, float length, float radius,
                                                  const vn_Vector3* axis, const vn_Vector3* centre,
                                                  float sphereRadius, vn_Vector3* point, float* depth,
                                                  vn_Vector3* normal);
    /* Has no normal output, in contrast to the capsule, box and cone forms against a triangle;
       don't share a function type with them. */
    typedef int (*vn_PFN_IntersectCylinderTriangle)(const vn_Vector3* base, float length, float radius,
                                                    const vn_Vector3* axis, const vn_Vector3* c0,
                                                    const vn_Vector3* c1, const vn_Vector3* c2,
                                                    vn_Vector3* points, float* depth);
    /* quick: the bounding-box overlap only. */
    typedef bool (*vn_PFN_IntersectCylinderAabb)(const vn_Vector3* base, float length, float radius,
                                                 const vn_Vector3* axis, const vn_Vector3* min,
                                                 const vn_Vector3* max, bool quick);
    /* The box is spelled out as base, X axis, Y axis and size after the cylinder, so two bases
       have to be kept apart. */
    typedef int (*vn_PFN_IntersectCylinderBox)(const vn_Vector3* base, float length, float radius,
                                               const vn_Vector3* axis, const vn_Vector3* boxBase,
                                               const vn_Vector3* xAxis, const vn_Vector3* yAxis,
                                               const vn_Vector3* size, vn_Vector3* points, float* depth,
                                               vn_Vector3* normal);
    /* The capsule is given by its two ends, while the cylinder has a base, a length and an axis;
       converting the one into the other needs end = base + axis * length with a unit axis. */
    typedef int (*vn_PFN_IntersectCylinderCapsule)(const vn_Vector3* base, float length, float radius,
                                                   const vn_Vector3* axis, const vn_Vector3* a,
                                                   const vn_Vector3* b, float capsuleRadius,
                                                   vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* quick is an int here and in the cone form, but a bool for the cylinder and the oriented box.
       Use each entry's own type and not a shared one. */
    typedef bool (*vn_PFN_IntersectCapsuleAabb)(const vn_Vector3* a, const vn_Vector3* b, float radius,
                                                const vn_Vector3* min, const vn_Vector3* max, int quick);
    /* A capsule meets a plane when one of its ends comes within radius of it, so lying flat it has
       a contact at both ends. */
    typedef int (*vn_PFN_IntersectCapsulePlane)(const vn_Vector3* a, const vn_Vector3* b, float radius,
                                                const vn_Plane* plane, vn_Vector3* points, float* depth,
                                                vn_Vector3* normal);
    /* capsuleRadius comes with the ends and sphereRadius after the centre; both are floats, so an
       exchange goes unnoticed. */
    typedef int (*vn_PFN_IntersectCapsuleSphere)(const vn_Vector3* a, const vn_Vector3* b,
                                                 float capsuleRadius, const vn_Vector3* centre,
                                                 float sphereRadius, vn_Vector3* point, float* depth,
                                                 vn_Vector3* normal);
    /* Ends and radius first, then the three corners. */
    typedef int (*vn_PFN_IntersectCapsuleTriangle)(const vn_Vector3* a, const vn_Vector3* b, float radius,
                                                   const vn_Vector3* c0, const vn_Vector3* c1,
                                                   const vn_Vector3* c2, vn_Vector3* points, float* depth,
                                                   vn_Vector3* normal);
    /* Each capsule is two ends and a radius; it comes down to the distance between two segments
       compared with the sum of the radii. */
    typedef int (*vn_PFN_IntersectCapsuleCapsule)(const vn_Vector3* a1, const vn_Vector3* b1, float radius1,
                                                  const vn_Vector3* a2, const vn_Vector3* b2, float radius2,
                                                  vn_Vector3* point, float* depth, vn_Vector3* normal);
    /* The four box arguments come before the plane, which is passed as one pointer. */
    typedef int (*vn_PFN_IntersectBoxPlane)(const vn_Vector3* base, const vn_Vector3* xAxis,
                                            const vn_Vector3* yAxis, const vn_Vector3* size,
                                            const vn_Plane* plane, vn_Vector3* points, float* depth,
                                            vn_Vector3* normal);
    /* Takes the most vectors in a row of the single-box forms: four for the box and three for the
       corners, all of one type, so only their order gives them meaning. */
    typedef int (*vn_PFN_IntersectBoxTriangle)(const vn_Vector3* base, const vn_Vector3* xAxis,
                                               const vn_Vector3* yAxis, const vn_Vector3* size,
                                               const vn_Vector3* c0, const vn_Vector3* c1,
                                               const vn_Vector3* c2, vn_Vector3* points, float* depth,
                                               vn_Vector3* normal);
    /* The only float input is the sphere's radius, since the box size is a vector. */
    typedef int (*vn_PFN_IntersectBoxSphere)(const vn_Vector3* base, const vn_Vector3* xAxis,
                                             const vn_Vector3* yAxis, const vn_Vector3* size,
                                             const vn_Vector3* centre, float radius, vn_Vector3* point,
                                             float* depth, vn_Vector3* normal);
    /* The ends of the capsule follow the box size directly, with the radius after them. */
    typedef int (*vn_PFN_IntersectBoxCapsule)(const vn_Vector3* base, const vn_Vector3* xAxis,
                                              const vn_Vector3* yAxis, const vn_Vector3* size,
                                              const vn_Vector3* a, const vn_Vector3* b, float radius,
                                              vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* Eight vectors, four for each box. Exchanging the boxes describes the same overlap seen from
       the other side, so don't count on the same direction of the normal. */
    typedef int (*vn_PFN_IntersectBoxBox)(const vn_Vector3* base1, const vn_Vector3* xAxis1,
                                          const vn_Vector3* yAxis1, const vn_Vector3* size1,
                                          const vn_Vector3* base2, const vn_Vector3* xAxis2,
                                          const vn_Vector3* yAxis2, const vn_Vector3* size2,
                                          vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* Answers only whether they overlap, with quick as a one-byte bool. The axis-aligned box is
       given by its corners and the other by its base and size. */
    typedef bool (*vn_PFN_IntersectBoxAabb)(const vn_Vector3* base, const vn_Vector3* xAxis,
                                            const vn_Vector3* yAxis, const vn_Vector3* size,
                                            const vn_Vector3* min, const vn_Vector3* max, bool quick);
    /* Same list as the cylinder against a plane, with height in place of length. */
    typedef int (*vn_PFN_IntersectConePlane)(const vn_Vector3* base, float height, float radius,
                                             const vn_Vector3* axis, const vn_Plane* plane,
                                             vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* Unlike the cylinder form this one has a normal after the depth. */
    typedef int (*vn_PFN_IntersectConeTriangle)(const vn_Vector3* base, float height, float radius,
                                                const vn_Vector3* axis, const vn_Vector3* c0,
                                                const vn_Vector3* c1, const vn_Vector3* c2,
                                                vn_Vector3* points, float* depth, vn_Vector3* normal);
    /* base and axis belong to the cone, boxBase, xAxis and yAxis to the box. */
    typedef int (*vn_PFN_IntersectConeBox)(const vn_Vector3* base, float height, float radius,
                                           const vn_Vector3* axis, const vn_Vector3* boxBase,
                                           const vn_Vector3* xAxis, const vn_Vector3* yAxis,
                                           const vn_Vector3* size, vn_Vector3* points, float* depth,
                                           vn_Vector3* normal);
    /* quick is a 4-byte int, as for the capsule. */
    typedef bool (*vn_PFN_IntersectConeAabb)(const vn_Vector3* base, float height, float radius,
                                             const vn_Vector3* axis, const vn_Vector3* min,
                                             const vn_Vector3* max, int quick);
    /* The cone's radius comes in its own group, the sphere's after the centre. */
    typedef int (*vn_PFN_IntersectConeSphere)(const vn_Vector3* base, float height, float radius,
                                              const vn_Vector3* axis, const vn_Vector3* centre,
                                              float sphereRadius, vn_Vector3* point, float* depth,
                                              vn_Vector3* normal);
    /* Cone first with base, height, radius and axis, then the two ends and the radius of the
       capsule. */
    typedef int (*vn_PFN_IntersectConeCapsule)(const vn_Vector3* base, float height, float radius,
                                               const vn_Vector3* axis, const vn_Vector3* a,
                                               const vn_Vector3* b, float capsuleRadius, vn_Vector3* points,
                                               float* depth, vn_Vector3* normal);
    /* The cone has a height and the cylinder a length; after these each shape has its radius and
       its axis. The order is cone, cylinder, so the cylinder can't be passed first. */
    typedef int (*vn_PFN_IntersectConeCylinder)(const vn_Vector3* base, float height, float radius,
                                                const vn_Vector3* axis, const vn_Vector3* cylinderBase,
                                                float length, float cylinderRadius,
                                                const vn_Vector3* cylinderAxis, vn_Vector3* points,
                                                float* depth, vn_Vector3* normal);
    /* Both cones are given in full, one after the other, and then the three contact outputs. */
    typedef int (*vn_PFN_IntersectConeCone)(const vn_Vector3* base1, float height1, float radius1,
                                            const vn_Vector3* axis1, const vn_Vector3* base2, float height2,
                                            float radius2, const vn_Vector3* axis2, vn_Vector3* points,
                                            float* depth, vn_Vector3* normal);
    /* Six corners, three for each triangle, and only points as output: neither a depth nor a
       normal is given. */
    typedef int (*vn_PFN_IntersectTriangleTriangle)(const vn_Vector3* a0, const vn_Vector3* a1,
                                                    const vn_Vector3* a2, const vn_Vector3* b0,
                                                    const vn_Vector3* b1, const vn_Vector3* b2,
                                                    vn_Vector3* points);
    /* 436-448: shapes against an object's mesh and its children, in the object's placement (moved
     * by the extra matrix when one is given): the number of contacts (faces, points, normals and
     * depths written up to maxContacts); -1 for a null object where the entry says so. */
    typedef bool (*vn_PFN_IntersectRayObject)(vn_Object* object, const vn_Vector3* origin,
                                              const vn_Vector3* direction, int* face, vn_Vector3* hit,
                                              vn_Vector3* normal, const vn_Matrix* extra, bool frontOnly);
    /* The arrays run in parallel: entry i of faces, points and normals describes one contact. For
       maxContacts 8 they need 32, 96 and 96 bytes. */
    typedef int (*vn_PFN_IntersectSegmentObject)(vn_Object* object, const vn_Vector3* a, const vn_Vector3* b,
                                                 int* faces, vn_Vector3* points, vn_Vector3* normals,
                                                 int maxContacts, const vn_Matrix* extra);
    /* Same type as the segment form, but the two vectors only fix an endless line, so contacts may
       lie outside them. */
    typedef int (*vn_PFN_IntersectLineObject)(vn_Object* object, const vn_Vector3* p1, const vn_Vector3* p2,
                                              int* faces, vn_Vector3* points, vn_Vector3* normals,
                                              int maxContacts, const vn_Matrix* extra);
    /* Adds depths to the parallel arrays, and frontOnly as the last argument. Keep maxContacts no
       larger than the smallest array passed. */
    typedef int (*vn_PFN_IntersectSphereObject)(vn_Object* object, const vn_Vector3* centre, float radius,
                                                int* faces, vn_Vector3* points, vn_Vector3* normals,
                                                float* depths, int maxContacts, const vn_Matrix* extra,
                                                bool frontOnly);
    /* The plane replaces the shape's vectors; a large mesh can be cut in many faces, so choose
       maxContacts with the mesh in mind. */
    typedef int (*vn_PFN_IntersectPlaneObject)(vn_Object* object, const vn_Plane* plane, int* faces,
                                               vn_Vector3* points, vn_Vector3* normals, float* depths,
                                               int maxContacts, const vn_Matrix* extra, bool frontOnly);
    /* Has depths but no frontOnly at the end, unlike the sphere, plane, capsule, cylinder, cone
       and box forms. */
    typedef int (*vn_PFN_IntersectAabbObject)(vn_Object* object, const vn_Vector3* min, const vn_Vector3* max,
                                              int* faces, vn_Vector3* points, vn_Vector3* normals,
                                              float* depths, int maxContacts, const vn_Matrix* extra);
    /* The capsule's three values, then the same tail as the sphere form. */
    typedef int (*vn_PFN_IntersectCapsuleObject)(vn_Object* object, const vn_Vector3* a, const vn_Vector3* b,
                                                 float radius, int* faces, vn_Vector3* points,
                                                 vn_Vector3* normals, float* depths, int maxContacts,
                                                 const vn_Matrix* extra, bool frontOnly);
    /* The cylinder's four values come right after the object, in the order of the pair tests. */
    typedef int (*vn_PFN_IntersectCylinderObject)(vn_Object* object, const vn_Vector3* base, float length,
                                                  float radius, const vn_Vector3* axis, int* faces,
                                                  vn_Vector3* points, vn_Vector3* normals, float* depths,
                                                  int maxContacts, const vn_Matrix* extra, bool frontOnly);
    /* The same type as the cylinder form, so the slot, 445 and not 444, decides between the
       shapes. */
    typedef int (*vn_PFN_IntersectConeObject)(vn_Object* object, const vn_Vector3* base, float height,
                                              float radius, const vn_Vector3* axis, int* faces,
                                              vn_Vector3* points, vn_Vector3* normals, float* depths,
                                              int maxContacts, const vn_Matrix* extra, bool frontOnly);
    /* The box is given by four vectors, and the tail of outputs is that of the other solids. */
    typedef int (*vn_PFN_IntersectBoxObject)(vn_Object* object, const vn_Vector3* base,
                                             const vn_Vector3* xAxis, const vn_Vector3* yAxis,
                                             const vn_Vector3* size, int* faces, vn_Vector3* points,
                                             vn_Vector3* normals, float* depths, int maxContacts,
                                             const vn_Matrix* extra, bool frontOnly);
    /* The short form: only points come back, and there is no extra matrix to try another
       placement. */
    typedef int (*vn_PFN_IntersectTriangleObject)(vn_Object* object, const vn_Vector3* c0,
                                                  const vn_Vector3* c1, const vn_Vector3* c2,
                                                  vn_Vector3* points, int maxContacts);
    /* Two meshes against each other, each in its own place. Points are the only output, written up
       to maxContacts. */
    typedef int (*vn_PFN_IntersectObjectMeshes)(vn_Object* object, vn_Object* other, vn_Vector3* points,
                                                int maxContacts);
    /* 1 inside, -1 outside, 0 undecided. */
    typedef int (*vn_PFN_IsPointInObject)(vn_Object* object, const vn_Vector3* point, const vn_Matrix* extra);
    /* True for a hit and when no test applies to the two shapes. */
    typedef bool (*vn_PFN_ObjectIntersectObject)(vn_Object* a, vn_Object* b);
    /* 58, 309: picking (window pixels; a ray straight down from the point). */
    typedef vn_Object* (*vn_PFN_PickObjectAtPoint)(int x, int y);
    /* Takes a point in the scene, while the picking entry above takes window pixels. It gives the
       object below as its answer, and the place, face and face attribute through pointers. */
    typedef vn_Object* (*vn_PFN_GetObjectOverInfo)(const vn_Vector3* point, vn_Vector3* hit, int* face,
                                                   uint32_t* attribute);

    /* ---- Physics, sound, input, timers and network */

    /* 219, 220, 301: the object's physics body. */
    typedef bool (*vn_PFN_AddObjectPhysicsForce)(vn_Object* object, float x, float y, float z, bool local);
    /* Same type as the force. local says whether x, y, z are meant along the object's own axes. */
    typedef bool (*vn_PFN_AddObjectPhysicsTwist)(vn_Object* object, float x, float y, float z, bool local);
    /* A single number and not a vector, so it tells the speed but not the direction; 0 also stands
       for failure. */
    typedef float (*vn_PFN_GetObjectLinearVelocity)(vn_Object* object);
    /* 141, 145-150, 154-156, 479-489: sounds by file name or by handle (flags -1 keep the sound's
     * own; volumes above 0 are percent, 0 or below hundredths of a decibel; -1 reads as unknown or
     * not loaded). */
    typedef bool (*vn_PFN_PlaySound)(const char* name, int flags, int volume, int coneOutsideVolume,
                                     float minDistance, float maxDistance, float coneInsideAngle,
                                     float coneOutsideAngle, float x, float y, float z);
    /* All arguments after the first are those of the form by name. Volume 50 means 50 percent,
       while -600 means 6 decibels below full level; 0 is therefore full level and not silence. */
    typedef bool (*vn_PFN_PlaySoundByHandle)(vn_Sound* sound, int flags, int volume, int coneOutsideVolume,
                                             float minDistance, float maxDistance, float coneInsideAngle,
                                             float coneOutsideAngle, float x, float y, float z);
    /* Loads by file name and answers the handle; null means that there is nothing to play, so test
       it before using the entries by handle. */
    typedef vn_Sound* (*vn_PFN_LoadSound)(const char* name);
    /* Has the type of LoadSound but only looks for a sound that is there already. */
    typedef vn_Sound* (*vn_PFN_GetSound)(const char* name);
    typedef bool (*vn_PFN_StopSound)(const char* name);
    typedef bool (*vn_PFN_StopSoundByHandle)(vn_Sound* sound);
    /* Takes no name and stops the sounds of the whole scene, also those that the plug-in did not
       start. */
    typedef bool (*vn_PFN_StopAllSounds)(void);
    typedef bool (*vn_PFN_IsSoundPlaying)(const char* name);
    typedef bool (*vn_PFN_IsSoundPlayingByHandle)(vn_Sound* sound);
    /* Uses the double scale of the play entries, so a step from 1 to 0 jumps from 1 percent to
       full level. */
    typedef bool (*vn_PFN_SetSoundVolume)(const char* name, int volume);
    typedef bool (*vn_PFN_SetSoundVolumeByHandle)(vn_Sound* sound, int volume);
    /* Answers in the same scale; -1 is the code for unknown here. */
    typedef int (*vn_PFN_GetSoundVolume)(const char* name);
    typedef int (*vn_PFN_GetSoundVolumeByHandle)(vn_Sound* sound);
    /* Samples per second: setting twice the native rate plays the sound an octave higher and in
       half the time. */
    typedef bool (*vn_PFN_SetSoundFrequency)(const char* name, uint32_t hertz);
    typedef bool (*vn_PFN_SetSoundFrequencyByHandle)(vn_Sound* sound, uint32_t hertz);
    /* native: the sound's own frequency instead of the current one; 0 when unknown. */
    typedef uint32_t (*vn_PFN_GetSoundFrequency)(const char* name, bool native);
    /* Reading with native true gives the value to return to after a change. */
    typedef uint32_t (*vn_PFN_GetSoundFrequencyByHandle)(vn_Sound* sound, bool native);
    typedef bool (*vn_PFN_SetSoundPosition)(const char* name, const vn_Vector3* position);
    /* The position is passed by pointer, while the play entries take x, y and z by value. */
    typedef bool (*vn_PFN_SetSoundPositionByHandle)(vn_Sound* sound, const vn_Vector3* position);
    typedef bool (*vn_PFN_ReleaseSound)(const char* name);
    /* Drop the handle after this call; a new one has to be loaded before the sound can be used
       again. */
    typedef bool (*vn_PFN_ReleaseSoundByHandle)(vn_Sound* sound);
    /* 59, 60, 233, 234, 344-348: input (key codes 0..255 of the input devices; buttons 0 left, 1
     * right, 2 middle, 3 fourth; the joystick state is a 272-byte extended joystick record). */
    typedef bool (*vn_PFN_IsKeyboardKeyDown)(int key);
    /* The window's handle as a plain pointer, so that this header needs no window system header. */
    typedef void* (*vn_PFN_GetMainWindowHandle)(void);
    /* key -1 empties the list of forced keys. */
    typedef bool (*vn_PFN_UnsetKeyboardKeyDown)(int key, bool forced);
    /* Pairs with the entry above: a key that was forced down here stays on the list until it is
       taken off with forced true or the list is emptied. */
    typedef bool (*vn_PFN_SetKeyboardKeyDown)(int key, bool forced);
    /* Fills two integers, which the next entry takes back by value. */
    typedef bool (*vn_PFN_GetCursorPos)(int* x, int* y);
    typedef bool (*vn_PFN_SetCursorPos)(int x, int y);
    /* Reads the state at the moment of the call, so a click shorter than the time between two
       calls can be missed. */
    typedef bool (*vn_PFN_IsMouseButtonDown)(int button);
    /* No size is passed, so the buffer has to be the full 272 bytes. */
    typedef bool (*vn_PFN_GetJoystickState)(void* state);
    /* Sets the range that the axes report between, with the dead zone around its middle. Call it
       before interpreting values from slot 347. */
    typedef bool (*vn_PFN_SetJoystickProperties)(int minimum, int maximum, int deadZone, bool absolute);
    /* 459-461, 463: timers (a timer's ticks reach plug-ins as its id) and time. */
    typedef bool (*vn_PFN_SetTimer)(int id, int periodMs);
    /* Takes the same id that started the timer, so a plug-in should use ids of its own. */
    typedef bool (*vn_PFN_KillTimer)(int id);
    /* The milliseconds waited; 0 for a value below 1. */
    typedef int (*vn_PFN_Sleep)(int ms);
    /* An integer in milliseconds for a frame: 20 corresponds to 50 frames in a second. */
    typedef bool (*vn_PFN_LimitFrameMs)(int ms);
    /* 0, 2-9: the network session (a null player sends to all; data message ids from 1). */
    typedef bool (*vn_PFN_GetLocalIPAddress)(char* address);
    /* The host comes first and the player's name second; both are plain texts. */
    typedef bool (*vn_PFN_NetworkConnect)(const char* host, const char* player);
    /* Opens a session instead of joining one, and so needs no address. */
    typedef bool (*vn_PFN_NetworkHost)(const char* player);
    /* True only says that there is a session; the next entry tells whether this player is its
       host. */
    typedef bool (*vn_PFN_NetworkIsConnected)(void);
    typedef bool (*vn_PFN_NetworkIsHosting)(void);
    typedef bool (*vn_PFN_NetworkKillPlayer)(const char* player);
    /* The receiver stands before the text, as in the data message below. */
    typedef bool (*vn_PFN_NetworkSendChatMessage)(const char* player, const char* text);
    /* length is a number of bytes, and the data arrive as they are in memory, so sender and
       receiver must agree on layout. guaranteed asks for delivery; without it a message may get
       lost. */
    typedef bool (*vn_PFN_NetworkSendDataMessage)(const char* player, int id, const void* data, int length,
                                                  bool guaranteed);
    typedef bool (*vn_PFN_NetworkTerminate)(void);

    /* ---- Scene and script services */

    /* 10-18: response curves (points are pairs of floats x, y). */
    typedef float (*vn_PFN_GetCurveFloatParameter)(vn_Curve* curve);
    /* Ask for this first: n points need an array of 2n floats, so 5 points take 40 bytes. */
    typedef int (*vn_PFN_GetCurvePointCount)(vn_Curve* curve);
    /* Fills x and y in turn, point after point. There is no length argument, so the array has to
       fit the count. */
    typedef bool (*vn_PFN_GetCurvePoints)(vn_Curve* curve, float* points);
    typedef int (*vn_PFN_GetCurveType)(vn_Curve* curve);
    typedef int (*vn_PFN_GetCurveIntParameter)(vn_Curve* curve);
    typedef bool (*vn_PFN_SetCurveFloatParameter)(vn_Curve* curve, float value);
    /* count is the number of points and not of floats: 3 points are 6 floats. */
    typedef bool (*vn_PFN_SetCurvePoints)(vn_Curve* curve, int count, const float* points);
    typedef bool (*vn_PFN_SetCurveType)(vn_Curve* curve, int type);
    typedef bool (*vn_PFN_SetCurveIntParameter)(vn_Curve* curve, int value);
    /* 19-27: colour ramps (channels 0..2; points are pairs of integers position, value 0..255). */
    typedef bool (*vn_PFN_GetColorRampReversed)(vn_ColorRamp* ramp);
    /* Each channel has its own points, so the array must be sized for the channel that is read
       next. */
    typedef int (*vn_PFN_GetColorRampPointCount)(vn_ColorRamp* ramp, int channel);
    /* Integers here and not floats as in the curves: position and value in turn, so 4 points take
       32 bytes. */
    typedef bool (*vn_PFN_GetColorRampPoints)(vn_ColorRamp* ramp, int channel, int* points);
    typedef bool (*vn_PFN_GetColorRampChannelSmooth)(vn_ColorRamp* ramp, int channel);
    typedef int (*vn_PFN_GetColorRampMode)(vn_ColorRamp* ramp);
    typedef bool (*vn_PFN_SetColorRampReversed)(vn_ColorRamp* ramp, bool reversed);
    /* Works on one channel; a change to all colours takes three calls, for channels 0, 1 and 2. */
    typedef bool (*vn_PFN_SetColorRampPoints)(vn_ColorRamp* ramp, int channel, int count, const int* points);
    /* Smoothing is set for each channel, while the reversal and the mode count for the ramp as a
       whole. */
    typedef bool (*vn_PFN_SetColorRampChannelSmooth)(vn_ColorRamp* ramp, int channel, bool smooth);
    typedef bool (*vn_PFN_SetColorRampMode)(vn_ColorRamp* ramp, int mode);
    /* 68-70: the loading progress bar (69 answers false once the user asked to stop). */
    typedef bool (*vn_PFN_ProgressBarStart)(const char* caption);
    /* The total comes first: (200, 50) means a quarter done. Check the answer in a long loop,
       since it is how the wish to stop arrives. */
    typedef bool (*vn_PFN_ProgressBarPercent)(int total, int done);
    /* Call it also after the user has stopped the work, so that the bar doesn't stay on screen. */
    typedef bool (*vn_PFN_ProgressBarEnd)(void);
    /* 71, 101, 105, 279, 491-493: scenes and the player (101 answers "" without a scene; 279: -1 no
     * package, 2 player, 4 screen saver, 8 published program, 16 embedded). */
    typedef bool (*vn_PFN_ClearScene)(void);
    typedef const char* (*vn_PFN_GetCurrentSceneName)(void);
    /* The offset is three floats by value. The group and the prefix help to keep the new objects
       apart from those already in the scene. */
    typedef bool (*vn_PFN_InsertScene)(const char* path, float x, float y, float z, const char* group,
                                       const char* prefix);
    /* In two's complement -1 has every bit set, so a test such as (mode & 8) would be true for it;
       compare with -1 first. */
    typedef int (*vn_PFN_GetHowSceneRunning)(void);
    typedef bool (*vn_PFN_Restart)(void);
    typedef bool (*vn_PFN_ExitScene)(void);
    /* Replaces the scene, so handles of objects, materials and images from the old one must not be
       used after it. */
    typedef bool (*vn_PFN_LoadScene)(const char* name);
    /* 271-277, 280: event handler code and the Lisp interpreter (values as vn_VarUnion). */
    typedef const char* (*vn_PFN_GetObjectEventCode)(vn_Object* object, const char* event);
    /* The scene form needs no object; the text it answers is const and not for editing in place. */
    typedef const char* (*vn_PFN_GetSceneEventCode)(const char* event);
    /* A null code removes the handler. */
    typedef bool (*vn_PFN_SetObjectEventCode)(vn_Object* object, const char* event, const char* code);
    /* The scene's own handlers, with the same two texts as above but without an object. */
    typedef bool (*vn_PFN_SetSceneEventCode)(const char* event, const char* code);
    /* The code is given as text; the answer tells success and not a Lisp value. To get a value
       out, let the code set a variable and read it with slot 276. */
    typedef bool (*vn_PFN_ExecuteLispCode)(const char* code);
    /* Look at type before touching value: it says which member of the union was filled. */
    typedef bool (*vn_PFN_GetLispVariable)(const char* name, int* type, vn_VarUnion* value);
    /* type goes in by value and has to match the member that was set, for instance VN_VAR_REAL
       with f. */
    typedef bool (*vn_PFN_SetLispVariable)(const char* name, int type, const vn_VarUnion* value);
    /* Pass true to begin and false to go on, until null ends the list. The place in the list is
       kept by the player, so two walks can't be mixed. */
    typedef const char* (*vn_PFN_GetNextLispVariableName)(bool first);
    /* 464, 465: plug-ins by name. */
    typedef bool (*vn_PFN_UnloadPlugin)(const char* name);
    /* Uses the same name as the unload entry. The other plug-in gets its own call with the table
       when it is loaded. */
    typedef bool (*vn_PFN_LoadPlugin)(const char* name);

    /* ---- Files, display and user-interface services */

    /* 102, 172, 256-258, 466, 496: files, search paths (kinds 0 images, 1 sounds, 2 scenes, 3 meshes,
     * 4 plug-ins, 5 shaders) and dialogs; 466's path buffer holds 260 bytes, kind -1 searches all;
     * 496's data is given back with vn_FreeFileData. */
    typedef bool (*vn_PFN_PromptForCD)(const char* displayName, const char* volumeLabel);
    /* flags bit 0: the save dialog; bit 1: answer the file name alone. */
    typedef const char* (*vn_PFN_OpenFileSelectDialog)(const char* title, const char* initialName,
                                                       const char* extension, int flags);
    /* Walks the folders of one kind: true gives the first and false the next, and the answer is
       null at the end. */
    typedef const char* (*vn_PFN_GetSearchPath)(int kind, bool first);
    /* Each kind has its own list, so a folder with both images and sounds has to be added twice. */
    typedef bool (*vn_PFN_AddToSearchPath)(int kind, const char* folder);
    /* The kind must be the one the folder was added under. */
    typedef bool (*vn_PFN_DeleteFromSearchPath)(int kind, const char* folder);
    /* The output buffer stands in the middle, between the name and the kind. No length is passed,
       so it must have the full 260 bytes. */
    typedef bool (*vn_PFN_FindFile)(const char* name, char* path, int kind);
    /* Answers the address through data and the number of bytes through size. Use the size and not
       a terminator to find the end, as the data may be any file. */
    typedef bool (*vn_PFN_ReadFileFromPackage)(const char* name, void** data, int* size);
    /* 140, 259-262, 278: display and devices (140: 0 input object, 1 keyboard, 2 mouse, 3 joystick,
     * 4 Direct3D device, 5 sound object, 6 network peer; no reference is taken). */
    typedef void* (*vn_PFN_GetDirectXInterface)(int index);
    /* One mode for each call, with first true to begin and false to go on until the answer is
       false. */
    typedef bool (*vn_PFN_GetDisplayModes)(int* width, int* height, int* bits, bool first);
    /* The answer depends on whether full screen or a window is meant, so ask again when the mode
       changes. */
    typedef int (*vn_PFN_GetMaxNumberAASamples)(bool fullScreen);
    typedef bool (*vn_PFN_IsInFullScreenMode)(void);
    /* Seven values at once; antiAliasing should not be above what slot 260 answers for the same
       fullScreen. */
    typedef bool (*vn_PFN_SetDisplayMode)(bool fullScreen, int width, int height, int bits, int antiAliasing,
                                          int extra1, int extra2);
    /* Reads the size and colour depth only; whether the player fills the screen comes from slot
       261. */
    typedef bool (*vn_PFN_GetCurrentDisplayMode)(int* width, int* height, int* bits);
    /* 106, 158, 166, 168, 169: the command line, prompts (the text is not shown) and the host
     * program of the embedded mode. */
    typedef const char* (*vn_PFN_GetCommandLineParms)(void);
    typedef vn_Object* (*vn_PFN_PromptUserForObject)(const char* prompt);
    /* Two integers, since the point lies in the window; the next entry gives a point in the scene
       as a vector. */
    typedef bool (*vn_PFN_PromptUserFor2DPoint)(const char* prompt, int* x, int* y);
    typedef bool (*vn_PFN_PromptUserFor3DPoint)(const char* prompt, vn_Vector3* point);
    /* Always false. */
    typedef bool (*vn_PFN_CallJavaScript)(const char* function, const char* argument1, const char* argument2,
                                          const char* argument3);

    /* ---- Exports of a plug-in (plain C names) */

    /* Required: receives the table once at load; the answer is ignored. */
    typedef bool (*vnCB_SetAPIWrapperPointer_t)(vn_ApiEntry* table);
    /* The load and unload exports frame the plug-in's life. Set up what doesn't depend on a scene
       in the first and free it in the second. */
    typedef bool (*vnCB_UserDLLLoad_t)(void);
    typedef bool (*vnCB_UserDLLUnLoad_t)(void);
    /* Scene handles are good from here until the matching end; fetch them anew for each scene. */
    typedef bool (*vnCB_SceneBegin_t)(void);
    /* The place to drop handles and free data that belong to the scene. */
    typedef bool (*vnCB_SceneEnd_t)(void);
    typedef bool (*vnCB_ScenePreFlip_t)(void);
    typedef bool (*vnCB_EditorPreFlip_t)(void);
    /* Scale motion by this time so that the speed doesn't depend on the frame rate: 2 units a
       second over a frame of 16 ms is 2 x 16 / 1000 = 0.032. */
    typedef void (*vnCB_SceneLoop_t)(int frameDeltaMs);
    typedef void (*vnCB_ScenePreDraw_t)(int frameDeltaMs);
    /* Receives the id that was passed to slot 459, so one function can serve several timers. */
    typedef void (*vnCB_SceneTimer_t)(int timer);
    typedef void (*vnCB_MenuCommand_t)(int command);
    /* The type tells how the code is to be read, so test it before comparing the code with a key
       or a button. */
    typedef bool (*vnCB_InputEvent_t)(int type, int code);
    typedef void (*vnCB_SceneObjectNewGround_t)(vn_Object* object);
    typedef bool (*vnCB_SceneObjectPick_t)(vn_Object* object);
    /* Two objects of the same type: the one that was hit comes first and the one that ran into it
       second. */
    typedef bool (*vnCB_SceneObjectColis_t)(vn_Object* hit, vn_Object* hitter);
    /* The behaviour is given by name, which can be passed on to the entries at 468 and 471 to 474. */
    typedef bool (*vnCB_SceneObjectAni_t)(vn_Object* object, char* behaviour);
    typedef bool (*vnCB_SceneObjectAniStop_t)(vn_Object* object, char* behaviour);
    typedef bool (*vnCB_ImportFilter_t)(char* a, char* b);
    typedef bool (*vnCB_ExportFilter_t)(char* a, char* b);
    /* The progress text and the percentage. */
    typedef bool (*vnCB_ProgressBar_t)(const char* text, int percent);
    /* Six pairs of type and value, so a call with fewer arguments still fills all twelve
       parameters; type 6 marks a value that isn't there. Read each union by the type just before
       it. */
    typedef bool (*vnCB_CallFunction_t)(int type1, vn_VarUnion* value1, int type2, vn_VarUnion* value2,
                                        int type3, vn_VarUnion* value3, int type4, vn_VarUnion* value4,
                                        int type5, vn_VarUnion* value5, int type6, vn_VarUnion* value6);
    typedef void (*vnCB_ActivateApp_t)(bool active);
    typedef bool (*vnCB_AddPackageFiles_t)(int count, char* names);
    /* Nine arguments with bools at both ends. Anything that a plug-in made with the old device's
       size or format has to be fitted to the new values. */
    typedef void (*vnCB_ChangeRenderDevice_t)(bool windowed, int width, int height, int colorBits,
                                              int antiAliasing, int adapter, int deviceType, int refreshRate,
                                              bool dualHeadStereo);
    /* The name identifies the player in the other network exports and is what slots 7 and 8 take
       as the receiver. */
    typedef bool (*vnCB_NetworkPlayerConnect_t)(char* player);
    typedef bool (*vnCB_NetworkPlayerDisconnect_t)(char* player);
    typedef bool (*vnCB_NetworkChatMessage_t)(char* player, char* text);
    /* kind is the id given by the sender in slot 8. Check length before reading a record from
       data, since it comes from another machine. */
    typedef bool (*vnCB_NetworkDataMessage_t)(char* player, int kind, void* data, int length);
    typedef bool (*vnCB_NetworkSessionLost_t)(void);
    /* Takes no arguments; ask slot 5 whether this player has become the host. */
    typedef bool (*vnCB_NetworkHostMigrated_t)(void);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_VN_PLUGIN_API_H */
