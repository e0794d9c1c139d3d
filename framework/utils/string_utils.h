#pragma once
// Money and time labels for the UI.
//
// Amounts are written the way the en-US culture writes them, whatever the
// device's own locale: the labels are part of the art, not localised text.
#include <string>

namespace Template::Scripts::Extensions {

class StringUtils {
 public:
  // "$20", "$1,2K", "$12,3M", "$1.5B". The K and M forms keep the comma of the
  // grouped amount where a decimal point would stand; that is the look the
  // artists signed off, not a bug to tidy.
  static std::string ToKMB(int n);
  // As above, with the larger ranges up to "W" for the idle-style amounts that
  // outgrow any int.
  static std::string ToKMB(float n);

  // Hours and minutes of the duration (parts, not totals: whole days drop out).
  static std::string ToDateFromSecondsOneLine(float s);             // "01:02"
  static std::string ToDateHourMinutes_Format1(float s);            // "01H:02m"
  static std::string ToDateMinutes_Format1(float s);                // "1.5 minutes"
  static std::string ToDateFromSecondsOneLineWithSeconds(float s);  // "01:02:05"
  static std::string ToDateFromSecondsTwoLines(float s);            // "01 Hours \n 02 Minutes"
};

}  // namespace Template::Scripts::Extensions
