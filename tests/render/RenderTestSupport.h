#pragma once
// Render tests on a device of their own choosing: the device is a headless game's, held by its
// application like the game's, and the game lives as long as the test holds the device.

#include "framework/MultiView.h"
#include "framework/Stage.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "render/ShaderResource.h"
#include "tests/support/HeadlessGame.h"

#include <memory>

namespace tessera::testing {

inline std::shared_ptr<DeviceResources> MakeTestDevice(gpu::BackendKind backend) {
    const auto game = std::make_shared<HeadlessGame>(HeadlessOptions{.backend = backend});
    // Shares the game's ownership: releasing the device deletes the game, and with it the device.
    return std::shared_ptr<DeviceResources>(game, game->GetApp().GetDeviceResources().get());
}

// A stage with one view over the back buffer, for targets that read its viewport.
inline std::shared_ptr<Stage> MakeTestStage() {
    auto stage = CreateObject<Stage>();
    stage->GetComponent<MultiView>()->AddView();
    return stage;
}

} // namespace tessera::testing
