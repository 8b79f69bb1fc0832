/*
 * Checks how a url-encoded body becomes named fields and how typed reads of those fields fail.
 * Form::Parse splits and decodes the body once and throws RequestError on bad syntax; Text and Int
 * then read from the result, and Int throws the same type for a missing, malformed or out-of-range
 * value. ParseDouble stands apart: it takes a plain text and reports failure through an empty
 * result.
 */
#include "server/http/Form.h"

#include <gtest/gtest.h>

namespace {

using TosswayServer::Form;
using TosswayServer::RequestError;

TEST(FormTest, DecodesEscapesPlusAndEmptyValues) {
    // The three escapes are the bytes of one UTF-8 character, and the plus becomes a space. A name
    // without an equals sign counts as present with an empty value.
    const Form f = Form::Parse("name=%E3%81%82+b&empty=&flag&x=1%2C2");
    EXPECT_EQ(f.Text("name"), "\xE3\x81\x82 b");
    EXPECT_EQ(f.Text("empty"), "");
    EXPECT_EQ(f.Text("flag"), "");
    EXPECT_EQ(f.Text("x"), "1,2");
    EXPECT_EQ(Form::Parse("").Size(), 0u);
}

TEST(FormTest, RefusesMalformedBodies) {
    // In order: an escape cut short, an escape that is not hex, an empty name and a repeated name.
    for (const char* body : {"a=%4", "a=%zz", "=1", "a=1&a=2"}) {
        EXPECT_THROW(Form::Parse(body), RequestError) << body;
    }
}

TEST(FormTest, IntAcceptsOnly32BitDecimals) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"0", true, 0},
                 {"-1", true, -1},
                 {"2147483647", true, 2147483647},
                 {"-2147483648", true, INT32_MIN},
                 {"2147483648", false, 0},
                 {"1.5", false, 0},
                 {"", false, 0},
                 {"+1", false, 0},
                 {"1e3", false, 0},
                 {" 1", false, 0},
                 {"99999999999999999999", false, 0}};
    for (const auto& c : cases) {
        const Form f = Form::Parse(std::string("n=") + c.text);
        if (c.ok) {
            EXPECT_EQ(f.Int("n"), c.value) << c.text;
        } else {
            // A try block instead of EXPECT_THROW, because the status and the quoted field name in
            // the message are checked too.
            try {
                f.Int("n");
                ADD_FAILURE() << c.text << " was accepted";
            } catch (const RequestError& e) {
                EXPECT_EQ(e.Status(), 400);
                EXPECT_NE(std::string(e.what()).find("'n'"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(FormTest, MissingFieldAndRangeNameTheField) {
    const Form f = Form::Parse("a=5");
    try {
        f.Int("b");
        FAIL();
    } catch (const RequestError& e) {
        EXPECT_STREQ(e.what(), "missing field 'b'");
    }
    // Both bounds are inclusive: 5 fails for 0 to 4 and passes for 0 to 5.
    EXPECT_THROW(f.Int("a", 0, 4), RequestError);
    EXPECT_EQ(f.Int("a", 0, 5), 5);
}

TEST(FormTest, ParseDoubleTakesTheClientsPointFormatOnly) {
    EXPECT_EQ(Form::ParseDouble("1.23456000E005"), 123456.0);
    EXPECT_EQ(Form::ParseDouble("100"), 100.0);
    EXPECT_FALSE(Form::ParseDouble("1,5"));
    EXPECT_FALSE(Form::ParseDouble("nan"));
    EXPECT_FALSE(Form::ParseDouble("inf"));
    // Past the largest double, about 1.8e308, so it is refused rather than turned into infinity.
    EXPECT_FALSE(Form::ParseDouble("1e999"));
}

} // namespace
