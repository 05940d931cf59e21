/*
 * Builds the joined text of both exception classes with one template shared by the wide and narrow
 * strings, and turns a failed HRESULT into a thrown BaseException.
 */
#include "framework/Exceptions.h"

namespace tessera {

namespace {

template <typename String>
String JoinParts(const String& message, const String& condition, const String& function) {
    using Char = typename String::value_type;
    // The trailing zero makes the array a null-terminated string that += can append for either
    // character type.
    const Char lineBreak[] = {Char(13), Char(10), Char(0)};
    String text = message;
    text += lineBreak;
    text += condition;
    text += lineBreak;
    text += function;
    return text;
}

} // namespace

BaseException::BaseException(const std::wstring& message, const std::wstring& condition,
                             const std::wstring& function)
    : m_Text(JoinParts(message, condition, function)) {}

BaseMBException::BaseMBException(const std::string& message, const std::string& condition,
                                 const std::string& function)
    : m_Text(JoinParts(message, condition, function)) {}

HRESULT ThrowOnFailure(HRESULT result, const std::wstring& message, const std::wstring& condition,
                       const std::wstring& function) {
    if (Failed(result)) {
        throw BaseException(message, condition, function);
    }
    // Success codes come back unchanged, so callers can still test them.
    return result;
}

} // namespace tessera
