#include "game/FieldPlan.h"

#include "framework/CsvFile.h"
#include "framework/Exceptions.h"
#include "framework/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tessera {

namespace {

const wchar_t* const kLoader = L"GameStage::CreateCSVField()";

// One line that holds a row of the field.
struct FieldLine {
    int fileLine = 0; // 1 for the file's first line
    int layer = 0;
    int row = 0;
    std::vector<std::wstring> cells{}; // the layer cell first
};

using Grid = std::vector<std::vector<std::wstring>>;

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t delimiter) {
    std::vector<std::wstring> parts;
    Tokenize(parts, text, delimiter);
    return parts;
}

std::wstring Kind(const std::wstring& cell) {
    return Split(cell, L':').front();
}

// A number parameter as the C runtime reads it ("abc" gives 0). Infinity and NaN, and numbers past
// the float range such as "1e39", would poison positions and timers, so they read as 0 too.
float ReadNumber(const std::wstring& text) {
    const double value = ReadLeadingNumber(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

// Blanks, an optional sign, then digits; no digits read as 0. Whatever does not fit the layers
// comes back as -1.
int ReadLayer(const std::wstring& text, int layerCount) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = std::min<long long>(value * 10 + (text[i] - L'0'), layerCount);
    }
    if (negative && value != 0) {
        return -1;
    }
    return value < layerCount ? static_cast<int>(value) : -1;
}

std::wstring Where(const std::wstring& fileName, int line) {
    return fileName + L" (" + IntToWString(line) + L"行目)";
}

std::wstring Where(const std::wstring& fileName, int line, int column) {
    return fileName + L" (" + IntToWString(line) + L"行目, " + IntToWString(column) + L"列目)";
}

// Parameters each kind reads after its name; a cell with fewer would read past its parts.
std::size_t ParametersOf(const std::wstring& kind) {
    if (kind == L"lift") {
        return 6;
    }
    if (kind == L"shot") {
        return 4;
    }
    if (kind == L"piston" || kind == L"goast") {
        return 2;
    }
    if (kind == L"switch") {
        return 1;
    }
    return 0;
}

// The kept lines: a line of empty cells only is no row. Every line gets its row once, here: the
// count of earlier lines of its layer, so a line that holds only its layer still takes a row and
// floors, traps and objects of one line share their z.
std::vector<FieldLine> ReadLines(const std::vector<std::wstring>& lines, const std::wstring& fileName,
                                 int layerCount) {
    std::vector<FieldLine> kept;
    std::vector<int> rowsOfLayer(static_cast<std::size_t>(std::max(layerCount, 0)), 0);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // An editor that writes CR line ends leaves one at the end of the last line (CsvFile drops
        // the CR of each CR LF); dropped so the last cell reads the same as in the other lines.
        // Only the one: a second CR is part of the last cell.
        std::wstring text = lines[index];
        if (!text.empty() && text.back() == L'\r') {
            text.pop_back();
        }
        FieldLine line;
        line.fileLine = static_cast<int>(index) + 1;
        line.cells = Split(text, L',');
        if (line.cells.front().empty()) {
            continue;
        }
        line.layer = ReadLayer(line.cells.front(), layerCount);
        if (line.layer < 0) {
            throw BaseException(L"ステージファイルのレイヤー番号が範囲外です。",
                                Where(fileName, line.fileLine) + L" " + line.cells.front(), kLoader);
        }
        for (std::size_t column = 0; column < line.cells.size(); ++column) {
            const auto parts = Split(line.cells[column], L':');
            if (parts.size() - 1 < ParametersOf(parts.front())) {
                throw BaseException(L"ステージファイルのセルのパラメータが足りません。",
                                    Where(fileName, line.fileLine, static_cast<int>(column) + 1) + L" " +
                                        line.cells[column],
                                    kLoader);
            }
        }
        line.row = rowsOfLayer[static_cast<std::size_t>(line.layer)]++;
        kept.push_back(std::move(line));
    }
    return kept;
}

// One layer's grid: a row per line of the layer, a column per cell after the layer cell, each the
// text that merges (empty: nothing there).
template <typename Pick> Grid LayerGrid(const std::vector<FieldLine>& lines, int layer, Pick pick) {
    Grid grid;
    for (const FieldLine& line : lines) {
        if (line.layer != layer) {
            continue;
        }
        std::vector<std::wstring> row;
        for (std::size_t column = 1; column < line.cells.size(); ++column) {
            row.push_back(pick(line.cells[column]));
        }
        grid.push_back(std::move(row));
    }
    return grid;
}

bool RunContinues(const std::vector<std::wstring>& row, std::size_t first, std::size_t last,
                  const std::wstring& text) {
    // A shorter row lacks the cells, which then match nothing.
    if (last >= row.size()) {
        return false;
    }
    return std::all_of(row.begin() + first, row.begin() + last + 1,
                       [&](const std::wstring& cell) { return cell == text; });
}

