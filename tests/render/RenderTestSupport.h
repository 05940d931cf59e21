#pragma once
// A device for render tests: made on the chosen backend, published as the current device, with
// the shader folder of the build tree.

#include "framework/Stage.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "render/ShaderResource.h"

#include <memory>
#include <string>

namespace tessera::testing {

inline std::shared_ptr<DeviceResources> MakeTestDevice(gpu::BackendKind backend) {
    SetRelativeShadersDirectory(L"" MORROWGATE_BUILD_DIR L"/media/Shaders/");
    auto resources = std::make_shared<DeviceResources>(nullptr, false, 960, 540, backend);
    resources->GetSwapChain()->SetPacing(false);
    SetCurrentDeviceResources(resources);
    return resources;
}

// A bare stage on the current device, for targets that only read its viewport.
inline std::shared_ptr<Stage> MakeTestStage() {
    return CreateObject<Stage>();
}

} // namespace tessera::testing
