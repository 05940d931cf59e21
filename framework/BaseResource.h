#pragma once
// The common base of the resources the application keeps under keys (textures, sounds, meshes),
// so the registry can hold every one of them as an Object.

#include "framework/Object.h"

namespace tessera {

class BaseResource : public Object {
public:
    BaseResource() = default;
    ~BaseResource() override = default;
};

} // namespace tessera
