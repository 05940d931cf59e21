/*
 * Joins every live box of the stage's fixed-box group into one vertex and index buffer and draws
 * that single mesh with a wrapping block texture and shadows. Create must run after the boxes
 * exist: it reads their world matrices once and never rebuilds. BuildMesh is static and needs no
 * stage, so the merge can be run apart from it. Update then only changes the diffuse tint to match
 * the game stage's phase name.
 */
#include "game/FixedBoxManager.h"

#include "framework/Exceptions.h"
#include "framework/GameObjectGroup.h"
#include "framework/Utilities.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "render/BasicPNTDraw.h"
#include "render/MeshResource.h"
#include "render/RenderState.h"
#include "render/Shadowmap.h"
#include "render/VertexUtil.h"

namespace tessera {

namespace {

// The execution colour, also kept on a stage without phases.
const ColorRGBA kExecutionTint(1.0f, 0.5f, 0.5f, 1.0f);

} // namespace

struct FixedBoxManager::Impl {
    // The draw and shadow components hold the mesh weakly; this is its one owner.
    std::shared_ptr<CommonMeshResource> m_Mesh{};
};

FixedBoxManager::FixedBoxManager(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

FixedBoxManager::~FixedBoxManager() = default;

// Appends to vertices and indices as given, so callers pass them empty if indices are to start at
// 0.
void FixedBoxManager::BuildMesh(const std::vector<Matrix4>& boxWorlds, float repeatX, float repeatZ,
                                std::vector<VertexPositionNormalTexture>& vertices,
                                std::vector<std::uint16_t>& indices) {
    // Checked before any vertex is added, so a field that is too large leaves the output
    // untouched.
    if (boxWorlds.size() > MaxBoxes) {
        throw BaseException(L"ブロックが多すぎて一つのメッシュにできません。",
                            L"boxes: " + UIntToWString(static_cast<unsigned>(boxWorlds.size())) + L" > " +
                                UIntToWString(static_cast<unsigned>(MaxBoxes)),
                            L"FixedBoxManager::Create()");
    }
    for (const Matrix4& world : boxWorlds) {
        std::vector<VertexPositionNormalTexture> cube;
        std::vector<std::uint16_t> cubeIndices;
        VertexUtil::CreateCube(cube, cubeIndices);
        const Vector3 scale = world.GetScale();
        // Example: a box of scale (4, 1, 2) with repeat length 1 gives tx = 4 and tz = 2, so its
        // top shows the picture 4 times along x and twice along z.
        const float tx = scale.x / repeatX;
        const float tz = scale.z / repeatZ;
        for (auto& vertex : cube) {
            vertex.position = TransformPoint(vertex.position, world);
            // Sides across x run along z, sides across z along x, both once upwards; top and bottom
            // along x and z.
            float u = tx;
            float v = tz;
            // Example, same box: a face with an x normal gets u = 2, v = 1, a face with a z normal
            // gets u = 4, v = 1, and the top and bottom keep u = 4, v = 2.
            if (vertex.normal.x != 0.0f) {
                u = tz;
                v = 1.0f;
            } else if (vertex.normal.z != 0.0f) {
                v = 1.0f;
            }
            // Only the coordinates that are 1 on the unit cube are replaced, so each face keeps 0
            // at one edge and the repeat count at the other.
            if (vertex.textureCoordinate.u != 0.0f) {
                vertex.textureCoordinate.u = u;
            }
            if (vertex.textureCoordinate.v != 0.0f) {
                vertex.textureCoordinate.v = v;
            }
        }
        // Offsets count the boxes actually joined.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        // Example: the second box has base 24, so its cube index 5 is written as 29.
        for (const std::uint16_t index : cubeIndices) {
            indices.push_back(static_cast<std::uint16_t>(index + base));
        }
        vertices.insert(vertices.end(), cube.begin(), cube.end());
    }
}

void FixedBoxManager::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(Vector3(1.0f, 1.0f, 1.0f));
    transform->SetRotation(Quat4());
    transform->SetPosition(Vector3(0.0f, 0.0f, 0.0f));

    const auto stage = GetStage();
    std::vector<Matrix4> worlds;
    // Boxes already destroyed leave expired weak entries, which are skipped.
    for (const auto& member : stage->GetSharedObjectGroup(GroupName::FixedBox)->GetMembers()) {
        if (const auto box = member.lock()) {
            worlds.push_back(box->GetComponent<Transform>()->GetWorldMatrix());
        }
    }
    if (worlds.empty()) {
        return;
    }
    Vector3 repeat(1.0f, 1.0f, 1.0f);
    // Only a GameStage supplies a texture repeat length; any other stage keeps 1 per unit.
    if (const auto gameStage = std::dynamic_pointer_cast<GameStage>(stage)) {
        repeat = gameStage->GetBlockTextureSize();
    }
    std::vector<VertexPositionNormalTexture> vertices;
    std::vector<std::uint16_t> indices;
    BuildMesh(worlds, repeat.x, repeat.z, vertices, indices);
    pImpl->m_Mesh = CommonMeshResource::CreateFromVertices(vertices, indices);

    AddComponent<Shadowmap>()->SetMeshResource(pImpl->m_Mesh);
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(pImpl->m_Mesh);
    draw->SetTextureResource(L"FBLOCK_TX");
    if (const auto renderState = stage->GetRenderState()) {
        // Texture coordinates run past 1 to repeat the block picture.
        draw->SetSamplerState(renderState->GetLinearWrap());
    }
    draw->SetReceiveShadow(true);
    // Starts in the execution tint until Update sees a phase.
    draw->SetDiffuse(kExecutionTint);
}

// Any other phase name, or a stage that is not a GameStage, leaves the last tint in place.
void FixedBoxManager::Update() {
    const auto draw = GetComponent<BasicPNTDraw>(false);
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (!draw || !stage) {
        return;
    }
    const std::wstring phase = stage->GetStateName();
    if (phase == PhaseName::ExecutionPhaseState) {
        draw->SetDiffuse(kExecutionTint);
    } else if (phase == PhaseName::OperationPhaseState) {
        draw->SetDiffuse(ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
    } else if (phase == PhaseName::RecordingState) {
        draw->SetDiffuse(ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f));
    }
}

std::shared_ptr<CommonMeshResource> FixedBoxManager::GetMesh() const {
    return pImpl->m_Mesh;
}

} // namespace tessera
