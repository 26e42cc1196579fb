#include "app/client/client.h"

#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/client/aid_overlay.h"
#include "app/client/application_events.h"
#include "app/client/arena_palette.h"
#include "app/client/autoplay_record.h"
#include "app/client/client_audio.h"
#include "app/client/clipboard_share.h"
#include "app/client/combat_overlay.h"
#include "app/client/frame_diagnostics.h"
#include "app/client/gun_view.h"
#include "app/client/input_mapper.h"
#include "app/client/interface_painter.h"
#include "app/client/level_start.h"
#include "app/client/pointer_mode.h"
#include "app/client/scene_items.h"
#include "app/client/scene_renderer.h"
#include "app/client/screen_cover.h"
#include "app/client/screenshot.h"
#include "app/client/shot_script.h"
#include "app/client/video/decoding_video_source.h"
#include "app/client/view_math.h"
#include "app/client/window_mode.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_driver.h"
#include "framework/camera.h"
#include "framework/pause.h"
#include "game/autoplay/armed_stand.h"
#include "game/autoplay/auto_player.h"
#include "game/autoplay/home_chooser.h"
#include "game/autoplay/turret.h"
#include "game/frontend/text_keys.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/arena_scene.h"
#include "game/services/ad_networks.h"
#include "game/services/orva.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/localization/localization.h"

namespace app::client {
namespace {

// Without vertical sync a frame loop would spin as fast as the GPU allows.
constexpr int kFramesPerSecondWithoutVsync = 120;

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
  void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};
struct ControllerDeleter {
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using ContextPtr = std::unique_ptr<void, ContextDeleter>;
using ControllerPtr = std::unique_ptr<SDL_GameController, ControllerDeleter>;

// SDL itself: started by OpenDisplay, shut when the client ends.
struct SdlScope {
  ~SdlScope() { SDL_Quit(); }
};

// The window with its OpenGL 3.3 core context and GLEW's entry points.
struct GlWindow {
  WindowPtr window;
  ContextPtr context;
  bool vsync = false;  // swaps wait for the display

  bool Open(const RunOptions& options, const WindowState& state) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::string title = options.arena.empty() ? std::string("Ossuary") : "Ossuary - " + options.arena;
    window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  state.size.width, state.size.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (state.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!window) {
      engine::Log::Errorf("client: the window cannot open ({}); nothing to play in", SDL_GetError());
      return false;
    }
    context.reset(SDL_GL_CreateContext(window.get()));
    if (!context) {
      engine::Log::Errorf("client: no OpenGL 3.3 core context ({}); nothing can be drawn", SDL_GetError());
      return false;
    }
    glewExperimental = GL_TRUE;
    // GLEW loads the GL entry points first and then looks up GLX's own extensions; now and then
    // (seen under a loaded virtual display) that second lookup finds no current GLX display and
    // reports it, although every GL function was loaded. Nothing here uses GLX extensions.
    if (GLenum status = glewInit(); status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
      engine::Log::Errorf("client: OpenGL functions cannot be loaded ({}); nothing can be drawn",
                          reinterpret_cast<const char*>(glewGetErrorString(status)));
      return false;
    }
    while (glGetError() != GL_NO_ERROR) {
      // GLEW's probing leaves an error behind on core contexts; it means nothing.
    }
    vsync = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync)
      engine::Log::Infof("client: no vertical sync here ({}); frames are held to {} per second",
                         SDL_GetError(), kFramesPerSecondWithoutVsync);
    engine::Log::Infof("client: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
  }
};

struct ImGuiScope {
  bool platform = false, renderer = false;
  ImGuiScope() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no layout file next to wherever the game was started
    ImGui::StyleColorsDark();
  }
  ~ImGuiScope() {
    if (renderer) ImGui_ImplOpenGL3_Shutdown();
    if (platform) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
};

// The arena's colours and lights (arena_palette.h); the defaults for a scene without a layout.
SceneLook LookOf(const std::string& arena) {
  const game::ArenaLayout* layout = game::PreparedArenaLayout(arena);
  return layout ? LookOfArena(layout->colours) : SceneLook{};
}

sdk::ads::AdScreen* CurrentAdScreen() {
  game::Orva* hub = game::Orva::Instance.get();
  game::AdNetworks* networks = hub ? hub->adNetworks() : nullptr;
  sdk::ads::AdSimulation* simulation = networks ? networks->Simulation() : nullptr;
  return simulation ? &simulation->Screen() : nullptr;
}

// The hint line in the player's language (English while the table has no such text), looked up
// again only when the hint, the language or the table's answer changes, not every frame.
class HintText {
 public:
  const std::string& For(std::string_view wanted, std::string_view english) {
    const sdk::localization::Localization& texts = sdk::localization::Get();
    const bool found = texts.HasText(wanted);
    if (wanted != key_ || found != found_ || texts.CurrentLanguage() != language_) {
      key_ = wanted;
      found_ = found;
      language_ = texts.CurrentLanguage();
      text_ = found ? texts.Get(wanted) : std::string(english);
    }
    return text_;
  }

