#pragma once
// Marks on the time bar of when each switch channel was pressed. The play stage makes a TimeMarker
// where the bar's icon stands when a switch goes down during a recording or a run, and a
// TimeMarkerDots there for each of the switch's dot ticks while it stays down; the dots stand in a
// row of their own below the mark, one row per channel. Every mark and dot hides for good in the
// first frame of the next recording, so the marks of one recording stay in sight through the
// operation phases and the run after it.
//
// Channel colours, as the coloured switches and pistons show them: "01" blue, "02" red, "03"
// green, "04" purple, "05" yellow, any other name black.

#include "game/UISpriteObject.h"

#include <memory>
#include <string>

namespace tessera {

class TimeMarker : public UISpriteObject {
public:
    TimeMarker(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
               const std::wstring& switchName);
    ~TimeMarker() override;

    // The mark in its channel's colour.
    void Create() override;
    // Hides and stops the mark when a recording has begun.
    void Update() override;

    const std::wstring& GetSwitchName() const;
    const ColorRGBA& GetColor() const;

    struct Channel {
        ColorRGBA color;
        // How far below the mark the channel's dots stand.
        float dotDrop;
    };
    static Channel ChannelOf(const std::wstring& switchName);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class TimeMarkerDots : public TimeMarker {
public:
    using TimeMarker::TimeMarker;

    // A dot in the channel's colour, moved down to the channel's row.
    void Create() override;
};

} // namespace tessera
