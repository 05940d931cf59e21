// Alters on the play stage: recording a run, replaying it frame for frame while the next alter is
// recorded and during the execution, the sample a replay frame shows, and the collider on a jump.

#include "tests/game/PlayersTestSupport.h"

#include "framework/FrameTime.h"
#include "render/BasicPNTDraw.h"

#include <cmath>
#include <map>
#include <utility>

namespace tessera {
namespace {

using platform::StickMax;
using platform::StickMin;
using platform::PadButton::A;

struct Pose {
    Vector3 position;
    Quat4 rotation;
};

// The samples a recording takes under its start banner: two frames until its lock arrives, then
// the frames until control comes back.
constexpr std::size_t kUnderBanner = 125;

class AlterPlayers : public testing::PlayersTest {
protected:
    // Records the selected alter from the operation phase: A, the stick script, A; then the frame
    // in which it stores its last sample.
    void Record(const std::function<void()>& script) {
        // The end banner of a recording before holds control for its two seconds.
        WaitForControl();
        Step(A);
        // So does the start banner; the alter records those frames standing still.
        WaitOutBanner();
        script();
        Step(A);
        Step();
    }

    // Past the end banner of the last recording, if one came before: its lock arrives two frames
    // after the recording's end.
    void WaitForControl() {
        if (m_Recorded) {
            Run(2);
            if (!m_Stage->IsControlEnabled()) {
                FramesUntil([&] { return m_Stage->IsControlEnabled(); });
            }
        }
        m_Recorded = true;
    }
    bool m_Recorded = false;

    // After the update pass of every frame: the alter's pose as its replay step left it (a contact
    // later in the frame may still rewind it), and the sample that step chose.
    void WatchReplay(const std::shared_ptr<AlterPlayer>& alter, std::map<int, std::pair<int, Pose>>& shown) {
        const auto probe = AddProbe();
        int frame = 0;
        probe->m_OnUpdate = [alter, &shown, frame]() mutable {
            if (alter->GetStateName() != L"RunState" || alter->PlayUpdates == 0) {
                frame = 0;
                return;
            }
            ++frame;
            const auto transform = alter->GetComponent<Transform>();
            shown[frame] = {alter->PlayUpdates, Pose{transform->GetPosition(), transform->GetQuaternion()}};
        };
    }

    static void ExpectReplayed(const std::map<int, std::pair<int, Pose>>& shown,
                               const std::vector<Vector3>& positions, const std::vector<Quat4>& rotations) {
        ASSERT_FALSE(shown.empty());
        for (const auto& [frame, entry] : shown) {
            const auto& [index, pose] = entry;
            if (static_cast<std::size_t>(index) >= positions.size()) {
                continue;
            }
            SCOPED_TRACE("replay frame " + std::to_string(frame) + ", sample " + std::to_string(index));
            const Vector3& p = positions[static_cast<std::size_t>(index)];
            const Quat4& q = rotations[static_cast<std::size_t>(index)];
            EXPECT_NEAR(pose.position.x, p.x, 1e-5f);
            EXPECT_NEAR(pose.position.y, p.y, 1e-5f);
            EXPECT_NEAR(pose.position.z, p.z, 1e-5f);
            EXPECT_NEAR(std::fabs(Dot(pose.rotation, q)), 1.0f, 1e-5f);
        }
    }
};

TEST_F(AlterPlayers, ARecordedRunReplaysFrameForFrameDuringTheNextRecordingAndTheExecution) {
    PlayField();
    Run(60);
    const auto first = Alter(1);
    const auto second = Alter(2);
    ASSERT_EQ(first->GetStateName(), L"OffTimeState");

    Record([&] {
        Stick(StickMax, 0, 30);
        // The alter that was never recorded replays as a dimmed ball at its start, gravity off and
        // its collider on.
        EXPECT_EQ(second->GetStateName(), L"RunState");
        EXPECT_FALSE(second->GetComponent<Gravity>()->IsUpdateEnabled());
        EXPECT_TRUE(second->GetComponent<Collision>()->IsUpdateEnabled());
        EXPECT_NEAR((PositionOf(*second) - second->StartPosition).Length(), 0.0f, 0.1f);
        EXPECT_EQ(second->GetComponent<BasicPNTDraw>()->GetDiffuse(), ColorRGBA(0, 1, 2, 0.5f));
        Stick(0, StickMax, 25);
        Stick(StickMin, StickMin, 15);
    });
    // Sample 0 is the start; one sample each frame from the second frame of the recording to the
    // frame after the A that ended it.
    const auto path = first->RecordedPositions;
    const auto turns = first->RecordedRotations;
    ASSERT_EQ(path.size(), 71u + kUnderBanner);
    ASSERT_EQ(turns.size(), path.size());
    EXPECT_EQ(path.front(), first->StartPosition);
    EXPECT_GT((path.back() - path.front()).Length(), 1.0f);
    EXPECT_EQ(second->GetStateName(), L"DifferentIDState");

    std::map<int, std::pair<int, Pose>> shownWhileRecording;
    WatchReplay(first, shownWhileRecording);
    ASSERT_EQ(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 2; }), 60);
    Record([&] { Stick(0, StickMin, 90); });
    EXPECT_EQ(second->RecordedPositions.size(), 91u + kUnderBanner);
    ExpectReplayed(shownWhileRecording, path, turns);
    // In a recording the first replayed sample comes a frame after the replay began, at sample 1.
    EXPECT_EQ(shownWhileRecording.begin()->second.first, 1);
    for (const auto& [frame, entry] : shownWhileRecording) {
        EXPECT_EQ(entry.first, frame);
    }
    // Past its last sample the alter stays where that sample put it.
    EXPECT_NEAR((PositionOf(*first) - path.back()).Length(), 0.0f, 0.05f);

