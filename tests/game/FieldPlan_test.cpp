#include "game/FieldPlan.h"

#include "framework/Exceptions.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tessera {

void PrintTo(const FieldEntry& e, std::ostream* out) {
    *out << "{part " << static_cast<int>(e.part) << " scale (" << e.scale.x << ", " << e.scale.y << ", "
         << e.scale.z << ") at (" << e.position.x << ", " << e.position.y << ", " << e.position.z << ") on "
         << e.on << " switch '" << platform::WideToUtf8(e.switchName) << "' vector (" << e.vector.x << ", "
         << e.vector.y << ", " << e.vector.z << ") time " << e.time << " id " << e.id << "}";
}

bool operator==(const FieldEntry& a, const FieldEntry& b) {
    return a.part == b.part && a.scale == b.scale && a.position == b.position && a.on == b.on &&
           a.switchName == b.switchName && a.vector == b.vector && a.time == b.time && a.id == b.id;
}

namespace {

using Entries = std::vector<FieldEntry>;
using V = Vector3;

std::wstring Stage(const std::string& name) {
    return (std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests" / "game" / "stages" / name).wstring();
}

FieldPlan Read(const std::string& name) {
    return ReadStageField(Stage(name), 16);
}

std::wstring Failure(const std::wstring& path) {
    try {
        ReadStageField(path, 16);
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"";
}

FieldEntry Box(V scale, V position) {
    FieldEntry e;
    e.part = FieldPart::FixedBox;
    e.scale = scale;
    e.position = position;
    return e;
}

FieldEntry Manager() {
    FieldEntry e;
    e.part = FieldPart::FixedBoxManager;
    return e;
}

FieldEntry Piston(V scale, V position, bool on, const std::wstring& name) {
    FieldEntry e = Box(scale, position);
    e.part = FieldPart::PistonTrap;
    e.on = on;
    e.switchName = name;
    return e;
}

FieldEntry Lift(V scale, V position, V move, float time, bool on, const std::wstring& name) {
    FieldEntry e = Piston(scale, position, on, name);
    e.part = FieldPart::LiftTrap;
    e.vector = move;
    e.time = time;
    return e;
}

FieldEntry At(FieldPart part, V position, int id = 0) {
    FieldEntry e;
    e.part = part;
    e.position = position;
    e.id = id;
    return e;
}

FieldEntry Named(FieldPart part, V position, bool on, const std::wstring& name) {
    FieldEntry e = At(part, position);
    e.on = on;
    e.switchName = name;
    return e;
}

FieldEntry Shot(V position, V velocity, float time) {
    FieldEntry e = At(FieldPart::ShotTrap, position);
    e.vector = velocity;
    e.time = time;
    return e;
}

const V kCell(1, 1, 1);

TEST(FieldPlan, StageFilesGiveTheirObjectsInBuildOrder) {
    const struct {
        const char* file;
        Entries entries;
    } cases[] = {
        // A merged rectangle stands on the centre of its cells: x midway between its first and last
        // cell (the first field cell is x = 2), z midway between its rows.
        {"merge_square.csv", {Box(V(2, 1, 2), V(2.5f, 0, 0.5f)), Manager()}},
        {"merge_wide_then_narrow.csv", {Box(V(2, 1, 1), V(2.5f, 0, 0)), Box(kCell, V(2, 0, 1)), Manager()}},
        {"merge_narrow_then_wide.csv", {Box(V(1, 1, 2), V(2, 0, 0.5f)), Box(kCell, V(3, 0, 1)), Manager()}},
        // "floor,,floor": the empty cell takes no position, so the floors are neighbours.
        {"empty_cell_gap.csv", {Box(V(2, 1, 1), V(2.5f, 0, 0)), Manager()}},
        // Equal texts merge; a different on flag or switch name keeps traps apart.
        {"pistons.csv",
         {Manager(), Piston(V(2, 1, 1), V(2.5f, 0, 0), false, L"01"), Piston(kCell, V(2, 0, 1), false, L"01"),
          Piston(kCell, V(3, 0, 1), true, L"01"), Lift(kCell, V(2, 0, 2), V(0, 2, 0), 2, false, L"02"),
          Lift(kCell, V(3, 0, 2), V(0, 2, 0), 2, false, L"03")}},
        // Alters are numbered in file order.
        {"objects.csv",
         {Box(V(4, 1, 1), V(3.5f, 0, 0)), Manager(), At(FieldPart::AlterPlayer, V(2, 1, 0), 1),
          At(FieldPart::ScoreUpItem, V(3, 1, 0)), At(FieldPart::AlterPlayer, V(4, 1, 0), 2),
          At(FieldPart::AlterPlayer, V(3, 1, 1), 3), At(FieldPart::ScoreUpItem, V(4, 1, 1)),
          At(FieldPart::Goal, V(5, 1, 1)), At(FieldPart::Player, V(2, 1, 2))}},
        // Every layer is read, also above a layer with no line.
        {"layer_gap.csv",
         {Box(V(2, 1, 1), V(2.5f, 0, 0)), Box(V(2, 1, 1), V(2.5f, 2, 0)), Manager(),
          At(FieldPart::Player, V(2, 3, 0)), At(FieldPart::Goal, V(4, 3, 0))}},
        // A line of its layer number alone still takes a row: the floor and the switch of the
        // line after it share z = 2.
        {"layer_only_line.csv",
         {Box(kCell, V(2, 0, 0)), Box(kCell, V(2, 0, 2)), Manager(),
          Named(FieldPart::Switch, V(3, 0, 2), false, L"01")}},
        {"field_lf.csv",
         {Box(V(3, 1, 1), V(3, 0, 0)), Box(kCell, V(2, 0, 1)), Box(kCell, V(4, 0, 1)), Manager(),
          Lift(kCell, V(2, 1, 1), V(1, 2, 3), 4, true, L"01"), Piston(kCell, V(3, 1, 1), true, L"01"),
          At(FieldPart::Player, V(2, 1, 0)), Named(FieldPart::Switch, V(3, 1, 0), false, L"01"),
          Named(FieldPart::GoastTrap, V(4, 1, 0), true, L"02"), Shot(V(5, 1, 0), V(0, 0, -2), 0.5f),
          At(FieldPart::ScoreUpItem, V(4, 1, 1)), At(FieldPart::Goal, V(6, 1, 1))}},
        // Numbers that are not finite read as 0, like any other text that is no number.
        {"not_finite.csv",
         {Box(kCell, V(2, 0, 0)), Manager(), Lift(kCell, V(2, 1, 1), V(0, 0, -2.5f), 0, true, L"01"),
          Shot(V(2, 1, 0), V(0, 0, 0), 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Read(c.file).entries, c.entries);
    }
}

TEST(FieldPlan, CountsAndExtent) {
    const struct {
        const char* file;
        int alters;
        int items;
        V extent;
    } cases[] = {
        {"objects.csv", 3, 2, V(5, 1, 3)},         {"field_lf.csv", 0, 1, V(6, 1, 2)},
        {"empty_cell_gap.csv", 0, 0, V(3, 0, 1)},  {"layer_gap.csv", 0, 0, V(4, 3, 1)},
        {"layer_only_line.csv", 0, 0, V(3, 0, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const FieldPlan plan = Read(c.file);
        EXPECT_EQ(plan.alterCount, c.alters);
        EXPECT_EQ(plan.itemTotal, c.items);
        EXPECT_EQ(plan.extent, c.extent);
    }
}

TEST(FieldPlan, WindowsLineEndsAndAByteOrderMarkReadTheSame) {
    const FieldPlan lf = Read("field_lf.csv");
    // CR LF line ends; and a UTF-8 byte-order mark with a last line that ends in a bare CR, which
    // would otherwise turn its last cell "goal" into "goal\r".
    for (const char* file : {"field_crlf.csv", "field_bom_cr.csv"}) {
        SCOPED_TRACE(file);
        const FieldPlan plan = Read(file);
        EXPECT_EQ(plan.entries, lf.entries);
        EXPECT_EQ(plan.extent, lf.extent);
        EXPECT_EQ(plan.itemTotal, lf.itemTotal);
    }
}

TEST(FieldPlan, OneCarriageReturnEndsALineAndASecondIsPartOfTheLastCell) {
    const struct {
        const wchar_t* line;
        Entries entries;
    } cases[] = {
        {L"0,floor,floor", {Box(V(2, 1, 1), V(2.5f, 0, 0)), Manager()}},
        {L"0,floor,floor\r", {Box(V(2, 1, 1), V(2.5f, 0, 0)), Manager()}},
        // The second CR is part of the last cell, and "floor\r" is no floor.
        {L"0,floor,floor\r\r", {Box(V(1, 1, 1), V(2, 0, 0)), Manager()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.line));
        EXPECT_EQ(ParseStageField({c.line}, L"f.csv", 16).entries, c.entries);
    }
}

TEST(FieldPlan, BadFilesThrowWithTheirPlace) {
    const std::wstring function = L"\r\nGameStage::CreateCSVField()";
    const std::wstring missing = Stage("GameStage_404.csv");
    EXPECT_EQ(Failure(missing), L"CSVファイルがありません。\r\n" + missing + function);
    const std::wstring tooFew = Stage("too_few_parameters.csv");
    EXPECT_EQ(Failure(tooFew), L"ステージファイルのセルのパラメータが足りません。\r\n" + tooFew +
                                   L" (2行目, 3列目) lift:0:2:0" + function);
    const std::wstring high = Stage("layer_too_high.csv");
    EXPECT_EQ(Failure(high),
              L"ステージファイルのレイヤー番号が範囲外です。\r\n" + high + L" (2行目) 16" + function);
    const std::wstring negative = Stage("layer_negative.csv");
    EXPECT_EQ(Failure(negative),
              L"ステージファイルのレイヤー番号が範囲外です。\r\n" + negative + L" (2行目) -1" + function);
}

TEST(FieldPlan, EveryKindNeedsItsParameters) {
    // Kind, the fewest parts it reads; one part less must throw, and the cell's place is named.
    const std::vector<std::wstring> cells = {
        L"piston:true:01", L"lift:0:2:0:2:false:02", L"switch:01", L"goast:true:03", L"shot:0:0:-2:0",
    };
    for (const std::wstring& cell : cells) {
        SCOPED_TRACE(platform::WideToUtf8(cell));
        EXPECT_NO_THROW(ParseStageField({L"", L"0," + cell}, L"f.csv", 16));
        const std::wstring cut = cell.substr(0, cell.rfind(L':'));
        try {
            ParseStageField({L"", L"0,0," + cut}, L"f.csv", 16);
            ADD_FAILURE() << "no exception";
        } catch (const BaseException& e) {
            EXPECT_NE(e.GetText().find(L"f.csv (2行目, 3列目) " + cut), std::wstring::npos);
        }
    }
    // Kinds without parameters and texts that are no kind need nothing.
    EXPECT_NO_THROW(ParseStageField({L"0,player,alter,score,goal,floor:x,0,wall"}, L"f.csv", 16));
}

TEST(FieldPlan, LayerReadsAsAWholeNumber) {
    const struct {
        const wchar_t* layer;
        float y;
    } cases[] = {{L"3", 3}, {L" +2", 2}, {L"1.9", 1}, {L"abc", 0}, {L"-0", 0}, {L"15", 15}, {L"0015", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.layer));
        const FieldPlan plan = ParseStageField({std::wstring(c.layer) + L",player"}, L"f.csv", 16);
        ASSERT_EQ(plan.entries.size(), 2u);
        EXPECT_EQ(plan.entries[1].position, V(2, c.y, 0));
    }
    for (const wchar_t* layer : {L"16", L"-1", L"99999999999999999999", L"-99999999999999999999"}) {
        SCOPED_TRACE(platform::WideToUtf8(layer));
        EXPECT_THROW(ParseStageField({std::wstring(layer) + L",floor"}, L"f.csv", 16), BaseException);
    }
}

TEST(FieldPlan, LinesOfEmptyCellsAreNoRows) {
    const FieldPlan plan = ParseStageField({L"", L",,,", L"0,floor", L",", L"0,floor"}, L"f.csv", 16);
    EXPECT_EQ(plan.entries, (Entries{Box(V(1, 1, 2), V(2, 0, 0.5f)), Manager()}));
    EXPECT_EQ(plan.extent, V(2, 0, 2));
    // No line at all: a manager over no boxes and nothing else.
    EXPECT_EQ(ParseStageField({}, L"f.csv", 16).entries, Entries{Manager()});
}

} // namespace
} // namespace tessera
