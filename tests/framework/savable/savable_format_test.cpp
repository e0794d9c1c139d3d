/*
 * Checks the binary form of the savable store both ways: a written DataSource must match the
 * fixture bytes, and the bytes read back must give an equal DataSource. The layout is eight
 * sections in a fixed order, each a two-byte count, then the values, then a two-byte id per value.
 * Damaged input takes the same path through Read, and LoadIssue then tells a file that merely ends
 * early from one whose string length cannot be honoured. The last test drives the byte readers
 * directly on one shared cursor.
 */
#include "framework/savable/savable_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "framework/savable/byte_readers.h"
#include "savable_test_support.h"

using namespace Template::Scripts::Savable;
using savable_test::Fixture;

namespace {

// What all_kinds.bin holds (see tests/fixtures/savable/README.md).
DataSource AllKinds() {
  // Order matters here: ids stay in file order, unsorted, and belong to their own section, so 7
  // can name both an int and a string. Each count must equal the length of its two vectors.
  DataSource d;
  d.CountInts = 3;
  d.IntIds = {7, 1, 300};
  d.Ints = {5, -2, INT32_MAX};
  d.CountUInts = 1;
  d.UIntIds = {2};
  d.UInts = {4000000000u};
  d.CountLong = 2;
  d.LongIds = {3, 9};
  d.Longs = {-1, 637000000000000000};
  d.CountULong = 1;
  d.ULongIds = {4};
  d.ULongs = {UINT64_MAX};
  d.CountFloat = 2;
  d.FloatIds = {5, 6};
  d.Floats = {1.5f, -0.25f};
  d.CountDouble = 1;
  d.DoubleIds = {8};
  d.Doubles = {3.141592653589793};
  d.CountString = 3;
  d.StringIds = {7, 10, 11};
  // The literal is split before "code" because a hex escape takes in every hex digit that follows,
  // and the 'c' would become part of \xAF.
  d.Strings = {"a",
               "\xC3\x9Cn\xC3\xAF"
               "code \xE2\x9C\x93",
               std::string(200, 'x')};
  d.CountVector3 = 3;
  d.Vector3Ids = {12, 13, 14};
  d.Vector3s = {{1, 2, 3}, {-1, 0.5f, 100}, {0, 0, 0}};
  return d;
}

// Eight sections, each with a two-byte count of 0 and nothing behind it: 8 * 2 = 16 bytes.
TEST(SavableFormat, EmptyStoreIsSixteenZeroBytes) {
  EXPECT_EQ(SavableFormat::Write(DataSource{}), Fixture("empty.bin"));
  LoadIssue issue;
  EXPECT_EQ(SavableFormat::Read(Fixture("empty.bin"), &issue), DataSource{});
  EXPECT_FALSE(issue.Any());
}

TEST(SavableFormat, AllKindsByteForByte) {
  const auto bytes = Fixture("all_kinds.bin");
  // By section: 20 + 8 + 22 + 12 + 14 + 12 + 226 + 44 = 358. The ints, for example, take 2 for the
  // count, 3 * 4 for the values and 3 * 2 for the ids. A missing fixture reads as no bytes and
  // stops the test here.
  ASSERT_EQ(bytes.size(), 358u);
  EXPECT_EQ(SavableFormat::Write(AllKinds()), bytes);
  LoadIssue issue;
  EXPECT_EQ(SavableFormat::Read(bytes, &issue), AllKinds());
  EXPECT_FALSE(issue.Any());
}

TEST(SavableFormat, TrailingZerosAreIgnored) {
  LoadIssue issue;
  EXPECT_EQ(SavableFormat::Read(Fixture("empty_padded.bin"), &issue), DataSource{});
  EXPECT_FALSE(issue.Any());

  auto padded = Fixture("all_kinds.bin");
  padded.resize(padded.size() + 64, 0);
  EXPECT_EQ(SavableFormat::Read(padded), AllKinds());
}

TEST(SavableFormat, FileEndingInsideTheLongSection) {
  LoadIssue issue;
  DataSource d = SavableFormat::Read(Fixture("short_in_longs.bin"), &issue);
  DataSource all = AllKinds();
  EXPECT_EQ(d.IntIds, all.IntIds);
  EXPECT_EQ(d.Ints, all.Ints);
  EXPECT_EQ(d.UIntIds, all.UIntIds);
  EXPECT_EQ(d.UInts, all.UInts);
  // The count survived; what lies past the end reads as 0.
  EXPECT_EQ(d.CountLong, 2);
  // The first long is whole and the second is lost. Ids follow the values, so both of them lie
  // past the end too.
  EXPECT_EQ(d.Longs, (std::vector<int64_t>{-7, 0}));
  EXPECT_EQ(d.LongIds, (std::vector<uint16_t>{0, 0}));
  EXPECT_EQ(d.CountULong + d.CountFloat + d.CountDouble + d.CountString + d.CountVector3, 0);
  EXPECT_TRUE(d.ULongs.empty() && d.Floats.empty() && d.Doubles.empty() && d.Strings.empty() &&
              d.Vector3s.empty());
  EXPECT_EQ(issue.section, "long");
  EXPECT_EQ(issue.field, "values");
  // Running out of bytes is an issue but not corruption; only the place where it began is
  // recorded.
  EXPECT_FALSE(issue.corrupt);
}

TEST(SavableFormat, EveryCutOfAWholeFileLoads) {
  // Any prefix of a good file must load without reading past its end, and
  // keep every section that ended before the cut.
  const auto bytes = Fixture("all_kinds.bin");
  // The full length is left out, since a whole file raises no issue.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    LoadIssue issue;
    DataSource d = SavableFormat::Read(std::span(bytes.data(), cut), &issue);
    EXPECT_TRUE(issue.Any()) << cut;
    // The vectors are filled up to the count even when their bytes are missing, so indexing by
    // count stays within range.
    EXPECT_EQ(d.Ints.size(), d.CountInts);
    EXPECT_EQ(d.Vector3Ids.size(), d.CountVector3);
    // The int section ends at byte 20: a count of 2, then three values of 4 and three ids of 2.
    if (cut >= 2 + 3 * 6) {
      EXPECT_EQ(d.Ints, AllKinds().Ints) << cut;
    }
  }
}

