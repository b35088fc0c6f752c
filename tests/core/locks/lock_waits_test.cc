// The words of a wait for another run's lock, for each kind and with and
// without the holder's process, and the stop check with none set.
#include "core/locks/lock_waits.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Kept at namespace scope so that the report, a lambda without captures, can reach it.
std::vector<std::string> told;
// Read afresh at each call of the check, so the test changes the answer without setting the check
// again.
bool stop_now = false;

TEST(LockWaits, TheWaitIsToldInTheProgramsWords) {
  // A pid of 0 means the holder is not known: the words then leave out the whole "(process N)"
  // part.
  struct wait_case {
    lock_wait_kind kind;
    const char* place;
    long pid;
    const char* words;
  } cases[] = {
      {lock_wait_kind::directory, "/home/pilot/modes", 4711,
       "Waiting for another Korvalen run (process 4711) writing in /home/pilot/modes ... Ctrl-C to give up"},
      {lock_wait_kind::directory, "/home/pilot/modes", 0,
       "Waiting for another Korvalen run writing in /home/pilot/modes ... Ctrl-C to give up"},
      {lock_wait_kind::journal, "/s/korvalen", 4711,
       "Waiting for another Korvalen run (process 4711) holding the journal in /s/korvalen ... Ctrl-C to give up"},
      {lock_wait_kind::journal, "C:\\Users\\p\\AppData\\Local\\Korvalen", 0,
       "Waiting for another Korvalen run holding the journal in C:\\Users\\p\\AppData\\Local\\Korvalen ... Ctrl-C to "
       "give up"},
  };
  set_lock_wait_report([](const char* text) { told.push_back(text); });
  for (const wait_case& c : cases) {
    // Cleared for each case, so that comparing with a list of one also proves that a wait is told
    // once.
    told.clear();
    report_lock_wait(c.kind, c.place, c.pid);
    EXPECT_EQ(told, std::vector<std::string>{c.words});
  }
  // The report outlives the test that sets it; taking it off also keeps later waits out of this
  // list.
  set_lock_wait_report(nullptr);
  told.clear();
  report_lock_wait(lock_wait_kind::journal, "/s", 1);
  EXPECT_TRUE(told.empty()) << "with no report set the words go nowhere";
}

TEST(LockWaits, StopRequestedAsksTheCheckSetAndIsFalseWithoutOne) {
  set_stop_check(nullptr);
  EXPECT_FALSE(stop_requested());
  set_stop_check([] { return stop_now; });
  EXPECT_FALSE(stop_requested());
  stop_now = true;
  EXPECT_TRUE(stop_requested());
  // stop_now is still true here, so a false answer can only come from the check being gone.
  set_stop_check(nullptr);
  EXPECT_FALSE(stop_requested());
}

}  // namespace
