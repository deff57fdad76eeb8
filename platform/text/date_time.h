// A calendar date with a time of day, without a time zone.
#pragma once

#include <compare>
#include <string>

namespace platform {

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // The local time.
  static DateTime Now();

  // Whether the day exists (years 1 to 9999) and the time lies within it.
  bool IsValid() const;
  DateTime AddDays(int days) const;

  std::string IsoDate() const;      // 2024-03-09
  std::string IsoDateTime() const;  // 2024-03-09T14:05:00

  auto operator<=>(const DateTime&) const = default;  // NOLINT(modernize-use-nullptr)
};

}  // namespace platform
