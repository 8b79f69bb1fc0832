#include <gtest/gtest.h>

#include <curl/curl.h>

#include "net/FormFields.h"

namespace {

// The form escape is our own (the web build has no libcurl), so it must send the bytes libcurl's escape sends:
// every byte value, alone and inside UTF-8 text.
TEST(FormFieldsTest, EscapeMatchesLibcurlForEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const std::string& text : {all, std::string("ボール 1+1=2&x~y_z.-"), std::string()}) {
        char* expected = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(Lumo4::Network::FormFields::Escape(text), expected);
        curl_free(expected);
    }
}

} // namespace
