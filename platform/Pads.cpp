/*
 * Turns controllers and the keyboard into RawPadState snapshots read by pad index. SdlPadSource
 * keeps up to PadCount SDL game controllers in slots and re-sorts them when its event watch flags
 * a device change. When slot 0 is empty, pad 0 falls back to keyboard keys. Both sources raise a
 * pad's packet number only when its input differs from the previous reading. ScriptedPadSource
 * replays queued states one per read, and GetPadSource returns an installed source or else one
 * lazily built SDL source.
 */
#include "platform/Pads.h"

#include <SDL.h>

#include <atomic>
#include <utility>

namespace tessera::platform {

// Compares every field but packetNumber, by copying other's packet number into a copy of this
// state.
bool RawPadState::SameInput(const RawPadState& other) const {
    RawPadState a = *this;
    a.packetNumber = other.packetNumber;
    return a == other;
}

namespace {

bool Held(const PadKeys& keys, PadKey key) {
    return keys.test(static_cast<std::size_t>(key));
}

// Full deflection per held direction; both directions held cancel out.
std::int16_t Axis(bool negative, bool positive) {
    // Neither or both held gives 0; otherwise the end of the range on the held side.
    if (negative == positive) {
        return 0;
    }
    return negative ? StickMin : StickMax;
}

} // namespace

// Left stick from WASD or the arrows, right stick from IJKL; several keys may share one button
// bit, since the bits are ORed. Triggers are not set here.
RawPadState KeyboardPadState(const PadKeys& held) {
    RawPadState state;
    state.connected = true;
    // A and Left push left, D and Right push right; holding A and D together cancels to 0.
    state.thumbLX = Axis(Held(held, PadKey::A) || Held(held, PadKey::Left),
                         Held(held, PadKey::D) || Held(held, PadKey::Right));
    // The down keys give the negative end, so up is positive.
    state.thumbLY = Axis(Held(held, PadKey::S) || Held(held, PadKey::Down),
                         Held(held, PadKey::W) || Held(held, PadKey::Up));
    state.thumbRX = Axis(Held(held, PadKey::J), Held(held, PadKey::L));
    state.thumbRY = Axis(Held(held, PadKey::K), Held(held, PadKey::I));
    const std::pair<PadKey, std::uint16_t> buttons[] = {
        {PadKey::R, PadButton::DpadUp},
        {PadKey::F, PadButton::DpadDown},
        {PadKey::Space, PadButton::A},
        {PadKey::Z, PadButton::A},
        {PadKey::X, PadButton::B},
        {PadKey::Enter, PadButton::Start},
        {PadKey::P, PadButton::Start},
        {PadKey::Backspace, PadButton::Back},
        {PadKey::Q, PadButton::LeftShoulder},
        {PadKey::E, PadButton::RightShoulder},
    };
    for (const auto& [key, bit] : buttons) {
        if (Held(held, key)) {
            state.buttons |= bit;
        }
    }
    return state;
}

// Inverts a vertical reading from SDL, where down is positive, so up becomes positive as in
// KeyboardPadState.
std::int16_t FlipStickY(std::int16_t value) {
    // The extremes swap so full up and full down both reach the ends of the range.
    if (value == StickMin) {
        return StickMax;
    }
    if (value == StickMax) {
        return StickMin;
    }
    return static_cast<std::int16_t>(-value);
}

// Maps a trigger axis to 0..255, rounded to nearest: 16384 gives (16384*255 + 16383) / 32767 =
// 128, and 32767 gives 255. Resting and negative readings give 0.
std::uint8_t ScaleTrigger(std::int16_t value) {
    if (value <= 0) {
        return 0;
    }
    return static_cast<std::uint8_t>((static_cast<int>(value) * 255 + 16383) / 32767);
}

// ---- SDL game controllers and the keyboard

struct SdlPadSource::Impl {
    // One open controller and its SDL instance id; a null controller marks the slot free.
    struct Slot {
        SDL_GameController* m_Controller = nullptr;
        SDL_JoystickID m_Id = -1;
    };
    std::array<Slot, PadCount> m_Slots = {};
    // The last state each pad reported, holding the packet number the next read builds on.
    std::array<RawPadState, PadCount> m_Last = {};
    // Set by the event watch when a device comes or goes; the next read sorts the pads out.
    std::atomic<bool> m_DevicesChanged = true;
    // SDL drops its event watches when it shuts down; set then, so a restart gets ours back.
    bool m_WatchLost = false;

    // Event watch callback; it returns 0 for every event and only records device changes and key
    // presses.
    static int Watch(void* user, SDL_Event* event) {
        switch (event->type) {
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            static_cast<Impl*>(user)->m_DevicesChanged = true;
            break;
        case SDL_KEYDOWN:
            // Auto-repeats are skipped; a key still held shows up in the keyboard state read
            // anyway.
            if (!event->key.repeat) {
                static_cast<Impl*>(user)->NoteKeyDown(event->key.keysym.sym);
            }
            break;
        default:
            break;
        }
        return 0;
    }

