// The journal's directory: entry names, the pruning policy, the reading of
// every entry.
#include "core/journal_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/journal_platform.h"

namespace {

constexpr size_t number_digits = 8;

}  // namespace

std::string journal_entry_name(uint32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "run-%08u", static_cast<unsigned>(number));
  return name;
}

uint32_t journal_entry_number(const char* name) {
  if (std::strncmp(name, "run-", 4) != 0 || std::strlen(name) != 4 + number_digits) return 0;
  uint32_t number = 0;
  for (size_t k = 4; k < 4 + number_digits; ++k) {
    if (name[k] < '0' || name[k] > '9') return 0;
    number = number * 10 + static_cast<uint32_t>(name[k] - '0');
  }
  return number;
}

std::vector<uint32_t> journal_runs_to_drop(std::vector<journal_run_file> runs, size_t room, uint64_t growth,
                                           uint32_t keep) {
  std::sort(runs.begin(), runs.end(), [](const journal_run_file& a, const journal_run_file& b) { return a.number < b.number; });
  uint64_t total = 0;
  for (const journal_run_file& r : runs) total += r.size;
  size_t count = runs.size();
  size_t kept_runs = journal_kept_runs > room ? journal_kept_runs - room : 0;
  uint64_t kept_bytes = journal_size_limit > growth ? journal_size_limit - growth : 0;
  std::vector<uint32_t> drop;
  for (const journal_run_file& r : runs) {
    if (count <= kept_runs && total <= kept_bytes) break;
    if (r.number == keep) continue;
    drop.push_back(r.number);
    total -= r.size;
    --count;
  }
  return drop;
}

bool read_journal(std::vector<journal_entry>& entries, std::string& reason) {
  entries.clear();
  std::string dir;
  if (!journal_directory(dir, false, reason)) return false;
  std::vector<uint32_t> numbers;
  std::vector<journal_listed_file> files;
  if (!list_journal_files(dir, files, reason)) return false;
  for (const journal_listed_file& f : files)
    if (uint32_t number = journal_entry_number(f.name.c_str())) numbers.push_back(number);
  std::sort(numbers.rbegin(), numbers.rend());
  for (uint32_t number : numbers) {
    std::vector<uint8_t> data;
    std::string problem;
    journal_entry entry;
    if (read_journal_file(journal_path(dir, journal_entry_name(number).c_str()), 4 * journal_size_limit, data, problem)) {
      entry = read_journal_entry(data.data(), data.size());
    } else {
      entry.check = journal_entry_check::damaged;
      entry.problem = problem;
    }
    entry.number = number;
    entries.push_back(std::move(entry));
  }
  return true;
}

uint32_t journal_undone_by(const std::vector<journal_entry>& entries, uint32_t number) {
  // Newest first: a run is undone by the newest run that undoes it and is
  // not itself undone.
  for (const journal_entry& e : entries) {
    if (e.number <= number) break;
    if (e.check == journal_entry_check::whole && e.run.undoes == number && journal_undone_by(entries, e.number) == 0)
      return e.number;
  }
  return 0;
}
