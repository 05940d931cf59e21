#pragma once
// The phase banner of the play screen. When a recording begins, when one ends and when a run
// begins, a picture flies in from the right edge at full size, holds in the upper middle of the
// screen and shrinks away, two seconds in all (frame time). It locks the player's control while it
// runs, so no phase starts or ends under it, and from its end on it posts "ControlUnlock" every
// frame until the next banner. Before its first banner it posts nothing, so a lock set by someone
// else (the tutorial panel) holds. A run that ends, and a failure, show no banner.
//
// It sees a phase change in its first update after the stage changed phase, by the phase name it
// kept from the frame before. Its lock is posted after its unlock of the same frame, so the stage
// ends up locked.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>

namespace tessera {

class PhaseMoveObject : public GameObject {
public:
    // The banner's times, in frame time from its start: it slides in for SlideInSeconds, stays at
    // full size for FullSizeSeconds and then shrinks away in ShrinkSeconds.
    static constexpr float SlideInSeconds = 0.5f;
    static constexpr float FullSizeSeconds = 1.5f;
    static constexpr float ShrinkSeconds = 0.5f;

    // The position is not used: the banner places itself at the right edge.
    PhaseMoveObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~PhaseMoveObject() override;

    void Create() override;
    void Update() override;

    // The phase name of the banner's last update.
    const std::wstring& GetLastStateName() const;

private:
    // Locks control and plays the banner with the picture from its start.
    void Show(const std::shared_ptr<Stage>& stage, const wchar_t* texture);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
