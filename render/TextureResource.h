#pragma once
// One image file loaded into a texture and kept as a shader view for the whole run. The
// constructor does all the work and throws BaseException on any failure; no pixels stay on the
// CPU side afterwards.

#include "framework/BaseResource.h"
#include "platform/gpu/GpuObjects.h"

#include <memory>
#include <string>

namespace tessera {

class TextureResource : public BaseResource {
public:
    // textureType: "WIC" chooses the reader by the file's extension, "DDS" and "TGA" force theirs.
    TextureResource(const std::wstring& fileName, const std::wstring& textureType);
    ~TextureResource() override;

    // The view the drawing components bind to pixel-shader slot 0; not null once constructed.
    gpu::ShaderView* GetShaderResourceView() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace tessera
