// VertexShader.h - programmable vertex shaders: vs_1_1 token streams (what D3DXAssembleShader
// makes) translated into GLSL that feeds the fixed-function fragment side. Inputs are read from
// the fixed attribute locations of VertexFormat.h by their declared usage; the constant registers
// are one uniform array loaded from the device's vertex shader constants.
#pragma once

#include <string>
#include <vector>

#include "d3d9/Resource.h"

namespace vn_d3d9
{
struct FFKey;

class VertexShader final : public Object<IDirect3DVertexShader9>
{
public:
    // Checks and translates the tokens (up to and with the end token); false (logged) when they
    // are not a vertex shader this device can run.
    static bool Translate(const DWORD* tokens, std::vector<DWORD>& copy, std::string& body,
                          std::string& error);

    VertexShader(Device* device, std::vector<DWORD> tokens, std::string body);
    HRESULT GetFunction(void* data, UINT* size) override;

    // The whole GLSL vertex stage for a fragment side described by the key (its varyings).
    std::string Source(const FFKey& key) const;
    uint64_t Id() const { return m_id; }

private:
    std::vector<DWORD> m_tokens;
    std::string m_body; // the translated instructions
    uint64_t m_id;
};
} // namespace vn_d3d9
