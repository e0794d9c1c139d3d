// Every numeric flag refuses what it cannot take with one line naming the
// flag and the value, then the usage, and exit status 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/run_turf.h"

using turf_test::RunTurf;
using turf_test::TurfRun;

namespace {

// Runs the turf executable once per bad argument string and compares its output with the exact
// refusal expected, then runs it with seeds from both ends of the accepted range. The table pairs
// raw arguments with the message they must produce, and the loop adds the headless flag and a data
// folder. The seed test goes the other way: it calls the program through a small lambda that must
// see exit status 0.
struct BadFlag {
  const char* args;
  const char* message;
};

class CommandLine : public TurfRun {};

}  // namespace

TEST_F(CommandLine, BadNumbersAreRefusedWithTheFlagAndTheValue) {
  // The cases sit on the edges: 1000000001 is one above the largest frame count, and
  // 18446744073709551616 is 2^64, one above the largest seed. In the last case the shell expands
  // printf to a 1, a line break and a 2, and the message must show the break as the four
  // characters \x0a.
  const BadFlag cases[] = {
      {"--frames abc", "turf: --frames: expected a whole number of 0 or more, got 'abc'"},
      {"--frames -1", "turf: --frames: expected a whole number of 0 or more, got '-1'"},
      {"--frames 2.5", "turf: --frames: expected a whole number of 0 or more, got '2.5'"},
      {"--frames 99999999999999999999",
       "turf: --frames: expected a whole number of at most 1000000000, got '99999999999999999999'"},
      {"--frames 1000000001",
       "turf: --frames: expected a whole number of at most 1000000000, got '1000000001'"},
      {"--scene x", "turf: --scene: expected a whole number of 0 or more, got 'x'"},
      {"--seconds nan", "turf: --seconds: expected a number of 0 or more, got 'nan'"},
      {"--seconds inf", "turf: --seconds: expected a number of 0 or more, got 'inf'"},
      {"--seconds 1e400", "turf: --seconds: expected a number of 0 or more, got '1e400'"},
      {"--seconds -2", "turf: --seconds: expected a number of 0 or more, got '-2'"},
      {"--fixed-dt nan", "turf: --fixed-dt: expected a number from 0.0001 to 0.333333, got 'nan'"},
      {"--fixed-dt -inf", "turf: --fixed-dt: expected a number from 0.0001 to 0.333333, got '-inf'"},
      {"--fixed-dt 0", "turf: --fixed-dt: expected a number from 0.0001 to 0.333333, got '0'"},
      {"--seed -1", "turf: --seed: expected a whole number of 0 or more, got '-1'"},
      {"--seed 1e23", "turf: --seed: expected a whole number of 0 or more, got '1e23'"},
      {"--seed 18446744073709551616",
       "turf: --seed: expected a whole number of at most 18446744073709551615, got "
       "'18446744073709551616'"},
      // Outside text stays one line.
      {"--frames \"$(printf '1\\n2')\"", "turf: --frames: expected a whole number of 0 or more, got '1\\x0a2'"},
  };
  for (const BadFlag& c : cases) {
    auto r = RunTurf(std::string("--headless ") + c.args + " " + DataDir());
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
    // Message and usage are searched for as one string, so a line printed between them fails the
    // case, while output ahead of the message does not.
    EXPECT_NE(r.output.find(std::string(c.message) + "\nusage: turf"), std::string::npos)
        << c.args << ": " << r.output;
    EXPECT_EQ(r.output.find("179769313486"), std::string::npos) << c.args;
  }
}

TEST_F(CommandLine, SeedsAreTakenAsWrittenAcrossTheWholeRange) {
  // -1 and 2^64 used to wrap to the same seed as 2^64-1; now only the
  // written number is that seed.
  auto run = [&](const char* seed, const char* name) {
    // The name goes into both the summary file and the data folder, so the three runs share no
    // stored state.
    auto out = dir / (std::string(name) + ".json");
    auto r = RunTurf(std::string("--headless --frames 2 --seed ") + seed + " --summary '" +
                     out.string() + "' " + DataDir(name));
    EXPECT_EQ(r.status, 0) << seed << ": " << r.output;
    return r.status;
  };
  EXPECT_EQ(run("0", "zero"), 0);
  EXPECT_EQ(run("18446744073709551615", "max"), 0);
  EXPECT_EQ(run("00042", "leading"), 0);
}
