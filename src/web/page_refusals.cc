#include "web/page_refusals.h"

#include "core/formats/file_kind.h"
#include "core/values/window_lookup.h"
#include "web/page_api.h"
#include "web/page_said.h"

std::string size_refusal(int size) { return not_a_kind_reason(size < 0 ? 0 : static_cast<uint64_t>(size)); }

std::string settings_refusal(int kind, const std::vector<window_setting>& settings) {
  for (const window_setting& s : settings)
    if (s.for_template != (kind != page_mode))
      return kind != page_mode
                 ? "a template takes CLONE or NOCLONE, not a mode file's value (" + bare_window_name(s.window) + ")"
                 : "a mode file takes values, not CLONE or NOCLONE (" + bare_window_name(s.window) + ")";
  return "";
}

const char* page_size_refusal(int size) {
  page_said() = size_refusal(size);
  return page_said().c_str();
}