    // Both alters replay in the run of the main ball.
    std::map<int, std::pair<int, Pose>> firstInRun;
    std::map<int, std::pair<int, Pose>> secondInRun;
    WatchReplay(first, firstInRun);
    WatchReplay(second, secondInRun);
    ASSERT_EQ(FramesUntil([&] { return m_Stage->GetPlayerNumber() == 0; }), 60);
    WaitForControl();
    Step(A);
    Run(120);
    ExpectReplayed(firstInRun, path, turns);
    ExpectReplayed(secondInRun, second->RecordedPositions, second->RecordedRotations);
    // The run's first sample shows on the very frame the alters see the phase change.
    EXPECT_EQ(firstInRun.begin()->second.first, 1);
    EXPECT_EQ(secondInRun.begin()->second.first, 1);
    EXPECT_EQ(first->RecordedPositions, path);
}

TEST_F(AlterPlayers, TheSameScriptRecordsTheSameRunBitForBit) {
    std::vector<std::vector<Vector3>> runs;
    for (int attempt = 0; attempt < 2; ++attempt) {
        PlayField();
        Run(60);
        Record([&] {
            Stick(StickMax, 9000, 40);
            Stick(StickMin, StickMax, 40);
        });
        runs.push_back(Alter(1)->RecordedPositions);
    }
    ASSERT_EQ(runs[0].size(), 81u + kUnderBanner);
    EXPECT_EQ(runs[0], runs[1]);
}

// Counted as a whole number, not as the float sum of the fixed step, whose product with 60 falls
// a sample behind on three quarters of a 30 s replay.
TEST_F(AlterPlayers, TheKthReplayUpdateShowsSampleK) {
    PlayField();
    Run(60);
    const auto alter = Alter(1);
    m_Stage->SetPlayerNumber(0);
    Step();
    ASSERT_EQ(alter->GetStateName(), L"DifferentIDState");
    // Samples one unit apart, high above the field, so the position names the sample.
    alter->RecordedPositions.clear();
    alter->RecordedRotations.clear();
    for (int i = 0; i < 800; ++i) {
        alter->RecordedPositions.emplace_back(static_cast<float>(i), 20.0f, 2.0f);
        alter->RecordedRotations.emplace_back();
    }
    Step(A);
    for (int k = 1; k <= 760; ++k) {
        Step();
        ASSERT_EQ(alter->GetStateName(), L"RunState");
        ASSERT_EQ(PositionOf(*alter).x, static_cast<float>(k)) << "replay update " << k;
    }
    // Past the end of the run the alter stays where its last sample put it.
    alter->RecordedPositions.resize(770);
    alter->RecordedRotations.resize(770);
    Run(30);
    EXPECT_EQ(PositionOf(*alter), Vector3(769.0f, 20.0f, 2.0f));
}

TEST_F(AlterPlayers, AReplayJumpOfMoreThanHalfAUnitSkipsThatFramesCollisionTest) {
    PlayField();
    const auto alter = Alter(1);
    const auto collider = alter->GetComponent<Collision>();
    const struct {
        float to;
        bool tested;
    } cases[] = {
        {5.25f, true},
        {5.5f, true},
        {std::nextafter(5.5f, 6.0f), false},
        {7.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        alter->GetComponent<Transform>()->SetPosition(Vector3(5.0f, 20.0f, 2.0f));
        alter->RecordedPositions = {Vector3(c.to, 20.0f, 2.0f)};
        alter->RecordedRotations = {Quat4()};
        collider->SetUpdateEnabled(!c.tested);
        alter->ReplayFrame(0);
        EXPECT_EQ(collider->IsUpdateEnabled(), c.tested);
        EXPECT_EQ(PositionOf(*alter), Vector3(c.to, 20.0f, 2.0f));
    }
    // The late pass of the same frame switches it on again.
    Step();
    EXPECT_TRUE(collider->IsUpdateEnabled());
}

TEST_F(AlterPlayers, AFallWhileRecordingFailsWithoutAMissAndKeepsThePartialRecording) {
    PlayField();
    Run(60);
    const auto alter = Alter(1);
    Step(A);
    for (int frame = 0; frame < 300 && Phase() != PhaseName::StageFailed; ++frame) {
        Stick(0, StickMin);
    }
    ASSERT_EQ(Phase(), PhaseName::StageFailed);
    const auto partial = alter->RecordedPositions;
    ASSERT_FALSE(partial.empty());
    ASSERT_GT(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 0);
    EXPECT_EQ(m_Stage->GetMissCount(), 0);
    EXPECT_EQ(alter->RecordedPositions.size(), partial.size() + 1);
    EXPECT_NEAR((PositionOf(*alter) - alter->StartPosition).Length(), 0.0f, 0.1f);
    // Still selected: it waits for the next recording at full colour.
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 1);
    EXPECT_EQ(alter->GetStateName(), L"OffTimeState");
}

TEST_F(AlterPlayers, ANewRecordingDiscardsTheOldOneEvenWhenShorter) {
    PlayField();
    Run(60);
    const auto alter = Alter(1);
    Record([&] { Stick(StickMax, 0, 40); });
    ASSERT_EQ(alter->RecordedPositions.size(), 41u + kUnderBanner);
    // The selection moves on to alter 2 a second after the end, before the end banner lets go.
    WaitForControl();
    m_Stage->SetPlayerNumber(1);
    Step();
    Record([&] { Stick(0, StickMax, 5); });
    EXPECT_EQ(alter->RecordedPositions.size(), 6u + kUnderBanner);
    EXPECT_EQ(alter->RecordedPositions.front(), alter->StartPosition);
}

} // namespace
} // namespace tessera
