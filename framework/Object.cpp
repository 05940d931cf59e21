#include "framework/Object.h"

namespace tessera {

void Object::ThrowCastFailure() {
    throw BaseException(L"thisをT型にキャストできません",
                        L"if( ! dynamic_pointer_cast<T>(shared_from_this()) )", L"Object::GetThis()");
}

namespace detail {

namespace {
// Reached through a volatile pointer so the call is opaque at every optimisation level.
void* (*volatile g_Fill)(void*, int, std::size_t) = &std::memset;
} // namespace

void ZeroFill(void* storage, std::size_t size) {
    g_Fill(storage, 0, size);
}

} // namespace detail

} // namespace tessera