    // Our controller is still one SDL has open (looked up by id, so a stale pointer is never
    // followed).
    static bool IsOpen(const Slot& slot) {
        return slot.m_Controller && SDL_GameControllerFromInstanceID(slot.m_Id) == slot.m_Controller;
    }

    // Closes the slot's controller, or only forgets it when SDL no longer has it open.
    static void Close(Slot& slot) {
        if (IsOpen(slot)) {
            SDL_GameControllerClose(slot.m_Controller);
        }
        // Always leaves the slot free, whether or not there was anything to close.
        slot = Slot{};
    }

    static void CloseIfUnplugged(Slot& slot) {
        // Closes when SDL no longer knows the id or reports the device detached.
        if (slot.m_Controller && (!IsOpen(slot) || !SDL_GameControllerGetAttached(slot.m_Controller))) {
            Close(slot);
        }
    }

    // Frees the slots of unplugged controllers first, then opens each game controller not yet in a
    // slot into the first free one. Devices beyond the free slots stay unopened until a later
    // change; a failed open leaves the slot free.
    void SortOutDevices() {
        for (Slot& slot : m_Slots) {
            CloseIfUnplugged(slot);
        }
        const int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device)) {
                continue;
            }
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
            bool known = false;
            Slot* free = nullptr;
            for (Slot& slot : m_Slots) {
                // Scans every slot: known if any open slot has this id, free is the lowest empty
                // one.
                known = known || (slot.m_Controller && slot.m_Id == id);
                if (!free && !slot.m_Controller) {
                    free = &slot;
                }
            }
            if (known || !free) {
                continue;
            }
            if (SDL_GameController* controller = SDL_GameControllerOpen(device)) {
                free->m_Controller = controller;
                free->m_Id = id;
            }
        }
    }

    // Builds a fresh state from the controller's current buttons and axes; ReadPad fills in the
    // packet number.
    static RawPadState ControllerState(SDL_GameController* controller) {
        static constexpr std::pair<SDL_GameControllerButton, std::uint16_t> buttons[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
            {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
            {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftThumb},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightThumb},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
            {SDL_CONTROLLER_BUTTON_A, PadButton::A},
            {SDL_CONTROLLER_BUTTON_B, PadButton::B},
            {SDL_CONTROLLER_BUTTON_X, PadButton::X},
            {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        };
        RawPadState state;
        state.connected = true;
        for (const auto& [button, bit] : buttons) {
            if (SDL_GameControllerGetButton(controller, button)) {
                state.buttons |= bit;
            }
        }
        state.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        state.thumbLY = FlipStickY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        state.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        state.thumbRY = FlipStickY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
        state.leftTrigger =
            ScaleTrigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger =
            ScaleTrigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        return state;
    }

    // By key label rather than position, so the letters match what the keycaps say.
    static constexpr std::pair<SDL_Keycode, PadKey> KeyTable[] = {
        {SDLK_w, PadKey::W},
        {SDLK_a, PadKey::A},
        {SDLK_s, PadKey::S},
        {SDLK_d, PadKey::D},
        {SDLK_UP, PadKey::Up},
        {SDLK_DOWN, PadKey::Down},
        {SDLK_LEFT, PadKey::Left},
        {SDLK_RIGHT, PadKey::Right},
        {SDLK_i, PadKey::I},
        {SDLK_j, PadKey::J},
        {SDLK_k, PadKey::K},
        {SDLK_l, PadKey::L},
        {SDLK_r, PadKey::R},
        {SDLK_f, PadKey::F},
        {SDLK_SPACE, PadKey::Space},
        {SDLK_z, PadKey::Z},
        {SDLK_x, PadKey::X},
        {SDLK_RETURN, PadKey::Enter},
        {SDLK_KP_ENTER, PadKey::Enter},
        {SDLK_p, PadKey::P},
        {SDLK_BACKSPACE, PadKey::Backspace},
        {SDLK_q, PadKey::Q},
        {SDLK_e, PadKey::E},
    };

    // Keys that went down since the last keyboard read. A tap shorter than a frame would
    // otherwise fall between two reads and never reach the game.
    PadKeys m_Tapped = {};

    // Records a tap for each KeyTable entry matching the keycode; keycodes not in the table are
    // ignored.
    void NoteKeyDown(SDL_Keycode keycode) {
        for (const auto& [code, key] : KeyTable) {
            if (code == keycode) {
                m_Tapped.set(static_cast<std::size_t>(key));
            }
        }
    }

    // Returns taps since the last call plus keys down now. The call clears the taps, so each tap
    // appears in exactly one read.
    PadKeys HeldKeys() {
        int count = 0;
        const Uint8* pressed = SDL_GetKeyboardState(&count);
        PadKeys held = std::exchange(m_Tapped, PadKeys{});
        for (const auto& [keycode, key] : KeyTable) {
            // Keys are listed by label, so each is turned into its current position to index SDL's
            // keyboard state array.
            const SDL_Scancode scancode = SDL_GetScancodeFromKey(keycode);
            // Unknown scancodes and any past the array length SDL reported are skipped.
            if (scancode > SDL_SCANCODE_UNKNOWN && scancode < count && pressed[scancode]) {
                held.set(static_cast<std::size_t>(key));
            }
        }
        return held;
    }
};

