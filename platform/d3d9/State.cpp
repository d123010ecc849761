// State.cpp - Direct3D 9's default render, texture stage and sampler states.
#include "d3d9/State.h"

#include <cstring>

#include "win32/Bytes.h"

namespace vn_d3d9
{
namespace
{
// Resets a DeviceState in place to the values a device starts from, and tells which render states
// are mere numbers to the fixed-function programs. SetDefaultStates zeroes each state table before
// it writes the entries it names, then resets matrices, material, lights and clip planes, and ends
// by marking everything dirty. Floats go into the DWORD tables as bit patterns, which FloatBits
// turns back. Bound resources, the viewport, the scissor rectangle, vertex input and shader
// constants are left as they were, so a caller that wants those reset has to do it separately.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}
} // namespace

bool IsRenderValueState(D3DRENDERSTATETYPE state)
{
    switch (state)
    {
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    // This one is a switch, yet it is listed, so toggling it counts as a changed number and not as
    // a change of program text.
    case D3DRS_SPECULARENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_AMBIENT:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C: return true;
    default: return false;
    }
}

void SetDefaultStates(DeviceState& state, bool autoDepth)
{
    DWORD* rs = state.renderStates;
    // Clearing first makes every state not named below read as 0 and lets nothing survive from
    // before a Reset. The size is taken from the member array because sizeof rs would give only
    // the size of a pointer.
    memset(rs, 0, sizeof state.renderStates);
    rs[D3DRS_ZENABLE] = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_DITHERENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_FOGENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    // Float states need the bit pattern, not a converted integer: 1.0f is stored as 0x3F800000,
    // while a plain 1 would read back as a number close to zero.
    rs[D3DRS_FOGSTART] = pl_FloatBits(0.0f);
    rs[D3DRS_FOGEND] = pl_FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = pl_FloatBits(1.0f);
    rs[D3DRS_RANGEFOGENABLE] = FALSE;
    rs[D3DRS_STENCILENABLE] = FALSE;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILREF] = 0;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    rs[D3DRS_CLIPPLANEENABLE] = 0;
    rs[D3DRS_POINTSIZE] = pl_FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = pl_FloatBits(1.0f);
    rs[D3DRS_POINTSPRITEENABLE] = FALSE;
    rs[D3DRS_POINTSCALEENABLE] = FALSE;
    rs[D3DRS_POINTSCALE_A] = pl_FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_B] = pl_FloatBits(0.0f);
    rs[D3DRS_POINTSCALE_C] = pl_FloatBits(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_PATCHEDGESTYLE] = 0;
    rs[D3DRS_DEBUGMONITORTOKEN] = 0xBAADCAFE;
    rs[D3DRS_POINTSIZE_MAX] = pl_FloatBits(64.0f);
    rs[D3DRS_INDEXEDVERTEXBLENDENABLE] = FALSE;
    // One bit per channel (red 1, green 2, blue 4, alpha 8), so 0xF writes all four.
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_TWEENFACTOR] = pl_FloatBits(0.0f);
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = 3; // cubic
    rs[D3DRS_NORMALDEGREE] = 1;   // linear
    rs[D3DRS_SCISSORTESTENABLE] = FALSE;
    // This is a float state too, but 0.0f has all bits clear, so a plain 0 stores the same value.
    rs[D3DRS_SLOPESCALEDEPTHBIAS] = 0;
    rs[D3DRS_ANTIALIASEDLINEENABLE] = FALSE;
    rs[D3DRS_MINTESSELLATIONLEVEL] = pl_FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = pl_FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_X] = pl_FloatBits(0.0f);
    rs[D3DRS_ADAPTIVETESS_Y] = pl_FloatBits(0.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = pl_FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = pl_FloatBits(0.0f);
    rs[D3DRS_ENABLEADAPTIVETESSELLATION] = FALSE;
    rs[D3DRS_TWOSIDEDSTENCILMODE] = FALSE;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRGBWRITEENABLE] = 0;
    rs[D3DRS_DEPTHBIAS] = 0;
    rs[D3DRS_SEPARATEALPHABLENDENABLE] = FALSE;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (UINT stage = 0; stage < kMaxStages; ++stage)
    {
        DWORD* ts = state.stageStates[stage];
        memset(ts, 0, sizeof state.stageStates[stage]);
        // Only stage 0 is active. Its D3DTA_CURRENT means the diffuse colour, as no stage comes
        // before it, so the default result is texture times diffuse with the texture's alpha. The
        // disabled stage 1 ends the chain.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the coordinate set of its own number: stage 3 reads set 3.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (UINT sampler = 0; sampler < kMaxSamplers; ++sampler)
    {
        DWORD* ss = state.samplerStates[sampler];
        memset(ss, 0, sizeof state.samplerStates[sampler]);
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // With no mip filter only one level is sampled, so further texture levels have no effect
        // until this state is changed.
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }

    state.view = state.projection = Identity();
    for (D3DMATRIX& m : state.textureMatrices)
        m = Identity();
    // All 256 matrices are set, not just the first, since a matrix left at zero would collapse
    // every vertex it transforms into one point.
    for (D3DMATRIX& m : state.world)
        m = Identity();
    state.material = D3DMATERIAL9{};
    // Lighting is on by default, but with no lights, zero ambient and a zero material, lit
    // geometry comes out black until the caller supplies some.
    state.lights.clear();
    state.lightEnabled.clear();
    memset(state.clipPlanes, 0, sizeof state.clipPlanes);
    // Assigned whole rather than combined with the old bits, and it has to cover everything
    // because the tables were written directly, without noting which entries changed.
    state.dirty = kDirtyAll;
}
} // namespace vn_d3d9
