#pragma once
// How each texel format is stored and uploaded on OpenGL.

#include "platform/gpu/GpuTypes.h"

#include <epoxy/gl.h>

namespace tessera::gpu {

enum class GlSwizzle { None, AlphaOnly, OpaqueAlpha };

struct GlFormat {
    Format format = Format::UNKNOWN;
    GLenum internalFormat = 0;
    GLenum pixelFormat = 0; // upload layout; 0 for compressed formats
    GLenum pixelType = 0;
    bool compressed = false;
    bool needsS3tc = false;
    GlSwizzle swizzle = GlSwizzle::None;
};

// The table entry for a format, or null when GL can't hold it. Typeless formats resolve to
// their plain member; depth-capable typeless formats resolve to depth when depthStorage is set.
const GlFormat* FindGlFormat(Format format, bool depthStorage);

} // namespace tessera::gpu
