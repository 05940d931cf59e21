/*
 * Tests the framework's exception types and result helpers. Both exception types join a message, a
 * condition and a function name with CRLF into the text GetText returns, one for wide strings and
 * one for narrow bytes. ThrowOnFailure passes success codes through and throws on failure.
 * HresultFromWin32 and Failed map and classify result codes.
 */
#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessera {
namespace {

TEST(BaseException, JoinsThePartsWithCrLf) {
    const BaseException e(L"キーが空白です", L"if(Key == L\"\")", L"App::RegisterResource()");
    EXPECT_EQ(e.GetText(), L"キーが空白です\r\nif(Key == L\"\")\r\nApp::RegisterResource()");

    // An empty condition still gets its separators, leaving a blank middle line.
    const BaseException empty(L"m", L"", L"f");
    EXPECT_EQ(empty.GetText(), L"m\r\n\r\nf");
}

TEST(BaseException, CopyOfAThrownExceptionKeepsTheText) {
    try {
        throw BaseException(L"a", L"b", L"c");
    } catch (const BaseException& thrown) {
        const BaseException copy(thrown);
        EXPECT_EQ(copy.GetText(), thrown.GetText());
        // The standard accessor keeps the base class's text, not the joined one.
        EXPECT_STREQ(copy.what(), std::exception().what());
    }
}

TEST(BaseMBException, JoinsNarrowBytes) {
    const std::string sjis = "\x83\x4c\x81\x5b"; // "キー" in Shift-JIS
    const BaseMBException e(sjis, "class tessera::Foo", "GameObject::GetComponent<T>()");
    // The narrow bytes are joined unchanged, with no conversion.
    EXPECT_EQ(e.GetText(), sjis + "\r\nclass tessera::Foo\r\nGameObject::GetComponent<T>()");
}

TEST(ThrowOnFailure, PassesSuccessAndThrowsOnFailure) {
    // Both S_OK and S_FALSE count as success and are returned as given.
    EXPECT_EQ(ThrowOnFailure(S_OK, L"m", L"c", L"f"), S_OK);
    EXPECT_EQ(ThrowOnFailure(S_FALSE, L"m", L"c", L"f"), S_FALSE);
    try {
        ThrowOnFailure(E_FAIL, L"テクスチャ", L"CreateTexture()", L"TextureResource::Impl()");
        FAIL() << "E_FAIL did not throw";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), L"テクスチャ\r\nCreateTexture()\r\nTextureResource::Impl()");
    }
}

TEST(Result, Win32ErrorsMapIntoTheFailureRange) {
    // Error 2 maps to 0x80070002, with the failure bit, facility 7 and the code in the low bits.
    // Zero and negative values pass through unchanged.
    EXPECT_EQ(HresultFromWin32(2), MakeResult(0x80070002u));
    EXPECT_EQ(HresultFromWin32(0), 0);
    EXPECT_EQ(HresultFromWin32(-5), -5);
    EXPECT_TRUE(Failed(E_FAIL));
    // S_FALSE is positive, so it does not count as a failure.
    EXPECT_FALSE(Failed(S_FALSE));
}

} // namespace
} // namespace tessera
