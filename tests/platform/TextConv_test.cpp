#include "platform/TextConv.h"

#include <gtest/gtest.h>

namespace tessera::platform {
namespace {

TEST(TextConv, RoundTripsBetweenEncodings) {
    const std::wstring text = L"ファイルが存在しません abc 123";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(SjisToWide(WideToSjis(text)).value(), text);
    EXPECT_EQ(WideToUtf8(L"エラー"), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    EXPECT_EQ(WideToSjis(L"キー"), "\x83\x4C\x81\x5B");
    EXPECT_EQ(SjisToUtf8("\x83\x4C\x81\x5B"), "\xE3\x82\xAD\xE3\x83\xBC");
}

TEST(TextConv, BadBytesAreReportedOrReplaced) {
    // A lead byte with nothing after it, and a lead byte followed by an invalid trail byte.
    EXPECT_FALSE(SjisToWide("abc\x83").has_value());
    EXPECT_FALSE(SjisToWide("\x81\x20").has_value());
    EXPECT_EQ(SjisToUtf8("a\x83"), "a\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              std::wstring(L"a\uFFFDb"));
    EXPECT_EQ(WideToSjis(L"a\U0001F600b"), "a?b");
    EXPECT_EQ(SjisToWide("").value(), L"");
}

} // namespace
} // namespace tessera::platform
