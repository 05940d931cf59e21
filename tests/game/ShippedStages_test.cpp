// The rules every shipped stage file keeps, so that each one loads as drawn and plays fair: the
// loader reads it whole, the balls start on floor and out of every block, items lie where only a
// ball can reach them, and every trap has its switch.

#include "tests/game/ShippedStages.h"

#include "game/FieldPlan.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tessera {
namespace {

using testing::ShippedStageFile;
using testing::ShippedStageFolder;
using testing::ShippedStages;

// Passed to the loader as its layer limit; the highest layer number in a file must stay below it.
constexpr int kLayerCount = 16;

// One field cell of a file: x is the column index plus one, so the first field cell has x = 2; y
// is the layer; z is the row within that layer; kind is the text before the first ':'; line is
// 1-based.
struct Cell {
    int x = 0;
    int y = 0;
    int z = 0;
    std::string text{};
    std::string kind{};
    int line = 0;
};

// A block's reach as a box of world space: where a block stands, or the whole way of a piston or a
// lift.
struct Box {
    // Opposite corners of the box; what names the block in failure messages.
    Vector3 low{0, 0, 0};
    Vector3 high{0, 0, 0};
    std::string what{};
};

std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, delimiter)) {
        parts.push_back(part);
    }
    // getline yields no empty part after a trailing delimiter, so it is added here: "a,b," splits
    // into "a", "b", "". Empty text gives no parts.
    if (!text.empty() && text.back() == delimiter) {
        parts.emplace_back();
    }
    return parts;
}

std::string Where(const Cell& c) {
    std::ostringstream out;
    out << "line " << c.line << " '" << c.text << "' at (" << c.x << ", " << c.y << ", " << c.z << ")";
    return out.str();
}

Box CellBox(const Vector3& centre, const Vector3& size, const std::string& what) {
    return {centre - size * 0.5f, centre + size * 0.5f, what};
}

// Boxes that share more than a touching face.
bool Overlap(const Box& a, const Box& b) {
    // The 0.01 margin lets boxes that merely touch pass: an item centred at y = 1 spans 0.5–1.5,
    // and a floor block centred at y = 0 tops out at 0.5, which is not below 0.5 - 0.01.
    const float e = 0.01f;
    return a.low.x < b.high.x - e && b.low.x < a.high.x - e && a.low.y < b.high.y - e &&
           b.low.y < a.high.y - e && a.low.z < b.high.z - e && b.low.z < a.high.z - e;
}

class StageFile {
public:
    explicit StageFile(const std::string& name) : m_Name(name) {
        // Read in binary, so carriage returns stay in the bytes and fail the ASCII check; a
        // missing file reads as empty and fails the first assertion.
        std::ifstream in(ShippedStageFile(name), std::ios::binary);
        m_Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The text's own rules: ASCII, one row per line, layers in order, no cell the loader drops.
    void CheckText() {
        ASSERT_FALSE(m_Bytes.empty()) << "missing or empty";
        for (const unsigned char c : m_Bytes) {
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " is not plain ASCII";
        }
        ASSERT_EQ(m_Bytes.back(), '\n') << "the last line has no line end";
        // The final line end is dropped before splitting, so a file ending in a blank line still
        // yields an empty line, which fails the cell-count check.
        std::vector<std::string> lines = Split(m_Bytes.substr(0, m_Bytes.size() - 1), '\n');
        int layer = 0;
        int row = 0;
        std::size_t width = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            const auto cells = Split(lines[i], ',');
            // A line needs its layer field plus at least one field cell.
            ASSERT_GE(cells.size(), 2u) << "line " << number << " holds no field cell";
            for (const auto& cell : cells) {
                ASSERT_FALSE(cell.empty())
                    << "line " << number << " has an empty cell, which the loader drops";
            }
            ASSERT_TRUE(std::regex_match(cells[0], std::regex("[0-9]+"))) << "line " << number << " layer";
            const int y = std::stoi(cells[0]);
            if (i == 0) {
                ASSERT_EQ(y, 0) << "the first line is not of layer 0";
                width = cells.size();
            }
            // Layers may repeat or go up by one, never skip or go back.
            ASSERT_TRUE(y == layer || y == layer + 1)
                << "line " << number << ": layer " << y << " after layer " << layer;
            ASSERT_EQ(cells.size(), width) << "line " << number << " is not as long as the first";
            // The row restarts at each new layer: lines of layers 0, 0, 1 give z = 0, 1, 0.
            row = y == layer ? row : 0;
            layer = y;
            for (std::size_t c = 1; c < cells.size(); ++c) {
                Cell cell;
                cell.x = static_cast<int>(c) + 1;
                cell.y = y;
                cell.z = row;
                cell.text = cells[c];
                // Cells are non-empty by now, so Split always returns at least one part.
                cell.kind = Split(cells[c], ':').front();
                cell.line = number;
                m_Cells.push_back(cell);
            }
            ++row;
            m_Lines.push_back(platform::Utf8ToWide(lines[i]));
        }
        // After the loop, layer holds the file's highest layer number.
        ASSERT_LT(layer, kLayerCount) << "more layers than the loader scans";
    }

