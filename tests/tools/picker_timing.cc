// Times the target picker's first opening (the directory scan) over 5,000
// mode files in a fresh temporary directory, and a second opening, which
// reuses the list. Run: build/korvalen_picker_timing [file count]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_console.h"
#include "ui/console/console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

static double time_one_opening() {
  use_headless_console({key_escape});
  auto start = std::chrono::steady_clock::now();
  pick_target_modes();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int main(int argc, char** argv) {
  int files = argc > 1 ? std::atoi(argv[1]) : 5000;
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvalen-timing-XXXXXX").string();
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) return 1;
  std::string image(518, '\0');
  for (int i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%04d.MOD", i);
    image.replace(23, 30, std::string(name) + std::string(30 - std::strlen(name), ' '));
    std::ofstream(name, std::ios::binary) << image;
  }
  double first = time_one_opening();
  double again = time_one_opening();
  std::printf("%d mode files: first opening %.1f ms (%d listed), second opening %.2f ms\n", files, first,
              screens.target_list.count, again);
  std::filesystem::remove_all(tmpl);
  return 0;
}
