// The journal's entries as bytes and the policy that bounds the journal:
// what an entry reads back as after a clean end, a run killed at any byte
// of its writes, a damaged or hand-edited record, and a newer format.
#include "core/journal/journal_format.h"

#include <gtest/gtest.h>

#include "core/journal/journal_store.h"
#include "startup_fixture.h"
#include "test_support.h"

namespace {

journal_run sample_run() {
  journal_run run;
  run.time = 1798200000;
  run.undoes = 7;
  run.directory = "/home/pilot/modes \x01\xff";
  run.command = {"korvalen", "-d", "*.mod"};
  return run;
}

// Ends the block of records that began at from in out, as the journal
// ends each of its writes.
void end_block(bytes& out, size_t from) {
  bytes end;
  encode_journal_block_end(from, out.data() + from, out.size() - from, end);
  out.insert(out.end(), end.begin(), end.end());
}

// A run with four files in two blocks: a mode written in place, a template
// replaced; a template the run made, and a clone's target whose bytes after
// are its recipe's (the blocks' ends, and the files each whole block adds,
// in ends).
struct record_end {
  size_t at;
  size_t files;
};

bytes sample_entry(std::vector<record_end>* ends = nullptr) {
  bytes out;
  auto ended = [&](size_t files) {
    if (ends) ends->push_back({out.size(), files});
  };
  journal_head head;
  head.process = 4711;
  encode_journal_head(head, out);
  size_t block = out.size();
  encode_journal_run(sample_run(), out);
  bytes old_mode = mode_image("old", 1), new_mode = mode_image("new", 2), legacy(568, 3), current(618, 4);
  encode_journal_file(journal_origin::batch_clone, journal_put_back::in_place, "NIGHT.MOD", old_mode.data(), 518,
                      new_mode.data(), 518, {true, 7, 1234}, out);
  encode_journal_file(journal_origin::template_upgrade, journal_put_back::replaced, "sub/OLD.MCT", legacy.data(), 568,
                      current.data(), 618, {}, out);
  end_block(out, block);
  ended(2);
  block = out.size();
  encode_journal_file(journal_origin::menu_save_as, journal_put_back::replaced, "NEW.MCT", nullptr, 0, current.data(),
                      618, {}, out);
  bytes mask(518, 0), source = mode_image("source", 9);
  for (int k = 20; k < 60; ++k) mask[k] = 1;
  mask[100] = 2;  // selects nothing
  encode_journal_recipe(mask.data(), source.data(), 518, out);
  encode_journal_clone(journal_origin::menu_clone, "XWIND.MOD", old_mode.data(), 518, {}, out);
  end_block(out, block);
  ended(2);
  return out;
}

journal_entry read_bytes(const bytes& data) { return read_journal_entry(data.data(), data.size()); }

}  // namespace

