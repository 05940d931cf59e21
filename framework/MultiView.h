#pragma once
// The component that holds a stage's views, in the order they were added. Every stage carries
// one; the stage draws once per view. It can only belong to a stage.

#include "framework/Component.h"

#include <cstddef>
#include <memory>

namespace tessera {

class View;

class MultiView : public Component {
public:
    // Throws BaseException when the owner is not a stage.
    explicit MultiView(const std::shared_ptr<GameObject>& gameObject);
    ~MultiView() override;

    // A new view with its defaults, appended; the caller sets it up with View::SetParams.
    std::shared_ptr<View> AddView();
    // Throws BaseException for an index past the end.
    std::shared_ptr<View> GetView(std::size_t index) const;
    std::size_t GetViewCount() const;

    // Updates every view, first to last.
    void Update() override;
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