 private:
  std::string_view key_;  // one of the text keys' constants
  bool found_ = false;
  std::string language_, text_;
};

class ClientLoop {
 public:
  ClientLoop(SDL_Window& window, engine::World& world, WindowMode& windowMode)
      : window_(window), world_(world), windowMode_(windowMode) {}

  bool Init() {
    mode_.Resume(false);
    SyncPointer();
    return renderer_.Init();
  }
  InterfacePainter& painter() { return painter_; }
  AidOverlay& aids() { return aids_; }
  // An arena's level controller is live (not the loading or home screen).
  static bool InArena() { return bool(game::XM_GameUI::Instance); }
  bool quit() const { return quit_; }
  // --autoplay: the automated player plays, and the adverts are left to their automated viewer.
  void ToggleDiagnostics() { diagnostics_.Toggle(); }
  // A screenshot's script plays instead of a person; it must outlive the loop's frames.
  void FollowShot(ShotScript& script) { shot_ = &script; }
  bool MuzzleFlashLit() const { return glm::length(guns_.muzzleLight().colour) > 0.f; }
  void PlayAutomatically() {
    autoPlayer_.emplace(world_);
    homeChooser_.emplace(
        world_);  // from the loading screen it picks the first arena, as the headless player does
  }
  // --player turret: it aims the look and pulls the trigger before every step, as in a headless run.
  void PlayAsTurret() { turret_.emplace(world_); }
  // The last frame's game and drawing times (milliseconds), steps and draw calls.
  const FrameFigures& lastFrame() const { return lastFrame_; }

  // One drawn frame of `realSeconds`: events, input, the fixed steps, audio, drawing (not the swap).
  void Frame(float realSeconds, bool draw = true) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    ReportScreen();
    adScreen_ = CurrentAdScreen();
    if (adScreen_ && !autoPlayer_ && !adScreen_->PersonDriving()) adScreen_->SetPersonDriving(true);
    // A person has to reach the advert's buttons: the pointer comes free while it shows.
    if (AdvertShowing()) mode_.Free();
    mode_.Follow(GameViewNow());
    // The loading and home screens are all interface: the pointer stays free for their buttons.
    if (!InArena()) mode_.Free();
    SyncPointer();
    windowMode_.Follow();
    mapper_.Apply(realSeconds);
    const auto started = std::chrono::steady_clock::now();
    const int steps = Simulate(realSeconds);
    guns_.Update(world_);
    const auto simulated = std::chrono::steady_clock::now();
    diagnostics_.Label(WindowSize().y);
    if (draw) {
      Draw();
    } else {
      LayOut();  // buttons are pressed where they are, drawn or not
    }
    const auto drawn = std::chrono::steady_clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    diagnostics_.AddFrame(Ms(drawn - started).count(), Ms(simulated - started).count(),
                          Ms(drawn - simulated).count(), steps, renderer_.drawCalls());
    lastFrame_.gameMs = Ms(simulated - started).count();
    lastFrame_.renderMs = Ms(drawn - simulated).count();
    lastFrame_.steps = steps;
    lastFrame_.drawCalls = renderer_.drawCalls();
    lastFrame_.triangles = renderer_.triangles();
  }