TEST(JournalFormat, AnEntryReadsBackAsWritten) {
  journal_entry e = read_bytes(sample_entry());
  ASSERT_EQ(e.check, journal_entry_check::whole) << e.problem;
  EXPECT_TRUE(e.has_head);
  EXPECT_EQ(e.head.process, 4711u);
  EXPECT_EQ(e.run.time, 1798200000);
  EXPECT_EQ(e.run.undoes, 7u);
  EXPECT_EQ(e.run.directory, sample_run().directory);
  EXPECT_EQ(e.run.command, sample_run().command);
  ASSERT_EQ(e.files.size(), 4u);
  EXPECT_EQ(e.files[0].path, "NIGHT.MOD");
  EXPECT_EQ(e.files[0].how, journal_put_back::in_place);
  EXPECT_EQ(e.files[0].origin, journal_origin::batch_clone);
  EXPECT_EQ(e.files[0].before, mode_image("old", 1));
  EXPECT_TRUE(e.files[0].identity.known);
  EXPECT_EQ(e.files[0].identity.index, 1234u);
  // The bytes after are kept by their sectors' checksums: the new image
  // checks out, another does not, and each sector is told apart.
  bytes new_mode = mode_image("new", 2), other = new_mode;
  other[517] ^= 1;
  EXPECT_TRUE(holds_after(e.files[0], new_mode.data(), 518));
  EXPECT_FALSE(holds_after(e.files[0], other.data(), 518));
  EXPECT_TRUE(sector_holds_after(e.files[0], 0, other.data(), 518));
  EXPECT_FALSE(sector_holds_after(e.files[0], 1, other.data(), 518));
  EXPECT_EQ(e.files[1].before.size(), 568u);
  bytes current(618, 4);
  EXPECT_TRUE(holds_after(e.files[1], current.data(), 618));
  EXPECT_FALSE(e.files[2].existed_before);
  EXPECT_TRUE(e.files[2].before.empty());
  EXPECT_TRUE(e.files[2].exists_after);
  // The clone's bytes after: the old ones with the source's where the mask
  // byte is 1.
  bytes cloned = mode_image("old", 1), source = mode_image("source", 9);
  std::copy(source.begin() + 20, source.begin() + 60, cloned.begin() + 20);
  EXPECT_EQ(e.files[3].path, "XWIND.MOD");
  EXPECT_EQ(e.files[3].origin, journal_origin::menu_clone);
  EXPECT_EQ(e.files[3].how, journal_put_back::in_place);
  EXPECT_EQ(e.files[3].before, mode_image("old", 1));
  EXPECT_EQ(e.files[3].after, cloned);
}

// A run killed (or a power cut) while writing leaves its entry cut at any
// byte: the whole blocks before the cut read back, the torn one is left
// out, nothing is damaged.
TEST(JournalFormat, AnEntryCutAtAnyByteKeepsItsWholeBlocks) {
  std::vector<record_end> ends;
  bytes whole = sample_entry(&ends);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    journal_entry e = read_journal_entry(whole.data(), cut);
    size_t files = 0, blocks = 0;
    for (; blocks < ends.size() && ends[blocks].at <= cut; ++blocks) files += ends[blocks].files;
    if (blocks == 0) {
      EXPECT_EQ(e.check, journal_entry_check::damaged) << "cut at " << cut;
      EXPECT_EQ(e.problem, "it holds no run");
      continue;
    }
    ASSERT_EQ(e.check, journal_entry_check::whole) << "cut at " << cut << ": " << e.problem;
    EXPECT_EQ(e.files.size(), files) << "cut at " << cut;
  }
}

// One byte changed anywhere but in the last block damages the entry, which
// is then not to be undone; the last block changed reads as one whose write
// never reached the disk whole, and is left out.
TEST(JournalFormat, AChangedByteIsCaught) {
  std::vector<record_end> ends;
  bytes whole = sample_entry(&ends);
  for (size_t at = 0; at < whole.size(); ++at) {
    bytes edited = whole;
    edited[at] ^= 0x20;
    journal_entry e = read_bytes(edited);
    if (at >= ends[0].at) {
      ASSERT_EQ(e.check, journal_entry_check::whole) << "byte " << at;
      EXPECT_EQ(e.files.size(), 2u) << "byte " << at;
    } else {
      EXPECT_EQ(e.check, journal_entry_check::damaged) << "byte " << at;
    }
  }
}

