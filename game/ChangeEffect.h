#pragma once
// The selection ring: a camera-facing square centred on its player, drawn over everything, that
// widens for a quarter of a second when the player becomes the one under control and then hides
// until the selection leaves and comes back. Red for the main ball, plain for the alters.
//
// Whether the ring is wanted is worked out afresh every frame; a burst starts on the first frame it
// is wanted after one it was not. The ring's clock and growth are per-frame float sums.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class CommonMeshResource;

class ChangeEffect : public GameObject {
public:
    // Seconds a burst is shown.
    static constexpr float RingLife = 0.25f;

    ChangeEffect(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner);
    ~ChangeEffect() override;

    void Create() override;
    void Update() override;

    // Seconds of the current burst; an alter's ring counts two steps a frame.
    float RingTime = 0.0f;
    Vector3 RingScale{2.0f, 2.0f, 2.0f};
    // Added to the scale, times RingTime, each frame of a burst.
    float RingGrowth = 1.5f;

private:
    // Wanted: counts and grows, visible until the burst is over. Not wanted: hidden and reset.
    void Burst(bool wanted, const wchar_t* texture);

    std::weak_ptr<GameObject> m_Owner{};
    // Its own, so rewriting it touches no other object.
    std::shared_ptr<CommonMeshResource> m_Mesh{};
};

} // namespace tessera
