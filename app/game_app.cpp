#include "app/game_app.h"

#include "app/autoplay.h"
#include "app/level_timeline.h"
#include "app/replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/assets/asset_database.h"
#include "engine/assets/engine_setup.h"
#include "engine/assets/load_context.h"
#include "engine/assets/summary.h"
#include "engine/audio/audio_system.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/physics.h"
#include "engine/core/time.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/sdl/sdl_audio_output.h"
#include "engine/platform/sdl/fault_screen.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/platform/settings.h"
#include "services/sdk/analytics_sdk.h"
#include "services/sdk/haptics.h"
#include "flow/game_state/level_dev_keys.h"
#include "flow/progression/build_indices.h"
#include "game/army/barracks.h"
#include "game/base/base_content_check.h"
#include "game/events/events_content_check.h"
#include "game/campaign/map/campaign_map.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/win_lose_checker.h"
#include "game/levels/level_content_check.h"

namespace fs = std::filesystem;

namespace {

fs::path FindAssets(const GameOptions& o) {
  if (o.assetsDir) return fs::path(*o.assetsDir);
  if (fs::exists("assets/build.json")) return fs::path("assets");
  return fs::path(TURF_SOURCE_DIR) / "assets";
}

engine::LogLevel ParseLevel(const std::string& s) {
  if (s == "warning") return engine::LogLevel::Warning;
  if (s == "error") return engine::LogLevel::Error;
  return engine::LogLevel::Info;
}

void PrintErrors(const engine::LoadContext& ctx) {
  for (auto& e : ctx.errors()) engine::LogError(e);
}

// Loads every scene of the build list and every template and data asset file,
// reporting each fault; 0 when there is none.
// `projectFaults`: those of layers.json and build.json, reported already.
int Validate(engine::AssetDatabase& db, const std::vector<engine::BuildEntry>& build,
             const engine::NavSettings* nav, size_t projectFaults) {
  size_t faults = projectFaults, files = 2;
  engine::Runtime runtime;
  if (!nav) ++faults;  // navigation.json was reported already
  for (size_t i = 0; i < build.size(); ++i) {
    engine::LoadContext ctx(build[i].path, &db);
    engine::Scene scene(build[i].name, build[i].path, static_cast<int>(i));
    scene.BeginBuild();
    bool built = db.BuildScene(scene, build[i].path, ctx);
    if (built) WinLoseChecker::CheckContent(scene, ctx);
    if (built) BaseContentCheck::CheckContent(scene, ctx);
    if (built) EventsContentCheck::CheckContent(scene, ctx);
    PrintErrors(ctx);
    faults += ctx.errors().size();
    ++files;
    if (!built) continue;
    // Every level with ground must give a navigation mesh.
    engine::NavMesh mesh;
    if (nav) {
      std::vector<std::string> problems;
      engine::NavGeometry geometry = engine::CollectSceneNavGeometry(scene, *nav, &problems);
      for (auto& p : problems) engine::LogError("NAV: " + build[i].path + ": " + p);
      faults += problems.size();
      if (!geometry.quads.empty() || !geometry.triangles.empty())
        if (mesh.Bake(geometry, *nav, build[i].name) != engine::NavStatus::Ok) ++faults;
    }
    // A level as a whole: its markers, its zones clear of buildings, and
    // everything a leader must walk to on the player's piece of the mesh.
    if (i < static_cast<size_t>(kFirstLevelBuildIndex) || build[i].city) continue;
    engine::LoadContext level(build[i].path, &db);
    LevelContentCheck::CheckContent(scene, mesh, level);
    PrintErrors(level);
    faults += level.errors().size();
  }
  for (const char* folder : {"templates", "data"}) {
    fs::path dir = db.root() / folder;
    if (!fs::exists(dir)) continue;
    for (auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::string rel = fs::relative(entry.path(), db.root()).generic_string();
      engine::LoadContext ctx(rel, &db);
      if (std::string(folder) == "templates")
        db.LoadTemplate(rel, ctx);
      else
        db.LoadDataAsset(rel, std::type_index(typeid(engine::DataAsset)), ctx);
      PrintErrors(ctx);
      faults += ctx.errors().size();
      ++files;
    }
  }
  // The campaign map beside the build list (a map that does not load was reported above).
  if (fs::exists(db.root() / CampaignMap::kPath)) {
    engine::LoadContext load(CampaignMap::kPath, &db);
    auto map = std::dynamic_pointer_cast<CampaignMap>(
        db.LoadDataAsset(CampaignMap::kPath, std::type_index(typeid(CampaignMap)), load));
    if (map && load.ok()) {
      engine::LoadContext ctx(CampaignMap::kPath, &db);
      CheckCampaignBuild(*map, build, ctx);
      PrintErrors(ctx);
      faults += ctx.errors().size();
    }
  }
  faults += engine::Settings::Current().ErrorCount();
  // The command's answer, whatever the console's log level.
  std::printf("validate: %zu files, %zu %s\n", files, faults, faults == 1 ? "fault" : "faults");
  std::fflush(stdout);
  return faults == 0 ? 0 : 1;
}

// "game time 42.0 s of 170 s": where a long run is against its end.
std::string RunProgress(long long maxFrames, double maxSeconds) {
  char line[128];
  const double now = engine::Time::timeAsDouble();
  if (maxFrames >= 0)
    std::snprintf(line, sizeof line, "turf: frame %lld of %lld (game time %.1f s)",
                  static_cast<long long>(engine::Time::frameCount()), maxFrames, now);
  else
    std::snprintf(line, sizeof line, "turf: game time %.1f s of %g s", now, maxSeconds);
  return line;
}

bool WriteSummary(const std::string& text, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    engine::LogError("SUMMARY: cannot write " + path);
    return false;
  }
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int RunGame(const GameOptions& options) {
  // A replay fills in what its recording fixes (seed, scene, step...).
  GameOptions o = options;
  // log.txt keeps every line; the console shows what --log-level asks for.
  engine::SetLogLevel(engine::LogLevel::Info);
  engine::AddLogSink(engine::MakeStderrSink(ParseLevel(o.logLevel)));
  if (o.headless && o.screenshot)
    engine::LogWarning("SCREENSHOT: screenshots need a window; a --headless run writes no " +
                       *o.screenshot);
  if (o.headless && !o.screenshotsAt.empty())
    engine::LogWarning("SCREENSHOT: screenshots need a window; a --headless run writes none of " +
                       std::to_string(o.screenshotsAt.size()) + " asked for by --screenshot-at");

  auto dataDir = engine::ResolveDataDir(o.dataDir);
  if (!dataDir.status) {
    engine::LogError(dataDir.status.Message());
    return 2;
  }
  const std::string logPath = (dataDir.path / "log.txt").string();
  std::shared_ptr<engine::FileLogSink> logFile = engine::FileLogSink::Open(logPath);
  if (logFile)
    engine::AddLogSink(logFile);
  else
    engine::LogWarning("LOG: cannot write " + logPath + "; log lines go to the console only");

  fs::path assets = FindAssets(o);
  if (!fs::exists(assets / "build.json")) {
    engine::LogError("ASSETS: no build.json in " + assets.string() + " (use --assets DIR)");
    return 2;
  }
  // A damaged recording, or one made with other content, never plays.
  std::unique_ptr<RunReplay> replay;
  if (o.replay && !(replay = RunReplay::Load(o, assets))) return 2;
  if (replay && o.headless && o.replaySpeed)
    engine::LogWarning("REPLAY: --replay-speed is for watching in a window; a --headless replay "
                       "runs as fast as it can");
  engine::Settings::Current().LoadFile(assets / "settings.json");
  if (logFile) {
    const int logBytes = engine::Settings::Current().GetInt(
        "log.max_file_bytes", static_cast<int>(engine::FileLogSink::kDefaultMaxBytes));
    if (logBytes > 0) logFile->SetMaxBytes(static_cast<uint64_t>(logBytes));
  }

  engine::EngineSetup setup({.assets = assets,
                             .navigation = !o.validate,
                             .navCacheDir = (dataDir.path / "navcache").string(),
                             .logErrors = true});
  // --validate goes on past a broken layers.json or build.json: it is one
  // more fault to report with the rest, and the exit status says "faults".
  if (!setup.ok() && !o.validate) return 2;
  const std::vector<engine::BuildEntry>& build = setup.build();
  if (o.validate)
    return Validate(setup.db(), build, setup.navSettings(), setup.ok() ? 0 : setup.errors().size());

  if (!o.headless && !engine::WindowPlatform::DisplayAvailable()) {
    std::fprintf(stderr, "turf: no display available; run with --headless\n");
    return 2;
  }

  if (auto st = engine::Prefs::Open(dataDir.path); !st) {
    engine::LogError(st.Message());
    return 2;
  }
  if (replay && !replay->PreparePrefs(engine::Prefs::Current())) {
    engine::Prefs::Close();
    return 2;
  }
  engine::Device::SetDataDir(dataDir.path);
  // Reachability: the flag, else the setting, else the machine's own state
  // (headless runs default to "on" so that they repeat exactly).
  std::string network = o.network.value_or(
      engine::Settings::Current().GetString("device.network", o.headless ? "on" : "auto"));
  if (!o.network && o.headless && network == "auto") network = "on";
  if (network == "on") engine::Device::SetNetworkReachable(true);
  if (network == "off") engine::Device::SetNetworkReachable(false);
  if (o.record && network == "auto") {
    // A recorded run keeps the reachability it started with, so a replay can have it too.
    const bool reachable = engine::Device::IsNetworkReachable();
    engine::Device::SetNetworkReachable(reachable);
    network = reachable ? "on" : "off";
  }
  if (o.record) o.network = network;
  if (o.headless) {
    // Headless runs never start a browser.
    engine::Device::SetUrlOpener([](const std::string&) {
      engine::Log("DEVICE: headless run, link not opened");
      return false;
    });
  }
  sdk::AnalyticsSdk::Init(dataDir.path);
  // The game layer sits below the services: the barracks' success pulse is
  // routed to the haptics service here.
  UnitsPurchaseController::playSuccessHaptic = [] { sdk::Haptics::Success(); };
  EconomyFeedback::softImpact = [] { sdk::Haptics::SoftImpact(); };
  EconomyFeedback::success = [] { sdk::Haptics::Success(); };
  engine::AudioSystemDef audio;
  audio.headless = o.headless;
  audio.openDevice = engine::OpenSdlAudioOutput;
  setup.OpenAudio(audio);

  int start = o.scene.value_or(0);
  if (start >= static_cast<int>(build.size())) {
    std::fprintf(stderr, "turf: --scene %d is outside the build list (0-%zu)\n", start,
                 build.size() - 1);
    return 2;
  }

  engine::Runtime::Options ro;
  ro.fixedStep = o.fixedDt;
  ro.seed = o.seed;
  // A picture run reads the fixed clock too: its frames take whatever real
  // time their drawing takes, and the game must not see it.
  ro.fixedClock = o.headless || o.shotsOnly;
  // A recorded or replayed run reads a clock that starts at a known moment
  // and runs with the game, windowed too, so the replay reads the same dates.
  std::optional<engine::Clock::TimePoint> clockStart;
  if (replay)
    clockStart = engine::Clock::TimePoint(std::chrono::microseconds(replay->clockStartMicros()));
  else if (o.record)
    clockStart = o.headless ? engine::Clock::DefaultFixedStart() : engine::Clock::Now();
  int status = 0;
  {
    engine::Runtime rt(ro);
    setup.Attach(rt);
    if (clockStart) engine::Clock::UseFixedStart(*clockStart);
    std::unique_ptr<RunRecorder> recorder;
    if (o.record) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
          clockStart->time_since_epoch());
      recorder = RunRecorder::Create(o, assets, engine::Prefs::Current(), micros.count());
      if (!recorder) {
        engine::Prefs::Close();
        return 2;
      }
    }
    std::unique_ptr<engine::WindowPlatform> window;
    if (!o.headless) {
      window = std::make_unique<engine::WindowPlatform>();
      engine::WindowOptions wo;
      wo.targetFrameRate = engine::Device::TargetFrameRate();
      if (replay) {
        // Watched at the chosen speed: frames of the recorded step, paced by the limiter.
        const double step = replay->fixedStep() ? o.fixedDt : 1.0 / 60.0;
        wo.targetFrameRate = std::max(1, static_cast<int>(std::lround(o.replaySpeed.value_or(1) / step)));
      }
      std::string error;
      if (!window->Open(wo, &error)) {
        std::fprintf(stderr, "turf: cannot open the window: %s\n", error.c_str());
        engine::Prefs::Close();
        return 2;
      }
      sdk::Haptics::SetRumbleHook([](sdk::HapticPulse, const sdk::HapticShape& shape) {
        engine::WindowPlatform::Rumble(shape.lowFrequency, shape.highFrequency, shape.milliseconds);
      });
    }
    LevelDevKeys::enabled = o.dev;
    if (o.autoplay) InstallAutoplay(o.dev, o.autoplayMode == "idle");
    if (replay && replay->autoplay())
      ReplayAutoplayVerdict(replay->autoplayUndecided(), replay->autoplayEndedByKey());
    if (o.autoplay || (replay && replay->autoplay())) EnableLevelTimeline();
    if (replay) {
      // The file plays: whoever sits at a window does not play along, and
      // the game sees the window the recorded run had, or none.
      engine::Input::SetLiveFeedMuted(true);
      engine::Screen::SetWindowOpen(!replay->recordedHeadless());
      replay->Start();
    }
    if (!rt.LoadSceneNow(start)) {
      engine::Prefs::Close();
      return 2;
    }
    const long long maxFrames = o.frames.value_or(-1);
    const double maxSeconds = o.seconds.value_or(-1);
    const bool hasTarget = maxFrames >= 0 || maxSeconds >= 0;
    // Nobody may be there to close an error screen.
    const bool unattended = o.autoplay || hasTarget || replay;
    engine::ConsoleProgress progress;
    const size_t faultsBefore = setup.errors().size();
    size_t nextShot = 0;
    while (!rt.quitRequested()) {
      if (replay && engine::Time::frameCount() >= replay->endFrame()) break;
      if (maxFrames >= 0 && engine::Time::frameCount() >= maxFrames) break;
      if (maxSeconds >= 0 && engine::Time::timeAsDouble() >= maxSeconds) break;
      // A run held at time scale 0 still ends, on real time.
      if (maxSeconds >= 0 && engine::Time::unscaledTimeAsDouble() >= maxSeconds + 600) break;
      if (window) window->PollEvents(rt);
      // The frame's real step; none for a run that steps by the fixed one
      // (headless, and windowed with --fixed-dt, so that a demo or a
      // screenshot at a given game time shows the same moment).
      std::optional<float> realStep;
      // (A picture run is not paced, so it steps by the fixed one too.)
      if (window && !o.fixedDtGiven && !o.shotsOnly) realStep = window->lastFrameSeconds();
      if (replay) {
        realStep.reset();
        std::optional<float> recorded = replay->BeforeFrame(engine::Time::frameCount());
        if (recorded && !replay->fixedStep()) realStep = recorded;
      }
      if (recorder) recorder->BeforeFrame(realStep);
      // A picture run draws only the second before its next shot.
      const bool draw = !o.shotsOnly || (nextShot < o.screenshotsAt.size() &&
                                         engine::Time::timeAsDouble() + 1.0 >=
                                             o.screenshotsAt[nextShot].first);
      engine::FrameDrawing::SetEnabled(draw);
      if (realStep)
        rt.Step(*realStep);
      else
        rt.Step();
      if (window && draw) window->Present();
      // The frame just shown is the first at or past each shot's game time.
      while (window && nextShot < o.screenshotsAt.size() &&
             engine::Time::timeAsDouble() >= o.screenshotsAt[nextShot].first) {
        if (!window->Screenshot(o.screenshotsAt[nextShot].second)) status = 2;
        ++nextShot;
      }
      if (!rt.lastLoadError().empty()) {
        // A scene that cannot be built mid-run (the hub, the next level) would
        // leave an empty world for the rest of the run: end it as unloadable
        // assets, with the fault that stopped it.
        const auto& faults = setup.errors();
        const std::string fault =
            faults.size() > faultsBefore ? faults[faultsBefore] : "SCENE: " + rt.lastLoadError();
        progress.Clear();
        if (window) engine::ShowFaultScreen(*window, rt, fault, unattended ? 5.0 : -1.0);
        status = 2;
        break;
      }
      if (hasTarget && progress.Due()) progress.Show(RunProgress(maxFrames, maxSeconds));
    }
    progress.Clear();
    // A run the autoplayer could not decide must not pass for a normal end.
    if (status == 0 && AutoplayUndecided()) status = 3;
    std::string summary;
    if (o.summary || recorder || replay) summary = engine::BuildSummary(rt).dump(2) + "\n";
    if (o.summary && !WriteSummary(summary, *o.summary)) status = 2;
    if (recorder && !recorder->Finish(engine::Time::frameCount(), status, summary)) status = 2;
    if (replay) {
      replay->CheckSummary(summary);
      engine::Input::SetLiveFeedMuted(false);
    }
    if (window) {
      if (o.screenshot && !window->Screenshot(*o.screenshot)) status = 2;
      sdk::Haptics::SetRumbleHook(nullptr);
      window->Close();
    }
  }
  sdk::AnalyticsSdk::Shutdown();
  engine::Prefs::Close();
  return status;
}
