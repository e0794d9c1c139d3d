#include "framework/utils/string_utils.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Template::Scripts::Extensions {
namespace {

// Digits grouped in threes by commas, en-US style.
std::string Grouped(uint64_t v) {
  std::string digits = std::to_string(v);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// en-US currency with no decimals, then the last `cut` characters replaced by
// the suffix. Negative amounts take the leading minus of the en-US pattern.
std::string CutCurrency(bool negative, uint64_t magnitude, size_t cut, char suffix) {
  std::string s = negative ? "-$" : "$";
  s += Grouped(magnitude);
  s.resize(s.size() - cut);
  s.push_back(suffix);
  return s;
}

// "$12.3B" from a magnitude already in tenths of the range's unit.
std::string OneDecimal(bool negative, uint64_t tenths, char suffix) {
  // A custom numeric format drops the sign of an amount that rounds to zero.
  std::string s = (negative && tenths != 0) ? "-$" : "$";
  return s + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + suffix;
}

uint64_t Pow10(int p) {
  uint64_t r = 1;
  while (p-- > 0) r *= 10;
  return r;
}

// A float shown through a "$0,,,.0B" style format: the float is first taken to
// seven significant digits (what the runtime's custom formats keep of a
// single), then divided by 1000 per comma and rounded half away from zero to
// one decimal.
std::string ScaledFloat(float n, int thousands, char suffix) {
  if (std::isinf(n)) return n < 0 ? "-\u221E" : "\u221E";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(n)));
  // buf is "d.dddddde+XX".
  uint64_t digits = static_cast<uint64_t>(buf[0] - '0');
  for (int i = 2; i < 8; ++i) digits = digits * 10 + static_cast<uint64_t>(buf[i] - '0');
  int exponent = std::atoi(buf + 9);
  int p = exponent - 6 - 3 * thousands + 1;
  uint64_t tenths = 0;
  if (p >= 0) {
    tenths = p <= 12 ? digits * Pow10(p) : 0;
  } else if (-p <= 19) {
    uint64_t div = Pow10(-p);
    tenths = digits / div;
    if ((digits % div) * 2 >= div) ++tenths;
  }
  return OneDecimal(n < 0, tenths, suffix);
}

// Fields of a duration the way a TimeSpan made from seconds gives them: the
// seconds are taken to the nearest millisecond, the parts truncate toward zero.
struct Duration {
  int64_t ms = 0;
  int Hours() const { return static_cast<int>((ms / 3'600'000) % 24); }
  int Minutes() const { return static_cast<int>((ms / 60'000) % 60); }
  int Seconds() const { return static_cast<int>((ms / 1000) % 60); }
  double TotalMinutes() const { return static_cast<double>(ms) / 60'000.0; }
};

Duration FromSeconds(float s) {
  // A NaN or a span beyond what a timestamp can hold would have thrown in
  // the label code; show zero or the longest span instead.
  constexpr double kMaxMs = 922'337'203'685'477.0;
  if (std::isnan(s)) return {};
  double ms = static_cast<double>(s) * 1000.0;
  ms += ms >= 0 ? 0.5 : -0.5;
  if (ms > kMaxMs) ms = kMaxMs;
  if (ms < -kMaxMs) ms = -kMaxMs;
  return {static_cast<int64_t>(ms)};
}

// "{0:00}": at least two digits, the minus in front.
std::string Two(int v) {
  if (v < 0) return "-" + fmt::format("{:02}", -static_cast<int64_t>(v));
  return fmt::format("{:02}", v);
}

// A double as the runtime's default ToString writes it: shortest round-trip
// digits, an upper-case exponent when one is needed.
std::string DefaultDouble(double d) {
  std::string s = fmt::format("{}", d);
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

}  // namespace

std::string StringUtils::ToKMB(int n) {
  bool negative = n < 0;
  uint64_t a = static_cast<uint64_t>(std::llabs(static_cast<long long>(n)));
  if (a > 999'999'999) return OneDecimal(negative, (a + 50'000'000) / 100'000'000, 'B');
  if (a > 999'999) return CutCurrency(negative, a, 6, 'M');
  if (a > 999) return CutCurrency(negative, a, 2, 'K');
  return "$" + std::to_string(n);
}

std::string StringUtils::ToKMB(float n) {
  struct Range {
    double above;
    int thousands;
    char suffix;
  };
  static constexpr Range kRanges[] = {
      {1e35, 12, 'W'}, {1e32, 11, 'E'}, {1e29, 10, 'Y'}, {1e26, 9, 'Z'}, {1e23, 8, 'L'},
      {1e20, 7, 'A'},  {1e17, 6, 'P'},  {1e14, 5, 'Q'},  {1e11, 4, 'T'}, {1e9, 3, 'B'},
  };
  double a = std::fabs(static_cast<double>(n));
  for (const Range& r : kRanges) {
    if (a > r.above) return ScaledFloat(n, r.thousands, r.suffix);
  }
  // Currency with no decimals rounds half away from zero.
  if (a > 999'999) return CutCurrency(n < 0, static_cast<uint64_t>(std::round(a)), 6, 'M');
  if (a > 999) return CutCurrency(n < 0, static_cast<uint64_t>(std::round(a)), 2, 'K');
  if (std::isnan(n)) return "$NaN";
  return "$" + std::to_string(static_cast<int>(std::floor(n)));
}

std::string StringUtils::ToDateFromSecondsOneLine(float s) {
  Duration d = FromSeconds(s);
  return Two(d.Hours()) + ":" + Two(d.Minutes());
}

std::string StringUtils::ToDateHourMinutes_Format1(float s) {
  Duration d = FromSeconds(s);
  return Two(d.Hours()) + "H:" + Two(d.Minutes()) + "m";
}

std::string StringUtils::ToDateMinutes_Format1(float s) {
  double minutes = FromSeconds(s).TotalMinutes();
  if (minutes > 0 && minutes < 1) return "1 minute";
  return DefaultDouble(minutes) + " minutes";
}

std::string StringUtils::ToDateFromSecondsOneLineWithSeconds(float s) {
  Duration d = FromSeconds(s);
  return Two(d.Hours()) + ":" + Two(d.Minutes()) + ":" + Two(d.Seconds());
}

std::string StringUtils::ToDateFromSecondsTwoLines(float s) {
  Duration d = FromSeconds(s);
  return Two(d.Hours()) + " Hours \n " + Two(d.Minutes()) + " Minutes";
}

}  // namespace Template::Scripts::Extensions