// Greedy rectangles of equal texts: from each remaining cell, as wide as its run to the right, then
// as deep as the rows below repeat the whole run. make(rectangle scale, centre, text).
template <typename Make> void MergeGrid(Grid& grid, int layer, Make make) {
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            if (grid[r][c].empty()) {
                continue;
            }
            const std::wstring text = grid[r][c];
            std::size_t e = c;
            while (e + 1 < grid[r].size() && grid[r][e + 1] == text) {
                ++e;
            }
            std::size_t s = r;
            while (s + 1 < grid.size() && RunContinues(grid[s + 1], c, e, text)) {
                ++s;
            }
            for (std::size_t row = r; row <= s; ++row) {
                std::fill(grid[row].begin() + c, grid[row].begin() + e + 1, std::wstring());
            }
            const float w = static_cast<float>(e - c + 1);
            const float d = static_cast<float>(s - r + 1);
            // The centre of the covered cells: x midway between c + 2 and e + 2, z between r and s.
            make(Vector3(w, 1.0f, d),
                 Vector3(static_cast<float>(c) + w / 2.0f + 1.5f, static_cast<float>(layer),
                         static_cast<float>(r) + d / 2.0f - 0.5f),
                 text);
        }
    }
}

void AddFloors(const std::vector<FieldLine>& lines, int layerCount, FieldPlan& plan) {
    for (int layer = 0; layer < layerCount; ++layer) {
        Grid grid = LayerGrid(
            lines, layer, [](const std::wstring& cell) { return cell == L"floor" ? cell : std::wstring(); });
        MergeGrid(grid, layer, [&](const Vector3& scale, const Vector3& position, const std::wstring&) {
            FieldEntry box;
            box.part = FieldPart::FixedBox;
            box.scale = scale;
            box.position = position;
            plan.entries.push_back(box);
        });
    }
    FieldEntry manager;
    manager.part = FieldPart::FixedBoxManager;
    plan.entries.push_back(manager);
}

void AddTraps(const std::vector<FieldLine>& lines, int layerCount, FieldPlan& plan) {
    for (int layer = 0; layer < layerCount; ++layer) {
        Grid grid = LayerGrid(lines, layer, [](const std::wstring& cell) {
            const std::wstring kind = Kind(cell);
            return kind == L"piston" || kind == L"lift" ? cell : std::wstring();
        });
        MergeGrid(grid, layer, [&](const Vector3& scale, const Vector3& position, const std::wstring& text) {
            const auto parts = Split(text, L':');
            FieldEntry trap;
            trap.scale = scale;
            trap.position = position;
            if (parts[0] == L"piston") {
                trap.part = FieldPart::PistonTrap;
                trap.on = parts[1] == L"true";
                trap.switchName = parts[2];
            } else {
                trap.part = FieldPart::LiftTrap;
                trap.vector = Vector3(ReadNumber(parts[1]), ReadNumber(parts[2]), ReadNumber(parts[3]));
                trap.time = ReadNumber(parts[4]);
                trap.on = parts[5] == L"true";
                trap.switchName = parts[6];
            }
            plan.entries.push_back(trap);
        });
    }
}

// The objects cell by cell in file order; the layer cell counts as x = 1.
void AddObjects(const std::vector<FieldLine>& lines, FieldPlan& plan) {
    for (const FieldLine& line : lines) {
        for (std::size_t column = 0; column < line.cells.size(); ++column) {
            const auto parts = Split(line.cells[column], L':');
            FieldEntry entry;
            entry.position = Vector3(static_cast<float>(column + 1), static_cast<float>(line.layer),
                                     static_cast<float>(line.row));
            const std::wstring& kind = parts[0];
            if (kind == L"player") {
                entry.part = FieldPart::Player;
            } else if (kind == L"alter") {
                entry.part = FieldPart::AlterPlayer;
                entry.id = ++plan.alterCount;
            } else if (kind == L"score") {
                entry.part = FieldPart::ScoreUpItem;
                ++plan.itemTotal;
            } else if (kind == L"switch") {
                entry.part = FieldPart::Switch;
                entry.switchName = parts[1];
            } else if (kind == L"goast") {
                entry.part = FieldPart::GoastTrap;
                entry.on = parts[1] == L"true";
                entry.switchName = parts[2];
            } else if (kind == L"shot") {
                entry.part = FieldPart::ShotTrap;
                entry.vector = Vector3(ReadNumber(parts[1]), ReadNumber(parts[2]), ReadNumber(parts[3]));
                entry.time = ReadNumber(parts[4]);
            } else if (kind == L"goal") {
                entry.part = FieldPart::Goal;
            } else {
                continue;
            }
            plan.entries.push_back(entry);
        }
        plan.extent.x = std::max(plan.extent.x, static_cast<float>(line.cells.size()));
        plan.extent.z = std::max(plan.extent.z, static_cast<float>(line.row + 1));
    }
    if (!lines.empty()) {
        plan.extent.y = static_cast<float>(lines.back().layer);
    }
}

} // namespace

FieldPlan ParseStageField(const std::vector<std::wstring>& lines, const std::wstring& fileName,
                          int layerCount) {
    const std::vector<FieldLine> kept = ReadLines(lines, fileName, layerCount);
    FieldPlan plan;
    AddFloors(kept, layerCount, plan);
    AddTraps(kept, layerCount, plan);
    AddObjects(kept, plan);
    return plan;
}

FieldPlan ReadStageField(const std::wstring& path, int layerCount) {
    CsvFile file(path);
    if (!file.ReadCsv()) {
        throw BaseException(L"CSVファイルがありません。", path, kLoader);
    }
    return ParseStageField(file.GetCsvVec(), path, layerCount);
}

} // namespace tessera
