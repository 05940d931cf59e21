#pragma once
// The piston: a rectangle of cells that rises by one unit over a second when its signal turns on
// and sinks back when it turns off, whatever the size of the rectangle. It follows its signal as
// the lift does.

#include "game/TrapObject.h"

#include <memory>
#include <string>

namespace tessera {

class PistonTrap : public TrapObject {
public:
    PistonTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
               bool initiallyOn, const std::wstring& switchName);
    ~PistonTrap() override;

    void Create() override;

    void OnSignalOnEnter() override;
    void OnSignalOnExecute() override;
    void OnSignalOffEnter() override;
    void OnSignalOffExecute() override;
};

} // namespace tessera
