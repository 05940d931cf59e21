// Frame time of a play stage, frame by frame through the game's own frame (pads, update, draw,
// present), on the real GL backend in a 960 x 540 full-screen window with pacing off, or on the
// null device for the logic alone. A program, not a test: run it under Xvfb and read the figures
// it prints.
//   Frame_bench [--null] [--empty | --fixture] [--frames N] [--warmup N] [--shot FILE.ppm]
//
// By default it plays the largest shipped stage file, GameStage_Trial_3.csv (285 blocks and
// objects, four alters), in the game's own scene: the scene is sent to the play stage as the stage
// select does, so the frame holds the sky, the field, the balls, the traps and the HUD as they are
// in play. `--fixture` plays a stage-like fixture instead, `--empty` a stage with only its view.
//
// The run is scripted (pad 0's stick turns a quarter every second; on the play stage A starts and
// ends each alter's recording and then starts the run; every frame is 1/60 s of game time), so
// every run plays the same frames. The step timer runs the game's fixed step: every frame is one
// update of 1/60 s (the first of each run catches up on the time since the last, before anything
// is measured). It plays them twice: once as the game does, for the whole
// frame and the CPU figures, and once with the device finished at each part's end, so that each
// part carries its own rasterizer work (the parts of that run add up to a little more than a frame
// of the first).

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiView.h"
#include "framework/SceneBase.h"
#include "framework/Stage.h"
#include "frontend/Scene.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "platform/Clock.h"
#include "platform/Pads.h"
#include "platform/Process.h"
#include "platform/TextConv.h"
#include "platform/Window.h"
#include "platform/gpu/GpuDevice.h"
#include "render/BasicPNTDraw.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/Light.h"
#include "render/MeshResource.h"
#include "render/RenderTarget.h"
#include "render/Shadowmap.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"
#include "render/VertexUtil.h"
#include "render/View.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessera {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// ---- what the frame is split into ----

enum Part : int { Update, ShadowPass, MainPass, SpritesAndParticles, Present, PartCount };
const char* const kPartNames[PartCount] = {"update", "shadow pass", "main pass", "sprites and particles",
                                           "present"};

using Instant = std::chrono::steady_clock::time_point;

// Where the running frame stands; the markers in the stage write their moments here.
struct FrameClock {
    bool finishAtMarks = false;
    Instant shadowPassEnd{};
    Instant mainPassEnd{};

    Instant Mark() const {
        if (finishAtMarks) {
            GetCurrentDeviceResources()->GetD3DDeviceContext()->Finish();
        }
        return std::chrono::steady_clock::now();
    }
};
FrameClock g_Clock;

// The first opaque object's turn comes after the shadow pass and the background.
class ShadowPassEndMarker : public GameObject {
public:
    explicit ShadowPassEndMarker(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
    void BeforeDraw() override { g_Clock.shadowPassEnd = g_Clock.Mark(); }
};

// The nearest alpha object draws last, before the particles; the bench keeps this one at the
// camera's eye.
class MainPassEndMarker : public GameObject {
public:
    explicit MainPassEndMarker(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
    void Create() override { SetAlphaEnabled(true); }
    void Draw() override { g_Clock.mainPassEnd = g_Clock.Mark(); }
};

// Markers work on any stage with one view and one draw layer: opaque objects' BeforeDraw calls
// run back to back, so any opaque marker stands for the first.
void AddPartMarkers(Stage& stage) {
    stage.CreateGameObject<ShadowPassEndMarker>();
    stage.SetSharedGameObjectEx(L"BenchMainPassEnd", stage.CreateGameObject<MainPassEndMarker>());
}

// ---- the stage-like fixture ----

class Block : public GameObject {
public:
    explicit Block(const std::shared_ptr<Stage>& stage) : GameObject(stage) {}
};

// A ball the physics moves; the first one follows pad 0's left stick.
class Ball : public GameObject {
public:
    Ball(const std::shared_ptr<Stage>& stage, int index) : GameObject(stage), m_Index(index) {}

