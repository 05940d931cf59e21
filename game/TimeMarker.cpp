/*
 * Coloured marks and dots on the time bar, one colour and row per switch name. ChannelOf turns a
 * name into a colour and a downward offset. Create tints the quad with that colour, and
 * TimeMarkerDots then swaps the texture and lowers itself by the offset. Update watches the stage
 * for the frame in which a recording begins, then hides the sprite and stops updating it for good.
 */
#include "game/TimeMarker.h"

#include "framework/Transform.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "render/Sprite.h"

namespace tessera {

struct TimeMarker::Impl {
    std::wstring m_SwitchName{};
    ColorRGBA m_Color{0.0f, 0.0f, 0.0f, 1.0f};
};

TimeMarker::TimeMarker(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                       const std::wstring& switchName)
    : UISpriteObject(stage, position, scale, L"TIMEMARKER_TX"), pImpl(std::make_unique<Impl>()) {
    pImpl->m_SwitchName = switchName;
}

TimeMarker::~TimeMarker() = default;

TimeMarker::Channel TimeMarker::ChannelOf(const std::wstring& switchName) {
    struct Entry {
        const wchar_t* name;
        Channel channel;
    };
    // Searched in order and the first match wins. "01" also has a zero drop, so its dots sit level
    // with the mark.
    static const Entry table[] = {
        {L"01", {ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f), 0.0f}},
        {L"02", {ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 0.2f}},
        {L"03", {ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 0.4f}},
        {L"04", {ColorRGBA(0.75f, 0.0f, 1.0f, 1.0f), 0.6f}},
        {L"05", {ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f), 0.8f}},
    };
    for (const Entry& entry : table) {
        if (switchName == entry.name) {
            return entry.channel;
        }
    }
    // Unknown names get black and no drop.
    return {ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 0.0f};
}

void TimeMarker::Create() {
    UISpriteObject::Create();
    // Kept so GetColor returns the tint that was actually applied.
    pImpl->m_Color = ChannelOf(pImpl->m_SwitchName).color;
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(pImpl->m_Color));
}

void TimeMarker::Update() {
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    // True only in the first frame of a recording, since the previous state must differ. Marks
    // made during a recording therefore survive it, and a hidden mark never checks again because
    // its updates stop.
    if (stage && stage->GetPreviousStateName() != PhaseName::RecordingState &&
        stage->GetStateName() == PhaseName::RecordingState) {
        SetUpdateEnabled(false);
        SetDrawEnabled(false);
    }
}

const std::wstring& TimeMarker::GetSwitchName() const {
    return pImpl->m_SwitchName;
}

const ColorRGBA& TimeMarker::GetColor() const {
    return pImpl->m_Color;
}

void TimeMarkerDots::Create() {
    TimeMarker::Create();
    // Only the texture changes; the channel tint set by TimeMarker::Create stays on the quad.
    GetComponent<Sprite>()->SetTextureResource(L"BLUEBALL_TX");
    const auto transform = GetComponent<Transform>();
    Vector3 position = transform->GetPosition();
    // Lowered by the channel's drop: a "03" dot stands 0.4 below where the mark would be.
    position.y -= ChannelOf(GetSwitchName()).dotDrop;
    transform->SetPosition(position);
}

} // namespace tessera
