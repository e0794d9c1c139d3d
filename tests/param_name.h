#pragma once
// Readable names for the cases of parameterised tests, so that a failing case
// in a CI log reads "NavSettingsBad.ReportsTheLine/CrowdExpectedAnObject"
// rather than a dump of the parameter's bytes.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace turf_test {

// Words of `text` run together in PascalCase, letters and digits only, cut at
// `maxChars`: "broken_unknown_target.json" -> "BrokenUnknownTargetJson".
inline std::string ParamName(std::string_view text, size_t maxChars = 96) {
  std::string out;
  bool upper = true;
  for (unsigned char c : text) {
    if (out.size() == maxChars) break;
    if (std::isalnum(c)) {
      out += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      upper = false;
    } else {
      upper = true;
    }
  }
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out.insert(0, "Case");
  return out;
}

// A number as name letters: 0.25 -> "0p25", -1 -> "Minus1".
inline std::string NumberName(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v < 0 ? -v : v);
  std::string out = v < 0 ? "Minus" : "";
  for (const char* p = buf; *p; ++p) out += *p == '.' ? 'p' : (*p == '+' || *p == '-') ? 'e' : *p;
  return out;
}

}  // namespace turf_test
