#pragma once
// The graphics device: our stand-in for the fixed-function 3D device the scene code was written
// for, with its conventions kept here and nowhere else. There are two backends: OpenGL 3.3 core
// (device_gl.cpp) and a null device (device_null.cpp) that keeps resources and states in memory
// and draws nothing, for testing scene logic without a context. CreateDevice chooses.
//
// Conventions
//   - Matrices are row-vector (p' = p x M); world x view x projection maps to clip space, where
//     x and y run -1..1 with +y at the top of the target and depth z / w runs 0..1.
//   - Targets have their origin at the top-left, y growing downwards. Pixel centres sit on whole
//     numbers: a pre-transformed (XyzRhw) quad from (-0.5, -0.5) to (w - 0.5, h - 0.5) covers a
//     w x h target exactly, and texture coordinates 0..1 span the whole texture, whatever its size.
//   - Front faces are clockwise on the target; the default Cull::CCW removes the others.
//   - Colours are ARGB (0xAARRGGBB); texture rows run top-down.
//
// Emulated
//   Render states: ZEnable, ZWriteEnable, ZFunc (depth against the back buffer's depth-stencil
//     surface); AlphaBlendEnable, SrcBlend, DestBlend (Zero, One, SrcColor, InvSrcColor, SrcAlpha,
//     InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor; added); CullMode; Lighting;
//     SpecularEnable; Ambient; ColorWriteEnable; TextureFactor; ScissorTestEnable with the
//     scissor rectangle (SetScissorRect, in target pixels, default empty): while it is on, draws
//     change only pixels inside the rectangle; Clear always clears the whole target. Setting a
//     target keeps the rectangle, which is clipped to each target as it is drawn to.
//   Texture stages 0 to 3: ColorOp and AlphaOp (Disable, SelectArg1, SelectArg2, Modulate,
//     Modulate2x, Add; BumpEnvMap as a colour operation), ColorArg1/2 and AlphaArg1/2 (Diffuse,
//     Current, Texture, TFactor), BumpEnvMat00..11, TexCoordIndex (a coordinate set, or the camera-
//     space position), TextureTransformFlags (Count1..4, Projected) with the stage's texture matrix.
//     Stage results are clamped to 0..1; a Disable colour operation ends the chain.
//   Samplers 0 to 3: MinFilter, MagFilter, MipFilter (None, Point, Linear); AddressU, AddressV
//     (Wrap, Mirror, Clamp).
//   Transforms: World, View, Projection, Texture0..3. One directional light (index 0) with a
//     material and the global ambient: colour = emissive + ambient x (global + light ambient) +
//     diffuse x light diffuse x max(N.L, 0); specular = specular x light specular x (N.H)^power
//     (half vector towards the eye) where N.L > 0. Normals are transformed but not renormalised.
//     A vertex diffuse (specular) colour stands in for the material's when lighting.
//   Vertex formats: see vertex_format.h (Xyz or XyzRhw, Normal, Diffuse, Specular, Tex0..Tex4).
//     Pre-transformed vertices skip transforms, lighting and texture transforms.
//   Draws: triangle lists and strips, from a vertex buffer or with 16-bit indices, only between
//     BeginScene and EndScene; draws that would read outside their buffers are refused.
//   Textures: A8R8G8B8, X8R8G8B8, A8, L8, V8U8, V16U16 with level chains; render targets
//     (A8R8G8B8 or X8R8G8B8, default pool, one level); surface copies with filtering.
//   Programs of the caller's own (program.h) in place of the texture stages, or of both stages.
//   Sharing: devices of one share group (DeviceConfig::shareWith) accept each other's textures,
//     buffers, surfaces and programs; states, targets and back buffers stay each device's own.
//
// Accepted, recorded and ignored
//   DitherEnable, ShadeMode (colours are always interpolated), BumpEnvLScale, BumpEnvLOffset.
//
// Not emulated (refused)
//   Point sprites and point sizes, alpha testing, fog, stencil operations, more than one light or
//   light kinds other than directional, argument modifiers, other texture operations, 32-bit
//   indices, line primitives, drawing from user memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/flag_set.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/program.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/resource_registry.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/sampler_states.h"
#include "platform/gfx/stage_states.h"
#include "platform/gfx/state_value.h"
#include "platform/gfx/surface_copy.h"
#include "platform/gfx/vertex_format.h"
#include "platform/math/matrix4.h"

