#include "startup_fixture.h"

#include <filesystem>

bytes patterned(size_t size, uint8_t seed) {
  bytes data(size);
  for (size_t k = 0; k < size; ++k) data[k] = static_cast<uint8_t>(k * 7 + 3 + seed * 29);
  return data;
}

bytes current_template(const bytes& mask, const std::vector<int16_t>& flags) {
  bytes mask_part = mask;
  mask_part.resize(518);
  std::vector<int16_t> all_flags = flags;
  all_flags.resize(50, 0);
  return encode_template(mask_part, all_flags);
}

const std::string& help_text() {
  static const std::string text = run_korvalen_binary({"-h"}, {.null_input = true}).output;
  return text;
}

std::string in_platform_quotes(std::string line) {
  if (testing_windows_build())
    for (char& c : line) c = c == '\'' ? '"' : c;
  return line;
}

const char* const menu_needs_terminal = "\nThe configuration menu needs a terminal; use -d for a batch run.\n";
const char* const menu_for_template_needs_terminal =
    "\nThe configuration menu needs a terminal: run Korvalen in one to set up the template.\n";

std::map<std::string, bytes> StartupRun::snapshot() const {
  std::map<std::string, bytes> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    files[name] = e.is_regular_file() ? read_file(e.path().string()) : bytes{};
  }
  return files;
}

program_run StartupRun::korvalen(const std::vector<std::string>& args, const std::string& input) {
  return run_korvalen_binary(args, {.input = input, .dir = dir});
}

void StartupRun::put_default_files() {
  bytes mask(518, 0);
  for (int k : {349, 350, 351, 353, 354}) mask[k] = 1;
  put("korvalen.mct",
      current_template(mask, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  put("mode1.mod", patterned(518, 1));
}