// What follows the last whole block never reached the disk whole: zeros,
// garbage, a block whose middle sector was lost but whose end was kept.
// Only a whole block after it makes it damage.
TEST(JournalFormat, WhatFollowsTheLastWholeBlockIsATornWrite) {
  bytes data = sample_entry();
  size_t end = data.size();
  data.resize(end + 700, 0);
  data.back() = 1;
  journal_entry e = read_bytes(data);
  EXPECT_EQ(e.check, journal_entry_check::whole);
  EXPECT_EQ(e.files.size(), 4u);
  // A third block with a sector of zeros inside it, its end kept.
  data.resize(end);
  bytes image(518, 5);
  for (int k = 0; k < 3; ++k)
    encode_journal_file(journal_origin::batch_clone, journal_put_back::in_place, "T.MOD", image.data(), 518,
                        image.data(), 518, {}, data);
  end_block(data, end);
  bytes lost = data;
  std::fill(lost.begin() + static_cast<long>(end) + 512, lost.begin() + static_cast<long>(end) + 1024, 0);
  e = read_bytes(lost);
  EXPECT_EQ(e.check, journal_entry_check::whole) << e.problem;
  EXPECT_EQ(e.files.size(), 4u);
  EXPECT_EQ(read_bytes(data).files.size(), 7u);
  // The same loss followed by a whole block is damage.
  size_t later = lost.size();
  encode_journal_file(journal_origin::batch_clone, journal_put_back::in_place, "U.MOD", image.data(), 518, image.data(),
                      518, {}, lost);
  end_block(lost, later);
  EXPECT_EQ(read_bytes(lost).check, journal_entry_check::damaged);
}

TEST(JournalFormat, RecordsThatCheckOutButMakeNoSenseDamageTheEntry) {
  bytes image(518, 1), longer(600, 2);
  struct bad_record {
    const char* what;
    journal_put_back how;
    const char* path;
    const uint8_t* before;
    size_t before_size;
    const uint8_t* after;
    size_t after_size;
  } cases[] = {
      {"a mode put back in place whose size changed", journal_put_back::in_place, "A.MOD", image.data(), 518,
       longer.data(), 600},
      {"a mode put back in place that did not exist", journal_put_back::in_place, "A.MOD", nullptr, 0, image.data(),
       518},
      {"an empty path", journal_put_back::replaced, "", image.data(), 518, image.data(), 518},
      {"a file that neither was nor is", journal_put_back::replaced, "A.MCT", nullptr, 0, nullptr, 0},
      // Writes that Korvalen never makes: a mode file not of 518 bytes, a
      // "template" of which neither side is one.
      {"a mode file of 600 bytes", journal_put_back::in_place, "A.MOD", longer.data(), 600, longer.data(), 600},
      {"a template of 600 bytes for 600", journal_put_back::replaced, "A.MCT", longer.data(), 600, longer.data(), 600},
      {"a removal of what is no template", journal_put_back::replaced, "A.MCT", longer.data(), 600, nullptr, 0},
      {"a file of 26 bytes the run made", journal_put_back::replaced, "/tmp/x/precious.txt", nullptr, 0, longer.data(),
       26},
  };
  for (const bad_record& c : cases) {
    bytes out;
    encode_journal_head({}, out);
    encode_journal_run(sample_run(), out);
    encode_journal_file(journal_origin::batch_clone, c.how, c.path, c.before, c.before_size, c.after, c.after_size, {},
                        out);
    end_block(out, journal_head_size());
    journal_entry e = read_bytes(out);
    EXPECT_EQ(e.check, journal_entry_check::damaged) << c.what;
    EXPECT_TRUE(e.files.empty()) << c.what;
  }
  bytes out;
  encode_journal_head({}, out);
  encode_journal_file(journal_origin::batch_clone, journal_put_back::in_place, "A.MOD", image.data(), 518, image.data(),
                      518, {}, out);
  end_block(out, journal_head_size());
  EXPECT_EQ(read_bytes(out).problem, "it does not begin with its run");
  // A clone's record whose recipe is missing or of another size.
  for (size_t recipe_size : {size_t{0}, size_t{517}}) {
    bytes clone;
    encode_journal_head({}, clone);
    encode_journal_run(sample_run(), clone);
    if (recipe_size) encode_journal_recipe(image.data(), image.data(), recipe_size, clone);
    encode_journal_clone(journal_origin::batch_clone, "A.MOD", image.data(), 518, {}, clone);
    end_block(clone, journal_head_size());
    EXPECT_EQ(read_bytes(clone).check, journal_entry_check::damaged) << "a recipe of " << recipe_size;
  }
}

