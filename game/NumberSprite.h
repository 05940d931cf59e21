#pragma once
// One digit on the screen: a screen picture of the digit atlas "NUMBER_TX", whose eleven equal cells
// side by side hold 0 to 9 and the decimal point. Owners write Digit and Color at any time and the
// next update shows them; multi-digit numbers are rows of these that their owner fills.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class NumberSprite : public GameObject {
public:
    // The width of one atlas cell in texture units, 1/11 in single precision.
    static constexpr float CellWidth = 0.09090909f;
    // The cell of the decimal point.
    static constexpr int DecimalPoint = 10;

    // Note the order: scale before position.
    NumberSprite(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& position,
                 int digit);
    ~NumberSprite() override;

    void Create() override;
    void Update() override;

    // The texture columns of the digit's cell: Digit as unsigned, modulo 11 (so -1 shows cell 3).
    static void CellColumns(int digit, float& u0, float& u1);

    int Digit = 0;
    ColorRGBA Color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
