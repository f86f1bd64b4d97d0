// The report's text forms that depend on the process: dates and times with the labels' units,
// and the scans under the character rule of the platform's code page (platform/code_page.h).
// The pure forms, which take their rule as an argument, are in base/text.h.
//
// Safe from any thread once the code page and the labels are settled (at start-up).
#pragma once

#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"

namespace sw {

// "2012年2月17日9时5分3秒" in the code page; a time of day that ends in zeros is cut short
// ("2012年2月17日9时5分", "2012年2月17日14时", "2012年2月17日").
Text dateTimeToText(DateTimeValue v);

Text asciiUpper(std::string_view t);
Text asciiLower(std::string_view t);
std::vector<Text> splitText(std::string_view t, std::string_view sep);
int32_t findLast(std::string_view t, std::string_view pattern);
// A name, a path or a version field as the report and the result lines show it: its control
// characters as "\x0D" stand-ins (base/text.h).
Text visibleText(std::string_view t);

}  // namespace sw
