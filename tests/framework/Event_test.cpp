/*
 * Tests the scene's event dispatcher through the SceneTest fixture, where each object writes log
 * entries such as "b.event:Ping" or "a.update". Records are posted with QueueEvent and handed out
 * when Frame runs the queue at the start of the next frame. DeliverEvent hands a record to its
 * receiver at once. The tests check when queued records arrive and in what order. They also check
 * that a record is dropped and released when its receiver is gone, what the watcher callback
 * reports, and how a receiver key reaches a group and a shared object.
 */
#include "framework/Event.h"

#include "framework/GameObjectGroup.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tessera {
namespace {

using testing::Log;
using testing::LogObject;
using testing::LogStage;

class EventTest : public testing::SceneTest {};

// Gives the position of the first matching entry, or -1 when none is logged, so tests can compare
// orders and check that something is absent.
std::ptrdiff_t IndexOf(const Log& log, const std::wstring& entry) {
    const auto found = std::find(log.begin(), log.end(), entry);
    return found == log.end() ? -1 : found - log.begin();
}

TEST_F(EventTest, ZeroDelayPostedDuringAnUpdateArrivesAtTheStartOfTheNextFrame) {
    const auto stage = MakeStage();
    const auto sender = AddObject(stage, L"a");
    const auto receiver = AddObject(stage, L"b");
    sender->m_OnUpdate = [&] {
        QueueEvent(0.0f, sender, receiver, L"Ping");
        // Clearing the hook after its first call posts Ping exactly once.
        sender->m_OnUpdate = nullptr;
    };
    Frame();
    // A record posted during the update pass is not delivered in that same frame.
    EXPECT_EQ(IndexOf(*m_Log, L"b.event:Ping"), -1);
    m_Log->clear();
    Frame();
    // Delivered before anything of the frame's passes.
    EXPECT_EQ(IndexOf(*m_Log, L"b.event:Ping"), 0);
    EXPECT_GT(IndexOf(*m_Log, L"a.update"), 0);
    m_Log->clear();
    Frame();
    EXPECT_EQ(IndexOf(*m_Log, L"b.event:Ping"), -1);
}

TEST_F(EventTest, EventQueuedByAHandlerArrivesInTheSameWalk) {
    const auto stage = MakeStage();
    const auto first = AddObject(stage, L"a");
    const auto second = AddObject(stage, L"b");
    // The handler queues a second zero-delay record while the walk is running. Relay arriving
    // before a.update shows the walk also reaches records appended during it.
    first->m_OnEvent = [&](const std::shared_ptr<Event>&) { QueueEvent(0.0f, first, second, L"Relay"); };
    QueueEvent(0.0f, nullptr, first, L"Start");
    Frame();
    const Log expectedStart = {L"a.event:Start", L"b.event:Relay", L"a.update"};
    ASSERT_GE(m_Log->size(), expectedStart.size());
    EXPECT_EQ(Log(m_Log->begin(), m_Log->begin() + 3), expectedStart);
    EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 0u);
}

