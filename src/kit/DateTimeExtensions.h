#pragma once
// Dates in UTC for the kit: Unix timestamps to dates, the smallest date, and the texts the kit
// writes.
//
//   DateTimeExtensions::FromUnixTimestamp(std::int64_t{1000});   // 1970-01-01 00:00:01 UTC
//   DateTimeExtensions::FromUnixTimestamp(0);                    // MinValue(): 0001-01-01
//
// A UtcDateTime counts milliseconds; dates before 1970 are negative counts.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace makiru {

using UtcDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

namespace DateTimeExtensions {

// 0001-01-01 00:00:00 UTC.
UtcDateTime MinValue();
UtcDateTime UtcNow();
// Seconds since 1970-01-01 00:00:00 UTC; 0 or less gives MinValue().
UtcDateTime FromUnixTimestamp(int timestamp);
// Milliseconds since 1970-01-01 00:00:00 UTC; 0 or less gives MinValue().
UtcDateTime FromUnixTimestamp(std::int64_t timestamp);

// The general form of the invariant culture: "MM/dd/yyyy HH:mm:ss".
std::string ToInvariantGeneral(UtcDateTime time);
// The long date of British English: "05 March 2024" (no time of day).
std::string ToLongDateEnGb(UtcDateTime time);
// Reads a date written as "05 March 2024" (or "5 Mar 2024", or "2024-03-05"): midnight UTC of
// that day; none when the text is not such a date.
std::optional<UtcDateTime> ParseDate(const std::string& text);

}  // namespace DateTimeExtensions
}  // namespace makiru
