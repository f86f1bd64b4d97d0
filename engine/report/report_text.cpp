/*
 * Writes dates with the labels' unit words. The other functions here pass their text scans on to
 * the base/text.h forms, supplying the process's active character rule.
 */
#include "engine/report/report_text.h"

#include "engine/report/labels.h"
#include "platform/code_page.h"

namespace sw {

Text dateTimeToText(DateTimeValue v) {
  const CivilDateTime c = civilDateTime(v);
  // The labels are ASCII digits around CJK unit characters; they go through the code page.
  const Labels& l = labels();
  Text out = integerToText(c.year) + l.year + integerToText(c.month) + l.month +
             integerToText(c.day) + l.day;
  // Only trailing zero parts are dropped. 9:00:05 gives "9时0分5秒", 0:05:00 gives "0时5分", and
  // midnight gives the date alone.
  if (c.second != 0) {
    out += integerToText(c.hour) + l.hour + integerToText(c.minute) + l.minute +
           integerToText(c.second) + l.second;
  } else if (c.minute != 0) {
    out += integerToText(c.hour) + l.hour + integerToText(c.minute) + l.minute;
  } else if (c.hour != 0) {
    out += integerToText(c.hour) + l.hour;
  }
  return out;
}

// Each wrapper reads activeCharRule() on every call, so it follows the code page as settled at
// start-up.
Text asciiUpper(std::string_view t) {
  return asciiUpper(t, activeCharRule());
}

Text asciiLower(std::string_view t) {
  return asciiLower(t, activeCharRule());
}

std::vector<Text> splitText(std::string_view t, std::string_view sep) {
  return splitText(t, sep, activeCharRule());
}

int32_t findLast(std::string_view t, std::string_view pattern) {
  return findLast(t, pattern, activeCharRule());
}

Text visibleText(std::string_view t) {
  return visibleText(t, activeCharRule());
}

}  // namespace sw
