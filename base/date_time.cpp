/*
 * Converts between proleptic Gregorian dates and DateTimeValue through days since 1970-01-01,
 * shifted by kEpochDays to the 1899-12-30 origin.
 */
#include "base/date_time.h"

#include <cmath>

namespace sw {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the last months of the previous year, so the leap day ends a
  // year. Eras of 400 years (146097 days), floored for negative years, and 719468 days from
  // 0000-03-01 bring the count to 1970-01-01.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

CivilDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months are counted from March, so January and February belong to the next calendar year.
  return {yoe + era * 400 + (month <= 2), month, day};
}

constexpr int64_t kEpochDays = -25569;  // 1899-12-30 counted from 1970-01-01

}  // namespace

DateTimeValue makeDateTime(int year, int month, int day, int hour, int minute, int second) {
  const double days = static_cast<double>(daysFromCivil(year, month, day) - kEpochDays);
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // For days below zero the time is subtracted, so the fraction of the magnitude holds the time of
  // day: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
  return days < 0 ? days - time : days + time;
}

CivilDateTime civilDateTime(DateTimeValue v) {
  if (std::isnan(v) || v < kEarliestDateTime) v = kEarliestDateTime;
  if (v > kLatestDateTime) v = kLatestDateTime;
  double wholeDays;
  // modf gives both parts the sign of v, so -1.25 splits into -1 and 0.25 of a day, which is 21600
  // seconds or 06:00:00. A value of -1.9999999 rounds to 86400 seconds and carries to day 0,
  // 1899-12-30 00:00:00.
  const double fraction = std::fabs(std::modf(v, &wholeDays));
  int64_t days = static_cast<int64_t>(wholeDays);
  int64_t seconds = static_cast<int64_t>(fraction * 86400.0 + 0.5);
  if (seconds >= 86400) {  // rounding reached the next midnight
    seconds -= 86400;
    days += 1;
  }
  const CivilDate date = civilFromDays(days + kEpochDays);
  return {date.year,
          date.month,
          date.day,
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60)};
}

}  // namespace sw