namespace platform::gfx {

using ProgramPtr = std::shared_ptr<GfxProgram>;

enum class TransformState : std::uint8_t {
    World,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
    Count
};

enum class PrimitiveType : std::uint8_t { TriangleList, TriangleStrip };

enum class ClearFlags : std::uint32_t {
    Target = 1,
    ZBuffer = 2,
    Stencil = 4,
};

template <>
inline constexpr bool kIsFlagSet<ClearFlags> = true;

// A rectangle of target pixels: columns left..right-1 and rows top..bottom-1, counted from the
// top-left corner.
struct ScissorRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const ScissorRect&) const = default;
};

struct DeviceCaps {
    bool bumpEnvMap = false;  // TextureOp::BumpEnvMap works
    std::uint32_t maxTextureStages = kMaxTextureStages;
    std::uint32_t maxTextureSize = 0;  // pixels, each side
};

// The back buffer's usual format has no alpha channel, as a windowed desktop's: blending reads its
// alpha as 1 and alpha writes to it are lost.
inline constexpr Format kBackBufferFormat = Format::X8R8G8B8;

struct BackBufferDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Format format = kBackBufferFormat;
};

// Counters since the device was made.
struct DeviceStats {
    std::uint64_t drawCalls = 0;
    std::uint64_t primitives = 0;
    std::uint64_t programsCompiled = 0;  // shader programs linked, fixed-function and the caller's
    std::uint64_t uniformUploads = 0;    // uniform values sent to the GPU
    std::uint32_t liveDefaultPoolResources = 0;
};

// Where Present shows the back buffer: the window, which knows its drawable size and swaps.
// Present fills a frame of the frame size: the drawable's, or less where the window system
// scales each frame up to the drawable itself.
class PresentTarget {
public:
    virtual ~PresentTarget() = default;
    virtual std::uint32_t DrawableWidth() const = 0;
    virtual std::uint32_t DrawableHeight() const = 0;
    virtual std::uint32_t FrameWidth() const { return DrawableWidth(); }
    virtual std::uint32_t FrameHeight() const { return DrawableHeight(); }
    virtual void SwapBuffers() = 0;
    // The framebuffer object Present draws into: 0 is the window system's own; a toolkit that
    // composes its widgets from framebuffer objects gives the widget's.
    virtual std::uint32_t Framebuffer() const { return 0; }
};

class GfxDevice {
public:
    virtual ~GfxDevice() = default;

    // --- Capabilities
    virtual DeviceCaps Caps() const = 0;
    virtual bool CanCreateTexture(Format format, Usage usage) const = 0;