    void Update() override {
        if (m_Index != 0) {
            return;
        }
        const auto& pad = App::GetApp()->GetInputState().GetGamepads()[0];
        const auto body = GetComponent<Rigidbody>();
        Vector3 velocity = body->GetVelocity();
        velocity.x += pad.fThumbLX * 12.0f * kStep;
        velocity.z += pad.fThumbLY * 12.0f * kStep;
        body->SetVelocity(velocity);
    }

private:
    int m_Index = 0;
};

// The picture of a play stage: 300 floor blocks drawn as one merged mesh (each with its own
// fixed collider), 64 wall blocks, 9 balls with shadows, a sky sphere drawn with alpha, 25 HUD
// sprites over large textures and a full-screen fade sprite.
class FixtureStage : public Stage {
public:
    void Create() override {
        CreateDefaultRenderTargets();
        m_Camera = CreateObject<Camera>();
        const auto lights = CreateObject<MultiLight>();
        lights->AddLight()->SetDirectionFromPosition(Vector3(-1.0f, 1.6f, -0.6f));
        GetComponent<MultiView>()->AddView()->SetParams(gpu::Viewport{0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f},
                                                        ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f), m_Camera,
                                                        lights);
        BuildField();
        BuildBalls();
        BuildSky();
        BuildHud();
        AddPartMarkers(*this);
    }

    void Update() override {
        m_Angle += 0.2f * kStep;
        const Vector3 at(kColumns * 0.5f, 0.0f, kRows * 0.5f);
        m_Camera->SetAt(at);
        m_Camera->SetEye(at + Vector3(std::sin(m_Angle) * 14.0f, 11.0f, -std::cos(m_Angle) * 14.0f));
    }

private:
    static constexpr int kColumns = 20;
    static constexpr int kRows = 15;

    template <typename T, typename... Args>
    std::shared_ptr<T> Place(const Vector3& position, const Vector3& scale, Args&&... args) {
        const auto object = CreateGameObject<T>(std::forward<Args>(args)...);
        const auto transform = object->template GetComponent<Transform>();
        transform->SetScale(scale);
        transform->SetPosition(position);
        return object;
    }

    void BuildField() {
        std::vector<VertexPositionNormalTexture> vertices;
        std::vector<std::uint16_t> indices;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Vector3 position(static_cast<float>(column), -0.5f, static_cast<float>(row));
                const auto tile = Place<Block>(position, Vector3(1.0f, 1.0f, 1.0f));
                tile->AddComponent<CollisionObb>()->SetFixed(true);
                tile->SetDrawEnabled(false);
                // Each cube on its own lists: the builder turns the winding of all it is given.
                std::vector<VertexPositionNormalTexture> cubeVertices;
                std::vector<std::uint16_t> cubeIndices;
                VertexUtil::CreateCube(cubeVertices, cubeIndices);
                const auto first = static_cast<std::uint16_t>(vertices.size());
                for (auto vertex : cubeVertices) {
                    vertex.position = vertex.position + position;
                    vertices.push_back(vertex);
                }
                for (const std::uint16_t index : cubeIndices) {
                    indices.push_back(static_cast<std::uint16_t>(first + index));
                }
            }
        }
        if (!App::GetApp()->CheckResource<MeshResource>(L"BENCH_FLOOR")) {
            App::GetApp()->RegisterResource(L"BENCH_FLOOR",
                                            CommonMeshResource::CreateFromVertices(vertices, indices));
        }
        const auto floor = CreateGameObject<Block>();
        const auto draw = floor->AddComponent<BasicPNTDraw>();
        draw->SetMeshResource(L"BENCH_FLOOR");
        draw->SetTextureResource(L"BENCH_BLOCK_TX");
        draw->SetReceiveShadow(true);