TEST_F(EventTest, DelayedEventsExpireInOrderOfTheirDelays) {
    const auto stage = MakeStage();
    const auto receiver = AddObject(stage, L"r");
    // Queued in this order; the shorter delays overtake the longer ones.
    const std::vector<std::pair<float, std::wstring>> posts = {
        {1.0f, L"one"}, {0.5f, L"half"}, {0.0f, L"zero"}, {0.25f, L"quarter"}};
    for (const auto& [delay, message] : posts) {
        QueueEvent(delay, nullptr, receiver, message);
    }
    const double frame = 1.0 / 60.0;
    std::vector<std::pair<std::wstring, int>> arrivals;
    for (int i = 1; i <= 70; ++i) {
        m_Log->clear();
        Frame(frame);
        for (const auto& entry : *m_Log) {
            // rfind with position 0 is a starts-with test. substr(8) strips the eight-character
            // "r.event:" prefix, keeping the message.
            if (entry.rfind(L"r.event:", 0) == 0) {
                arrivals.emplace_back(entry.substr(8), i);
            }
        }
    }
    ASSERT_EQ(arrivals.size(), 4u);
    const std::vector<std::pair<std::wstring, float>> expected = {
        {L"zero", 0.0f}, {L"quarter", 0.25f}, {L"half", 0.5f}, {L"one", 1.0f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(arrivals[i].first, expected[i].first);
        // The first frame whose accumulated time reaches the delay (float rounding may add one).
        const int earliest = std::max(1, static_cast<int>(std::ceil(expected[i].second / frame - 1e-3)));
        EXPECT_GE(arrivals[i].second, earliest);
        EXPECT_LE(arrivals[i].second, earliest + 1);
    }
}

TEST_F(EventTest, DeliverEventIsSynchronousAndLeavesTheQueueAlone) {
    const auto stage = MakeStage();
    const auto first = AddObject(stage, L"a");
    const auto second = AddObject(stage, L"b");
    QueueEvent(5.0f, nullptr, second, L"Later");
    first->m_OnEvent = [&](const std::shared_ptr<Event>&) {
        DeliverEvent(first, second, L"Now");
        first->Write(L"returned");
        // The two records are Later and Go, the record being handled, so DeliverEvent added
        // nothing to the queue.
        EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 2u);
    };
    QueueEvent(0.0f, nullptr, first, L"Go");
    Frame();
    // The handler's own entry comes after the receiver's, so DeliverEvent returns only after the
    // receiver has handled the record.
    EXPECT_LT(IndexOf(*m_Log, L"b.event:Now"), IndexOf(*m_Log, L"a.returned"));
    EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 1u);

    // Outside any walk too.
    m_Log->clear();
    DeliverEvent(nullptr, second, L"Direct");
    EXPECT_EQ(*m_Log, Log{L"b.event:Direct"});
}

TEST_F(EventTest, ReceiverGoneBeforeDeliveryDropsTheRecord) {
    const auto stage = MakeStage();
    auto loose = CreateObject<LogObject>(stage, m_Log, L"loose");
    auto info = std::make_shared<int>(7);
    // The info pointer is held by the test and by the queued record. The test's use_count check
    // after the frame shows the record let go of it.
    QueueEvent(0.0f, nullptr, loose, L"Lost", info);
    loose.reset();
    Frame();
    EXPECT_EQ(Matching(L"event:").size(), 0u);
    EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 0u);
    // The record and its data are released.
    EXPECT_EQ(info.use_count(), 1);
}

TEST_F(EventTest, StageSwitchedDuringTheWalkStillGetsTheRestAndUpdatesThatFrame) {
    auto oldStage = MakeStage();
    auto keeper = CreateObject<LogObject>(oldStage, m_Log, L"kept");
    std::shared_ptr<LogStage> newStage;
    m_Scene->m_OnEvent = [&](const std::shared_ptr<Event>& event) {
        if (event->m_Message == L"ToNext") {
            // Replacing the active stage inside a handler happens while the walk is still going
            // through the queue.
            newStage = m_Scene->ResetActiveStage<LogStage>();
            newStage->m_Log = m_Log;
            newStage->CreateGameObject<LogObject>(m_Log, L"fresh");
        }
    };
    QueueEvent(0.0f, nullptr, m_Scene, L"ToNext");
    // Only the old stage holds this one.
    QueueEvent(0.0f, nullptr, AddObject(oldStage, L"old"), L"ForOld");
    QueueEvent(0.0f, nullptr, keeper, L"ForKept");
    std::weak_ptr<Stage> oldWeak = oldStage;
    oldStage.reset();
    Frame();
    EXPECT_TRUE(oldWeak.expired());
    ASSERT_TRUE(newStage);
    EXPECT_EQ(m_Scene->GetActiveStage(), newStage);
    // The old stage's objects went with it unless held elsewhere.
    EXPECT_EQ(IndexOf(*m_Log, L"kept.event:ForKept"), 0);
    EXPECT_NE(IndexOf(*m_Log, L"fresh.update"), -1);
    EXPECT_NE(IndexOf(*m_Log, L"stage.update"), -1);
    EXPECT_EQ(IndexOf(*m_Log, L"old.update"), -1);
    EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 0u);
}

