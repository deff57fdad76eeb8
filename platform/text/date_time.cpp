/*
 * Reads the local clock into plain calendar fields, checks them, moves them by days and formats
 * them; the calendar rules come from std::chrono, by way of DayOf().
 */
#include "platform/text/date_time.h"

#include <fmt/chrono.h>

#include <chrono>

namespace platform {
namespace {

std::chrono::year_month_day DayOf(const DateTime& t) { return std::chrono::year(t.year) / t.month / t.day; }

bool Within(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

}  // namespace

DateTime DateTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::tm t = fmt::localtime(std::chrono::system_clock::to_time_t(now));
  // The epoch began on a whole second, so the remainder by 1000 is the millisecond within the
  // current one.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int(milliseconds % 1000)};
}

bool DateTime::IsValid() const {
  // The ranges come first, since chrono's day and month types cannot hold arbitrary integers; ok()
  // then rejects days such as 30 February.
  return Within(year, 1, 9999) && Within(month, 1, 12) && Within(day, 1, 31) && DayOf(*this).ok() &&
         Within(hour, 0, 23) && Within(minute, 0, 59) && Within(second, 0, 59) && Within(millisecond, 0, 999);
}

DateTime DateTime::AddDays(int days) const {
  // Counting in sys_days carries over months and years: 2024-02-28 plus 2 gives 2024-03-01. The
  // time of day stays as it is.
  const std::chrono::year_month_day moved = std::chrono::sys_days(DayOf(*this)) + std::chrono::days(days);
  DateTime result = *this;
  result.year = int(moved.year());
  result.month = int(unsigned(moved.month()));
  result.day = int(unsigned(moved.day()));
  return result;
}

std::string DateTime::IsoDate() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

std::string DateTime::IsoDateTime() const {
  return fmt::format("{}T{:02}:{:02}:{:02}", IsoDate(), hour, minute, second);
}

}  // namespace platform
