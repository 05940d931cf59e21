#pragma once
// The shared-ownership base of components, game objects, stages, scenes and resources, and the
// factory that makes them: an object is owned by a shared pointer before its set-up code runs.

#include "framework/Exceptions.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tessera {

class Event;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Called by CreateObject once the object is owned, BeforeCreate first.
    virtual void BeforeCreate() {}
    virtual void Create() {}
    virtual void HandleEvent(const std::shared_ptr<Event>& event) { static_cast<void>(event); }

    // The object itself as T. Not owned yet (inside a constructor): std::bad_weak_ptr.
    template <typename T> std::shared_ptr<T> GetThis() {
        auto typed = std::dynamic_pointer_cast<T>(shared_from_this());
        if (!typed) {
            ThrowCastFailure();
        }
        return typed;
    }
    template <typename T> std::shared_ptr<const T> GetThis() const {
        auto typed = std::dynamic_pointer_cast<const T>(shared_from_this());
        if (!typed) {
            ThrowCastFailure();
        }
        return typed;
    }

private:
    [[noreturn]] static void ThrowCastFailure();
};

namespace detail {

// Fills the storage through a call the optimiser cannot see into, so the fill is never dropped as
// dead before the constructor runs. Members must still be initialised by their constructors.
void ZeroFill(void* storage, std::size_t size);

template <typename T> void* AllocateZeroed() {
    void* storage = nullptr;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        storage = ::operator new (sizeof(T), std::align_val_t{alignof(T)});
    } else {
        storage = ::operator new(sizeof(T));
    }
    ZeroFill(storage, sizeof(T));
    return storage;
}

template <typename T> void Deallocate(void* storage) noexcept {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete (storage, std::align_val_t{alignof(T)});
    } else {
        ::operator delete(storage);
    }
}

template <typename T> struct ZeroedDelete {
    void operator()(T* object) const noexcept {
        object->~T();
        Deallocate<T>(object);
    }
};

} // namespace detail

// Makes T in zero-filled storage, puts it under a shared pointer and runs BeforeCreate, then Create.
// A throwing constructor frees the storage; a throwing hook releases the object.
template <typename T, typename... Args> std::shared_ptr<T> CreateObject(Args&&... args) {
    static_assert(std::is_base_of_v<Object, T>, "CreateObject makes Object classes only");
    void* storage = detail::AllocateZeroed<T>();
    T* object = nullptr;
    try {
        object = ::new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        detail::Deallocate<T>(storage);
        throw;
    }
    // If the control block cannot be allocated, the deleter still runs on the object.
    std::shared_ptr<T> owned(object, detail::ZeroedDelete<T>{});
    owned->BeforeCreate();
    owned->Create();
    return owned;
}

} // namespace tessera
