#pragma once
// The lift: a rectangle of cells that moves by its vector when its signal turns on and back when it
// turns off. A move always runs to its end before the signal is looked at again, so the lift rests
// either at its start or at its start plus its vector. Balls on it ride along through their gravity.

#include "game/TrapObject.h"

#include <memory>
#include <string>

namespace tessera {

class LiftTrap : public TrapObject {
public:
    // moveTime: seconds of one move; 0 or less completes each move at once.
    LiftTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
             const Vector3& moveVector, float moveTime, bool initiallyOn, const std::wstring& switchName);
    ~LiftTrap() override;

    void Create() override;

    void OnSignalOnEnter() override;
    void OnSignalOnExecute() override;
    void OnSignalOffEnter() override;
    void OnSignalOffExecute() override;

    const Vector3& GetMoveVector() const;
    float GetMoveTime() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