TEST(JournalFormat, ANewerFormatIsNamedAndNotRead) {
  bytes out = sample_entry();
  // The version word begins the head's payload; the checksum is made again.
  out[7] = 3;
  uint32_t length = out[3] | out[4] << 8 | out[5] << 16 | static_cast<uint32_t>(out[6]) << 24;
  uint32_t sum = journal_checksum(out.data(), 7 + length);
  for (int k = 0; k < 4; ++k) out[7 + length + k] = static_cast<uint8_t>(sum >> (8 * k));
  journal_entry e = read_bytes(out);
  EXPECT_EQ(e.check, journal_entry_check::newer);
  EXPECT_EQ(e.problem, "written by a newer Korvalen");
  EXPECT_TRUE(e.files.empty());
}

TEST(JournalFormat, TheChecksumIsCrc32) {
  const char* text = "123456789";
  EXPECT_EQ(journal_checksum(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
  // Any length from any start, sixteen bytes at a time or one by one, the
  // same as bit by bit: the lengths about each step of the tables, short
  // and long.
  bytes all = patterned(1040 + 16, 3);
  for (size_t n :
       {0, 1, 15, 16, 17, 31, 32, 48, 63, 64, 65, 79, 80, 111, 127, 128, 129, 143, 191, 192, 554, 1037, 1040})
    for (size_t start : {0, 1, 7, 13}) {
      const uint8_t* data = all.data() + start;
      uint32_t bitwise = 0xFFFFFFFFu;
      for (size_t k = 0; k < n; ++k) {
        bitwise ^= data[k];
        for (int bit = 0; bit < 8; ++bit) bitwise = bitwise & 1 ? 0xEDB88320u ^ (bitwise >> 1) : bitwise >> 1;
      }
      EXPECT_EQ(journal_checksum(data, n), bitwise ^ 0xFFFFFFFFu) << n << " from " << start;
    }
}

// Past eight digits a name gains a ~ for each digit more, so that the
// names sort as their numbers do, up to the largest number.
TEST(JournalFormat, EntryNamesCarryTheRunsNumber) {
  struct name_case {
    uint32_t number;
    const char* name;
  } cases[] = {{12, "run-00000012"},
               {99999999, "run-99999999"},
               {100000000, "run-~100000000"},
               {UINT32_MAX, "run-~~4294967295"}};
  for (const name_case& c : cases) {
    EXPECT_EQ(journal_entry_name(c.number), c.name);
    EXPECT_EQ(journal_entry_number(c.name), c.number) << c.name;
  }
  EXPECT_LT(journal_entry_name(99999999), journal_entry_name(100000000));
  EXPECT_LT(journal_entry_name(999999999), journal_entry_name(1000000000));
  for (const char* other : {"lock", "run-0000001", "run-000000123", "run-0000001x", "RUN-00000012", ".run-00000012",
                            "run-~00000001", "run-~12345678", "run-~~~12345678901", "run-~~9999999999"})
    EXPECT_EQ(journal_entry_number(other), 0u) << other;
}

// A block's outcome says which of its files were written, and gives a
// replaced template's new identity; an entry of the first format (no head,
// images after whole) still reads back.
TEST(JournalFormat, OutcomesAndTheFirstFormat) {
  bytes out = sample_entry();
  size_t block = out.size();
  encode_journal_outcome(1, {journal_written::written, journal_written::not_written},
                         {journal_identity{true, 3, 99}, journal_identity{}}, out);
  end_block(out, block);
  journal_entry e = read_bytes(out);
  ASSERT_EQ(e.check, journal_entry_check::whole) << e.problem;
  EXPECT_EQ(e.files[0].written, journal_written::unknown);
  EXPECT_EQ(e.files[1].written, journal_written::written);
  EXPECT_EQ(e.files[1].identity.index, 99u);
  EXPECT_EQ(e.files[2].written, journal_written::not_written);
  bytes past = sample_entry();
  block = past.size();
  encode_journal_outcome(3, {journal_written::written, journal_written::written}, {}, past);
  end_block(past, block);
  EXPECT_EQ(read_bytes(past).check, journal_entry_check::damaged) << "an outcome past the records";

  // The first format, framed by hand: a run record of version 1, then a
  // mode file with both images whole.
  auto frame = [](char kind, const bytes& payload, bytes& to) {
    bytes record = {'K', 'J', static_cast<uint8_t>(kind)};
    for (int k = 0; k < 4; ++k) record.push_back(static_cast<uint8_t>(payload.size() >> (8 * k)));
    record.insert(record.end(), payload.begin(), payload.end());
    uint32_t sum = journal_checksum(record.data(), record.size());
    for (int k = 0; k < 4; ++k) record.push_back(static_cast<uint8_t>(sum >> (8 * k)));
    to.insert(to.end(), record.begin(), record.end());
  };
  auto u32 = [](bytes& to, size_t v) {
    for (int k = 0; k < 4; ++k) to.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  bytes run = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  u32(run, 1);
  run.push_back('/');
  u32(run, 1);
  u32(run, 8);
  for (char c : std::string("korvalen")) run.push_back(static_cast<uint8_t>(c));
  bytes old_mode = mode_image("old", 1), new_mode = mode_image("new", 2);
  bytes file = {'d', 'm', 3};
  u32(file, 5);
  for (char c : std::string("A.MOD")) file.push_back(static_cast<uint8_t>(c));
  u32(file, 518);
  file.insert(file.end(), old_mode.begin(), old_mode.end());
  u32(file, 518);
  file.insert(file.end(), new_mode.begin(), new_mode.end());
  bytes first;
  frame('R', run, first);
  frame('F', file, first);
  journal_entry old = read_bytes(first);
  ASSERT_EQ(old.check, journal_entry_check::whole) << old.problem;
  EXPECT_FALSE(old.has_head);
  ASSERT_EQ(old.files.size(), 1u);
  EXPECT_EQ(old.files[0].after, new_mode);
  EXPECT_TRUE(holds_after(old.files[0], new_mode.data(), 518));
}

TEST(JournalStore, TheOldestRunsAreDroppedWholeToKeepTwentyAndSixtyFourMegabytes) {
  constexpr uint64_t mb = 1 << 20;
  struct policy_case {
    const char* what;
    std::vector<journal_run_file> runs;
    size_t room;
    uint64_t growth;
    uint32_t keep;
    std::vector<uint32_t> dropped;
    uint32_t also_keep = 0;
  } cases[] = {
      {"nineteen small runs leave room for one", {}, 1, 0, 0, {}},
      {"twenty runs and one to come: the oldest goes", {}, 1, 0, 0, {1}},
      {"over the size, oldest first, until it fits", {{3, 30 * mb}, {1, 30 * mb}, {2, 40 * mb}}, 1, 0, 0, {1, 2}},
      {"a run growing makes room by dropping others",
       {{1, 20 * mb}, {2, 20 * mb}, {3, 30 * mb}},
       0,
       30 * mb,
       3,
       {1, 2}},
      {"the running one is never dropped", {{1, 70 * mb}, {2, 1}}, 0, 0, 1, {2}},
      {"nor the run an undo undoes", {{1, 60 * mb}, {2, 1}, {3, 10 * mb}}, 0, 60 * mb, 3, {2}, 1},
  };
  for (uint32_t n = 1; n <= 19; ++n) cases[0].runs.push_back({n, 1000});
  for (uint32_t n = 1; n <= 20; ++n) cases[1].runs.push_back({n, 1000});
  for (const policy_case& c : cases)
    EXPECT_EQ(journal_runs_to_drop(c.runs, c.room, c.growth, c.keep, c.also_keep), c.dropped) << c.what;
}
