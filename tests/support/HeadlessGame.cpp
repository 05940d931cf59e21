#include "tests/support/HeadlessGame.h"

#include "framework/RunLoop.h"
#include "render/DeviceResources.h"
#include "platform/TextConv.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace tessera::testing {

namespace fs = std::filesystem;

namespace {

fs::path MakeScratchFolder() {
    std::string buffer = (fs::temp_directory_path() / "morrowgate-game-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so the returned path is the
    // folder it created.
    if (!::mkdtemp(buffer.data())) {
        throw std::runtime_error("no scratch folder under " + fs::temp_directory_path().string());
    }
    return buffer;
}

// A folder of links to every entry of the target.
void LinkEntries(const fs::path& target, const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(target)) {
        // Only one level is linked. Absolute targets keep each link valid regardless of where it
        // sits, and create_symlink throws if the name is already taken.
        fs::create_symlink(fs::absolute(entry.path()), folder / entry.path().filename());
    }
}

} // namespace

HeadlessGame::HeadlessGame(const HeadlessOptions& options) : m_Root(MakeScratchFolder()) {
    const fs::path built = fs::path(MORROWGATE_BUILD_DIR) / "media";
    const fs::path media = m_Root / "media";
    LinkEntries(options.media.empty() ? built : options.media, media);
    // A media folder given by the test that has no Shaders entry borrows the built shaders.
    if (!fs::exists(media / "Shaders")) {
        fs::create_symlink(built / "Shaders", media / "Shaders");
    }
    m_PreviousDirectory = fs::current_path();
    // The working directory must change before the App is created, because the game opens its
    // files relative to it.
    fs::current_path(m_Root);
    platform::SetClock(&m_Clock);

    AppStartup startup;
    startup.backend = options.backend;
    startup.randomSeed = options.randomSeed;
    startup.moduleFilePath = platform::Utf8ToWide((m_Root / "morrowgate").string());
    try {
        App* const app = App::CreateApp(options.window, true, options.width, options.height, startup);
        app->SetFramePacing(false);
        app->GetStepTimer().SetFixedTimeStep(!options.variableStep);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the clock, directory and
        // scratch folder are undone here before rethrowing.
        platform::SetClock(nullptr);
        fs::current_path(m_PreviousDirectory);
        fs::remove_all(m_Root);
        throw;
    }
}

HeadlessGame::~HeadlessGame() {
    App::DeleteApp();
    platform::SetClock(nullptr);
    std::error_code ignored;
    // The error_code overloads keep the destructor from throwing.
    fs::current_path(m_PreviousDirectory, ignored);
    fs::remove_all(m_Root, ignored);
}

App& HeadlessGame::GetApp() const {
    return *App::GetApp();
}

void HeadlessGame::Step(const PadInput& pad) {
    Frame(FrameTicks, pad);
}

void HeadlessGame::Run(int frames, const PadInput& pad) {
    for (int i = 0; i < frames; ++i) {
        Frame(FrameTicks, pad);
    }
}

int HeadlessGame::StepSeconds(double seconds, const PadInput& pad) {
    return Frame(Ticks(seconds), pad);
}

int HeadlessGame::Frame(std::int64_t ticks, const PadInput& pad) {
    if (pad.connected) {
        platform::RawPadState state;
        state.buttons = pad.buttons;
        state.leftTrigger = pad.leftTrigger;
        state.rightTrigger = pad.rightTrigger;
        state.thumbLX = pad.leftX;
        state.thumbLY = pad.leftY;
        state.thumbRX = pad.rightX;
        state.thumbRY = pad.rightY;
        m_Pads.SetPad(0, state);
    } else {
        m_Pads.Disconnect(0);
    }
    m_Clock.Advance(ticks);
    // The null device logs every draw with its bound state: only this frame's is kept, so a long
    // run holds one frame's worth.
    GetApp().GetDeviceResources()->GetD3DDeviceContext()->ClearLog();
    const std::uint32_t before = GetApp().GetStepTimer().GetFrameCount();
    RunFrame(GetApp(), m_Pads);
    // The frame-count delta counts updates: on the fixed step, 1/30 s gives 2 and a frame that
    // comes early gives 0.
    return static_cast<int>(GetApp().GetStepTimer().GetFrameCount() - before);
}

fs::path HeadlessGame::WriteMediaFile(const fs::path& relative, const std::string& bytes) {
    fs::path folder = GetMediaFolder();
    for (const auto& part : relative.parent_path()) {
        folder /= part;
        // A linked folder is replaced by a real folder holding links to each of its entries. Later
        // parts, and the file itself, are then created inside the scratch tree rather than in the
        // linked target.
        if (fs::is_symlink(folder)) {
            const fs::path target = fs::canonical(folder);
            fs::remove(folder);
            LinkEntries(target, folder);
        } else {
            fs::create_directories(folder);
        }
    }
    const fs::path file = folder / relative.filename();
    // Removing the file first deletes a link that stands at that name, so the write creates a new
    // file instead of writing into the link's target.
    fs::remove(file);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

} // namespace tessera::testing
