/*
 * Checks how tracker::Form reads a body of name=value fields. Parse splits and unescapes the body,
 * and Integer, IntegerIn and Number then convert one field at a time. Both stages throw FormError,
 * so a bad body can fail at the parse or only when a field is read, and the tables keep the two
 * apart. A message names the field at fault but leaves its value out.
 */
#include "tracker/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace makiru::tracker_test {
namespace {

using tracker::Form;
using tracker::FormError;

// A body of `count` fields f1=1&f2=1&...
std::string Fields(std::size_t count) {
  std::string body;
  for (std::size_t i = 1; i <= count; ++i) body += (i > 1 ? "&f" : "f") + std::to_string(i) + "=1";
  return body;
}

// Both "+" and "%20" turn into a space, and %C3%A9 into the two bytes of one UTF-8 letter.
TEST(FormTest, FieldsAreReadInOrderAndUnescaped) {
  Form form = Form::Parse("clientApiVersion=1.2&deviceOs=Linux+6.1%20%C3%A9&empty=&gameId=-7");
  std::vector<std::pair<std::string, std::string>> expected{{"clientApiVersion", "1.2"},
                                                            {"deviceOs", "Linux 6.1 \xC3\xA9"},
                                                            {"empty", ""},
                                                            {"gameId", "-7"}};
  EXPECT_EQ(form.Fields(), expected);
  EXPECT_EQ(form.Integer("gameId"), -7);
  EXPECT_DOUBLE_EQ(form.Number("clientApiVersion"), 1.2);
  EXPECT_EQ(form.Text("empty"), "");
  // A field that is absent differs from one given as "empty=", which is present with an empty
  // text.
  EXPECT_FALSE(form.Has("playerId"));
}

TEST(FormTest, AnEmptyBodyHasNoFields) {
  EXPECT_TRUE(Form::Parse("").Fields().empty());
  // Empty parts between separators are dropped, not refused as broken pairs.
  EXPECT_TRUE(Form::Parse("&&").Fields().empty());
}

TEST(FormTest, MalformedBodiesAndFieldsAreRefusedWithAMessageNamingTheField) {
  struct Case {
    std::string body;
    std::string read;  // the field read as an integer; empty: the parse itself fails
    std::string message;
  };
  // "%2B5" is unescaped to "+5" first, and the plus sign is then refused. The twenty nines do not
  // fit 64 bits. The row of 64 separators has 65 empty parts, one over the cap, so empty parts
  // count towards it although they yield no field.
  const std::vector<Case> cases{
      {"novalue", "", "the body is not a form: part 1 is not a name=value pair"},
      {"a=1&=2", "", "the body is not a form: part 2 is not a name=value pair"},
      {"a=%zz", "", "the field \"a\" has a broken %-escape"},
      {"a=%4", "", "the field \"a\" has a broken %-escape"},
      {"a=1&a=2", "", "the field \"a\" is given twice"},
      {"a=1", "b", "the field \"b\" is missing"},
      {"a=12x", "a", "the field \"a\" is not a whole number"},
      {"a=", "a", "the field \"a\" is not a whole number"},
      {"a=%2B5", "a", "the field \"a\" is not a whole number"},
      {"a=99999999999999999999", "a", "the field \"a\" is not a whole number"},
      {"a=1.5", "a", "the field \"a\" is not a whole number"},
      {Fields(Form::kMaxFields + 1), "", "the body has more than 64 fields"},
      {Fields(100'000), "", "the body has more than 64 fields"},
      {std::string(Form::kMaxFields, '&'), "", "the body has more than 64 fields"},
  };
  for (const Case& c : cases) {
    try {
      Form form = Form::Parse(c.body);
      // Getting here means the parse passed; for a row that expects the parse to fail, this ends
      // the whole test and skips the rows after it.
      ASSERT_FALSE(c.read.empty()) << c.body << " was parsed";
      form.Integer(c.read);
      ADD_FAILURE() << c.body << " was accepted";
    } catch (const FormError& error) {
      EXPECT_EQ(error.what(), c.message) << c.body;
    }
  }
}

TEST(FormTest, AsManyFieldsAsTheCapAreRead) {
  // The cap is inclusive: 64 fields are read and 65 refused.
  Form form = Form::Parse(Fields(Form::kMaxFields));
  EXPECT_EQ(form.Fields().size(), Form::kMaxFields);
  EXPECT_EQ(form.Integer("f64"), 1);
}

TEST(FormTest, AnIntegerOutsideItsRangeIsRefusedWithTheFieldAndTheRange) {
  struct Case {
    std::string value;
    bool accepted;
  };
  // Both ends belong to the range. The two 64-bit extremes still parse as whole numbers, so they
  // must fail on the range and not on the format.
  const std::vector<Case> cases{{"0", true},
                                {"10", true},
                                {"-1", false},
                                {"11", false},
                                {"-9223372036854775808", false},
                                {"9223372036854775807", false}};
  for (const Case& c : cases) {
    Form form = Form::Parse("n=" + c.value);
    if (c.accepted) {
      EXPECT_EQ(form.IntegerIn("n", 0, 10), std::stoll(c.value));
      continue;
    }
    try {
      form.IntegerIn("n", 0, 10);
      ADD_FAILURE() << c.value << " was accepted";
    } catch (const FormError& error) {
      EXPECT_STREQ(error.what(), "the field \"n\" is out of range (0 to 10)") << c.value;
    }
  }
}

TEST(FormTest, NumbersAreReadInvariantAndMustBeFinite) {
  EXPECT_DOUBLE_EQ(Form::Parse("v=1.4").Number("v"), 1.4);
  EXPECT_DOUBLE_EQ(Form::Parse("v=3e2").Number("v"), 300);
  // The decimal sign is a point whatever the locale, so "1,4" is refused, as are the words for
  // values that are not finite and anything left over after the number.
  for (const char* body : {"v=1,4", "v=", "v=nan", "v=inf", "v=1.4x"}) {
    EXPECT_THROW(Form::Parse(body).Number("v"), FormError) << body;
  }
}

TEST(FormTest, AMessageNeverEchoesAValue) {
  try {
    // The broken escape sits in the middle of the value, so a message quoting the text around it
    // would show "top".
    Form::Parse("secretKey=top%zzsecret");
    ADD_FAILURE() << "a broken escape was accepted";
  } catch (const FormError& error) {
    EXPECT_EQ(std::string(error.what()).find("top"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace makiru::tracker_test
