/*
 * Turns a parsed field plan into stage objects. BuildField walks the entries in order and creates
 * each part with its companions, such as a ball's sign, number and ring. It makes the shared
 * groups just before the first entry that needs them. Players and Items are made once: at the
 * first entry that is not a box, manager, piston or lift, or after the loop if there is none.
 */
#include "game/FieldBuilder.h"

#include "framework/App.h"
#include "framework/GameObjectGroup.h"
#include "frontend/Scene.h"
#include "game/AlterPlayer.h"
#include "game/AuraVertexCylinder.h"
#include "game/ChangeEffect.h"
#include "game/FieldPlan.h"
#include "game/FixedBox.h"
#include "game/FixedBoxManager.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/GoalObject.h"
#include "game/GoastTrap.h"
#include "game/LiftTrap.h"
#include "game/PistonTrap.h"
#include "game/Player.h"
#include "game/ScoreUpItem.h"
#include "game/ShotTrap.h"
#include "game/SignSquare.h"
#include "game/SwitchBase.h"
#include "game/SwitchTrap.h"

namespace tessera {

namespace {

// True for every part but floors, their manager, pistons and lifts, the parts the plan lists
// first.
bool IsFieldObject(FieldPart part) {
    return part != FieldPart::FixedBox && part != FieldPart::FixedBoxManager &&
           part != FieldPart::PistonTrap && part != FieldPart::LiftTrap;
}

} // namespace

void BuildField(GameStage& stage, const FieldPlan& plan) {
    const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase());
    stage.CreateSharedObjectGroup(GroupName::FixedBox);
    std::shared_ptr<GameObjectGroup> items;
    // Keyed on items, so the groups are created at most once however many entries call it.
    const auto makePlayerAndItemGroups = [&] {
        if (!items) {
            stage.CreateSharedObjectGroup(GroupName::Players);
            items = stage.CreateSharedObjectGroup(GroupName::Items);
        }
    };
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
            stage.CreateGameObject<PistonTrap>(e.position, e.scale, e.on, e.switchName);
            break;
        case FieldPart::LiftTrap:
            stage.CreateGameObject<LiftTrap>(e.position, e.scale, e.vector, e.time, e.on, e.switchName);
            break;
        case FieldPart::Player: {
            const auto player = stage.CreateGameObject<Player>(0, e.position);
            stage.CreateGameObject<SignSquare>(player);
            stage.CreateGameObject<ChangeEffect>(player);
            break;
        }
        case FieldPart::AlterPlayer: {
            const auto alter = stage.CreateGameObject<AlterPlayer>(e.id, e.position);
            // Each alter writes its id; the plan numbers alters 1, 2, 3 in entry order, so the
            // last one leaves the count.
            stage.SetAlterCount(e.id);
            stage.CreateGameObject<SignSquare>(alter);
            stage.CreateGameObject<NumberSquare>(alter, e.id);
            stage.CreateGameObject<ChangeEffect>(alter);
            break;
        }
        case FieldPart::ScoreUpItem:
            if (scene) {
                // Only when the running scene is the game's Scene; the stage is built either way.
                scene->ItemTotal += 1;
            }
            // items is already set here, since a score item is a field object and the groups were
            // made for it or for an earlier entry.
            items->AddObject(stage.CreateGameObject<ScoreUpItem>(e.position));
            break;
        case FieldPart::Switch:
            stage.CreateGameObject<SwitchBase>(e.position);
            // The switch trap is shared under its switch name, the same name that piston, lift and
            // GoastTrap entries carry.
            stage.SetSharedGameObjectEx(e.switchName,
                                        stage.CreateGameObject<SwitchTrap>(e.position, e.switchName));
            break;
        case FieldPart::GoastTrap:
            stage.CreateGameObject<GoastTrap>(e.position, e.on, e.switchName);
            break;
        case FieldPart::ShotTrap:
            // Shooters always start on and answer only to a switch named "hoge".
            stage.CreateGameObject<ShotTrap>(e.position, e.vector, e.time, true, L"hoge");
            break;
        case FieldPart::Goal:
            stage.CreateGameObject<GoalObject>(e.position);
            stage.CreateGameObject<AuraVertexCylinder>(e.position);
            break;
        }
    }
    makePlayerAndItemGroups();
    stage.SetFieldExtent(plan.extent);
}

} // namespace tessera
