#include "cli/documents/json_document.h"

#include "cli/documents/shown_text.h"
#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/cp437.h"
#include "core/values/shown_values.h"
#include "core/values/window_lookup.h"
#include "ui/console/console_platform.h"

namespace {

bool valid_utf8(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string all_hex(const uint8_t* bytes, size_t n) {
  std::vector<int> offsets;
  for (size_t k = 0; k < n; ++k) offsets.push_back(static_cast<int>(k));
  return hex_bytes(bytes, offsets);
}

std::string bare_title(const uint8_t* image) {
  std::string title = shown_title(image);
  return title.substr(1, title.size() - 2);
}

}  // namespace

void put_name(json& object, const std::string& key, const std::string& name) {
  object[key] = name;
  if (!valid_utf8(name)) object[key + "_hex"] = all_hex(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

json change_object(const image_change& change) {
  json object;
  if (change.window >= 0) object["number"] = change.window;
  object["name"] = change.label;
  if (change.window == outside_change) {
    object["offsets"] = change.old_text.substr(sizeof "offsets " - 1);
  } else {
    object["old"] = glyphs_in_utf8(change.old_text);
    object["new"] = glyphs_in_utf8(change.new_text);
  }
  object["old_hex"] = change.old_hex;
  object["new_hex"] = change.new_hex;
  return object;
}

json mode_object(const uint8_t* image) {
  json object;
  object["title"] = bare_title(image);
  object["title_hex"] = hex_bytes(image, title_offsets());
  json windows = json::array();
  for (int w = 0; w < window_count; ++w)
    windows.push_back({{"number", w},
                       {"name", bare_window_name(w)},
                       {"value", glyphs_in_utf8(shown_value(w, image))},
                       {"hex", hex_bytes(image, window_offsets(w))}});
  object["windows"] = windows;
  return object;
}

json template_object(const uint8_t* bytes, int flags) {
  json object;
  json windows = json::array();
  for (int w = 0; w < window_count; ++w) {
    template_window shown = shown_template_window(bytes, flags, w);
    windows.push_back({{"number", w},
                       {"name", bare_window_name(w)},
                       {"value", shown.text},
                       {"flag", shown.flag},
                       {"mask_set", shown.set_bytes},
                       {"mask_bytes", shown.byte_count},
                       {"agrees", shown.agrees}});
  }
  object["windows"] = windows;
  object["mask_set_outside_windows"] = mask_outside_windows(bytes);
  return object;
}

void print_document(const json& document) {
  write_standard_output(document.dump(2, ' ', true, json::error_handler_t::replace) + "\n");
}
