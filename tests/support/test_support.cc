#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "core/journal/journal.h"
#include "core/state/program_state.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/screens_record.h"

void write_file(const std::string& path, const bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

long file_size(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<long>(size);
}

bytes mode_image(const std::string& title, uint8_t fill) {
  bytes image(518, fill);
  for (size_t i = 0; i < title.size() && i < 30; ++i) image[23 + i] = static_cast<uint8_t>(title[i]);
  return image;
}

void put_text(bytes& image, int offset, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) image[offset + i] = static_cast<uint8_t>(text[i]);
}

bytes encode_template(const bytes& mask, const std::vector<int16_t>& flags) {
  bytes data = mask;
  for (int16_t flag : flags) {
    uint16_t word = static_cast<uint16_t>(flag);
    data.push_back(static_cast<uint8_t>(word & 0xFF));
    data.push_back(static_cast<uint8_t>(word >> 8));
  }
  return data;
}

bytes mask_in_memory() { return bytes(program.clone_mask, program.clone_mask + mode_size); }
std::vector<int16_t> flags_in_memory() { return {program.window_flags, program.window_flags + flag_count}; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ScratchDir::SetUp() {
  old_cwd = std::filesystem::current_path().string();
  std::random_device seed;
  std::mt19937_64 pick(seed());
  for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
    auto path = std::filesystem::temp_directory_path() / ("korvalen-test-" + std::to_string(pick() % 1000000000));
    std::error_code ec;
    if (std::filesystem::create_directory(path, ec)) dir = path.generic_string();
  }
  ASSERT_FALSE(dir.empty());
  std::filesystem::current_path(dir);
  state_dir = dir + ".state";
  use_own_journal_directory(state_dir);
  reset_program_state();
  reset_screens_record();
  set_program_end_hook([](int status) { throw program_ended{status}; });
}

void ScratchDir::TearDown() {
  reset_screens_record();
  std::error_code ec;
  std::filesystem::current_path(old_cwd, ec);
  if (ec) return;
  // Read-only files and directories are made writable again so that they
  // can go (Windows deletes no read-only file).
  namespace fs = std::filesystem;
  fs::permissions(dir, fs::perms::owner_all, ec);
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
  fs::remove_all(dir, ec);
  fs::remove_all(state_dir, ec);
  reset_journal();
}

void use_own_journal_directory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directory(path, ec);
#ifdef _WIN32
  _putenv_s("LOCALAPPDATA", path.c_str());
#else
  setenv("XDG_STATE_HOME", path.c_str(), 1);
#endif
  reset_journal();
}

std::string journal_entries_dir() {
#ifdef _WIN32
  return std::string(std::getenv("LOCALAPPDATA")) + "/Korvalen";
#else
  // korvalen.exe under wine names its folder as on Windows.
  return std::string(std::getenv("XDG_STATE_HOME")) + (testing_windows_build() ? "/Korvalen" : "/korvalen");
#endif
}

bool testing_windows_build() {
#ifdef _WIN32
  return true;
#else
  const char* windows_program = std::getenv("KORVALEN_WINE_PROGRAM");
  return windows_program && *windows_program;
#endif
}
