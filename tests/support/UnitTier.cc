// The unit tier runs without a display: every device a test makes without naming a backend (the
// application's among them) is a null one.

#include "platform/gpu/GpuDevice.h"

namespace {

const bool g_NullDevices = [] {
    tessera::gpu::SetDefaultBackend(tessera::gpu::BackendKind::Null);
    return true;
}();

} // namespace