    // --- Resources (null, with nothing made, for parameters the device cannot honour)
    // levels 0 makes the full chain down to 1 x 1. Render targets: Usage::RenderTarget, Pool::Default.
    virtual TexturePtr CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Usage usage,
                                     Format format, Pool pool) = 0;
    virtual VertexBufferPtr CreateVertexBuffer(std::uint32_t bytes, Usage usage, Fvf fvf, Pool pool) = 0;
    virtual IndexBufferPtr CreateIndexBuffer(std::uint32_t bytes, Usage usage, Pool pool) = 0;
    // Null on failure, with the compiler's or linker's message in `error`.
    virtual ProgramPtr CreateProgram(std::string_view vertexSource, std::string_view fragmentSource,
                                     std::string& error) = 0;
    // Fills the whole destination from the whole source, resampled and converted; the source may be
    // any surface with pixels, the destination a texture level (lockable or render target).
    virtual bool CopySurface(const SurfacePtr& destination, const SurfacePtr& source, CopyFilter filter) = 0;

    // --- Targets and frames
    virtual BackBufferDesc GetBackBufferDesc() const = 0;
    virtual SurfacePtr GetBackBuffer() = 0;
    // Only target 0 exists. Setting a target also makes the viewport the whole target.
    virtual SurfacePtr GetRenderTarget(std::uint32_t index) = 0;
    virtual bool SetRenderTarget(std::uint32_t index, const SurfacePtr& surface) = 0;
    // Null is allowed: drawing then has no depth buffer.
    virtual SurfacePtr GetDepthStencilSurface() = 0;
    virtual bool SetDepthStencilSurface(const SurfacePtr& surface) = 0;
    // Clears the current target (colour ARGB), depth and stencil, whatever the write masks and the
    // scissor test say.
    virtual bool Clear(ClearFlags flags, std::uint32_t argb, float z, std::uint32_t stencil) = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    // Shows the back buffer (outside a scene).
    virtual bool Present() = 0;
    // Reads a colour surface (back buffer or texture level) as RGBA bytes, rows top-down.
    virtual bool ReadSurfacePixels(const SurfacePtr& surface, std::vector<std::uint8_t>& rgba) = 0;
    bool ReadBackBuffer(std::vector<std::uint8_t>& rgba) { return ReadSurfacePixels(GetBackBuffer(), rgba); }
    // A new back buffer and depth-stencil surface of the given size, and every state back to its
    // default. Refused while default-pool resources are alive: their owners release them first.
    virtual bool Reset(std::uint32_t width, std::uint32_t height) = 0;

    // --- States (each setter returns false, changing nothing, for a value it does not accept)
    virtual bool SetRenderState(RenderState state, StateValue value) = 0;
    virtual StateValue GetRenderState(RenderState state) const = 0;
    // Used while RenderState::ScissorTestEnable is on; refused when a corner is negative or the
    // rectangle is inverted (right < left or bottom < top). An empty rectangle lets nothing through.
    virtual bool SetScissorRect(const ScissorRect& rect) = 0;
    virtual ScissorRect GetScissorRect() const = 0;
    virtual bool SetTextureStageState(std::uint32_t stage, StageState state, StateValue value) = 0;
    virtual StateValue GetTextureStageState(std::uint32_t stage, StageState state) const = 0;
    virtual bool SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value) = 0;
    virtual StateValue GetSamplerState(std::uint32_t sampler, SamplerState state) const = 0;
    virtual bool SetTransform(TransformState state, const math::Matrix4& matrix) = 0;
    virtual math::Matrix4 GetTransform(TransformState state) const = 0;
    virtual bool SetMaterial(const Material& material) = 0;
    virtual Material GetMaterial() const = 0;
    virtual bool SetLight(std::uint32_t index, const Light& light) = 0;
    virtual bool LightEnable(std::uint32_t index, bool enable) = 0;
    // Null unsets the stage's texture.
    virtual bool SetTexture(std::uint32_t stage, const TexturePtr& texture) = 0;
    virtual TexturePtr GetTexture(std::uint32_t stage) const = 0;
    virtual bool SetFVF(Fvf fvf) = 0;
    virtual Fvf GetFVF() const = 0;
    // Stream 0 only; `stride` is the byte distance between vertices.
    virtual bool SetStreamSource(std::uint32_t stream, const VertexBufferPtr& buffer, std::uint32_t offset,
                                 std::uint32_t stride) = 0;
    virtual bool SetIndices(const IndexBufferPtr& buffer) = 0;
    // Null returns to the fixed-function pipeline.
    virtual bool SetProgram(const ProgramPtr& program) = 0;

    // --- Draws
    virtual bool DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
    // Vertices are read at baseVertexIndex + index; minVertexIndex and numVertices bound the
    // indices the caller uses (informational, as the indices are checked themselves).
    virtual bool DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertexIndex, std::uint32_t minVertexIndex,
                                      std::uint32_t numVertices, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) = 0;

    virtual DeviceStats Stats() const = 0;

    // The devices whose resources this one accepts, and which accept its own (DeviceConfig's
    // shareWith): the same group for a device made to share with another.
    virtual ShareGroupPtr Group() const = 0;
};

enum class Backend : std::uint8_t { OpenGL, Null };

struct DeviceConfig {
    std::uint32_t width = 0;  // back buffer
    std::uint32_t height = 0;
    // OpenGL: the window whose context is current; may be null for offscreen-only use.
    PresentTarget* presentTarget = nullptr;
    Format backBufferFormat = kBackBufferFormat;  // X8R8G8B8, or A8R8G8B8 to keep an alpha channel
    // A device of the same backend whose resources this one is to share. OpenGL: the current
    // context shares objects with that device's (its window made it so); the two then accept each
    // other's resources, which stay usable while any device of the group lives. Null: a group of one.
    const GfxDevice* shareWith = nullptr;
};

// The one place a backend is chosen. The OpenGL device needs a current OpenGL 3.3 core context.
// Null, with the reason in `error`, when the device cannot be made.
std::unique_ptr<GfxDevice> CreateDevice(Backend backend, const DeviceConfig& config, std::string& error);

}  // namespace platform::gfx