        // Two rows along each side: 2 x 20 + 2 x 12.
        std::vector<Vector3> walls;
        for (int column = 0; column < kColumns; ++column) {
            walls.emplace_back(static_cast<float>(column), 0.5f, -1.0f);
            walls.emplace_back(static_cast<float>(column), 0.5f, static_cast<float>(kRows));
        }
        for (int row = 1; row < kRows - 2; ++row) {
            walls.emplace_back(-1.0f, 0.5f, static_cast<float>(row));
            walls.emplace_back(static_cast<float>(kColumns), 0.5f, static_cast<float>(row));
        }
        for (const Vector3& position : walls) {
            const auto wall = Place<Block>(position, Vector3(1.0f, 1.0f, 1.0f));
            const auto wallDraw = wall->AddComponent<BasicPNTDraw>();
            wallDraw->SetMeshResource(L"DEFAULT_CUBE");
            wallDraw->SetTextureResource(L"BENCH_WALL_TX");
            wallDraw->SetReceiveShadow(true);
            wall->AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_CUBE");
            wall->AddComponent<CollisionObb>()->SetFixed(true);
        }
    }

    void BuildBalls() {
        for (int i = 0; i < 9; ++i) {
            const Vector3 position(2.0f + 2.0f * static_cast<float>(i), 1.5f,
                                   3.0f + static_cast<float>(i % 3) * 4.0f);
            const auto ball = Place<Ball>(position, Vector3(0.75f, 0.75f, 0.75f), i);
            const auto draw = ball->AddComponent<BasicPNTDraw>();
            draw->SetMeshResource(L"DEFAULT_SPHERE");
            draw->SetTextureResource(i == 0 ? L"BENCH_BALL_TX" : L"BENCH_ALTER_TX");
            draw->SetReceiveShadow(true);
            ball->AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_SPHERE");
            const auto body = ball->AddComponent<Rigidbody>();
            body->SetMass(0.125f);
            body->SetRestitution(0.8f);
            body->SetMaxSpeed(6.0f);
            const float angle = static_cast<float>(i);
            body->SetVelocity(Vector3(std::cos(angle) * 2.0f, 0.0f, std::sin(angle) * 2.0f));
            const auto gravity = ball->AddComponent<Gravity>();
            gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
            gravity->SetFloorHeight(-10.0f);
            ball->AddComponent<CollisionSphere>();
        }
    }

    // Inside a big sphere; drawn with alpha, so in two passes, over the whole screen.
    void BuildSky() {
        const auto sky =
            Place<Block>(Vector3(kColumns * 0.5f, 0.0f, kRows * 0.5f), Vector3(300.0f, 300.0f, 300.0f));
        const auto draw = sky->AddComponent<BasicPNTDraw>();
        draw->SetMeshResource(L"DEFAULT_SPHERE");
        draw->SetTextureResource(L"BENCH_SKY_TX");
        sky->SetAlphaEnabled(true);
    }

    // Sprites the size of a play HUD's (time bar, markers, banners, digits) over large textures,
    // and the fade panel over the whole screen; 32 pixels a unit from the top-left corner.
    void BuildHud() {
        const wchar_t* const textures[] = {L"BENCH_TIMEBAR_TX", L"BENCH_NUMBER_TX", L"BENCH_PHASE_TX",
                                           L"BENCH_MODE_TX", L"BENCH_RUN_TX"};
        for (int i = 0; i < 25; ++i) {
            const bool bar = i == 0;
            const float width = bar ? 12.0f : 2.0f;
            const float height = bar ? 1.5f : 2.0f;
            const auto sprite = Place<Block>(Vector3(2.0f + static_cast<float>(i % 8) * 3.5f,
                                                     2.0f + static_cast<float>(i / 8) * 3.0f, 0.0f),
                                             Vector3(1.0f, 1.0f, 1.0f));
            sprite->AddComponent<Sprite>(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), width, height)
                ->SetTextureResource(textures[i % 5]);
            sprite->SetAlphaEnabled(true);
        }
        const auto fade = Place<Block>(Vector3(15.0f, 8.4375f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
        fade->AddComponent<Sprite>(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 30.0f, 16.875f)
            ->SetTextureResource(L"BENCH_FADE_TX");
        fade->SetAlphaEnabled(true);
    }

    std::shared_ptr<Camera> m_Camera{};
    float m_Angle = 0.0f;
};

void RegisterFixtureResources(App& app) {
    const std::wstring folder = app.GetRelativeDataDirectory() + L"Texture/";
    const std::pair<const wchar_t*, const wchar_t*> textures[] = {{L"BENCH_BLOCK_TX", L"Block.png"},
                                                                  {L"BENCH_WALL_TX", L"IronBlock.png"},
                                                                  {L"BENCH_BALL_TX", L"RedBall.png"},
                                                                  {L"BENCH_ALTER_TX", L"BlueBall.png"},
                                                                  {L"BENCH_SKY_TX", L"utyuu1.png"},
                                                                  {L"BENCH_TIMEBAR_TX", L"TimeBar.png"},
                                                                  {L"BENCH_NUMBER_TX", L"Number.png"},
                                                                  {L"BENCH_PHASE_TX", L"Phase.png"},
                                                                  {L"BENCH_MODE_TX", L"StageSelectMode.png"},
                                                                  {L"BENCH_RUN_TX", L"RunStart.png"},
                                                                  {L"BENCH_FADE_TX", L"Black.png"}};
    for (const auto& [key, file] : textures) {
        app.RegisterTextureResource(key, folder + file, L"WIC");
    }
}

