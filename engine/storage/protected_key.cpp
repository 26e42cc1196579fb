/*
 * Reads and writes the small text file that holds the protected store's secret and generation.
 * Reading loads the bytes up to a size limit, parses a header line followed by "name value" lines,
 * and turns a failure into a state plus a reason. Writing builds the same text, puts it in a
 * temporary file, flushes it and renames it into place. KeyText and ParseKey have to agree on the
 * format, since what one writes the other must read back at the next start.
 */
#include "engine/storage/protected_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kHeader = "ossuary protected-store key 1";
constexpr std::size_t kLargestFile = 4096;  // a key file is about 150 bytes

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Closes the descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close itself went well (it can carry a late write error).
  bool Close() {
    int fd = fd_;
    // Cleared before the close, so the destructor does not close the same number again; by then it
    // could belong to another open file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The whole text must be decimal digits that fit 64 bits: "12" gives 12, while "", "12x", "-1" and
// "+1" give nothing.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Needs exactly two digits per byte, 64 for a 32-byte secret. Given an end pointer, sodium_hex2bin
// can stop at a character that is not a digit and still return 0, so the length and end checks are
// what reject such text.
std::optional<StoreSecret> ParseSecret(std::string_view hex) {
  StoreSecret secret{};
  std::size_t length = 0;
  const char* end = nullptr;
  if (hex.size() != secret.size() * 2 ||
      sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
      length != secret.size() || end != hex.data() + hex.size()) {
    return std::nullopt;
  }
  return secret;
}

std::string SecretHex(const StoreSecret& secret) {
  // sodium_bin2hex also writes a terminating zero, so 32 bytes need 65 characters here; the zero
  // is dropped afterwards.
  std::string hex(secret.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
  hex.pop_back();
  return hex;
}

// The key in `text`, or why there is none.
std::optional<ProtectedKey> ParseKey(std::string_view text, std::string& problem) {
  ProtectedKey key;
  bool haveSecret = false;
  bool haveGeneration = false;
  bool first = true;
  while (!text.empty()) {
    auto newline = text.find('\n');
    auto line = text.substr(0, newline);
    // A last line without a newline is still parsed; the empty remainder then ends the loop.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (first) {
      first = false;
      if (line != kHeader) {
        problem = "it does not start with \"" + std::string(kHeader) + "\"";
        return std::nullopt;
      }
      continue;
    }
    // A line without a space has an empty value, which fails for the three known names. Lines with
    // other names are skipped, and a repeated name keeps its last value.
    auto space = line.find(' ');
    auto name = line.substr(0, space);
    auto value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (name == "secret") {
      auto secret = ParseSecret(value);
      if (!secret) {
        problem = "its secret is not 64 hexadecimal digits";
        return std::nullopt;
      }
      key.secret = *secret;
      haveSecret = true;
    } else if (name == "generation" || name == "pending") {
      auto number = ParseNumber(value);
      if (!number) {
        problem = "its " + std::string(name) + " is not a whole number";
        return std::nullopt;
      }
      if (name == "generation") {
        key.generation = *number;
        haveGeneration = true;
      } else {
        key.pending = *number;
      }
    }
  }
  // A missing pending line is normal: it means no change was under way. If `first` is still set,
  // not even a header line was seen.
  if (!haveSecret || !haveGeneration) {
    problem = first ? "it is empty" : "it lacks its secret or its generation";
    return std::nullopt;
  }
  return key;
}

// A key at generation 4 on its way to 5 ends in "generation 4" and "pending 5"; a settled one has
// no pending line.
std::string KeyText(const ProtectedKey& key) {
  std::string text(kHeader);
  text += "\nsecret " + SecretHex(key.secret);
  text += "\ngeneration " + std::to_string(key.generation);
  if (key.pending) text += "\npending " + std::to_string(*key.pending);
  text += '\n';
  return text;
}

// One write may take only part of the bytes, so the rest is offered again. A result of 0 counts as
// failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

KeyFileRead ReadKeyFile(const std::filesystem::path& file) {
  KeyFileRead result;
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    int error = errno;
    // Only ENOENT proves there is no file. ProtectedStore::Open makes a new key for Missing but
    // not for Unreachable, so mixing them up could replace a good key.
    result.state = error == ENOENT ? KeyFileState::Missing : KeyFileState::Unreachable;
    result.problem = ErrnoText(error);
    return result;
  }
  // The one extra byte tells a file of exactly 4096 bytes, which is accepted, from a longer one
  // without reading the rest.
  std::string text(kLargestFile + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    ssize_t got = ::read(fd.get(), text.data() + size, text.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.state = KeyFileState::Unreachable;
      result.problem = ErrnoText(errno);  // EISDIR for a folder in its place
      return result;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kLargestFile) {
    result.state = KeyFileState::Damaged;
    result.problem = "it is far larger than a key file";
    return result;
  }
  text.resize(size);
  auto key = ParseKey(text, result.problem);
  if (!key) {
    result.state = KeyFileState::Damaged;
    return result;
  }
  result.state = KeyFileState::Read;
  result.key = *key;
  return result;
}

std::string WriteKeyFile(const std::filesystem::path& file, const ProtectedKey& key) {
  auto temporary = file;
  temporary += ".tmp";
  auto text = KeyText(key);
  // A temporary left by an interrupted write is simply replaced.
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return "cannot create " + temporary.string() + " (" + ErrnoText(errno) + ")";
  // An existing temporary keeps the mode it had; the key is for this user only.
  if (::fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.Close()) {
    // Saved first, because unlink may change errno.
    int error = errno;
    ::unlink(temporary.c_str());
    return "cannot write " + temporary.string() + " (" + ErrnoText(error) + ")";
  }
  // The content is flushed and closed by now, so the name never moves to a file whose bytes are
  // still on their way to disk.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return "cannot rename " + temporary.string() + " to " + file.filename().string() + " (" +
           ErrnoText(error) + ")";
  }
  // The rename lasts only once the folder's entry is on disk too.
  auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename has already happened, so a reason returned from here comes with the new content
  // under the file's name.
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
    return "cannot flush the folder " + folder.string() + " (" + ErrnoText(errno) + ")";
  }
  return {};
}

}  // namespace engine