struct PrefixCase {
  size_t length;
  std::vector<uint8_t> prefix;
};

// The length goes low seven bits first, with the high bit set while more follow. For 300 the low
// group is 0x2C, written as 0xAC, and the rest is 0x02. The cases sit on both sides of 127/128 and
// 16383/16384, where the prefix grows by a byte.
TEST(SavableFormat, StringLengthInSevenBitGroups) {
  const PrefixCase cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    DataSource d;
    d.CountString = 1;
    d.StringIds = {42};
    d.Strings = {std::string(c.length, 'q')};
    auto bytes = SavableFormat::Write(d);
    // Six empty sections, then the string count.
    const size_t at = 6 * 2 + 2;
    // After the text come one id and the empty vector section's count, two bytes each. Length 300
    // gives 14 + 2 + 300 + 4 = 320.
    ASSERT_EQ(bytes.size(), at + c.prefix.size() + c.length + 2 + 2) << c.length;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + c.prefix.size()),
              c.prefix)
        << c.length;
    EXPECT_EQ(SavableFormat::Read(bytes), d) << c.length;
  }
}

struct CorruptCase {
  const char* name;
  std::vector<uint8_t> stringSection;
};

TEST(SavableFormat, BadStringLengthStopsTheLoadSafely) {
  // The second case decodes to 0xFFFFFFFF, above INT32_MAX; the third promises 16 bytes and has 2.
  const CorruptCase cases[] = {
      {"six length groups", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"above the int range", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"longer than the file", {0x01, 0x00, 0x10, 'a', 'b'}},
      {"prefix cut off", {0x01, 0x00, 0x80}},
  };
  for (const auto& c : cases) {
    // Twelve zero bytes are the counts of the six empty sections ahead of the strings.
    std::vector<uint8_t> bytes(12, 0);
    bytes.insert(bytes.end(), c.stringSection.begin(), c.stringSection.end());
    LoadIssue issue;
    DataSource d = SavableFormat::Read(bytes, &issue);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.CountString, 1);
    // The counted entry still exists, with an empty text and id 0, so the count and both vectors
    // agree after a stopped load.
    EXPECT_EQ(d.Strings, std::vector<std::string>{""});
    EXPECT_EQ(d.StringIds, std::vector<uint16_t>{0});
    EXPECT_EQ(d.CountVector3, 0);
    EXPECT_EQ(issue.section, "string");
    EXPECT_EQ(issue.field, "values");
    EXPECT_TRUE(issue.corrupt);
  }
}

TEST(SavableFormat, RandomStoresRoundTrip) {
  // A fixed seed repeats the same stores on each run, so a failure can be reproduced.
  std::mt19937 rng(2024);
  for (int round = 0; round < 20; ++round) {
    DataSource d;
    auto n = [&rng] { return static_cast<uint16_t>(rng() % 40); };
    d.CountInts = n();
    for (uint16_t i = 0; i < d.CountInts; ++i) {
      d.IntIds.push_back(i);
      d.Ints.push_back(static_cast<int32_t>(rng()));
    }
    d.CountDouble = n();
    for (uint16_t i = 0; i < d.CountDouble; ++i) {
      // These ids may repeat within a store; the format must carry duplicates through unchanged.
      d.DoubleIds.push_back(static_cast<uint16_t>(rng()));
      d.Doubles.push_back(static_cast<double>(rng()) / 7.0);
    }
    d.CountString = n();
    for (uint16_t i = 0; i < d.CountString; ++i) {
      d.StringIds.push_back(i);
      // Lengths from 0 to 299 cover both one-byte and two-byte prefixes.
      d.Strings.push_back(std::string(rng() % 300, static_cast<char>('a' + i % 26)));
    }
    d.CountVector3 = n();
    for (uint16_t i = 0; i < d.CountVector3; ++i) {
      d.Vector3Ids.push_back(i);
      d.Vector3s.emplace_back(static_cast<float>(rng() % 100), -1.0f, 0.5f);
    }
    EXPECT_EQ(SavableFormat::Read(SavableFormat::Write(d)), d);
  }
}

TEST(SavableFormat, ReadersGiveDefaultsPastTheEnd) {
  const uint8_t raw[] = {0x01, 0x02, 0x03};
  ByteCursor cursor{raw};
  IntReader ints(cursor);
  EXPECT_FALSE(ints.IsAbleToRead());
  // A read that does not fit gives the default and leaves the cursor in place, which is why the
  // short below still starts at the first byte.
  EXPECT_EQ(ints.Read(), 0);
  UShortReader shorts(cursor);
  EXPECT_TRUE(shorts.IsAbleToRead());
  // The low byte comes first: 0x01, 0x02 reads as 0x0201.
  EXPECT_EQ(shorts.Read(), 0x0201);
  VectorReader vectors(cursor);
  EXPECT_EQ(vectors.Read(), Vector3(0.0f));
  StringReader strings(cursor);
  EXPECT_TRUE(strings.IsAbleToRead());
  EXPECT_EQ(strings.Read(), "");  // length 3 with nothing behind it
  EXPECT_TRUE(cursor.exhausted);
}

}  // namespace
