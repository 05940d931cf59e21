#pragma once
// The stage select screen: the selected stage's screenshot in a white frame, its two-digit number
// between a left and a right arrow, and the button prompts. The left stick steps the number by one
// (left, right) or by ten (down, up) within 1 and the scene's last stage; A starts the selected
// stage's opening when its file exists; START goes back to the mode menu. Entering the screen
// starts a new run: the running score goes back to 0. The screen comes out of black in 10 frames
// and leaves at once on its button.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/Stage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessera {

class StageSelectStage : public Stage {
public:
    // Stage 1 selected.
    StageSelectStage();
    explicit StageSelectStage(unsigned stageNumber);
    ~StageSelectStage() override;

    // Registers a stage's screenshot only when its file is there.
    void CreateResources();
    void Create() override;
    // With pad 0 connected: the stick's step, the clamp, the digits, then A and START.
    void Update() override;

    std::int32_t GetSelected() const;
    std::int32_t GetFirstStage() const;
    std::int32_t GetLastStage() const;

    // The texture the screenshot shows for a stage number: its screenshot, the "no picture" art
    // when its stage file has none, or the "no stage" art when there is no stage file.
    std::wstring ScreenShotKey(std::int32_t stage) const;

private:
    std::int32_t m_Selected = 1;
    std::int32_t m_FirstStage = 0;
    std::int32_t m_LastStage = 0;
};

// The screenshot of the selected stage, refreshed every frame.
class StageScreenShotSprite : public GameObject {
public:
    StageScreenShotSprite(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale);
    ~StageScreenShotSprite() override;

    void Create() override;
    void Update() override;

    const std::wstring& GetTextureKey() const;

private:
    void ShowSelected();

    Vector3 m_Position{};
    Vector3 m_Scale{};
    std::wstring m_TextureKey{};
};

// An arrow beside the stage number: white while it leads to another stage, grey at the end of the
// range. The arrow's quad spans 2 units across and 1 up from the position, before the scale.
class StageArrowSprite : public GameObject {
public:
    StageArrowSprite(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale);
    ~StageArrowSprite() override;

    void Create() override;
    void Update() override;

    virtual const wchar_t* GetTextureKey() const = 0;
    // Whether a step this way leads somewhere from the selected stage.
    virtual bool LeadsSomewhere(const StageSelectStage& stage) const = 0;

private:
    Vector3 m_Position{};
    Vector3 m_Scale{};
};

class RightSprite : public StageArrowSprite {
public:
    using StageArrowSprite::StageArrowSprite;
    const wchar_t* GetTextureKey() const override;
    bool LeadsSomewhere(const StageSelectStage& stage) const override;
};

class LeftSprite : public StageArrowSprite {
public:
    using StageArrowSprite::StageArrowSprite;
    const wchar_t* GetTextureKey() const override;
    bool LeadsSomewhere(const StageSelectStage& stage) const override;
};

} // namespace tessera
