/*
 * Keeps a stage's views as shared pointers in a vector, in the order they were added, and refuses
 * any owner that is not a stage. Views are handed out by zero-based index, and Update forwards to
 * each view in turn.
 */
#include "framework/MultiView.h"

#include "framework/Exceptions.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "framework/Utilities.h"
#include "render/View.h"

#include <vector>

namespace tessera {

namespace {

// A cast to Stage decides; a null owner also fails it, so the constructor throws.
bool IsStage(const std::shared_ptr<GameObject>& gameObject) {
    return std::dynamic_pointer_cast<Stage>(gameObject) != nullptr;
}

} // namespace

struct MultiView::Impl {
    std::vector<std::shared_ptr<View>> m_ViewVec{};
};

MultiView::MultiView(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {
    if (!IsStage(gameObject)) {
        throw BaseException(L"ゲームオブジェクトがステージではありません",
                            L"MultiViewはステージにのみ追加できます", L"MultiView::MultiView()");
    }
}

MultiView::~MultiView() = default;

std::shared_ptr<View> MultiView::AddView() {
    // A plain shared object: the view's creation hooks do not run.
    auto view = std::make_shared<View>();
    pImpl->m_ViewVec.push_back(view);
    return view;
}

std::shared_ptr<View> MultiView::GetView(std::size_t index) const {
    // With two views, indices 0 and 1 are valid and 2 throws; the message carries the index.
    if (index >= pImpl->m_ViewVec.size()) {
        throw BaseException(L"インデックスが範囲外です",
                            L"if (" + IntToWString(static_cast<int>(index)) + L" >= pImpl->m_ViewVec.size())",
                            L"MultiView::GetView()");
    }
    return pImpl->m_ViewVec[index];
}

std::size_t MultiView::GetViewCount() const {
    return pImpl->m_ViewVec.size();
}

void MultiView::Update() {
    for (const auto& view : pImpl->m_ViewVec) {
        view->Update();
    }
}

} // namespace tessera