    void CheckCells() {
        const std::set<std::string> kinds = {"0",     "floor",  "piston", "lift", "player", "alter",
                                             "score", "switch", "goast",  "shot", "goal"};
        std::set<std::string> switches;
        for (const auto& c : m_Cells) {
            EXPECT_TRUE(kinds.count(c.kind)) << Where(c) << ": no such kind";
            // A "0" cell must be exactly "0", with no further parts.
            if (c.kind == "0") {
                EXPECT_EQ(c.text, "0") << Where(c);
            }
            if (c.kind == "switch") {
                // The name is what follows "switch:", seven characters, so "switch:03" gives "03".
                const std::string name = c.text.substr(7);
                EXPECT_TRUE(std::regex_match(name, std::regex("0[1-5]")))
                    << Where(c) << ": switch names are 01 to 05";
                EXPECT_TRUE(switches.insert(name).second) << Where(c) << ": a second switch of that name";
            }
        }
        // A second pass, so a trap may name a switch that appears later in the file.
        for (const auto& c : m_Cells) {
            const auto parts = Split(c.text, ':');
            if (c.kind == "piston" || c.kind == "goast" || c.kind == "lift") {
                // In "goast:true:01" the last part, 01, names the switch and the one before it
                // must be true or false.
                EXPECT_TRUE(switches.count(parts.back())) << Where(c) << ": no switch of its name";
                EXPECT_TRUE(parts[parts.size() - 2] == "true" || parts[parts.size() - 2] == "false")
                    << Where(c);
            }
        }
    }

    void CheckPlan() {
        FieldPlan plan;
        // The file's own lines go through the real loader; a throw ends the check, since the plan
        // is needed below.
        ASSERT_NO_THROW(plan = ParseStageField(m_Lines, platform::Utf8ToWide(m_Name), kLayerCount));
        const auto count = [&](FieldPart part) {
            return std::count_if(plan.entries.begin(), plan.entries.end(),
                                 [&](const FieldEntry& e) { return e.part == part; });
        };
        EXPECT_EQ(count(FieldPart::Player), 1) << "main balls";
        EXPECT_EQ(count(FieldPart::Goal), 1) << "goals";
        EXPECT_LE(plan.alterCount, 9) << "alters (the number over an alter has one digit)";

        // Everything a ball or an item could meet: blocks, and the ways of pistons and lifts.
        std::vector<Box> blocks;
        for (const auto& e : plan.entries) {
            switch (e.part) {
            case FieldPart::FixedBox:
                blocks.push_back(CellBox(e.position, e.scale, "a floor block"));
                break;
            case FieldPart::GoastTrap:
                blocks.push_back(CellBox(e.position, Vector3(1, 1, 1), "a ghost block"));
                break;
            case FieldPart::PistonTrap:
            case FieldPart::LiftTrap: {
                // A trap takes its first move at creation: one that starts on moves from the
                // file's place by its vector, one that starts off moves back by it, and each then
                // goes to and fro between those two places.
                const Vector3 move = e.part == FieldPart::PistonTrap ? Vector3(0, 1, 0) : e.vector;
                const Box from = CellBox(e.position, e.scale, "");
                const Box to = CellBox(e.on ? e.position + move : e.position - move, e.scale, "");
                blocks.push_back({Vector3(std::min(from.low.x, to.low.x), std::min(from.low.y, to.low.y),
                                          std::min(from.low.z, to.low.z)),
                                  Vector3(std::max(from.high.x, to.high.x), std::max(from.high.y, to.high.y),
                                          std::max(from.high.z, to.high.z)),
                                  e.part == FieldPart::PistonTrap ? "a piston's way" : "a lift's way"});
                break;
            }
            default:
                break;
            }
        }
        std::map<std::array<int, 3>, std::string> kindAt;
        for (const auto& c : m_Cells) {
            // Keyed by the text's grid coordinates, which are distinct for each cell, so no entry
            // is overwritten.
            kindAt[{c.x, c.y, c.z}] = c.kind;
        }
        for (const auto& c : m_Cells) {
            if (c.kind != "player" && c.kind != "alter" && c.kind != "goal" && c.kind != "score" &&
                c.kind != "switch") {
                continue;
            }
            // The cell directly below shares x and z one layer down.
            const auto below = kindAt.find({c.x, c.y - 1, c.z});
            EXPECT_TRUE(below != kindAt.end() && below->second == "floor")
                << Where(c) << " does not stand one layer above a floor cell";
            const Box own = CellBox(Vector3(float(c.x), float(c.y), float(c.z)), Vector3(1, 1, 1), "");
            for (const auto& block : blocks) {
                // Overlapping either a block or any part of a trap's travel fails the check, with
                // the place named.
                EXPECT_FALSE(Overlap(own, block)) << Where(c) << " lies in " << block.what;
            }
        }
    }

private:
    std::string m_Name;
    std::string m_Bytes{};
    std::vector<Cell> m_Cells{};
    std::vector<std::wstring> m_Lines{};
};

TEST(ShippedStages, TheFolderHoldsTheShippedStagesAndNothingElse) {
    std::set<std::string> expected;
    for (const auto& stage : ShippedStages()) {
        expected.insert("GameStage_" + stage.name + ".csv");
    }
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedStageFolder())) {
        found.insert(entry.path().filename().string());
    }
    // Set equality reports both missing stage files and any extra entry in the folder.
    EXPECT_EQ(found, expected);
}

class EveryShippedStage : public ::testing::TestWithParam<testing::ShippedStage> {};

TEST_P(EveryShippedStage, KeepsTheAuthoringRules) {
    StageFile file(GetParam().name);
    // A text failure stops the test here, since the cell and plan checks need every cell and line
    // read; later checks use EXPECT, so all of their failures are reported.
    ASSERT_NO_FATAL_FAILURE(file.CheckText());
    file.CheckCells();
    file.CheckPlan();
}

// Each instance is named after its stage, such as Tutorial_1, 7 or Trial_2.
INSTANTIATE_TEST_SUITE_P(Stage, EveryShippedStage, ::testing::ValuesIn(ShippedStages()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessera
