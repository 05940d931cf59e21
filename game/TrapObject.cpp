/*
 * Base for the traps. It holds a signal and a switch name, and runs a two-state machine whose
 * singleton states forward Enter and Execute to the four hooks the kinds implement. Update steps
 * the current state and then inverts the signal whenever the named switch reports Changed. A later
 * state step compares the signal with its state and switches state, and the entry hook starts the
 * kind's action. Create builds the machine, runs the first entry hook, and gives the trap its own
 * cube mesh with texture coordinates scaled to its size.
 */
#include "game/TrapObject.h"

#include "framework/ActionComponent.h"
#include "framework/Stage.h"
#include "game/SwitchTrap.h"
#include "physics/CollisionObb.h"
#include "render/BasicPNTDraw.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "render/Shadowmap.h"
#include "render/VertexUtil.h"

namespace tessera {

ColorRGBA TrapColor(const std::wstring& switchName) {
    static const struct {
        const wchar_t* name;
        ColorRGBA color;
    } kColors[] = {{L"01", ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f)},
                   {L"02", ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)},
                   {L"03", ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f)},
                   {L"04", ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f)},
                   {L"05", ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f)}};
    for (const auto& c : kColors) {
        if (switchName == c.name) {
            return c.color;
        }
    }
    // Names outside "01" to "05" get white.
    return ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

struct TrapObject::Impl {
    std::shared_ptr<StateMachine<TrapObject>> m_StateMachine{};
    Vector3 m_Scale = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
    bool m_Signal = false;
    std::wstring m_SwitchName = L"";
    // The draw components link to it weakly.
    std::shared_ptr<MeshResource> m_Mesh{};
};

TrapObject::TrapObject(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
                       const Vector3& position, bool initiallyOn, const std::wstring& switchName)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Scale = scale;
    pImpl->m_Rotation = rotation;
    pImpl->m_Position = position;
    pImpl->m_Signal = initiallyOn;
    pImpl->m_SwitchName = switchName;
}

TrapObject::~TrapObject() = default;

void TrapObject::Create() {
    // Made in Create, as the machine holds GetThis of the trap.
    pImpl->m_StateMachine = std::make_shared<StateMachine<TrapObject>>(GetThis<TrapObject>());
    std::shared_ptr<ObjState<TrapObject>> first;
    if (pImpl->m_Signal) {
        first = SignalOnState::Instance();
    } else {
        first = SignalOffState::Instance();
    }
    pImpl->m_StateMachine->SetCurrentState(first);
    // The first hook runs here, before the tint and mesh below are applied.
    first->Enter(GetThis<TrapObject>());

    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetDiffuse(TrapColor(pImpl->m_SwitchName));

    VertexUtil::Vertices vertices;
    VertexUtil::Indices indices;
    VertexUtil::CreateCube(vertices, indices);
    // Reads the Transform's current scale, so the kind must have set it before calling this. With
    // scale (3, 1, 2), the top face gets u up to 3 and v up to 2.
    FitTextureToScale(vertices, GetComponent<Transform>()->GetWorldMatrix());
    pImpl->m_Mesh = CommonMeshResource::CreateFromVertices(vertices, indices);
    AddComponent<Shadowmap>()->SetMeshResource(pImpl->m_Mesh);
    draw->SetMeshResource(pImpl->m_Mesh);
    // Coordinates above 1 repeat the texture.
    draw->SetSamplerState(GetStage()->GetRenderState()->GetLinearWrap());
    draw->SetReceiveShadow(true);
}

void TrapObject::Update() {
    // The step runs before the switch check, so a signal flipped below is seen by the state only
    // in a later frame.
    pImpl->m_StateMachine->Update();
    // Looked up every frame, so a switch published later or replaced under the name is followed.
    const auto found = GetStage()->GetSharedGameObject(pImpl->m_SwitchName, false);
    const auto trigger = std::dynamic_pointer_cast<SwitchTrap>(found);
    // A missing name, or an object that is not a SwitchTrap, leaves the signal alone. Each frame
    // with Changed set inverts it once more.
    if (trigger && trigger->Changed) {
        pImpl->m_Signal = !pImpl->m_Signal;
    }
}

std::shared_ptr<StateMachine<TrapObject>> TrapObject::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

const Vector3& TrapObject::GetScale() const {
    return pImpl->m_Scale;
}

const Vector3& TrapObject::GetRotation() const {
    return pImpl->m_Rotation;
}

const Vector3& TrapObject::GetPosition() const {
    return pImpl->m_Position;
}

bool TrapObject::GetSignal() const {
    return pImpl->m_Signal;
}

void TrapObject::SetSignal(bool signal) {
    pImpl->m_Signal = signal;
}

const std::wstring& TrapObject::GetSwitchName() const {
    return pImpl->m_SwitchName;
}

std::shared_ptr<MeshResource> TrapObject::GetMesh() const {
    return pImpl->m_Mesh;
}

void TrapObject::FitTextureToScale(std::vector<VertexPositionNormalTexture>& vertices, const Matrix4& world) {
    const Vector3 scale = world.GetScale();
    const auto stretch = [](float& coordinate, float by) {
        // Zero coordinates stay 0, so each face spans from 0 to the scale value. On an x face with
        // sz = 4, u becomes 0 or 4 and v stays 0 or 1.
        if (coordinate != 0.0f) {
            coordinate = by;
        }
    };
    for (VertexPositionNormalTexture& v : vertices) {
        // The normal picks the face: x faces repeat along z, z faces repeat along x, and the
        // remaining (y) faces repeat along both.
        if (v.normal.x != 0.0f) {
            stretch(v.textureCoordinate.u, scale.z);
            stretch(v.textureCoordinate.v, 1.0f);
        } else if (v.normal.z != 0.0f) {
            stretch(v.textureCoordinate.u, scale.x);
            stretch(v.textureCoordinate.v, 1.0f);
        } else {
            stretch(v.textureCoordinate.u, scale.x);
            stretch(v.textureCoordinate.v, scale.z);
        }
    }
}

void TrapObject::SetUpBlock(const std::wstring& textureKey) {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    AddComponent<Rigidbody>();
    AddComponent<CollisionObb>()->SetFixed(true);
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_CUBE");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_CUBE");
    draw->SetTextureResource(textureKey);
    draw->SetReceiveShadow(true);
}

void TrapObject::StartMove(MoveBy& move, const Vector3& offset, float seconds) {
    move.SetOffset(offset);
    move.SetDuration(seconds);
    // Linear on every axis of the offset; StartScale sets a single linear rate instead.
    move.SetRateAll(EaseRate::Linear);
    move.SetUpdateEnabled(true);
    move.Start();
}

void TrapObject::StartScale(ScaleTo& scale, const Vector3& target, float seconds) {
    scale.SetTargetScale(target);
    scale.SetDuration(seconds);
    scale.SetRate(EaseRate::Linear);
    scale.SetUpdateEnabled(true);
    scale.Start();
}

void TrapObject::FollowSignalWhenIdle(ActionComponent& action, bool inOnState) {
    // A running action is left alone, even if the signal has already flipped.
    if (action.IsRunning()) {
        return;
    }
    // A finished action stops updating until StartMove or StartScale enables it again.
    action.SetUpdateEnabled(false);
    // The signal matches the state the caller is in, so nothing changes.
    if (pImpl->m_Signal == inOnState) {
        return;
    }
    if (pImpl->m_Signal) {
        // ChangeState runs the new state's Enter, whose hook starts the opposite action.
        pImpl->m_StateMachine->ChangeState(SignalOnState::Instance());
    } else {
        pImpl->m_StateMachine->ChangeState(SignalOffState::Instance());
    }
}

// The states are shared singletons with no per-trap data; all state lives on the trap passed in.
void SignalOnState::Enter(const std::shared_ptr<TrapObject>& trap) {
    trap->OnSignalOnEnter();
}

void SignalOnState::Execute(const std::shared_ptr<TrapObject>& trap) {
    trap->OnSignalOnExecute();
}

void SignalOffState::Enter(const std::shared_ptr<TrapObject>& trap) {
    trap->OnSignalOffEnter();
}

void SignalOffState::Execute(const std::shared_ptr<TrapObject>& trap) {
    trap->OnSignalOffExecute();
}

} // namespace tessera
