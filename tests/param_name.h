#pragma once
// Readable names for the cases of parameterised tests, so that a failing case
// in a CI log reads "NavSettingsBad.ReportsTheLine/CrowdExpectedAnObject"
// rather than a dump of the parameter's bytes.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace turf_test {

// Words of `text` run together in PascalCase, letters and digits only, cut to
// `maxChars`: "broken_unknown_target.json" -> "BrokenUnknownTargetJson". ctest
// pads every line of its report to the longest name, so names stay short.
// `keepEnd` keeps the last characters instead, for texts that differ at the end
// (error messages after a shared "layers[0] ... field" prefix).
inline std::string ParamName(std::string_view text, size_t maxChars = 48, bool keepEnd = false) {
  std::string out;
  bool upper = true;
  for (unsigned char c : text) {
    if (!keepEnd && out.size() == maxChars) break;
    if (std::isalnum(c)) {
      out += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      upper = false;
    } else {
      upper = true;
    }
  }
  if (keepEnd && out.size() > maxChars) {
    out.erase(0, out.size() - maxChars);
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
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
