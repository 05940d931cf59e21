#include "game/FieldBuilder.h"

#include "framework/App.h"
#include "framework/GameObjectGroup.h"
#include "frontend/Scene.h"
#include "game/AlterPlayer.h"
#include "game/ChangeEffect.h"
#include "game/FieldPlan.h"
#include "game/FixedBox.h"
#include "game/FixedBoxManager.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/GoalObject.h"
#include "game/Player.h"
#include "game/SignSquare.h"

namespace tessera {

namespace {

bool IsFieldObject(FieldPart part) {
    return part != FieldPart::FixedBox && part != FieldPart::FixedBoxManager &&
           part != FieldPart::PistonTrap && part != FieldPart::LiftTrap;
}

} // namespace

void BuildField(GameStage& stage, const FieldPlan& plan) {
    const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase());
    stage.CreateSharedObjectGroup(GroupName::FixedBox);
    std::shared_ptr<GameObjectGroup> items;
    const auto makePlayerAndItemGroups = [&] {
        if (!items) {
            stage.CreateSharedObjectGroup(GroupName::Players);
            items = stage.CreateSharedObjectGroup(GroupName::Items);
        }
    };
    // TODO(traps): the kinds whose classes do not exist yet are read into the plan and
    // skipped here; each joins this switch when its class lands.
    for (const FieldEntry& e : plan.entries) {
        if (IsFieldObject(e.part)) {
            makePlayerAndItemGroups();
        }
        switch (e.part) {
        case FieldPart::FixedBox:
            stage.CreateGameObject<FixedBox>(e.scale, Vector3(0.0f, 0.0f, 0.0f), e.position);
            break;
        case FieldPart::FixedBoxManager:
            stage.CreateGameObject<FixedBoxManager>();
            break;
        case FieldPart::PistonTrap:
            // TODO(traps): PistonTrap (scale, rotation 0, position, on, switch name).
            break;
        case FieldPart::LiftTrap:
            // TODO(traps): LiftTrap (as the piston, then the move vector and the move time).
            break;
        case FieldPart::Player: {
            const auto player = stage.CreateGameObject<Player>(0, e.position);
            stage.CreateGameObject<SignSquare>(player);
            stage.CreateGameObject<ChangeEffect>(player);
            break;
        }
        case FieldPart::AlterPlayer: {
            const auto alter = stage.CreateGameObject<AlterPlayer>(e.id, e.position);
            stage.SetAlterCount(e.id);
            stage.CreateGameObject<SignSquare>(alter);
            stage.CreateGameObject<NumberSquare>(alter, e.id);
            stage.CreateGameObject<ChangeEffect>(alter);
            break;
        }
        case FieldPart::ScoreUpItem:
            if (scene) {
                scene->ItemTotal += 1;
            }
            // TODO(traps): ScoreUpItem (position), added to "Items".
            break;
        case FieldPart::Switch:
            // TODO(traps): SwitchBase (position); SwitchTrap (position, name) published under its name.
            break;
        case FieldPart::GoastTrap:
            // TODO(traps): GoastTrap (scale 1, rotation 0, position, on, switch name).
            break;
        case FieldPart::ShotTrap:
            // TODO(traps): ShotTrap (position, direction, interval, on true, switch name "hoge").
            break;
        case FieldPart::Goal:
            stage.CreateGameObject<GoalObject>(e.position);
            // TODO(traps): then AuraVertexCylinder (position).
            break;
        }
    }
    makePlayerAndItemGroups();
    stage.SetFieldExtent(plan.extent);
}

} // namespace tessera
