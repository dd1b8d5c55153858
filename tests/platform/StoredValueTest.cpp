/*
 * Checks how a stored value, which may be an integer, real, text, blob or null, is read as a C++
 * type and described for messages. The conversion test runs each row of one table through all five
 * readers, so a row shows side by side which types accept the value. A refused conversion is an
 * empty optional, not a rounded or cut-off number. The description test covers long text, control
 * characters and values without a plain text form.
 */
#include "platform/store/StoredValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace makiru {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One stored value and what each reader makes of it; nullopt where it does not convert
// exactly.
struct Conversion {
  const char* name;
  StoredValue value;
  std::optional<std::int32_t> asInt;
  std::optional<std::int64_t> asLong;
  std::optional<float> asFloat;
  std::optional<std::string> asString;
  std::optional<bool> asBool;
};

TEST(StoredValue, ReadersTakeOnlyWhatConvertsExactly) {
  // The rows sit at the limits of the types. 2^32 + 5 would be cut to 5 in 32 bits, and 2^24 + 1
  // is the first whole number a float cannot hold. 1e19 is past the 64-bit range, yet still reads
  // as the nearest float. 1e39 is past the float range, so it is refused, as infinity is. The
  // lowest int is written -2147483647 - 1 because 2147483648 alone does not fit an int.
  const Conversion table[] = {
      {"int", StoredValue::Integer(3), 3, 3, 3.0f, "3", std::nullopt},
      {"bool", StoredValue::Integer(1), 1, 1, 1.0f, "1", true},
      {"2^32 + 5", StoredValue::Integer(4294967301LL), std::nullopt, 4294967301LL, std::nullopt,
       "4294967301", std::nullopt},
      {"lowest int", StoredValue::Integer(-2147483648LL), -2147483647 - 1, -2147483648LL,
       -2147483648.0f, "-2147483648", std::nullopt},
      {"2^24 + 1", StoredValue::Integer(16777217), 16777217, 16777217, std::nullopt, "16777217",
       std::nullopt},
      {"whole real", StoredValue::Real(3.0), 3, 3, 3.0f, std::nullopt, std::nullopt},
      {"real", StoredValue::Real(12345.5), std::nullopt, std::nullopt, 12345.5f, std::nullopt,
       std::nullopt},
      {"1e39", StoredValue::Real(1e39), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt},
      {"infinity", StoredValue::Real(-kInf), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt},
      {"1e19", StoredValue::Real(1e19), std::nullopt, std::nullopt, 1e19f, std::nullopt,
       std::nullopt},
      {"number text", StoredValue::Text("12345.5"), std::nullopt, std::nullopt, 12345.5f, "12345.5",
       std::nullopt},
      {"whole text", StoredValue::Text("42"), 42, 42, 42.0f, "42", std::nullopt},
      {"padded text", StoredValue::Text(" 42"), std::nullopt, std::nullopt, std::nullopt, " 42",
       std::nullopt},
      {"text inf", StoredValue::Text("inf"), std::nullopt, std::nullopt, std::nullopt, "inf",
       std::nullopt},
      {"text true", StoredValue::Text("true"), std::nullopt, std::nullopt, std::nullopt, "true",
       true},
      {"null", StoredValue{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"blob", StoredValue{StoredValue::Data{StoredBlob{"\x01\x02"}}}, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Conversion& row : table) {
    // Adds the row's name to a failure, since the checks below share the same lines for the whole
    // table.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AsInt(row.value), row.asInt);
    EXPECT_EQ(AsLong(row.value), row.asLong);
    EXPECT_EQ(AsFloat(row.value), row.asFloat);
    EXPECT_EQ(AsString(row.value), row.asString);
    EXPECT_EQ(AsBool(row.value), row.asBool);
  }
}

TEST(StoredValue, DescriptionsAreOneShortLine) {
  EXPECT_EQ(Describe(StoredValue::Integer(4294967301LL)), "4294967301");
  EXPECT_EQ(Describe(StoredValue::Real(1e39)), "1e+39");
  EXPECT_EQ(Describe(StoredValue::Real(kInf)), "inf");
  EXPECT_EQ(Describe(StoredValue{}), "NULL");
  EXPECT_EQ(Describe(StoredValue::Text("12345.5")), "\"12345.5\"");
  // The limit of 8 cuts the quoted part only, and the byte count is that of the whole text.
  EXPECT_EQ(Describe(StoredValue::Text(std::string(10'000'000, 'x')), 8),
            "\"xxxxxxxx\"... (10000000 bytes)");
  // The length 5 is passed because a plain C string would end at the zero byte. The newline and
  // the zero each become a question mark, which keeps the description on one line.
  EXPECT_EQ(Describe(StoredValue::Text(std::string("a\nb\0c", 5))), "\"a?b?c\"");
  EXPECT_EQ(Describe(StoredValue{StoredValue::Data{StoredBlob{"abc"}}}), "a blob of 3 bytes");
}

}  // namespace
}  // namespace makiru