  glm::ivec2 DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(&window_, &size.x, &size.y);
    return size;
  }

 private:
  bool AdvertShowing() const { return adScreen_ && adScreen_->Showing(); }

  GameView GameViewNow() const {
    const game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
    return {ui && ui->PauseMenuOpen(), AdvertShowing()};
  }

  // Escape or Start in an arena: the game's pause menu opens, or closes a step.
  void EscapeInArena() {
    game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
    if (!ui) return;
    switch (mode_.Escape(GameViewNow())) {
      case PointerMode::MenuRequest::Open:
        ui->OpenPauseMenu();
        break;
      case PointerMode::MenuRequest::Close:
        ui->ClosePauseMenu();
        break;
      case PointerMode::MenuRequest::None:
        break;
    }
    mode_.Follow(GameViewNow());
  }

  // The game sees its window as its display. A request for another rendering resolution (made to
  // spare a phone's fill rate) is not applied: the player sizes a desktop window.
  void ReportScreen() {
    const glm::ivec2 drawable = DrawableSize();
    engine::Screen::SetDisplay(drawable, drawable);
    if (auto request = engine::Screen::TakeResolutionRequest(); request && !resolutionRequestLogged_) {
      resolutionRequestLogged_ = true;
      engine::Log::Infof("client: the game asks to render at {} x {}; the window keeps its {} x {}",
                         request->size.x, request->size.y, drawable.x, drawable.y);
    }
  }

  glm::vec2 WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(&window_, &w, &h);
    return {float(w), float(h)};
  }

  // Runs the fixed steps this frame's time allows; returns how many ran.
  int Simulate(float realSeconds) {
    accumulator_ += realSeconds;
    int steps = 0;
    while (accumulator_ >= kClientStep && steps < kMaxStepsPerFrame) {
      if (homeChooser_) homeChooser_->BeforeStep(kClientStep);
      if (autoPlayer_) autoPlayer_->BeforeStep(kClientStep);
      if (shot_) shot_->BeforeStep(kClientStep);
      if (turret_) turret_->BeforeStep(kClientStep);
      world_.Step(kClientStep);
      accumulator_ -= kClientStep;
      ++steps;
    }
    // A frame that took too long drops the time it could not catch up instead of spiralling.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, kClientStep);
    return steps;
  }

  // Mirrors the pointer mode into SDL's relative mouse mode after any change.
  void SyncPointer() {
    const bool on = mode_.looking();
    if (on == relativeMouse_) return;
    relativeMouse_ = on;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on && !warnedRelativeMouse_) {
      warnedRelativeMouse_ = true;
      engine::Log::Warningf(
          "client: relative mouse mode is unavailable ({}); mouse look follows the free pointer",
          SDL_GetError());
    }
    if (!on) mapper_.ReleaseAll();
  }

  void HandleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    ForwardApplicationEvent(event);
    switch (event.type) {
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mode_.Free();
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
          controllers_.emplace_back(pad);
          engine::Log::Infof("client: game controller '{}' connected", SDL_GameControllerName(pad));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(controllers_, [&](const ControllerPtr& pad) {
          return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == event.cdevice.which;
        });
        mapper_.ReleaseAll();
        break;
      default:
        break;
    }
    switch (mapper_.Handle(event, mode_.looking())) {
      case ClientCommand::Quit:
        quit_ = true;
        break;
      case ClientCommand::ToggleLook:
        if (InArena()) EscapeInArena();
        break;
      case ClientCommand::ToggleFullscreen:
        windowMode_.ToggleFullscreen();
        break;
      case ClientCommand::ToggleDiagnostics:
        diagnostics_.Toggle();
        break;
      case ClientCommand::None:
        break;
    }
    if (!mode_.looking()) PointerEvent(event);
    SyncPointer();
  }

  // The free pointer: banners, then the interface model; a click on nothing resumes look mode.
  void PointerEvent(const SDL_Event& event) {
    if (AdvertShowing() || ImGui::GetIO().WantCaptureMouse) return;
    engine::ui::EventSystem& events = EventSystem();
    const float height = WindowSize().y;
    switch (event.type) {
      case SDL_MOUSEMOTION:
        events.PointerMove(WindowToInterface({float(event.motion.x), float(event.motion.y)}, height));
        break;
      case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        glm::vec2 window{float(event.button.x), float(event.button.y)};
        glm::vec2 point = WindowToInterface(window, height);
        pressedBanner_ = BannerAt(banners_, window);
        if (pressedBanner_ >= 0) break;
        if (events.ReceiverAt(point)) {
          events.PointerDown(point);
          break;
        }
        if (InArena()) mode_.Resume(AdvertShowing());
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        glm::vec2 window{float(event.button.x), float(event.button.y)};
        if (pressedBanner_ >= 0) {
          if (adScreen_ && BannerAt(banners_, window) == pressedBanner_)
            adScreen_->PressBanner(pressedBanner_);
          pressedBanner_ = -1;
          break;
        }
        if (events.pointerHeld()) events.PointerUp(WindowToInterface(window, height));
        break;
      }
      default:
        break;
    }
  }

  engine::ui::EventSystem& EventSystem() {
    if (engine::ui::EventSystem* current = engine::ui::EventSystem::current()) return *current;
    return engine::ui::UiDriver(world_).events();
  }

  void LayOut() {
    engine::ui::EventSystem& events = EventSystem();
    events.screenSize = WindowSize();
    events.LayoutAll();
  }

  void Draw() {
    const glm::ivec2 drawable = DrawableSize();
    const glm::vec2 window = WindowSize();
    CollectDrawItems(world_, items_, scratch_);
    if (propScene_ != world_.activeSceneName()) {
      propScene_ = world_.activeSceneName();
      propItems_.clear();
      if (const game::ArenaLayout* layout = game::PreparedArenaLayout(propScene_))
        AppendPropItems(*layout, propItems_);
    }
    items_.insert(items_.end(), propItems_.begin(), propItems_.end());
    guns_.AppendImpactItems(items_);
    glm::mat4 view(1.f), projection(1.f);
    AidCamera aidCamera{.windowSize = window};
    if (const framework::Camera* camera = framework::Camera::Main()) {
      Lens lens{camera->fieldOfView, drawable.y > 0 ? float(drawable.x) / float(drawable.y) : 0.f,
                camera->nearClip, camera->farClip};
      std::string problem;
      lens = SaneLens(lens, &problem);
      if (!problem.empty() && problem != lensProblem_)
        engine::Log::Warningf("camera {}: {}", camera->object().name(), problem);
      lensProblem_ = problem;
      view = ViewFromTransform(camera->object().transform());
      projection = Projection(lens);
      aidCamera.position = camera->object().transform().position();
      aidCamera.forward = camera->object().transform().forward();
      aidCamera.viewProjection = projection * view;
    } else if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      engine::Log::Warningf("client: the scene has no enabled main camera; drawn from the origin facing +Z");
      projection = Projection({});
      view = ViewFromPose(glm::vec3(0.f, 1.6f, 0.f), {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    }
    SceneLook look = LookOf(world_.activeSceneName());
    look.pointLightPosition = guns_.muzzleLight().position;
    look.pointLightColour = guns_.muzzleLight().colour;
    renderer_.Draw(items_, view, projection, look, drawable);
    // A screen over the arena (pause, continue, game over, an offer) is no place for the held gun.
    const bool screenUp = InArena() && GameScreenCoversArena(world_);
    if (guns_.gunVisible() && !screenUp) {
      const float aspect = drawable.y > 0 ? float(drawable.x) / float(drawable.y) : 0.f;
      renderer_.DrawOver(guns_.gunItems(), guns_.gunView(), Projection(guns_.gunLens(aspect)), look);
    }

    LayOut();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The sights show while the player aims: in look mode, or while the automated player holds the
    // controls (it never takes the pointer).
    if (!AdvertShowing() && !screenUp)
      PaintCombatOverlay(guns_.hud(), window, mode_.looking() || autoPlayer_);
    if (!AdvertShowing() && !screenUp && InArena()) aids_.Paint(world_, aidCamera);
    painter_.PaintInterface(world_, window);
    banners_.clear();
    if (adScreen_) {
      BannerRects(*adScreen_, window, banners_);
      painter_.PaintBanners(banners_, *adScreen_);
      painter_.PaintAdvert(*adScreen_, window);
    }
    if (!InArena() || screenUp || autoPlayer_) {
      // No hint over the front end's own screens, over a game screen that holds the pointer, nor
      // while the automated player has the controls.
    } else if (mode_.looking()) {
      painter_.PaintHint(hint_.For(game::TextKeys::kClientHintLooking, "Esc: free the mouse and pause"),
                         window);
    } else if (!AdvertShowing() && !GameViewNow().pauseMenuOpen) {
      painter_.PaintHint(hint_.For(game::TextKeys::kClientHintClickToLook, "Click the arena to look around"),
                         window);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }

  SDL_Window& window_;
  engine::World& world_;
  WindowMode& windowMode_;
  SceneRenderer renderer_;
  InterfacePainter painter_;
  AidOverlay aids_;
  InputMapper mapper_;
  GunView guns_;
  sdk::ads::AdScreen* adScreen_ = nullptr;  // the simulation's, refreshed every frame
  FrameDiagnostics diagnostics_{world_};
  HintText hint_;
  std::optional<game::AutoPlayer> autoPlayer_;
  std::optional<game::HomeChooser> homeChooser_;
  ShotScript* shot_ = nullptr;
  std::optional<game::Turret> turret_;
  FrameFigures lastFrame_;
  std::vector<DrawItem> items_;
  std::vector<DrawItem> propItems_;  // the decorations of propScene_, built once
  std::string propScene_;
  std::vector<engine::Object*> scratch_;
  std::vector<engine::ui::Rect> banners_;
  std::vector<ControllerPtr> controllers_;
  std::string lensProblem_;
  bool resolutionRequestLogged_ = false;
  float accumulator_ = 0.f;
  int pressedBanner_ = -1;
  PointerMode mode_;
  bool relativeMouse_ = false;
  bool quit_ = false;
  bool warnedRelativeMouse_ = false;
  bool warnedNoCamera_ = false;
};

// Sleeps out what is left of the frame that started at `start` (performance-counter ticks).
void HoldFrame(Uint64 start, double ticksPerSecond) {
  const double spent = double(SDL_GetPerformanceCounter() - start) / ticksPerSecond;
  const double left = 1.0 / kFramesPerSecondWithoutVsync - spent;
  if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
}

// A --shot run: the script plays, undrawn frames on the way, until the frame it waits for is drawn and
// saved. Exit status 0 with the PNG written, 1 otherwise.
int RunShot(const RunOptions& options, ClientLoop& loop, SDL_Window& window, engine::World& world) {
  ShotScript script(world, options.shot);
  loop.FollowShot(script);
  for (long frame = 0; !loop.quit() && !engine::Application::QuitRequested(); ++frame) {
    const bool drawing = script.Drawing();
    loop.Frame(kClientStep, drawing);
    switch (script.AfterFrame({.muzzleFlash = loop.MuzzleFlashLit()})) {
      case ShotVerdict::Continue:
        break;
      case ShotVerdict::Fail:
        engine::Log::Errorf("shot {}: {}; nothing saved", options.shot, script.failure());
        std::fprintf(stderr, "ossuary: shot %s: %s\n", options.shot.c_str(), script.failure().c_str());
        return 1;
      case ShotVerdict::Save: {
        glReadBuffer(GL_BACK);
        const bool saved = SaveFramebufferPng(options.screenshotFile, loop.DrawableSize());
        engine::Log::Infof("shot {}: frame {}, {:.1f} s of game time", options.shot, frame + 1,
                           double(frame + 1) * kClientStep);
        return saved ? 0 : 1;
      }
    }
    if (drawing) SDL_GL_SwapWindow(&window);
  }
  std::fprintf(stderr, "ossuary: shot %s: the game quit before the shot\n", options.shot.c_str());
  return 1;
}

}  // namespace

