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
 * Slots whose family is not provided by this player version keep a stub that answers the failure
 * value of its kind; their signatures are declared here as their families are provided.
 */
#ifndef VANTREL_VN_PLUGIN_API_H
#define VANTREL_VN_PLUGIN_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* ---- The table */

    typedef int (*vn_ApiEntry)(void);
#define VN_API_SLOT_COUNT 498

/* A slot's entry as its own type, for example
 *   VN_API_ENTRY(vn_PFN_LogMessage, table, VN_SLOT_LogMessage)("loaded %d", 1);
 * (through the generic function type, which compilers accept between any two). */
#define VN_API_ENTRY(type, table, slot) ((type)(void (*)(void))(table)[slot])

    /* Slot numbers, one per entry. */
    enum vn_ApiSlot
    {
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
        VN_SLOT_GetCurveFloatParameter = 10,
        VN_SLOT_GetCurvePointCount = 11,
        VN_SLOT_GetCurvePoints = 12,
        VN_SLOT_GetCurveType = 13,
        VN_SLOT_GetCurveIntParameter = 14,
        VN_SLOT_SetCurveFloatParameter = 15,
        VN_SLOT_SetCurvePoints = 16,
        VN_SLOT_SetCurveType = 17,
        VN_SLOT_SetCurveIntParameter = 18,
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
        VN_SLOT_GetObjectWrapVarByDesc = 127,
        VN_SLOT_GetObjectWrapVarByDescAtIndex = 128,
        VN_SLOT_SetObjectWrapVarByDesc = 129,
        VN_SLOT_SetObjectWrapVarByDescAtIndex = 130,
        VN_SLOT_GetObjectWrapNameByIndex = 131,
        VN_SLOT_AddWrapToObject = 132,
        VN_SLOT_SetViewMatrix = 133,
        VN_SLOT_GetViewMatrix = 134,
        VN_SLOT_SetProjectionMatrix = 135,
        VN_SLOT_GetProjectionMatrix = 136,
        VN_SLOT_GetObjectQuaternion = 137,
        VN_SLOT_SetObjectQuaternion = 138,
        VN_SLOT_DecomposeViewMatrix = 139,
        VN_SLOT_GetDirectXInterface = 140,
        VN_SLOT_StopAllSounds = 141,
        VN_SLOT_GetObjectVarIndexByDesc = 142,
        VN_SLOT_GetAlterationVarIndexByDesc = 143,
        VN_SLOT_GetAnimationVarIndexByDesc = 144,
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
        VN_SLOT_D3DXVec3TransformNormal = 173,
        VN_SLOT_GetObjectTransformMatrix = 174,
        VN_SLOT_NormalizeMatrixAxes = 175,
        VN_SLOT_D3DXQuaternionIsIdentity = 176,
        VN_SLOT_GetObjectLocalMatrix = 177,
        VN_SLOT_MatrixScalingAboutPoint = 178,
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
        VN_SLOT_GetSceneEventCode = 272,
        VN_SLOT_SetObjectEventCode = 273,
        VN_SLOT_SetSceneEventCode = 274,
        VN_SLOT_ExecuteLispCode = 275,
        VN_SLOT_GetLispVariable = 276,
        VN_SLOT_SetLispVariable = 277,
        VN_SLOT_GetCurrentDisplayMode = 278,
        VN_SLOT_GetHowSceneRunning = 279,
        VN_SLOT_GetNextLispVariableName = 280,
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
        VN_SLOT_DrawDebugPoint = 349,
        VN_SLOT_DrawDebugLine = 350,
        VN_SLOT_DrawDebugQuad = 351,
        VN_SLOT_DrawDebugTriangle = 352,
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
        VN_SLOT_FreeFileData = 497,
    };

    /* ---- Records the signatures name (the engine's own records are opaque to plug-ins) */

    typedef struct vn_Object vn_Object;
    typedef struct vn_Image vn_Image;
    typedef struct vn_Curve vn_Curve;
    typedef struct vn_ColorRamp vn_ColorRamp;
    typedef struct vn_Sound vn_Sound;
    typedef struct vn_MaterialInfo vn_MaterialInfo;
    typedef struct vn_TextureStageInfo vn_TextureStageInfo;
    typedef struct vn_CameraView vn_CameraView;
    typedef struct IDirect3DDevice9 IDirect3DDevice9;

    typedef struct vn_Vector3
    {
        float x, y, z;
    } vn_Vector3;

    typedef struct vn_Quaternion
    {
        float x, y, z, w;
    } vn_Quaternion;

    typedef struct vn_Plane
    {
        float a, b, c, d;
    } vn_Plane;

    typedef struct vn_Matrix
    {
        float m[4][4]; /* m[row][column]: _11 = m[0][0], _43 = m[3][2] */
    } vn_Matrix;

    /* Typed values of the system-variable, property and user-data entries: a kind code and a buffer
     * of at least 8 bytes. */
    enum vn_ValueKind
    {
        VN_VALUE_INT = 0,
        VN_VALUE_FLOAT = 1,
        VN_VALUE_BOOL = 2,  /* one byte */
        VN_VALUE_TEXT = 3,  /* a pointer to characters */
        VN_VALUE_COLOR = 4, /* 0x00BBGGRR */
        VN_VALUE_PAIR = 5,  /* two 4-byte words */
        VN_VALUE_RAMP = 8,  /* a vn_ColorRamp* */
        VN_VALUE_CURVE = 9, /* a vn_Curve* */
    };

    /* One value of the Lisp-variable entries and of vnCB_CallFunction, 8 bytes, read by its type
     * code: 0 integer, 1 real, 3 text (valid during the call), 6 none, 7 T. */
    typedef union vn_VarUnion
    {
        int32_t i;
        float f;
        const char* text;
        uint8_t bytes[8];
    } vn_VarUnion;

    enum vn_VarType
    {
        VN_VAR_INT = 0,
        VN_VAR_REAL = 1,
        VN_VAR_TEXT = 3,
        VN_VAR_NONE = 6,
        VN_VAR_TRUE = 7,
    };

    /* ---- Entry signatures */

    /* Stubs of positions without a function: 62-67, 165, 167, 235 answer false; 159-164 null; 103
     * nothing. */
    typedef bool (*vn_PFN_NotAvailable)(void);
    typedef void* (*vn_PFN_NotAvailableNull)(void);
    typedef void (*vn_PFN_NotAvailableVoid)(void);

    /* 1: one printf-style line to the log; answers the format. */
    typedef const char* (*vn_PFN_LogMessage)(const char* format, ...);
    /* 462: the millisecond timer (monotonic, wraps after 49.7 days). */
    typedef uint32_t (*vn_PFN_TimeGetTime)(void);
    /* 497: frees memory the engine handed out; false for null. */
    typedef bool (*vn_PFN_FreeFileData)(void* data);

    /* 457, 458: system variables by name (kind: a vn_ValueKind; the getter writes -1 first). */
    typedef bool (*vn_PFN_GetSceneVar)(const char* name, int* kind, void* value);
    typedef bool (*vn_PFN_SetSceneVar)(const char* name, int kind, const void* value);

    /* 72-100, 173, 490: the D3DX routines of the same names and argument order. */
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionMultiply)(vn_Quaternion* out, const vn_Quaternion* a,
                                                            const vn_Quaternion* b);
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationAxis)(vn_Quaternion* out, const vn_Vector3* axis,
                                                                float angle);
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationMatrix)(vn_Quaternion* out, const vn_Matrix* m);
    typedef vn_Quaternion* (*vn_PFN_D3DXQuaternionRotationYawPitchRoll)(vn_Quaternion* out, float yaw,
                                                                        float pitch, float roll);
    typedef void (*vn_PFN_D3DXQuaternionToAxisAngle)(const vn_Quaternion* q, vn_Vector3* axis, float* angle);
    typedef vn_Vector3* (*vn_PFN_D3DXVec3TransformCoord)(vn_Vector3* out, const vn_Vector3* v,
                                                         const vn_Matrix* m);
    typedef vn_Vector3* (*vn_PFN_D3DXVec3TransformNormal)(vn_Vector3* out, const vn_Vector3* v,
                                                          const vn_Matrix* m);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixAffineTransformation)(vn_Matrix* out, float scaling,
                                                                const vn_Vector3* rotationCenter,
                                                                const vn_Quaternion* rotation,
                                                                const vn_Vector3* translation);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixIdentity)(vn_Matrix* out);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixInverse)(vn_Matrix* out, float* determinant, const vn_Matrix* m);
    /* A 4-byte BOOL, as D3DX answers. */
    typedef int (*vn_PFN_D3DXMatrixIsIdentity)(const vn_Matrix* m);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixLookAtRH)(vn_Matrix* out, const vn_Vector3* eye,
                                                    const vn_Vector3* at, const vn_Vector3* up);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixMultiply)(vn_Matrix* out, const vn_Matrix* a, const vn_Matrix* b);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixMultiplyTranspose)(vn_Matrix* out, const vn_Matrix* a,
                                                             const vn_Matrix* b);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixOrthoRH)(vn_Matrix* out, float width, float height, float zn,
                                                   float zf);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixOrthoOffCenterRH)(vn_Matrix* out, float left, float right,
                                                            float bottom, float top, float zn, float zf);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveRH)(vn_Matrix* out, float width, float height, float zn,
                                                         float zf);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveFovRH)(vn_Matrix* out, float fovY, float aspect,
                                                            float zn, float zf);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixPerspectiveOffCenterRH)(vn_Matrix* out, float left, float right,
                                                                  float bottom, float top, float zn,
                                                                  float zf);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixReflect)(vn_Matrix* out, const vn_Plane* plane);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationAxis)(vn_Matrix* out, const vn_Vector3* axis, float angle);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationQuaternion)(vn_Matrix* out, const vn_Quaternion* q);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationX)(vn_Matrix* out, float angle);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationY)(vn_Matrix* out, float angle);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationYawPitchRoll)(vn_Matrix* out, float yaw, float pitch,
                                                                float roll);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixRotationZ)(vn_Matrix* out, float angle);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixScaling)(vn_Matrix* out, float sx, float sy, float sz);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTransformation)(vn_Matrix* out, const vn_Vector3* scalingCenter,
                                                          const vn_Quaternion* scalingRotation,
                                                          const vn_Vector3* scaling,
                                                          const vn_Vector3* rotationCenter,
                                                          const vn_Quaternion* rotation,
                                                          const vn_Vector3* translation);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTranslation)(vn_Matrix* out, float x, float y, float z);
    typedef vn_Matrix* (*vn_PFN_D3DXMatrixTranspose)(vn_Matrix* out, const vn_Matrix* m);
    /* Null when any pointer is null. */
    typedef vn_Plane* (*vn_PFN_D3DXPlaneFromPoints)(vn_Plane* out, const vn_Vector3* a, const vn_Vector3* b,
                                                    const vn_Vector3* c);

    /* 175, 176, 178, 139: matrix helpers of the engine. */
    typedef vn_Matrix* (*vn_PFN_NormalizeMatrixAxes)(vn_Matrix* out, const vn_Matrix* m);
    typedef bool (*vn_PFN_D3DXQuaternionIsIdentity)(const vn_Quaternion* q);
    typedef bool (*vn_PFN_MatrixScalingAboutPoint)(vn_Matrix* out, const vn_Vector3* scale,
                                                   const vn_Vector3* point);
    typedef bool (*vn_PFN_DecomposeViewMatrix)(const vn_Matrix* view, float tolerance, vn_Vector3* eye,
                                               vn_Vector3* target, vn_Vector3* up);

    /* 133-136, 338, 339, 151, 308, 467, 211: the current view of the scene. */
    typedef bool (*vn_PFN_SetViewMatrix)(const vn_Matrix* view);
    typedef bool (*vn_PFN_GetViewMatrix)(vn_Matrix* out);
    typedef bool (*vn_PFN_SetProjectionMatrix)(const vn_Matrix* projection, bool perspective);
    typedef bool (*vn_PFN_GetProjectionMatrix)(vn_Matrix* out, bool perspective);
    typedef bool (*vn_PFN_SetViewSettings)(const vn_Vector3* eye, const vn_Vector3* target,
                                           const vn_Vector3* up, float fieldOfView, float nearDistance,
                                           float farDistance, bool orthographic);
    typedef bool (*vn_PFN_GetViewSettings)(vn_Vector3* eye, vn_Vector3* target, vn_Vector3* up,
                                           float* fieldOfView, float* nearDistance, float* farDistance,
                                           bool* orthographic);
    typedef bool (*vn_PFN_MatchCameraToView)(vn_Object* camera);
    typedef bool (*vn_PFN_MatchViewToCamera)(vn_Object* camera);
    typedef bool (*vn_PFN_IsCameraAnimating)(void);
    typedef bool (*vn_PFN_ConvertWorldToScreen)(const vn_Vector3* point, int* x, int* y);

    /* 179-196, 209, 210, 137, 138, 174, 177, 221-226, 306, 494: object placement (space 0 local, 1
     * world; point 1 the object's origin, other values its pivot frame). */
    typedef bool (*vn_PFN_GetObjectLocation)(vn_Object* object, vn_Vector3* out, int space, int point);
    typedef bool (*vn_PFN_SetObjectLocation)(vn_Object* object, const vn_Vector3* position, int point);
    typedef bool (*vn_PFN_AddObjectOffset)(vn_Object* object, const vn_Vector3* offset, int frame);
    typedef bool (*vn_PFN_GetObjectRotation)(vn_Object* object, vn_Vector3* angles, int space, int point);
    typedef bool (*vn_PFN_SetObjectRotation)(vn_Object* object, const vn_Vector3* angles, int point);
    typedef bool (*vn_PFN_AddObjectRotation)(vn_Object* object, const vn_Vector3* angles, int order,
                                             int pivotMode, int axisMode);
    typedef bool (*vn_PFN_GetObjectYawPitchRoll)(vn_Object* object, vn_Vector3* yawPitchRoll, int space,
                                                 int point);
    typedef bool (*vn_PFN_SetObjectYawPitchRoll)(vn_Object* object, const vn_Vector3* yawPitchRoll,
                                                 int point);
    typedef bool (*vn_PFN_AddObjectYawPitchRoll)(vn_Object* object, const vn_Vector3* yawPitchRoll, int order,
                                                 int pivotMode, int axisMode);
    typedef bool (*vn_PFN_GetObjectScale)(vn_Object* object, vn_Vector3* scale, bool world);
    typedef bool (*vn_PFN_SetObjectScale)(vn_Object* object, const vn_Vector3* scale);
    typedef bool (*vn_PFN_ScaleObject)(vn_Object* object, const vn_Vector3* factors, bool ownAxes);
    typedef bool (*vn_PFN_GetObjectRotationQuaternion)(vn_Object* object, vn_Quaternion* out, int space,
                                                       int point);
    typedef bool (*vn_PFN_SetObjectRotationQuaternion)(vn_Object* object, const vn_Quaternion* q, int point);
    typedef bool (*vn_PFN_AddObjectRotationQuaternion)(vn_Object* object, const vn_Quaternion* q,
                                                       int pivotMode, int axisMode);
    typedef bool (*vn_PFN_GetObjectAxesAndLocation)(vn_Object* object, vn_Vector3* position, vn_Vector3* x,
                                                    vn_Vector3* y, vn_Vector3* z, int space, int point);
    typedef bool (*vn_PFN_SetObjectAxesAndLocation)(vn_Object* object, const vn_Vector3* position,
                                                    const vn_Vector3* x, const vn_Vector3* y,
                                                    const vn_Vector3* z, int point);
    typedef bool (*vn_PFN_RotateObjectAboutAxis)(vn_Object* object, const vn_Vector3* point,
                                                 const vn_Vector3* axis, float angle, int pointSpace,
                                                 int axisSpace);
    typedef bool (*vn_PFN_GetObjectAxisOffset)(vn_Object* object, vn_Vector3* offset);
    typedef bool (*vn_PFN_SetObjectAxisOffset)(vn_Object* object, const vn_Vector3* offset);
    typedef bool (*vn_PFN_GetObjectQuaternion)(vn_Object* object, vn_Quaternion* out);
    typedef bool (*vn_PFN_SetObjectQuaternion)(vn_Object* object, const vn_Quaternion* q);
    typedef vn_Matrix* (*vn_PFN_GetObjectTransformMatrix)(vn_Object* object, bool noCreate);
    typedef vn_Matrix* (*vn_PFN_GetObjectLocalMatrix)(vn_Object* object);
    typedef bool (*vn_PFN_SetObjectLocalMatrix)(vn_Object* object, const vn_Matrix* m);
    typedef bool (*vn_PFN_GetObjectCombinedMatrix)(vn_Object* object, vn_Matrix* out, bool local,
                                                   bool animated);
    typedef bool (*vn_PFN_SetObjectOffsetMatrix)(vn_Object* object, const vn_Matrix* m);
    typedef bool (*vn_PFN_GetObjectOffsetMatrix)(vn_Object* object, vn_Matrix* out);
    typedef bool (*vn_PFN_SetObjectAnimatedMatrixFlag)(vn_Object* object, bool on);
    typedef bool (*vn_PFN_GetObjectAnimatedMatrixFlag)(vn_Object* object);
    typedef bool (*vn_PFN_SetObjectOffset)(vn_Object* object, float x, float y, float z);
    typedef bool (*vn_PFN_GetObjectBoundsPoint)(vn_Object* object, vn_Vector3* out, int kind);

    /* ---- Exports of a plug-in (plain C names) */

    /* Required: receives the table once at load; the answer is ignored. */
    typedef bool (*vnCB_SetAPIWrapperPointer_t)(vn_ApiEntry* table);
    typedef bool (*vnCB_UserDLLLoad_t)(void);
    typedef bool (*vnCB_UserDLLUnLoad_t)(void);
    typedef bool (*vnCB_SceneBegin_t)(void);
    typedef bool (*vnCB_SceneEnd_t)(void);
    typedef bool (*vnCB_ScenePreFlip_t)(void);
    typedef bool (*vnCB_EditorPreFlip_t)(void);
    typedef void (*vnCB_SceneLoop_t)(int frameDeltaMs);
    typedef void (*vnCB_ScenePreDraw_t)(int frameDeltaMs);
    typedef void (*vnCB_SceneTimer_t)(int timer);
    typedef void (*vnCB_MenuCommand_t)(int command);
    typedef bool (*vnCB_InputEvent_t)(int type, int code);
    typedef void (*vnCB_SceneObjectNewGround_t)(vn_Object* object);
    typedef bool (*vnCB_SceneObjectPick_t)(vn_Object* object);
    typedef bool (*vnCB_SceneObjectColis_t)(vn_Object* hit, vn_Object* hitter);
    typedef bool (*vnCB_SceneObjectAni_t)(vn_Object* object, char* behaviour);
    typedef bool (*vnCB_SceneObjectAniStop_t)(vn_Object* object, char* behaviour);
    typedef bool (*vnCB_ImportFilter_t)(char* a, char* b);
    typedef bool (*vnCB_ExportFilter_t)(char* a, char* b);
    /* The progress text and the percentage. */
    typedef bool (*vnCB_ProgressBar_t)(const char* text, int percent);
    typedef bool (*vnCB_CallFunction_t)(int type1, vn_VarUnion* value1, int type2, vn_VarUnion* value2,
                                        int type3, vn_VarUnion* value3, int type4, vn_VarUnion* value4,
                                        int type5, vn_VarUnion* value5, int type6, vn_VarUnion* value6);
    typedef void (*vnCB_ActivateApp_t)(bool active);
    typedef bool (*vnCB_AddPackageFiles_t)(int count, char* names);
    typedef void (*vnCB_ChangeRenderDevice_t)(bool windowed, int width, int height, int colorBits,
                                              int antiAliasing, int adapter, int deviceType, int refreshRate,
                                              bool dualHeadStereo);
    typedef bool (*vnCB_NetworkPlayerConnect_t)(char* player);
    typedef bool (*vnCB_NetworkPlayerDisconnect_t)(char* player);
    typedef bool (*vnCB_NetworkChatMessage_t)(char* player, char* text);
    typedef bool (*vnCB_NetworkDataMessage_t)(char* player, int kind, void* data, int length);
    typedef bool (*vnCB_NetworkSessionLost_t)(void);
    typedef bool (*vnCB_NetworkHostMigrated_t)(void);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_VN_PLUGIN_API_H */
