// Fuzzes the typed value decoding of the save-file and protected stores: the input is one stored
// row (declared type, SQLite value kind, value bytes) written into a store file as any program
// could write it, then read back through every typed getter. The authentication tag is not fuzzed.
#include "engine/core/log.h"
#include "engine/storage/kv_database.h"
#include "engine/storage/typed_store.h"

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path StoreFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    const auto base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    const auto dir = base / ("ossuary-typed-value-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "store.db";
  }();
  return file;
}

void RemoveStore() {
  std::error_code error;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(StoreFile().string() + suffix, error);
}

// Row layout of the input: one byte of declared type (signed), one byte choosing the value's kind,
// then the value: 8 bytes for an integer or a real, the rest as text or a blob.
engine::KvRecord RecordOf(const std::uint8_t* data, std::size_t size) {
  engine::KvRecord record;
  if (size < 2) return record;
  record.type = static_cast<engine::KvType>(static_cast<std::int8_t>(data[0]));
  const std::uint8_t kind = data[1] % 5;
  data += 2;
  size -= 2;
  const auto eight = [&](auto& out) {
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, data, std::min<std::size_t>(size, 8));
    std::memcpy(&out, bytes, 8);
  };
  switch (kind) {
    case 0:
      break;
    case 1: {
      std::int64_t value = 0;
      eight(value);
      record.value = value;
      break;
    }
    case 2: {
      double value = 0;
      eight(value);
      record.value = value;
      break;
    }
    case 3:
      record.value = std::string(reinterpret_cast<const char*>(data), size);
      break;
    default:
      record.value = engine::KvBlob(data, data + size);
      break;
  }
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoveStore();
  {
    engine::KvDatabase database({.file = StoreFile(), .label = "fuzzed store"});
    database.Put("k", RecordOf(data, size));
  }
  {
    engine::TypedStore store({.file = StoreFile(), .label = "fuzzed store"});
    store.HasKey("k");
    store.GetBool("k");
    store.GetInt("k");
    store.GetString("k");
    store.GetDateTime("k");
    store.GetTimeSpan("k");
  }
  RemoveStore();
  return 0;
}
