#pragma once
// The ghost block: a one-cell block that is solid while its signal is on and shrinks to nothing,
// becoming passable, while it is off. Its collider follows its size every frame: solid from about
// 0.29 s into a growth, passable from about 0.71 s into a shrink.

#include "game/TrapObject.h"

#include <memory>
#include <string>

namespace tessera {

class GoastTrap : public TrapObject {
public:
    GoastTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, bool initiallyOn,
              const std::wstring& switchName);
    ~GoastTrap() override;

    void Create() override;
    // The trap's step, then the collider is on exactly while the scale vector is at least 0.5 long.
    void Update() override;

    // Grow to full size over 1 s; shrink to nothing over 1 s.
    void OnSignalOnEnter() override;
    void OnSignalOnExecute() override;
    void OnSignalOffEnter() override;
    void OnSignalOffExecute() override;
};

} // namespace tessera
