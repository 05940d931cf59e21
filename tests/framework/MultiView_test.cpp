/*
 * Tests that a multi-view component can only belong to a stage, and that a stage already carries
 * one that keeps its views in the order they were added. Attaching to a plain object and creating
 * with no owner must both raise the same exception text. The second test checks the index errors
 * on an empty list and on a two-view list. It then checks that one update gives the first view's
 * camera a view matrix other than the default.
 */
#include "framework/MultiView.h"

#include "framework/GameObject.h"
#include "render/Camera.h"
#include "render/View.h"

#include "framework/Stage.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessera {
namespace {

const wchar_t* const kNotAStage = L"ゲームオブジェクトがステージではありません\r\nMultiViewはステージにのみ追"
                                  L"加できます\r\nMultiView::MultiView()";

class MultiViewTest : public testing::HeadlessGameTest {};

TEST_F(MultiViewTest, RefusesAnOwnerThatIsNotAStage) {
    const auto plain = CreateObject<GameObject>(nullptr);
    try {
        plain->AddComponent<MultiView>();
        FAIL() << "a plain game object took a multi-view";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), kNotAStage);
    }
    // After the throw, the object must hold no half-attached multi-view.
    EXPECT_FALSE(plain->GetComponent<MultiView>(false));
    try {
        CreateObject<MultiView>(nullptr);
        FAIL() << "an empty owner took a multi-view";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), kNotAStage);
    }
}

TEST_F(MultiViewTest, AStageHoldsItsViewsInOrder) {
    const auto stage = CreateObject<Stage>();
    const auto views = stage->GetComponent<MultiView>();
    ASSERT_TRUE(views);
    EXPECT_EQ(views->GetViewCount(), 0u);
    try {
        views->GetView(0);
        FAIL() << "an empty multi-view gave a view";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"インデックスが範囲外です\r\nif (0 >= pImpl->m_ViewVec.size())\r\nMultiView::GetView()");
    }
    const auto first = views->AddView();
    const auto second = views->AddView();
    EXPECT_EQ(views->GetViewCount(), 2u);
    EXPECT_EQ(views->GetView(0), first);
    EXPECT_EQ(views->GetView(1), second);
    try {
        views->GetView(2);
        FAIL() << "index 2 of two views was given";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"インデックスが範囲外です\r\nif (2 >= pImpl->m_ViewVec.size())\r\nMultiView::GetView()");
    }
    views->Update();
    // The new view's camera starts with the default matrix, so a different one shows that Update
    // reached it.
    EXPECT_NE(first->GetCamera()->GetViewMatrix(), Matrix4());
}

} // namespace
} // namespace tessera
