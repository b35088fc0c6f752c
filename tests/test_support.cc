#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/program_state.h"
#include "ui/program_exit.h"

void write_file(const std::string& path, const bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

long file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bytes mode_image(const std::string& title, uint8_t fill) {
  bytes image(518, fill);
  for (size_t i = 0; i < title.size() && i < 30; ++i) image[23 + i] = static_cast<uint8_t>(title[i]);
  return image;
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
  char cwd[4096];
  old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvalen-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  ASSERT_NE(mkdtemp(buf.data()), nullptr);
  dir = buf.data();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  reset_program_state();
  set_program_end_hook([](int status) { throw program_ended{status}; });
}

void ScratchDir::TearDown() {
  if (chdir(old_cwd.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(dir, ec);
}
