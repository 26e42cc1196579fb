#pragma once
// A file the runner writes (the report, the log), or standard output or error in its place. Every
// write, the flush and the close are checked and the first failure is kept with the system's reason,
// so a run whose output did not arrive ends with a message and a failure status, not with success.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace app {

class OutputFile {
 public:
  // Opens `path` for writing, emptying it. `what` names the file in messages ("report file").
  // On failure ok() is false and error() says why.
  static OutputFile Open(const std::string& path, std::string_view what);
  static OutputFile StandardOutput(std::string_view what);
  static OutputFile StandardError(std::string_view what);

  // A moved-from file is closed: its writes fail.
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile() = default;  // a file still open is closed unchecked: call Close to know

  // Appends `text`; false when this or an earlier write, flush or open failed. After a failure
  // nothing more is written.
  bool Write(std::string_view text);
  // Flushes, and closes a file this object opened (the standard streams stay open). False when this
  // or any earlier step failed. Writes after Close fail.
  bool Close();

  bool ok() const { return error_.empty(); }
  // "cannot write the report file 'run.json' (No space left on device)"; empty while all is well.
  const std::string& error() const { return error_; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  OutputFile(std::FILE* stream, std::string label) : stream_(stream), label_(std::move(label)) {}
  void Fail(std::string_view doing, int error);

  std::unique_ptr<std::FILE, Closer> owned_;  // set when this object opened the file
  std::FILE* stream_ = nullptr;               // where the writes go: owned_ or a standard stream
  std::string label_;                         // "the report file 'run.json'"
  std::string error_;
};

}  // namespace app
