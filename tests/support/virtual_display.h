#pragma once
// Running programs in a virtual X display for the window tests: the xvfb-run command with a display
// of the test's own, shell commands' exit statuses and the text of the logs they leave.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// A shell command's exit status; -1 when it did not exit normally.
inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A whole text file; empty when it cannot be read (a child's log that was never written).
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// xvfb-run with a screen of `screen` ("WxH"). Its own default start (display 99) for every test at
// once makes parallel tests race for the same display, so each process starts looking at a number
// of its own.
inline std::string XvfbRun(const std::string& screen = "1280x720") {
  return "xvfb-run -a -n " + std::to_string(100 + int(::getpid() % 20000)) + " -s \"-screen 0 " + screen +
         "x24\" ";
}

// What a window test puts before its command: the software OpenGL driver, no sound device, and
// leak checking off (the driver keeps allocations past exit and is unloaded before the leak check,
// so its reports name no library and cannot be suppressed by name).
inline constexpr const char* kWindowTestEnvironment =
    "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";

}  // namespace testsupport
