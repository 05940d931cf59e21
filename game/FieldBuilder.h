#pragma once
// Makes the objects of a field plan in a play stage (or the stage opening screen), in the plan's
// order, with the groups they join: "FIXED_BOX" before the first box, "Players" and "Items" before
// the first player or item.

namespace tessera {

class GameStage;
struct FieldPlan;

// Also writes the stage's alter count and field extent and raises the scene's item total by one
// per score item.
void BuildField(GameStage& stage, const FieldPlan& plan);

} // namespace tessera
