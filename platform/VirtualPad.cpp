/*
 * Drives a software game controller through SDL's virtual joystick interface, so tests can feed
 * the controller path without hardware. The constructor attaches and opens the device, the setters
 * write buttons and axes into it, and Detach or the destructor closes and unplugs it. Each
 * operation first asks Impl whether SDL still knows the joystick, so calls after a failed attach
 * or after SDL has shut down do nothing.
 */
#include "platform/VirtualPad.h"

#include "platform/Pads.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace tessera::platform {

namespace {

// Both the button mask declared at attach and SetButtons walk this table, so a pad bit missing
// here can be neither declared nor pressed.
constexpr std::pair<std::uint16_t, SDL_GameControllerButton> ButtonTable[] = {
    {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
    {PadButton::LeftThumb, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {PadButton::RightThumb, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {PadButton::A, SDL_CONTROLLER_BUTTON_A},
    {PadButton::B, SDL_CONTROLLER_BUTTON_B},
    {PadButton::X, SDL_CONTROLLER_BUTTON_X},
    {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
};

SDL_GameControllerAxis ToSdl(VirtualAxis axis) {
    switch (axis) {
    case VirtualAxis::LeftX:
        return SDL_CONTROLLER_AXIS_LEFTX;
    case VirtualAxis::LeftY:
        return SDL_CONTROLLER_AXIS_LEFTY;
    case VirtualAxis::RightX:
        return SDL_CONTROLLER_AXIS_RIGHTX;
    case VirtualAxis::RightY:
        return SDL_CONTROLLER_AXIS_RIGHTY;
    case VirtualAxis::LeftTrigger:
        return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case VirtualAxis::RightTrigger:
        return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    }
    return SDL_CONTROLLER_AXIS_INVALID;
}

} // namespace

struct VirtualPad::Impl {
    SDL_Joystick* m_Joystick = nullptr;
    // -1 means no device; it is set together with m_Joystick and cleared by Detach.
    SDL_JoystickID m_Id = -1;

    // Still open in SDL (looked up by id, so a pointer SDL_Quit freed is never followed).
    bool IsOpen() const {
        return m_Joystick && SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_JoystickFromInstanceID(m_Id) == m_Joystick;
    }
};

VirtualPad::VirtualPad() : m_Impl(std::make_unique<Impl>()) {
    SDL_VirtualJoystickDesc desc;
    // Zeroed so that every field not set below starts empty, including button_mask before the loop
    // ORs into it.
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    // The masks let SDL build the controller mapping itself.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    for (const auto& [bit, button] : ButtonTable) {
        desc.button_mask |= 1u << button;
    }
    // The guide button is declared even though no pad bit maps to it.
    desc.button_mask |= 1u << SDL_CONTROLLER_BUTTON_GUIDE;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        return;
    }
    m_Impl->m_Joystick = SDL_JoystickOpen(index);
    // The instance id is what IsOpen and Detach rely on later, because device indexes can shift as
    // joysticks come and go.
    m_Impl->m_Id = SDL_JoystickGetDeviceInstanceID(index);
    // When the device cannot be opened it is unplugged again; m_Joystick stays null, so IsAttached
    // reports false and every setter returns early.
    if (!m_Impl->m_Joystick) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        SDL_JoystickDetachVirtual(index);
    }
}

VirtualPad::~VirtualPad() {
    Detach();
}

bool VirtualPad::IsAttached() const {
    return m_Impl->IsOpen();
}

void VirtualPad::SetButtons(std::uint16_t bits, bool down) {
    if (!m_Impl->IsOpen()) {
        return;
    }
    for (const auto& [bit, button] : ButtonTable) {
        // Only bits found in the table act; other bits are ignored, and buttons not named keep
        // their current state.
        if (bits & bit) {
            SDL_JoystickSetVirtualButton(m_Impl->m_Joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
        }
    }
}

void VirtualPad::SetAxis(VirtualAxis axis, std::int16_t value) {
    if (!m_Impl->IsOpen()) {
        return;
    }
    if (axis == VirtualAxis::LeftTrigger || axis == VirtualAxis::RightTrigger) {
        // The joystick axis behind a trigger spans the whole range, and the controller mapping
        // halves it into 0..32767; spread the wanted trigger value back over the full range.
        const int raw = value <= 0 ? -32768 : 2 * static_cast<int>(value) - 32767;
        // Example: 32767 gives 32767, 16384 gives 1, 1 gives -32765, and 0 or any negative value
        // gives -32768, the released end.
        value = static_cast<std::int16_t>(raw);
    }
    SDL_JoystickSetVirtualAxis(m_Impl->m_Joystick, ToSdl(axis), value);
}

void VirtualPad::Detach() {
    if (m_Impl->IsOpen()) {
        SDL_JoystickClose(m_Impl->m_Joystick);
        // The device index may have moved since attaching; find ours by instance.
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == m_Impl->m_Id) {
                SDL_JoystickDetachVirtual(device);
                break;
            }
        }
    }
    // Cleared even when nothing was open, so a second Detach, such as the destructor's after an
    // explicit one, does nothing.
    m_Impl->m_Joystick = nullptr;
    m_Impl->m_Id = -1;
}

void PumpPlatformEvents() {
    SDL_PumpEvents();
    // Flushing every event type also drops window and key events, so a window's PollMessage sees
    // nothing that was queued before this call.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace tessera::platform
