#pragma once
// A device for render tests: made on the chosen backend, published as the current device, with
// the shader folder of the build tree.

#include "framework/App.h"
#include "framework/MultiView.h"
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

// For tests without an application: a stage on the current device with one view over the whole
// back buffer, for targets that read its viewport. Views read the application's client size, so
// an application over the build tree's media lives as long as the stage; the current device and
// the shader folder stay the test's.
inline std::shared_ptr<Stage> MakeTestStage() {
    struct Holder {
        std::shared_ptr<DeviceResources> m_Device{};
        std::shared_ptr<Stage> m_Stage{};
        ~Holder() {
            m_Stage.reset();
            App::DeleteApp();
            SetCurrentDeviceResources(m_Device);
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->m_Device = GetCurrentDeviceResources();
    const std::uint32_t width = holder->m_Device->GetWidth();
    const std::uint32_t height = holder->m_Device->GetHeight();
    const std::wstring shaders = GetRelativeShadersDirectory();
    // Its own device is a null one, so no second GL context comes between the test and its own.
    AppStartup startup;
    startup.backend = gpu::BackendKind::Null;
    startup.moduleFilePath = L"" MORROWGATE_BUILD_DIR L"/morrowgate";
    App::CreateApp(nullptr, false, width, height, startup);
    // The application sets both for itself.
    SetCurrentDeviceResources(holder->m_Device);
    SetRelativeShadersDirectory(shaders);
    holder->m_Stage = CreateObject<Stage>();
    holder->m_Stage->GetComponent<MultiView>()->AddView();
    return std::shared_ptr<Stage>(holder, holder->m_Stage.get());
}

} // namespace tessera::testing
