#pragma once
// A stage file read into a plan of the field: every object the field builder makes, where and with
// which arguments, in the order it makes them. Reading needs no device, so the parse is tested and
// fuzzed on its own, and the builder only walks the plan.
//
// The file: lines "layer,cell,cell,...". A cell is "kind:parameter:...". Cell x counts from 1 at
// the layer cell (the first field cell stands at x = 2), y is the layer and z the line's row in its
// layer. Floor cells and identical piston or lift cells merge into rectangles.

#include "framework/MathTypes.h"

#include <string>
#include <vector>

namespace tessera {

enum class FieldPart {
    FixedBox,        // scale (w, 1, d), position
    FixedBoxManager, // after the last box: joins them into one mesh
    PistonTrap,      // scale, position, on, switchName
    LiftTrap,        // scale, position, on, switchName, vector (move), time (move time)
    Player,          // position; id 0
    AlterPlayer,     // position, id 1, 2, ... in file order
    ScoreUpItem,     // position
    Switch,          // position, switchName: the switch base and the switch itself
    GoastTrap,       // position, on, switchName
    ShotTrap,        // position, vector (bullet velocity), time (timer start)
    Goal,            // position: the goal and its aura
};

struct FieldEntry {
    FieldPart part = FieldPart::FixedBox;
    Vector3 scale = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
    bool on = false;
    std::wstring switchName = L"";
    Vector3 vector = Vector3(0.0f, 0.0f, 0.0f);
    float time = 0.0f;
    int id = 0;
};

struct FieldPlan {
    std::vector<FieldEntry> entries{};
    int alterCount = 0;
    int itemTotal = 0;
    // x: most cells in a line, the layer cell included; y: the last line's layer; z: most lines in
    // one layer.
    Vector3 extent = Vector3(0.0f, 0.0f, 0.0f);
};

// The plan of the file's lines (as CsvFile reads them). fileName only names the file in error texts.
// A cell with fewer parameters than its kind reads, or a layer outside 0 to layerCount - 1, throws
// BaseException naming the file, the line and the cell.
FieldPlan ParseStageField(const std::vector<std::wstring>& lines, const std::wstring& fileName,
                          int layerCount);

// Reads the stage file at path (Shift-JIS, as CsvFile reads it) into its plan. A file that does not
// exist throws BaseException "CSVファイルがありません。" with the path; one that cannot be read
// throws CsvFile's exception.
FieldPlan ReadStageField(const std::wstring& path, int layerCount);

} // namespace tessera
