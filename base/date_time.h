// Local wall-clock dates and times as the report counts them, and their calendar parts.
// Pure; safe from any thread.
#pragma once

#include <cstdint>

namespace sw {

// A local wall-clock date and time: days since 1899-12-30 00:00:00; for a value below zero the
// fraction of its magnitude is the time of day (-1.25 is 1899-12-29 06:00:00).
using DateTimeValue = double;
inline constexpr DateTimeValue kEarliestDateTime = -657434;  // 100-01-01 00:00:00
inline constexpr DateTimeValue kLatestDateTime = 2958465;    // 9999-12-31 00:00:00

// Builds a DateTimeValue from a proleptic Gregorian date and a time of day.
DateTimeValue makeDateTime(int year, int month, int day, int hour, int minute, int second);

// A DateTimeValue taken apart into its proleptic Gregorian date and its time of day.
struct CivilDateTime {
  int64_t year;
  int month, day;  // 1-based
  int hour, minute, second;
};

// The parts of v to the nearest second: half a second rounds up, and may carry into the next
// day. A value before kEarliestDateTime, or NaN, counts as kEarliestDateTime; one after
// kLatestDateTime as kLatestDateTime.
CivilDateTime civilDateTime(DateTimeValue v);

}  // namespace sw