// What the bench plays: a scene and how the stage to measure is reached on it.
struct Setup {
    // Makes the application's scene.
    std::function<void(App&)> makeScene{};
    // Sends a fresh stage into the scene, for each run alike.
    std::function<void(SceneBase&)> begin{};
};

class BenchScene : public SceneBase {};

void BuildFixture(SceneBase& scene) {
    RegisterFixtureResources(*App::GetApp());
    scene.ResetActiveStage<FixtureStage>();
}

// A stage with nothing but its view: what a frame costs before anything is drawn.
class EmptyStage : public Stage {
public:
    void Create() override {
        CreateDefaultRenderTargets();
        GetComponent<MultiView>()->AddView()->SetParams(gpu::Viewport{0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f},
                                                        ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f),
                                                        CreateObject<Camera>(), CreateObject<MultiLight>());
        AddPartMarkers(*this);
    }
};

void BuildEmpty(SceneBase& scene) {
    scene.ResetActiveStage<EmptyStage>();
}

// The largest stage that ships (by blocks and objects in its file): GameStage_Trial_3.csv.
constexpr unsigned kStageNumber = 3;

// The game's scene is sent to the play stage as the stage select sends it; the scene builds the
// stage as the frame handles the message.
void BeginPlayStage(SceneBase& base) {
    auto& scene = dynamic_cast<Scene&>(base);
    scene.Mode = GameMode::TrialMode;
    QueueEvent(0.0f, nullptr, base.GetThis<Scene>(), MessageWithStage(SceneMessage::ToGame, kStageNumber));
}

Setup SetupFor(bool emptyStage, bool fixture) {
    if (emptyStage || fixture) {
        return {[](App& app) { app.AddScene<BenchScene>(); }, emptyStage ? BuildEmpty : BuildFixture};
    }
    return {[](App& app) { app.AddScene<Scene>(); }, BeginPlayStage};
}

// ---- the run ----

// Pad 0 over the run: the left stick right, up, left, down, a second each, then again; A for one
// frame every 40 (on the play stage A starts and ends each recording and starts the run; a press
// while control is locked does nothing, so the stage moves on as soon as it lets it).
platform::RawPadState ScriptedPad(int frame) {
    platform::RawPadState pad;
    pad.connected = true;
    const int phase = (frame / 60) % 4;
    pad.thumbLX = phase == 0 ? 32767 : phase == 2 ? -32768 : 0;
    pad.thumbLY = phase == 1 ? 32767 : phase == 3 ? -32768 : 0;
    pad.buttons = frame % 40 == 39 ? platform::PadButton::A : 0;
    return pad;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double Milliseconds(Instant from, Instant to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Samples {
    std::array<std::vector<double>, PartCount> parts{};
    std::vector<double> frame{};
    std::vector<double> mainThreadCpu{};
    std::vector<double> processCpu{};
    // Measured frames by the play stage's phase at their draw; frames before the first counted.
    std::map<std::string, int> phases{};
    int warmup = 0;
};

struct Options {
    bool nullDevice = false;
    bool emptyStage = false;
    bool fixture = false;
    int frames = 600;
    // Negative: on the play stage until the first run starts, else 60.
    int warmup = -1;
    // Where the last frame's picture goes, as a PPM (none when empty).
    std::string shot{};
};

void WriteShot(Stage& stage, const std::string& file) {
    std::vector<std::uint8_t> rgba;
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    if (Failed(context->ReadPixels(stage.GetDefaultRenderTarget()->GetRenderTargetView(), 0, 0, 960, 540,
                                   &rgba))) {
        std::fprintf(stderr, "the picture could not be read\n");
        return;
    }
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fprintf(out, "P6\n960 540\n255\n");
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            std::fwrite(&rgba[i], 1, 3, out);
        }
        std::fclose(out);
    }
}

// Whether the stage carries the bench's part markers; the play stage gets them once the scene
// has built it.
bool ReadyToMeasure(Stage& stage) {
    if (stage.GetSharedGameObject(L"BenchMainPassEnd", false)) {
        return true;
    }
    if (dynamic_cast<GameStage*>(&stage)) {
        AddPartMarkers(stage);
        return true;
    }
    return false;
}

