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

#include <cstdlib>
#include <functional>
#include <string>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "engine/core/world.h"

namespace app::client::snapshot {

// 10: no video, 11: no GL context, 12: no GLEW, 13: no ImGui back end, 14: the PNG was not written.
// `beforeContextGoes` runs after the painting, while the GL context is still current.
inline int PaintInterfaceToPng(engine::World& world, const char* title, int width, int height,
                               const unsigned char background[3], const std::string& png,
                               const std::function<void()>& beforeContextGoes = {}) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 10;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  int status = 11;
  if (context) {
    glewExperimental = GL_TRUE;
    status = glewInit() == GLEW_OK ? 0 : 12;
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  if (status == 0) {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    {
      InterfacePainter painter;  // before ImGui's context goes, and with the GL context current
      painter.LoadFonts();
      const bool platform = ImGui_ImplSDL2_InitForOpenGL(window, context);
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
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}

// A shell command's exit status; -1 when it did not exit normally.
inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace app::client::snapshot
