#include "framework/CsvFile.h"
#include "framework/Exceptions.h"
#include "game/FieldPlan.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool Finite(const tessera::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// A stage file's bytes decoded and read into a field plan. Refusal through the framework's exception
// is fine; anything else it returns must place every object at finite coordinates inside the field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kEmpty = 0;
    const auto lines = tessera::CsvFile::DecodeLines(size ? data : &kEmpty, size);
    if (!lines)
        return 0;
    tessera::FieldPlan plan;
    try {
        plan = tessera::ParseStageField(*lines, L"fuzz.csv", 16);
    } catch (const tessera::BaseException&) {
        return 0;
    }
    int managers = 0;
    int alters = 0;
    for (const auto& e : plan.entries) {
        if (!Finite(e.position) || !Finite(e.scale) || !Finite(e.vector) || !std::isfinite(e.time))
            __builtin_trap();
        if (e.part == tessera::FieldPart::FixedBoxManager) {
            ++managers;
            continue;
        }
        if (e.position.x < 1.0f || e.position.x > plan.extent.x + 1.0f || e.position.y < 0.0f ||
            e.position.y > 15.0f || e.position.z < 0.0f || e.position.z >= plan.extent.z)
            __builtin_trap();
        if (e.scale.x < 1.0f || e.scale.y != 1.0f || e.scale.z < 1.0f)
            __builtin_trap();
        if (e.part == tessera::FieldPart::AlterPlayer && e.id != ++alters)
            __builtin_trap();
    }
    if (managers != 1 || alters != plan.alterCount)
        __builtin_trap();
    return 0;
}