bool OpenDisplay(std::string& reason) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    reason = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = std::string("the display does not open (") + SDL_GetError() + ")";
    SDL_Quit();
    return false;
  }
  return true;
}

int RunClient(const RunOptions& options, const ClientHooks& hooks) {
  SdlScope sdl;
  LogRedirect log(options.logFile);
  if (!log.ok()) {
    std::fprintf(stderr, "ossuary: %s; nothing was run\n", log.error().c_str());
    return 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::Log::Warningf("client: game controllers are unavailable ({}); keyboard and mouse only",
                          SDL_GetError());
  video::InstallTrailerPlayback();  // trailers decode their pictures and sound in the window
  // The session opens the stored settings, which say how the window opens.
  Session session(options);
  engine::World& world = session.world();
  const WindowModePlan windowPlan(
      options.windowSizeGiven ? std::optional(game::WindowSize{options.windowWidth, options.windowHeight})
                              : std::nullopt);
  const WindowState& opening = windowPlan.opening();
  GlWindow window;
  if (!window.Open(options, opening)) return 1;
  ImGuiScope imgui;
  WindowMode windowMode(*window.window, windowPlan);
  engine::Log::Infof(
      "client session: {}, seed {}, window {}x{}{}, data in {}",
      options.arena.empty() ? std::string("from the loading screen") : "arena " + options.arena, options.seed,
      opening.size.width, opening.size.height, opening.fullscreen ? " (fullscreen)" : "",
      engine::LogValue(engine::Application::PersistentDataPath().string()));
  OpenClientAudio(world, options.frames > 0);
  if (!session.Start()) return 2;
  // Until the offer screen hands out weapons, --weapon lets a player in the window start armed (in
  // the first arena the run reaches when it starts at the loading screen).
  bool weaponOwned = options.weapon.empty();
  if (!options.arena.empty() && !weaponOwned) {
    if (!game::OwnOfferedWeapon(options.weapon)) return 2;
    weaponOwned = true;
  }

  // A share puts the text on the clipboard and a notice says so.
  ClipboardShareScope share;
  ClientLoop loop(*window.window, world, windowMode);
  if (options.player == game::PlayerMode::Autoplay) loop.PlayAutomatically();
  if (options.player == game::PlayerMode::Turret) loop.PlayAsTurret();
  // --show-fps starts with the diagnostics under the frame rate; F3 toggles them.
  if (options.showFps) loop.ToggleDiagnostics();
  loop.painter().LoadFonts();
  loop.aids().LoadFonts();
  imgui.platform = ImGui_ImplSDL2_InitForOpenGL(window.window.get(), window.context.get());
  imgui.renderer = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!imgui.platform || !imgui.renderer) {
    engine::Log::Errorf("client: the interface drawing cannot start; nothing to play in");
    return 1;
  }
  if (!loop.Init()) return 1;
  if (!options.shot.empty()) return RunShot(options, loop, *window.window, world);

  const bool scripted = options.frames > 0;
  std::vector<double> frameMs;  // a scripted run's frame times, for the log
  if (scripted) frameMs.reserve(std::size_t(options.frames));
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  std::optional<AutoplayRecorder> recorder;  // --record, finished before the window goes
  if (!options.recordDir.empty() && !recorder.emplace(options.recordDir, options.recordEverySeconds).Open())
    return 1;
  // A quit button of the game (an exit dialog's Yes, a refused consent) closes the window after the
  // frame.
  for (long frame = 0; !loop.quit() && !engine::Application::QuitRequested(); ++frame) {
    if (!weaponOwned && game::XM_GameUI::Instance) {
      if (!game::OwnOfferedWeapon(options.weapon)) return 2;
      weaponOwned = true;
    }
    // The level controller's first step has started its routines; --level takes over from there.
    if (options.level > 0 && frame == 1) {
      if (!StartAtLevel(options.level)) return 2;
      if (hooks.levelStarted) hooks.levelStarted(world);
    }
    Uint64 now = SDL_GetPerformanceCounter();
    const double cpuAtStart = hooks.frameDone ? ProcessCpuMs() : 0.0;
    const double mainAtStart = hooks.frameDone ? ThreadCpuMs() : 0.0;
    // Real frame time, capped so a stall (a dragged window, a breakpoint) does not fast-forward the game.
    float real = std::min(float(double(now - last) / ticksPerSecond), 0.25f);
    last = now;
    loop.Frame(scripted ? kClientStep : real);
    if (recorder) recorder->AfterDraw(engine::Time::realtimeSinceStartup(), loop.DrawableSize());
    // The frame's own work (events, steps, drawing), before the swap waits for the display.
    if (scripted) frameMs.push_back(1000.0 * double(SDL_GetPerformanceCounter() - now) / ticksPerSecond);
    if (scripted && frame + 1 >= options.frames) {
      int status = 0;
      if (!options.screenshotFile.empty()) {
        glReadBuffer(GL_BACK);
        status = SaveFramebufferPng(options.screenshotFile, loop.DrawableSize()) ? 0 : 1;
      }
      SDL_GL_SwapWindow(window.window.get());
      if (recorder) {
        recorder->Finish();
        if (recorder->failed()) status = 1;
      }
      engine::Log::Infof(
          "client session done: {} frames; frame work median {:.2f} ms, 99th percentile {:.2f} ms", frame + 1,
          Percentile(frameMs, 0.5), Percentile(frameMs, 0.99));
      return status;
    }
    const Uint64 beforeSwap = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(window.window.get());
    if (hooks.frameDone) {
      const Uint64 swapped = SDL_GetPerformanceCounter();
      FrameFigures figures = loop.lastFrame();
      figures.wallMs = 1000.0 * double(swapped - now) / ticksPerSecond;
      figures.cpuMs = ProcessCpuMs() - cpuAtStart;
      figures.mainMs = ThreadCpuMs() - mainAtStart;
      figures.renderMs += 1000.0 * double(swapped - beforeSwap) / ticksPerSecond;
      hooks.frameDone(figures);
    }
    if (!window.vsync) HoldFrame(now, ticksPerSecond);
  }
  engine::Log::Infof("client session done: the window was closed");
  return 0;
}

}  // namespace app::client
