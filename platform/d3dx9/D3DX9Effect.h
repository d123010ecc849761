// D3DX9Effect.h - effects: D3DXCreateEffect and the effect interface (parameters with semantics
// and annotations, techniques, passes), the include interface the compiler reads #include files
// through, and the shader-reflection call the player makes on a pass's vertex shader.
#pragma once

#include "d3dx9/D3DX9Math.h"
#include "d3dx9/EffectShader.h"

using D3DXHANDLE = const char*;

enum D3DXPARAMETER_CLASS : DWORD
{
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : DWORD
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE1D = 6,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
    D3DXPT_PIXELSHADER = 15,
    D3DXPT_VERTEXSHADER = 16,
};

struct D3DXEFFECT_DESC
{
    const char* Creator;
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

struct D3DXPARAMETER_DESC
{
    const char* Name;
    const char* Semantic;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Annotations;
    UINT StructMembers;
    DWORD Flags;
    UINT Bytes;
};

struct D3DXTECHNIQUE_DESC
{
    const char* Name;
    UINT Passes;
    UINT Annotations;
};

struct D3DXPASS_DESC
{
    const char* Name;
    UINT Annotations;
    const DWORD* pVertexShaderFunction; // for D3DXGetShaderInputSemantics; valid while the effect lives
    const DWORD* pPixelShaderFunction;
};

struct D3DXSEMANTIC
{
    UINT Usage; // D3DDECLUSAGE
    UINT UsageIndex;
};

enum D3DXINCLUDE_TYPE : DWORD
{
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
};

// The caller's reader of #include files: Open hands out the file's bytes, Close takes them back.
struct ID3DXInclude
{
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData,
                         const void** data, UINT* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};

// Parameters declared "shared" are one value in every effect created with the same pool: a value
// set through one effect is what the others read and draw with.
struct ID3DXEffectPool : IUnknown
{
protected:
    ~ID3DXEffectPool() = default;
};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;
HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool);

// Begin flags: without this one the device states the passes set are put back at End.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;

// Handles are the effect's own, or a parameter, technique or pass name.
struct ID3DXEffect : IUnknown
{
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
    virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0; // parent null: top level
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
    virtual D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) = 0;
    // Annotations of a parameter, technique or pass; names compared without regard to case.
    virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) = 0;
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) = 0;

    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
    virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) = 0;
    virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* value) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* value) = 0;
    virtual HRESULT SetString(D3DXHANDLE parameter, const char* value) = 0;
    virtual HRESULT GetString(D3DXHANDLE parameter, const char** value) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;

    // Arrays: the handle of one element, and values of several elements at once (from the first;
    // a count beyond the elements fails). The float, int and bool forms fill the values packed,
    // element after element, row after row; the vector form one element per vector, the matrix
    // forms one element per matrix (the transposed forms take the matrices' columns as rows).
    virtual D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) = 0;
    virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
    virtual HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) = 0;
    virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
    virtual HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* values, UINT count) = 0;
    virtual HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* values, UINT count) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, UINT count) = 0;
    virtual HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* values, UINT count) = 0;
    virtual HRESULT SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** values, UINT count) = 0;
    virtual HRESULT GetMatrixPointerArray(D3DXHANDLE parameter, D3DXMATRIX** values, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
    virtual HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* value) = 0;
    virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* values, UINT count) = 0;
    virtual HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* values, UINT count) = 0;
    virtual HRESULT SetMatrixTransposePointerArray(D3DXHANDLE parameter, const D3DXMATRIX** values,
                                                   UINT count) = 0;
    virtual HRESULT GetMatrixTransposePointerArray(D3DXHANDLE parameter, D3DXMATRIX** values, UINT count) = 0;
    // The parameter's value as bytes: FLOAT, INT or BOOL per value (packed as above), or the
    // texture pointer of a texture; bytes beyond the value fail.
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) = 0;

    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    // D3D_OK when every pass of the technique can draw on this device (its shaders are of
    // profiles Direct3D 9 runs and could be built); D3DERR_INVALIDCALL otherwise.
    virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
    // The first valid technique after technique (null: from the first); S_FALSE and null when
    // there is none.
    virtual HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) = 0;
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;

protected:
    ~ID3DXEffect() = default;
};
using LPD3DXEFFECT = ID3DXEffect*;

// Preprocesses effect text (the macro list defined first, includes through the include
// interface), reads it, compiles every pass's shaders, links every pass's programs and gives the
// effect. A text that does not preprocess or parse, a shader that does not compile or a pass
// that does not link gives D3DERR_INVALIDCALL, the messages in *errors and a log line. With a
// pool, shared parameters take the pool's value (the first effect's initial value), and one
// declared with another type than the pool holds fails creation.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         LPD3DXBUFFER* errors);

// The input semantics of a vertex shader function: a pass's function or assembled tokens. With
// semantics null only the count is written.
HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count);

struct ID3DXConstantTable;

// Compiles one function for a profile: "vs_*" and "ps_*" give a function whose vertex inputs
// D3DXGetShaderInputSemantics reads; "tx_1_0" gives a texture function for the fills below.
// The text is preprocessed as effect text is. A function that does not compile gives
// D3DERR_INVALIDCALL, messages in *errors and a log line. No constant table is made (*constants
// is set to null).
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD flags, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errors, ID3DXConstantTable** constants);

// Every texel of level 0 set by a compiled texture function, evaluated at the texel's centre
// (0..1 across a 2D texture or volume; the direction through the texel for a cube face) with the
// texel size as the second argument. The function runs on the device as a pixel shader.
HRESULT D3DXFillTextureTX(IDirect3DTexture9* texture, const DWORD* function, const D3DXVECTOR4* constants,
                          UINT constantCount);
HRESULT D3DXFillCubeTextureTX(IDirect3DCubeTexture9* texture, const DWORD* function,
                              const D3DXVECTOR4* constants, UINT constantCount);
HRESULT D3DXFillVolumeTextureTX(IDirect3DVolumeTexture9* texture, const DWORD* function,
                                const D3DXVECTOR4* constants, UINT constantCount);
