#pragma once
// A device for render tests: made on the chosen backend, published as the current device, with
// the shader folder of the build tree.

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

// A stage pointer that stays alive as long as its owner, for targets that only watch it.
inline std::shared_ptr<Stage> MakeStandInStage(const std::shared_ptr<int>& owner) {
    return std::shared_ptr<Stage>(owner, static_cast<Stage*>(nullptr));
}

} // namespace tessera::testing
