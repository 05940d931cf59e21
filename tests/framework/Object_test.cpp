/*
 * Tests the object factory. It checks the order in which the constructor and the two creation
 * hooks run, and that a hook can already get a shared pointer to itself while the constructor
 * cannot. It also checks that members never initialised read as zero, and that constructor
 * arguments are forwarded, including move-only ones and defaults. Another test checks that a throw
 * anywhere in creation leaves no live object, using a file-level log of hook entries and a
 * live-instance counter. A last test covers the failures of getting a typed shared pointer to
 * oneself.
 */
#include "framework/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessera {
namespace {

std::vector<std::string> g_Log;

class HookProbe : public Object {
public:
    // The constructor runs before any shared pointer owns the object, so TriesSelf reports unowned
    // here; both hooks run after ownership is set up.
    HookProbe() { g_Log.push_back(TriesSelf() ? "ctor:owned" : "ctor:unowned"); }
    void BeforeCreate() override {
        g_Log.push_back(TriesSelf() ? "before:owned" : "before:unowned");
        m_SeenInBeforeCreate = m_NeverSet;
    }
    void Create() override {
        g_Log.push_back(TriesSelf() ? "create:owned" : "create:unowned");
        m_SeenInCreate = m_NeverSet;
    }

    // Deliberately left without an initial value: the factory's zero fill is what is under test.
    int m_NeverSet;
    float m_NeverSetFloat;
    int m_SeenInBeforeCreate = -1;
    int m_SeenInCreate = -1;

private:
    // Reports whether GetThis hands back this very object; the std::bad_weak_ptr raised while
    // nothing owns the object counts as not owned.
    bool TriesSelf() {
        try {
            return GetThis<HookProbe>().get() == this;
        } catch (const std::bad_weak_ptr&) {
            return false;
        }
    }
};

TEST(CreateObject, RunsTheHooksInOrderOnceOwned) {
    g_Log.clear();
    const auto probe = CreateObject<HookProbe>();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"ctor:unowned", "before:owned", "create:owned"}));
    // The factory keeps no extra reference: the returned pointer is the only owner.
    EXPECT_EQ(probe.use_count(), 1);
    EXPECT_EQ(probe->GetThis<HookProbe>(), probe);
}

TEST(CreateObject, MemberNeverSetReadsZero) {
    // Dirty the heap first so a reused block would show through without the fill.
    for (int i = 0; i < 8; ++i) {
        // Each block is probe-sized, filled with 0xAB and freed at once, so if the allocator
        // reuses one for the probe, the pattern would show unless the factory zeroes the storage.
        auto junk = std::make_unique<unsigned char[]>(sizeof(HookProbe));
        std::memset(junk.get(), 0xAB, sizeof(HookProbe));
    }
    const auto probe = CreateObject<HookProbe>();
    EXPECT_EQ(probe->m_SeenInBeforeCreate, 0);
    EXPECT_EQ(probe->m_SeenInCreate, 0);
    EXPECT_EQ(probe->m_NeverSet, 0);
    EXPECT_EQ(probe->m_NeverSetFloat, 0.0f);
}

class ArgumentProbe : public Object {
public:
    ArgumentProbe(const std::wstring& name, int& counter, std::unique_ptr<int> payload, float scale = 2.0f)
        : m_Name(name), m_Counter(&counter), m_Payload(std::move(payload)), m_Scale(scale) {
        ++counter;
    }
    std::wstring m_Name;
    int* m_Counter = nullptr;
    std::unique_ptr<int> m_Payload;
    float m_Scale = 0.0f;
};

TEST(CreateObject, ForwardsConstructorArguments) {
    int counter = 0;
    const auto probe = CreateObject<ArgumentProbe>(L"名前", counter, std::make_unique<int>(7));
    EXPECT_EQ(probe->m_Name, L"名前");
    EXPECT_EQ(probe->m_Counter, &counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(*probe->m_Payload, 7);
    EXPECT_EQ(probe->m_Scale, 2.0f);
}

int g_Live = 0;

class Failing : public Object {
public:
    enum class Where { Nowhere, Constructor, BeforeCreate, Create };
    explicit Failing(Where where) : m_Where(where), m_Buffer(std::make_unique<int[]>(64)) {
        if (where == Where::Constructor) {
            throw std::runtime_error("ctor");
        }
        ++g_Live;
    }
    ~Failing() override { --g_Live; }
    void BeforeCreate() override {
        // A weak pointer to itself lets the test check, after a later failure, that no owner keeps
        // the object alive.
        s_Self = GetThis<Failing>();
        if (m_Where == Where::BeforeCreate) {
            throw std::runtime_error("before");
        }
    }
    void Create() override {
        if (m_Where == Where::Create) {
            throw std::runtime_error("create");
        }
    }
    static std::weak_ptr<Failing> s_Self;

private:
    Where m_Where = Where::Nowhere;
    std::unique_ptr<int[]> m_Buffer;
};
std::weak_ptr<Failing> Failing::s_Self;

TEST(CreateObject, ThrowingConstructorOrHookLeavesNothing) {
    const struct {
        Failing::Where where;
        const char* text;
    } cases[] = {
        {Failing::Where::Constructor, "ctor"},
        {Failing::Where::BeforeCreate, "before"},
        {Failing::Where::Create, "create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Failing::s_Self.reset();
        try {
            CreateObject<Failing>(c.where);
            ADD_FAILURE() << "did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        // When the constructor throws, the count was never raised; in the hook cases it was, so
        // the destructor must have run to bring it back to zero.
        EXPECT_EQ(g_Live, 0);
        EXPECT_TRUE(Failing::s_Self.expired());
    }
    {
        const auto fine = CreateObject<Failing>(Failing::Where::Nowhere);
        EXPECT_EQ(g_Live, 1);
    }
    // Leaving the block drops the only owner, so the destructor has run and the count is back to
    // zero.
    EXPECT_EQ(g_Live, 0);
}

class Unrelated : public Object {};

TEST(ObjectGetThis, FailuresTable) {
    // Not owned by any shared pointer: the standard library's error, not ours.
    HookProbe onStack;
    EXPECT_THROW(onStack.GetThis<HookProbe>(), std::bad_weak_ptr);

    const auto owned = CreateObject<HookProbe>();
    try {
        owned->GetThis<Unrelated>();
        FAIL() << "cast to an unrelated class did not throw";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), L"thisをT型にキャストできません\r\n"
                               L"if( ! dynamic_pointer_cast<T>(shared_from_this()) )\r\n"
                               L"Object::GetThis()");
    }
    const std::shared_ptr<const HookProbe> constView = owned;
    EXPECT_EQ(constView->GetThis<Object>(), owned);
}

} // namespace
} // namespace tessera
