// ViewSettings.cpp - the SETTINGS, FOGSETTINGS and VPSETTINGS records of a view: read from scene
// files and saved states, written for saved states.
//
// Each record names its view first; a record for a view outside the four changes nothing. A
// field missing at the end of the line reads as 0 (integers, bools, floats); a missing colour or
// text leaves its setting as it was. Modes outside the device's sets take the view's defaults,
// since they go straight into render states.
#include <cstdio>
#include <cstring>

#include "d3d9/D3D9Types.h"
#include "foundation/FieldReader.h"
#include "scene/SceneMgr.h"

namespace
{
// Files below this version hold two integers in place of DefLighting, so the reader must consume a
// different number of fields on each side of it.
constexpr int kDefLightingVersion = 13;    // SETTINGS: DefLighting in place of two old integers
constexpr int kSmoothRetargetVersion = 66; // VPSETTINGS: fields 58..61
constexpr int kKeptFlag10Version = 109;    // VPSETTINGS: kept flag 10 is read from here on
constexpr size_t kViewNameChars = 19;

// Where the VPSETTINGS kept flags 2, 3, 7, 12, 13, 10, 9 and 5 sit in vn_View::keptFlags.
enum KeptFlagSlot : int
{
    kFlag2 = 0,
    kFlag3 = 1,
    kFlag7 = 2,
    kFlag12 = 3,
    kFlag13 = 4,
    kFlag10 = 5,
    kFlag9 = 6,
    kFlag5 = 7,
};

// Looks at the next character without consuming it, so a test never shifts the fields read after
// it.
bool LineContinues(const vn_FieldReader& reader)
{
    return reader.PeekChar() != '\0';
}

// The record's view, or null (nothing read) for a view outside 0..3.
vn_View* RecordView(CSceneMgr* scene, vn_FieldReader& reader)
{
    // A missing index reads as 0, so a record without one applies to view 0.
    int view = 0;
    reader.ReadInt(&view);
    // The range is tested before View() is called, because other callers pass View(-1) to mean the
    // current view and a file must not reach that meaning.
    return view >= 0 && view <= 3 ? &scene->View(view) : nullptr;
}

// A packed r | g<<8 | b<<16 colour as an opaque D3DCOLOR.
D3DCOLOR OpaqueColour(int packed)
{
    // Red and blue change places and the alpha byte is set: 0x00332211 (r 0x11, g 0x22, b 0x33)
    // becomes 0xFF112233.
    const uint32_t p = uint32_t(packed);
    return 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The colour goes through a local, so a failed read leaves *out untouched.
void ReadOpaqueColour(vn_FieldReader& reader, D3DCOLOR* out)
{
    int packed = 0;
    if (reader.ReadColor(&packed)) *out = OpaqueColour(packed);
}

// Unlike ReadOpaqueColour this keeps red in the low byte and adds no alpha; AppendPackedColour
// takes the bytes out in the same order.
void ReadPackedColour(vn_FieldReader& reader, uint32_t* out)
{
    int packed = 0;
    if (reader.ReadColor(&packed)) *out = uint32_t(packed);
}

void ReadVector(vn_FieldReader& reader, D3DXVECTOR3* out)
{
    reader.ReadFloat(&out->x);
    reader.ReadFloat(&out->y);
    reader.ReadFloat(&out->z);
}

// Both ends belong to the set, and a value outside takes the fallback instead of the nearest end:
// InSet(9, 1, 3, 2) gives 2, not 3.
int InSet(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

void AppendInt(std::string& line, int value)
{
    qk_AppendIntField(line, value, true);
}
void AppendFloat(std::string& line, float value)
{
    qk_AppendFloatField(line, value, true);
}
void AppendVector(std::string& line, const D3DXVECTOR3& v)
{
    AppendFloat(line, v.x);
    AppendFloat(line, v.y);
    AppendFloat(line, v.z);
}
// A D3DCOLOR as its red, green and blue fields.
void AppendOpaqueColour(std::string& line, D3DCOLOR c)
{
    // The alpha byte is not written; ReadOpaqueColour sets it to 0xFF again.
    AppendInt(line, int((c >> 16) & 0xFF));
    AppendInt(line, int((c >> 8) & 0xFF));
    AppendInt(line, int(c & 0xFF));
}
// Red comes from the low byte here and from bits 16 to 23 in AppendOpaqueColour, so swapping the
// two helpers would exchange red and blue.
void AppendPackedColour(std::string& line, uint32_t c)
{
    AppendInt(line, int(c & 0xFF));
    AppendInt(line, int((c >> 8) & 0xFF));
    AppendInt(line, int((c >> 16) & 0xFF));
}
// A name as one field: a ',' would end the field, so it is written as '_'.
void AppendName(std::string& line, const char* name)
{
    // The separator is written even for an empty name, so the fields after it keep their places.
    // "Cam,1" is appended as ",Cam_1".
    line += ',';
    for (const char* p = name; *p; ++p)
        line += *p == ',' ? '_' : *p;
}
} // namespace

// Fields are found by position alone, so the order of reads here must match the order of appends
// in WriteViewSettings.
void CSceneMgr::ReadViewSettings(vn_FieldReader& reader)
{
    vn_View* v = RecordView(this, reader);
    if (!v) return;
    const int index = int(v - views);
    reader.ReadBool(&v->ClearBack);
    ReadOpaqueColour(reader, &v->BackColor);
    reader.ReadInt(&v->FillMode);
    // View 0 falls back to solid and the others to wireframe, the same choice
    // ResetViewRenderSettings makes. A missing field reads as 0, which is below D3DFILL_POINT, so
    // it takes the fallback too.
    v->FillMode =
        InSet(v->FillMode, D3DFILL_POINT, D3DFILL_SOLID, index == 0 ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
    reader.ReadInt(&v->ShadeMode);
    v->ShadeMode = InSet(v->ShadeMode, D3DSHADE_FLAT, D3DSHADE_PHONG, D3DSHADE_GOURAUD);
    reader.ReadBool(&v->Lighting);
    ReadOpaqueColour(reader, &v->AmbientColor);
    reader.ReadBool(&v->SpecHighlights);
    reader.ReadBool(&v->CamSpecHighlights);
    reader.ReadBool(&v->Dithering);
    // A null target steps over a field that has no setting, so ShowLightMaps gets its own; the
    // writer puts a 0 there.
    reader.ReadInt(nullptr);
    reader.ReadBool(&v->ShowLightMaps);
    reader.ReadInt(&v->ZBufferMode);
    reader.ReadBool(&v->keptSetting18);
    reader.ReadInt(nullptr);
    if (FileVersion() >= kDefLightingVersion)
        reader.ReadBool(&v->DefLighting);
    else
    {
        // Of the two old integers the first is dropped, and a nonzero second one replaces the
        // depth mode read above with D3DZB_TRUE. DefLighting keeps the value it had.
        int oldDepth = 0;
        reader.ReadInt(nullptr);
        reader.ReadInt(&oldDepth);
        if (oldDepth != 0) v->ZBufferMode = D3DZB_TRUE;
    }
    // The check waits until here because the old-file branch may still change the mode.
    v->ZBufferMode = InSet(v->ZBufferMode, D3DZB_FALSE, D3DZB_USEW, D3DZB_USEW);
}

// Shares its field order with WriteFogSettings.
void CSceneMgr::ReadFogSettings(vn_FieldReader& reader)
{
    vn_View* v = RecordView(this, reader);
    if (!v) return;
    reader.ReadBool(&v->FogEnabled);
    ReadOpaqueColour(reader, &v->FogColor);
    // Pixel fog is chosen only at run time (the system variable "FogType").
    reader.ReadInt(&v->FogType);
    // The read above is still needed to move past the field; without it FogFormula would take the
    // fog type's value.
    v->FogType = 0;
    reader.ReadInt(&v->FogFormula);
    // A missing formula reads as 0, which is D3DFOG_NONE and inside the set, so it stays at no fog
    // formula; the linear fallback is for numbers outside 0..3.
    v->FogFormula = InSet(v->FogFormula, D3DFOG_NONE, D3DFOG_LINEAR, D3DFOG_LINEAR);
    reader.ReadFloat(&v->FogStart);
    reader.ReadFloat(&v->FogEnd);
    reader.ReadFloat(&v->FogDens);
    reader.ReadBool(&v->FogRangeBased);
}

// Reads in the order WriteViewportSettings writes, then patches what older or shorter lines lack.
// The patches come after the reads so that they win over whatever the line held.
void CSceneMgr::ReadViewportSettings(vn_FieldReader& reader)
{
    vn_View* v = RecordView(this, reader);
    if (!v) return;
    const int version = FileVersion();
    reader.ReadBool(&v->keptBool1);
    ReadPackedColour(reader, &v->keptColour1);
    ReadPackedColour(reader, &v->keptColour2);
    reader.ReadInt(&v->keptInt1);
    reader.ReadInt(&v->ConstructionPlane);
    reader.ReadFloat(&v->keptFloat1);
    reader.ReadFloat(&v->keptFloat2);
    reader.ReadInt(&v->keptInt2);
    reader.ReadInt(&v->keptInt3);
    ReadVector(reader, &v->PlaneOrigin);
    reader.ReadBool(&v->keptFlags[kFlag2]);
    reader.ReadBool(&v->keptFlags[kFlag3]);
    ReadVector(reader, &v->Eye);
    ReadVector(reader, &v->Target);
    ReadVector(reader, &v->Up);
    reader.ReadBool(&v->FrustumCull);
    reader.ReadBool(&v->DistanceCull);
    reader.ReadBool(&v->Perspective);
    reader.ReadBool(&v->keptBool2);
    reader.ReadInt(&v->FixedPlane);
    reader.ReadBool(&v->keptFlags[kFlag5]);
    // Just the name is stored here; ViewCameraObject is not changed.
    if (const char* camera = reader.ReadField()) v->cameraName = camera;
    reader.ReadFloat(&v->ViewHeight);
    reader.ReadFloat(&v->FieldOfView);
    reader.ReadFloat(&v->MinZPlane);
    reader.ReadFloat(&v->MaxZPlane);
    reader.ReadBool(&v->keptBool3);
    ReadVector(reader, &v->keptVector1);
    // The three fields are consumed to reach keptVector2, but their values are discarded.
    v->keptVector1 = D3DXVECTOR3(0, 0, 0);
    ReadVector(reader, &v->keptVector2);
    if (const char* name = reader.ReadField())
    {
        // snprintf cuts the name to 19 characters plus the terminator before SetName sees it.
        char text[kViewNameChars + 1];
        std::snprintf(text, sizeof text, "%s", name);
        v->SetName(text);
    }
    reader.ReadBool(&v->keptFlags[kFlag7]);
    // Groups A, B and C follow one another; each is there only when the line goes on.
    bool groupC = false;
    // When the line ends here, the settings of groups A and B keep their earlier values instead of
    // becoming 0.
    if (LineContinues(reader))
    {
        reader.ReadBool(&v->keptBool4);
        reader.ReadFloat(&v->keptFloat3);
        reader.ReadInt(&v->keptInt4);
        reader.ReadInt(nullptr);
        reader.ReadInt(nullptr);
        if (LineContinues(reader))
        {
            reader.ReadFloat(&v->CameraHtFromGround);
            reader.ReadFloat(&v->CameraDistFromWall);
            // Tested after group B is consumed, so a line that ends after group A or B leaves
            // groupC false.
            groupC = LineContinues(reader);
        }
    }
    if (groupC)
    {
        reader.ReadBool(&v->keptFlags[kFlag9]);
        reader.ReadBool(&v->keptFlags[kFlag10]);
    }
    else
        v->keptFlags[kFlag9] = v->keptFlags[kFlag10] = 0;
    // A zero, whether it was read, came from a missing field or was there before, becomes 5.
    if (v->keptFloat3 == 0.0f) v->keptFloat3 = 5.0f;
    if (version >= kSmoothRetargetVersion)
    {
        reader.ReadBool(&v->keptFlag11);
        reader.ReadBool(&v->keptFlags[kFlag12]);
        reader.ReadBool(&v->keptFlags[kFlag13]);
        reader.ReadBool(&v->SmoothRetarget);
    }
    else
    {
        // Older files get the state InitView gives keptFlag11 and SmoothRetarget, both on.
        v->keptFlag11 = 1;
        v->keptFlags[kFlag12] = v->keptFlags[kFlag13] = 0;
        v->SmoothRetarget = 1;
    }
    // The working plane starts as a copy of the stored one, so both source fields must have been
    // read by now. ScreenPointToPlanePoint works with the copy.
    v->workingPlaneOrigin = v->PlaneOrigin;
    v->workingPlane = v->ConstructionPlane;
    // A view named "0" gets a name from its projection, which is why Perspective has to be read
    // before this test.
    if (std::strcmp(v->Name, "0") == 0) v->SetName(v->Perspective ? "Perspective" : "User");
    if (version == 0) v->keptFlags[kFlag5] = 1;
    // Flag 10 is consumed above in these versions as well, since flags 11 to 13 follow it from
    // version 66 on; just its value is dropped.
    if (version < kKeptFlag10Version) v->keptFlags[kFlag10] = 0;
}

// The line is assigned, not extended, so its earlier content is lost.
void CSceneMgr::WriteViewSettings(std::string& line, int view)
{
    const vn_View& v = View(view);
    line = "B";
    // The index is worked out from the view's address, so a call with -1 still records the real
    // number, 0 to 3.
    AppendInt(line, int(&v - views));
    AppendInt(line, v.ClearBack);
    AppendOpaqueColour(line, v.BackColor);
    AppendInt(line, v.FillMode);
    AppendInt(line, v.ShadeMode);
    AppendInt(line, v.Lighting);
    AppendOpaqueColour(line, v.AmbientColor);
    AppendInt(line, v.SpecHighlights);
    AppendInt(line, v.CamSpecHighlights);
    AppendInt(line, v.Dithering);
    // Fills the place ReadViewSettings steps over with a null target; without it the later fields
    // would shift by one.
    AppendInt(line, 0);
    AppendInt(line, v.ShowLightMaps);
    AppendInt(line, v.ZBufferMode);
    AppendInt(line, v.keptSetting18);
    AppendInt(line, 0);
    // This is the layout of version 13 and later. Read under a lower version, this field would be
    // taken for the first of the two old integers.
    AppendInt(line, v.DefLighting);
}

void CSceneMgr::WriteFogSettings(std::string& line, int view)
{
    const vn_View& v = View(view);
    line = "C";
    AppendInt(line, int(&v - views));
    AppendInt(line, v.FogEnabled);
    AppendOpaqueColour(line, v.FogColor);
    // Written to hold its place; ReadFogSettings sets the type to 0 whatever stands here.
    AppendInt(line, v.FogType);
    AppendInt(line, v.FogFormula);
    AppendFloat(line, v.FogStart);
    AppendFloat(line, v.FogEnd);
    AppendFloat(line, v.FogDens);
    AppendInt(line, v.FogRangeBased);
}

// Every optional group is written, so the reader's tests for a continuing line succeed and the
// fields from version 66 on are found in place.
void CSceneMgr::WriteViewportSettings(std::string& line, int view)
{
    const vn_View& v = View(view);
    line = "K";
    AppendInt(line, int(&v - views));
    AppendInt(line, v.keptBool1);
    AppendPackedColour(line, v.keptColour1);
    AppendPackedColour(line, v.keptColour2);
    AppendInt(line, v.keptInt1);
    AppendInt(line, v.ConstructionPlane);
    AppendFloat(line, v.keptFloat1);
    AppendFloat(line, v.keptFloat2);
    AppendInt(line, v.keptInt2);
    AppendInt(line, v.keptInt3);
    AppendVector(line, v.PlaneOrigin);
    AppendInt(line, v.keptFlags[kFlag2]);
    AppendInt(line, v.keptFlags[kFlag3]);
    AppendVector(line, v.Eye);
    AppendVector(line, v.Target);
    AppendVector(line, v.Up);
    AppendInt(line, v.FrustumCull);
    AppendInt(line, v.DistanceCull);
    AppendInt(line, v.Perspective);
    AppendInt(line, v.keptBool2);
    AppendInt(line, v.FixedPlane);
    AppendInt(line, v.keptFlags[kFlag5]);
    // An attached camera object supplies its present name, which may differ from the name read
    // from the file; the stored name is used when there is no object.
    AppendName(line, v.ViewCameraObject ? v.ViewCameraObject->Name() : v.cameraName.c_str());
    AppendFloat(line, v.ViewHeight);
    AppendFloat(line, v.FieldOfView);
    AppendFloat(line, v.MinZPlane);
    AppendFloat(line, v.MaxZPlane);
    AppendInt(line, v.keptBool3);
    AppendVector(line, v.keptVector1);
    AppendVector(line, v.keptVector2);
    AppendName(line, v.Name);
    AppendInt(line, v.keptFlags[kFlag7]);
    AppendInt(line, v.keptBool4);
    AppendFloat(line, v.keptFloat3);
    AppendInt(line, v.keptInt4);
    // Two places of group A that the reader skips.
    AppendInt(line, 0);
    AppendInt(line, 0);
    AppendFloat(line, v.CameraHtFromGround);
    AppendFloat(line, v.CameraDistFromWall);
    AppendInt(line, v.keptFlags[kFlag9]);
    AppendInt(line, v.keptFlags[kFlag10]);
    AppendInt(line, v.keptFlag11);
    AppendInt(line, v.keptFlags[kFlag12]);
    AppendInt(line, v.keptFlags[kFlag13]);
    AppendInt(line, v.SmoothRetarget);
}
