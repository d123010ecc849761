// Pipeline.h - the programs that draw: given the device state and the vertex layout of a draw, bind
// a GL program and load its uniforms. The fixed-function generator (FixedFunction.h) is the one
// pipeline of the device.
#pragma once

#include <memory>

#include "d3d9/State.h"
#include "d3d9/VertexFormat.h"

namespace vn_d3d9
{
struct DrawInputs
{
    const DeviceState& state;
    const VertexLayout& layout;
    GLenum stage0Target; // GL target of the texture on stage 0 (0: none)
    UINT targetWidth;    // size of render target 0
    UINT targetHeight;
    bool points = false; // the primitives are rasterised as points
};

class Pipeline
{
public:
    virtual ~Pipeline() = default;
    // Binds the program for this draw and loads what changed. False when no program can be made.
    virtual bool Prepare(const DrawInputs& inputs) = 0;
    // The GL context changed hands or the device was reset: forget cached GL bindings.
    virtual void Invalidate() = 0;
    // Deletes the GL programs (the caller holds the GL context).
    virtual void Destroy() = 0;
};

std::unique_ptr<Pipeline> CreateFixedFunctionPipeline(bool sendAll); // FixedFunction.h
} // namespace vn_d3d9
