#pragma once
// For the client's screenshot tests: one frame of a world's interface drawn by the real painter in
// a window of the given size (SDL, OpenGL 3.3 core, Dear ImGui) and saved as a PNG. Run it inside a
// virtual display; the result says how far it got (0: saved).
#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "engine/core/world.h"
#include "tests/support/rgb_image.h"
#include "tests/support/virtual_display.h"

namespace app::client::snapshot {

// A window with an OpenGL 3.3 core context made current and GLEW loaded, for one test's drawing;
// status() is 0 when it is ready, else 10 (no video), 11 (no GL context) or 12 (no GLEW).
class GlWindow {
 public:
  GlWindow(const char* title, int width, int height, bool depth = false) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (depth) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    status_ = 11;
    if (!context) return;
    glewExperimental = GL_TRUE;
    // As in the client: a missing GLX display reported after the GL functions were loaded is no
    // failure for a window that uses no GLX extension.
    const GLenum glew = glewInit();
    status_ = glew == GLEW_OK || glew == GLEW_ERROR_NO_GLX_DISPLAY ? 0 : 12;
    if (glew != GLEW_OK)
      std::fprintf(stderr, "glewInit: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glew)));
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  ~GlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (video_) SDL_Quit();
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  int status() const { return status_; }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

 private:
  bool video_ = false;
  int status_ = 10;
};

// 10-12 as GlWindow, 13: no ImGui back end, 14: the PNG was not written.
// `beforeContextGoes` runs after the painting, while the GL context is still current.
inline int PaintInterfaceToPng(engine::World& world, const char* title, int width, int height,
                               const unsigned char background[3], const std::string& png,
                               const std::function<void()>& beforeContextGoes = {}) {
  GlWindow gl(title, width, height);
  int status = gl.status();
  if (status == 0) {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    {
      InterfacePainter painter;  // before ImGui's context goes, and with the GL context current
      painter.LoadFonts();
      const bool platform = ImGui_ImplSDL2_InitForOpenGL(gl.window, gl.context);
      const bool renderer = platform && ImGui_ImplOpenGL3_Init("#version 330 core");
      status = 13;
      if (renderer) {
        glViewport(0, 0, width, height);
        glClearColor(background[0] / 255.f, background[1] / 255.f, background[2] / 255.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        painter.PaintInterface(world, {float(width), float(height)});
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
        status = SaveFramebufferPng(png, {width, height}) ? 0 : 14;
        ImGui_ImplOpenGL3_Shutdown();
      }
      if (platform) ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
  }
  if (beforeContextGoes) beforeContextGoes();
  return status;
}

// The locales of the three scripts the window tests draw (right to left, CJK, marks on letters), with
// the language each must bring up.
struct ScriptLocale {
  const char* locale;
  const char* language;
};
inline constexpr ScriptLocale kScriptLocales[] = {
    {"ar_EG.UTF-8", "Arabic"}, {"ja_JP.UTF-8", "Japanese"}, {"th_TH.UTF-8", "Thai"}};

// Environment assignments that make `locale` decide the language: LC_ALL and LC_MESSAGES come before
// LANG, so they are emptied.
inline std::string LocaleEnvironment(const std::string& locale) {
  return " LANG=" + locale + " LC_ALL= LC_MESSAGES=";
}

// The command that runs this test binary again in a virtual display with `environment` (NAME=value
// assignments) in front and only the tests of `filter`, its output in `log`. Leak checking is off
// for the child, as the software GL driver keeps allocations past exit. `screen` is the virtual
// display's size, at least that of the largest window the child opens.
inline std::string SelfUnderXvfb(const std::string& environment, const std::string& filter,
                                 const std::filesystem::path& log, const std::string& screen = "1280x720") {
  return environment + " " + testsupport::kWindowTestEnvironment + testsupport::XvfbRun(screen) +
         std::filesystem::read_symlink("/proc/self/exe").string() + " --gtest_filter=" + filter + " >" +
         log.string() + " 2>&1";
}

using testsupport::ReadText;
using testsupport::RunShell;

using testsupport::RgbImage;

}  // namespace app::client::snapshot
