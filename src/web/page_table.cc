// The page's tables: the page's mode files as --show --csv writes them, and
// a table read back by --set-from's rules into the page's files. The page
// hands in its files (names and bytes) before a table is read; each record
// finds its file by name as given, else by a name that differs only in
// case, and sets it as --set-from sets the file on disk, a file that a
// second record names taking up from what the first left in it.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/formats/file_kind.h"
#include "core/state/ascii_case.h"
#include "core/state/program_state.h"
#include "core/values/csv_text.h"
#include "core/values/value_table.h"
#include "core/values/window_setting.h"
#include "web/page_api.h"
#include "web/page_said.h"

namespace {

struct page_file {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<page_file> files;
std::map<int, std::vector<uint8_t>> results;  // a file's number and its bytes once set

int file_named(const std::string& name) {
  for (size_t k = 0; k < files.size(); ++k)
    if (files[k].name == name) return static_cast<int>(k);
  for (size_t k = 0; k < files.size(); ++k)
    if (files[k].name.size() == name.size() && same_text_ignoring_case(files[k].name.data(), name.data(), name.size()))
      return static_cast<int>(k);
  return -1;
}

}  // namespace

const char* page_csv_table(int count) {
  const uint8_t* images = page_buffer(count * mode_size);
  const char* name = reinterpret_cast<const char*>(images + count * mode_size);
  page_said() = csv_line(value_table_header());
  for (int k = 0; k < count; ++k, name += std::strlen(name) + 1)
    page_said() += csv_line(value_table_row(name, images + k * mode_size));
  return page_said().c_str();
}

void page_table_files_clear() { files.clear(); }

void page_table_file(int size) {
  const uint8_t* bytes = page_buffer(size);
  files.push_back({reinterpret_cast<const char*>(bytes + size), std::vector<uint8_t>(bytes, bytes + size)});
}

int page_read_table(int length) {
  const uint8_t* text = page_buffer(length);
  std::string table(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  std::string table_name = reinterpret_cast<const char*>(text + length);
  results.clear();
  auto shown_now = [](const std::string& name) {
    int k = file_named(name);
    if (k < 0) return std::vector<std::string>{};
    return shown_window_texts(files[static_cast<size_t>(k)].bytes.data(), files[static_cast<size_t>(k)].bytes.size());
  };
  std::vector<file_settings> settings;
  std::string refusal;
  if (!read_value_table(table, "the table " + table_name, shown_now, settings, refusal)) {
    page_said() = refusal;
    return -1;
  }
  page_said().clear();
  for (const file_settings& entry : settings) {
    int k = file_named(entry.name);
    if (k < 0) {
      page_said() += "Cannot set " + entry.name + ": no such file.\n";
      continue;
    }
    std::vector<uint8_t>& bytes = results.try_emplace(k, files[static_cast<size_t>(k)].bytes).first->second;
    file_kind kind = kind_of_size(bytes.size());
    std::string why = kind == file_kind::none ? not_a_kind_reason(bytes.size())
                                              : settings_misfit(entry.settings, is_template_kind(kind));
    if (!why.empty()) {
      page_said() += "Cannot set " + files[static_cast<size_t>(k)].name + ": " + why + ".\n";
      continue;
    }
    if (kind == file_kind::legacy_template) {
      // Upgraded as --set upgrades one: its flag words need the full size.
      bytes.resize(template_size);
      upgrade_legacy_image(bytes.data());
    }
    if (kind == file_kind::mode)
      set_mode_image(bytes.data(), entry.settings);
    else
      set_template_image(bytes.data(), entry.settings);
  }
  return static_cast<int>(results.size());
}

int page_table_result(int k) {
  if (k < 0 || static_cast<size_t>(k) >= results.size()) return -1;
  auto at = std::next(results.begin(), k);
  std::memcpy(page_buffer(static_cast<int>(at->second.size())), at->second.data(), at->second.size());
  return at->first;
}