// The main pass's end marker draws last of the alpha objects: at the eye, so the nearest, and in
// the last draw layer any object of the stage uses.
void PlaceMainPassEnd(Stage& stage) {
    const auto marker = stage.GetSharedGameObject(L"BenchMainPassEnd");
    int layer = marker->GetDrawLayer();
    for (const auto& object : stage.GetGameObjectVec()) {
        if (object != marker) {
            layer = std::max(layer, object->GetDrawLayer());
        }
    }
    marker->SetDrawLayer(layer);
    const auto eye = stage.GetComponent<MultiView>()->GetView(0)->GetCamera()->GetEye();
    marker->GetComponent<Transform>()->SetPosition(eye);
}

std::string PhaseOf(Stage& stage) {
    if (const auto* play = dynamic_cast<GameStage*>(&stage)) {
        return platform::WideToUtf8(play->GetStateName());
    }
    return {};
}

// The bench's own scene has no stage before its first run.
std::shared_ptr<Stage> ActiveStageOrNone(const SceneBase& scene) {
    try {
        return scene.GetActiveStage();
    } catch (const BaseException&) {
        return nullptr;
    }
}

// Plays the scripted frames on the application's scene. The frames before the stage to measure
// runs, and then `warmup` frames (on the play stage, when it is negative, those until the first
// run starts), are not counted.
Samples Play(App& app, platform::Window* window, const Setup& setup, const Options& options,
             bool finishAtMarks) {
    platform::ScriptedClock clock;
    platform::SetClock(&clock);
    platform::ScriptedPadSource pads;
    // A new stage for every run, so each plays the same frames; the one before is not measured.
    const std::shared_ptr<Stage> previous = ActiveStageOrNone(*app.GetSceneBase());
    setup.begin(*app.GetSceneBase());
    g_Clock.finishAtMarks = finishAtMarks;
    Samples samples;
    int frame = 0;
    int counted = 0;
    int warmup = options.warmup;
    constexpr int kWarmupLimit = 6000;
    while (counted < options.frames) {
        if (window) {
            while (window->PollMessage() == platform::WindowMessage::Other) {
            }
        }
        const auto scene = app.GetSceneBase();
        const auto stage = scene->GetActiveStage();
        const bool ready = stage && stage != previous && ReadyToMeasure(*stage);
        if (ready && warmup < 0 && (PhaseOf(*stage) == "ExecutionPhaseState" || frame >= kWarmupLimit)) {
            warmup = 0;
        }
        const bool measured = ready && warmup == 0;
        const double threadCpu = ThreadCpuSeconds();
        const double processCpu = ProcessCpuSeconds();
        const Instant start = g_Clock.Mark();
        pads.SetPad(0, ScriptedPad(frame));
        app.GetInputState().PollGamepads(pads);
        clock.AdvanceSeconds(kStep);
        app.GetStepTimer().Advance([&scene] { scene->UpdateScene(); });
        const Instant updated = g_Clock.Mark();
        const auto drawnStage = scene->GetActiveStage();
        const bool marked =
            drawnStage != previous && drawnStage->GetSharedGameObject(L"BenchMainPassEnd", false) != nullptr;
        if (marked) {
            PlaceMainPassEnd(*drawnStage);
        }
        g_Clock.shadowPassEnd = g_Clock.mainPassEnd = Instant{};
        scene->DrawScene();
        const Instant drawn = g_Clock.Mark();
        if (!finishAtMarks && !options.shot.empty() && measured && counted + 1 == options.frames) {
            WriteShot(*drawnStage, options.shot);
        }
        app.Present(1, 0);
        const Instant presented = g_Clock.Mark();
        ++frame;
        if (!measured || !marked) {
            if (ready && warmup > 0) {
                --warmup;
            }
            continue;
        }
        ++counted;
        ++samples.phases[PhaseOf(*drawnStage)];
        samples.parts[Update].push_back(Milliseconds(start, updated));
        samples.parts[ShadowPass].push_back(Milliseconds(updated, g_Clock.shadowPassEnd));
        samples.parts[MainPass].push_back(Milliseconds(g_Clock.shadowPassEnd, g_Clock.mainPassEnd));
        samples.parts[SpritesAndParticles].push_back(Milliseconds(g_Clock.mainPassEnd, drawn));
        samples.parts[Present].push_back(Milliseconds(drawn, presented));
        samples.frame.push_back(Milliseconds(start, presented));
        samples.mainThreadCpu.push_back((ThreadCpuSeconds() - threadCpu) * 1e3);
        samples.processCpu.push_back((ProcessCpuSeconds() - processCpu) * 1e3);
    }
    samples.warmup = frame - counted;
    platform::SetClock(nullptr);
    return samples;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void PrintRow(const char* name, const std::vector<double>& values) {
    std::printf("  %-24s median %7.3f ms   p90 %7.3f ms\n", name, Quantile(values, 0.5),
                Quantile(values, 0.9));
}

int Run(const Options& options) {
    if (Failed(platform::StartPlatform())) {
        return 1;
    }
    std::unique_ptr<platform::SdlWindow> window;
    if (!options.nullDevice) {
        window = platform::SdlWindow::Create({L"MORROWGATE", 0, 0, 960, 540});
        if (!window) {
            platform::StopPlatform();
            return 1;
        }
        window->Show();
    }
    gpu::SetDefaultBackend(options.nullDevice ? gpu::BackendKind::Null : gpu::BackendKind::OpenGL);
    int result = 0;
    try {
        AppStartup startup;
        // The build tree's media, as the game finds them beside its executable.
        startup.moduleFilePath = platform::Utf8ToWide(MORROWGATE_BUILD_DIR "/morrowgate");
        App* app = App::CreateApp(window.get(), !options.nullDevice, 960, 540, startup);
        app->SetFramePacing(false);
        app->GetStepTimer().SetFixedTimeStep(true);
        app->GetDeviceResources()->GetD3DDeviceContext()->SetLogging(false);
        const Setup setup = SetupFor(options.emptyStage, options.fixture);
        setup.makeScene(*app);
        const bool playStage = !options.emptyStage && !options.fixture;
        Options run = options;
        if (run.warmup < 0 && !playStage) {
            run.warmup = 60;
        }
        std::printf("%s, %s, %d frames, 960 x 540\n",
                    options.emptyStage ? "empty stage"
                    : options.fixture  ? "stage-like fixture"
                                       : "play stage GameStage_Trial_3.csv",
                    options.nullDevice ? "null device (the logic alone)" : "OpenGL", options.frames);
        const Samples whole = Play(*app, window.get(), setup, run, false);
        std::printf("frame as the game runs it (after %d frames of warm-up):\n", whole.warmup);
        PrintRow("whole frame", whole.frame);
        for (int part = 0; part < PartCount; ++part) {
            PrintRow(kPartNames[part], whole.parts[static_cast<std::size_t>(part)]);
        }
        PrintRow("main thread CPU", whole.mainThreadCpu);
        PrintRow("process CPU", whole.processCpu);
        if (playStage) {
            std::printf("  measured frames by phase:");
            for (const auto& [phase, count] : whole.phases) {
                std::printf(" %s %d;", phase.c_str(), count);
            }
            std::printf("\n");
        }
        if (!options.nullDevice) {
            const Samples split = Play(*app, window.get(), setup, run, true);
            std::printf("parts with the device finished at each part's end:\n");
            PrintRow("whole frame", split.frame);
            for (int part = 0; part < PartCount; ++part) {
                PrintRow(kPartNames[part], split.parts[static_cast<std::size_t>(part)]);
            }
        }
    } catch (const BaseException& e) {
        std::fprintf(stderr, "%s\n", platform::WideToUtf8(e.GetText()).c_str());
        result = 1;
    }
    App::DeleteApp();
    window.reset();
    platform::StopPlatform();
    return result;
}

} // namespace
} // namespace tessera

int main(int argc, char** argv) {
    tessera::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--null") == 0) {
            options.nullDevice = true;
        } else if (std::strcmp(argv[i], "--empty") == 0) {
            options.emptyStage = true;
        } else if (std::strcmp(argv[i], "--fixture") == 0) {
            options.fixture = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            options.shot = argv[++i];
        } else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) {
            options.warmup = std::max(0, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: Frame_bench [--null] [--empty | --fixture] [--frames N] [--warmup "
                                 "N] [--shot FILE.ppm]\n");
            return 2;
        }
    }
    if (chdir(MORROWGATE_BUILD_DIR) != 0) {
        std::perror(MORROWGATE_BUILD_DIR);
        return 1;
    }
    return tessera::Run(options);
}