// The watch sees events from now on; m_DevicesChanged starts true, so the first read opens
// controllers already present.
SdlPadSource::SdlPadSource() : m_Impl(std::make_unique<Impl>()) {
    SDL_AddEventWatch(&Impl::Watch, m_Impl.get());
}

// Controllers are closed only while the subsystem is up; once SDL has shut down they are gone
// already.
SdlPadSource::~SdlPadSource() {
    SDL_DelEventWatch(&Impl::Watch, m_Impl.get());
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (Impl::Slot& slot : m_Impl->m_Slots) {
            Impl::Close(slot);
        }
    }
}

// Tries the slot's controller first, then the keyboard for pad 0; other empty slots, out-of-range
// indices and a stopped controller subsystem give false.
bool SdlPadSource::ReadPad(int index, RawPadState& state) {
    if (index < 0 || index >= PadCount) {
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Not started, or shut down: the controllers went with SDL.
        m_Impl->m_Slots = {};
        // The slots were only forgotten, not closed, since SDL took the controllers down with it.
        m_Impl->m_WatchLost = true;
        return false;
    }
    // The watch is removed before it is added, so it is never registered twice, and then all
    // devices are looked at again.
    if (std::exchange(m_Impl->m_WatchLost, false)) {
        SDL_DelEventWatch(&Impl::Watch, m_Impl.get());
        SDL_AddEventWatch(&Impl::Watch, m_Impl.get());
        m_Impl->m_DevicesChanged = true;
    }
    if (m_Impl->m_DevicesChanged.exchange(false)) {
        m_Impl->SortOutDevices();
    }
    Impl::Slot& slot = m_Impl->m_Slots[index];
    // Checked on every read, so an unplug is caught even before the watch's flag is handled.
    Impl::CloseIfUnplugged(slot);
    RawPadState now;
    if (slot.m_Controller) {
        now = Impl::ControllerState(slot.m_Controller);
    } else if (index == 0) {
        now = KeyboardPadState(m_Impl->HeldKeys());
    } else {
        return false;
    }
    RawPadState& last = m_Impl->m_Last[index];
    // Keeps the packet number unless the input changed: with last at 7, different buttons give 8
    // and the same input stays 7.
    now.packetNumber = last.packetNumber;
    if (!now.SameInput(last)) {
        now.packetNumber = last.packetNumber + 1;
    }
    // Saved so the next read compares against this one.
    last = now;
    state = now;
    return true;
}

// ---- Scripted pads

bool ScriptedPadSource::ReadPad(int index, RawPadState& state) {
    if (index < 0 || index >= PadCount) {
        return false;
    }
    // Counts every in-range read, including reads of a disconnected pad.
    ++m_Reads[index];
    // One queued state is applied per read, through SetPad, so the packet number follows changes.
    if (!m_Queues[index].empty()) {
        SetPad(index, m_Queues[index].front());
        m_Queues[index].pop_front();
    }
    if (!m_Pads[index].connected) {
        return false;
    }
    state = m_Pads[index];
    return true;
}

// Stores the state as connected, keeping the packet number when the input is unchanged and raising
// it by one otherwise; at() throws on an index outside the pads.
void ScriptedPadSource::SetPad(int index, const RawPadState& state) {
    RawPadState& pad = m_Pads.at(index);
    RawPadState next = state;
    next.connected = true;
    next.packetNumber = pad.packetNumber;
    if (!next.SameInput(pad)) {
        next.packetNumber = pad.packetNumber + 1;
    }
    pad = next;
}

// Appends after any states already queued.
void ScriptedPadSource::QueuePad(int index, const std::vector<RawPadState>& states) {
    m_Queues.at(index).insert(m_Queues.at(index).end(), states.begin(), states.end());
}

// Clears the queue too, so queued states cannot reconnect the pad through SetPad on a later read.
void ScriptedPadSource::Disconnect(int index) {
    m_Pads.at(index).connected = false;
    m_Queues.at(index).clear();
}

int ScriptedPadSource::GetReadCount(int index) const {
    return m_Reads.at(index);
}

namespace {
PadSource* g_PadSource = nullptr;
} // namespace

// An installed source wins; otherwise one SdlPadSource, built on first use, serves the whole
// process.
PadSource& GetPadSource() {
    if (g_PadSource) {
        return *g_PadSource;
    }
    static SdlPadSource sdlSource;
    return sdlSource;
}

// Null returns to the SDL source; only the pointer is stored, so the source must outlive its
// installation.
void SetPadSource(PadSource* source) {
    g_PadSource = source;
}

} // namespace tessera::platform