TEST_F(EventTest, TheWatcherSeesRecordsQueuedDeliveredAndDropped) {
    const auto stage = MakeStage();
    const auto kept = AddObject(stage, L"kept");
    auto loose = CreateObject<LogObject>(stage, m_Log, L"loose");
    // Told before the handler runs, so a handler's own posts come after its delivery.
    kept->m_OnEvent = [](const std::shared_ptr<Event>& event) {
        if (event->m_Message == L"First") {
            QueueEvent(1.0f, nullptr, nullptr, L"Later");
        }
    };
    Log seen;
    // The step value indexes the names array, so queued, delivered and dropped are steps 0, 1 and
    // 2.
    m_Scene->GetEventDispatcher()->SetWatcher([&](EventDispatcher::EventStep step, const Event& event) {
        const wchar_t* names[] = {L"queued ", L"delivered ", L"dropped "};
        seen.push_back(names[static_cast<int>(step)] + event.m_Message);
    });
    QueueEvent(0.0f, nullptr, kept, L"First");
    QueueEvent(0.0f, nullptr, loose, L"Lost");
    loose.reset();
    DeliverEvent(nullptr, kept, L"Now");
    Frame();
    // Now is reported as delivered without ever being queued. Lost is reported dropped only when
    // the walk reaches it, after First's handler has queued Later.
    EXPECT_EQ(seen, (Log{L"queued First", L"queued Lost", L"delivered Now", L"delivered First",
                         L"queued Later", L"dropped Lost"}));

    // Passing null removes the watcher, so later deliveries are no longer reported.
    m_Scene->GetEventDispatcher()->SetWatcher(nullptr);
    DeliverEvent(nullptr, kept, L"Unseen");
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(EventTest, KeyedRecordReachesTheGroupThenTheSharedObject) {
    const auto stage = MakeStage();
    const auto first = AddObject(stage, L"a");
    const auto second = AddObject(stage, L"b");
    const auto named = AddObject(stage, L"n");
    const auto group = stage->CreateSharedObjectGroup(L"Players");
    group->AddObject(second);
    group->AddObject(first);
    stage->SetSharedGameObjectEx(L"Players", named);
    auto event = std::make_shared<Event>(0.0f, nullptr, nullptr, L"Hello");
    event->m_ReceiverKey = L"Players";
    m_Scene->GetEventDispatcher()->SendEvent(event);
    // Group members receive the record in the order they were added (b before a), and the shared
    // object under the same key comes last.
    EXPECT_EQ(*m_Log, (Log{L"b.event:Hello", L"a.event:Hello", L"n.event:Hello"}));

    // An unknown key reaches nobody and throws nothing.
    m_Log->clear();
    event->m_ReceiverKey = L"Nobody";
    m_Scene->GetEventDispatcher()->SendEvent(event);
    EXPECT_TRUE(m_Log->empty());
}

TEST_F(EventTest, DispatcherWhoseSceneIsGoneDiscardsItsQueue) {
    // The scene as seen through an owner of its own, so that it can go while the test runs.
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership with owner but points at m_Scene. Resetting owner
    // ends that ownership while the fixture's scene itself lives on.
    const auto dispatcher =
        std::make_shared<EventDispatcher>(std::shared_ptr<SceneBase>(owner, m_Scene.get()));
    const auto stage = MakeStage();
    const auto receiver = AddObject(stage, L"r");
    dispatcher->QueueEvent(0.0f, nullptr, receiver, L"First");
    dispatcher->QueueEvent(2.0f, nullptr, receiver, L"Second");
    owner.reset();
    // At 0.1 s First would be due and Second not, yet both are discarded and nothing is logged.
    dispatcher->DispatchQueuedEvents(0.1f);
    EXPECT_TRUE(m_Log->empty());
    EXPECT_EQ(dispatcher->GetQueuedCount(), 0u);
}

TEST_F(EventTest, RecordCarriesItsFields) {
    const auto stage = MakeStage();
    const auto sender = AddObject(stage, L"s");
    const auto receiver = AddObject(stage, L"r");
    std::shared_ptr<Event> seen;
    receiver->m_OnEvent = [&](const std::shared_ptr<Event>& event) { seen = event; };
    const auto info = std::make_shared<int>(42);
    // The message is passed on as given, commas included. The info pointer arrives untyped and is
    // cast back to int below.
    QueueEvent(0.0f, sender, receiver, L"ToResult,3,12.5,1", info);
    Frame();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->m_Delay, 0.0f);
    EXPECT_EQ(seen->m_Sender.lock(), sender);
    EXPECT_EQ(seen->m_Receiver.lock(), receiver);
    EXPECT_TRUE(seen->m_ReceiverKey.empty());
    EXPECT_EQ(seen->m_Message, L"ToResult,3,12.5,1");
    EXPECT_EQ(*std::static_pointer_cast<int>(seen->m_Info), 42);
}

} // namespace
} // namespace tessera
