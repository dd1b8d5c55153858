/*
 * Checks how a form body is split into unescaped name and value pairs, and how single fields are
 * then read as text, whole numbers or doubles. Parsing refuses a body that is broken in itself,
 * while a missing field or one of the wrong kind is refused only when it is read. Both refusals
 * arrive as FormError.
 */
#include "tracker/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace makiru::tracker_test {
namespace {

using tracker::Form;
using tracker::FormError;

TEST(FormTest, FieldsAreReadInOrderAndUnescaped) {
  // Both + and %20 stand for a space, and %C3%A9 gives the two bytes of one UTF-8 letter.
  Form form = Form::Parse("clientApiVersion=1.2&deviceOs=Linux+6.1%20%C3%A9&empty=&gameId=-7");
  std::vector<std::pair<std::string, std::string>> expected{{"clientApiVersion", "1.2"},
                                                            {"deviceOs", "Linux 6.1 \xC3\xA9"},
                                                            {"empty", ""},
                                                            {"gameId", "-7"}};
  EXPECT_EQ(form.Fields(), expected);
  EXPECT_EQ(form.Integer("gameId"), -7);
  EXPECT_DOUBLE_EQ(form.Number("clientApiVersion"), 1.2);
  EXPECT_EQ(form.Text("empty"), "");
  EXPECT_FALSE(form.Has("playerId"));
}

TEST(FormTest, AnEmptyBodyHasNoFields) {
  EXPECT_TRUE(Form::Parse("").Fields().empty());
  EXPECT_TRUE(Form::Parse("&&").Fields().empty());
}

TEST(FormTest, MalformedBodiesAndFieldsAreRefusedWithAMessageNamingTheField) {
  struct Case {
    std::string body;
    std::string read;  // the field read as an integer; empty: the parse itself fails
    std::string message;
  };
  // Parts are numbered from 1. %2B5 unescapes to +5, so a leading plus sign is refused as well,
  // and the twenty digits overflow 64 bits, which must be an error and not a wrapped value.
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
  };
  for (const Case& c : cases) {
    try {
      Form form = Form::Parse(c.body);
      // Reached only when the parse succeeded. A case that names no field to read should have
      // thrown by then, and ASSERT ends the whole test here.
      ASSERT_FALSE(c.read.empty()) << c.body << " was parsed";
      form.Integer(c.read);
      ADD_FAILURE() << c.body << " was accepted";
    } catch (const FormError& error) {
      EXPECT_EQ(error.what(), c.message) << c.body;
    }
  }
}

TEST(FormTest, NumbersAreReadInvariantAndMustBeFinite) {
  EXPECT_DOUBLE_EQ(Form::Parse("v=1.4").Number("v"), 1.4);
  EXPECT_DOUBLE_EQ(Form::Parse("v=3e2").Number("v"), 300);
  for (const char* body : {"v=1,4", "v=", "v=nan", "v=inf", "v=1.4x"}) {
    EXPECT_THROW(Form::Parse(body).Number("v"), FormError) << body;
  }
}

TEST(FormTest, AMessageNeverEchoesAValue) {
  try {
    Form::Parse("secretKey=top%zzsecret");
    ADD_FAILURE() << "a broken escape was accepted";
  } catch (const FormError& error) {
    // Looks for "top" and not for "secret", because the message may name the field secretKey,
    // which contains that word.
    EXPECT_EQ(std::string(error.what()).find("top"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace makiru::tracker_test
