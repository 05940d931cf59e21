#pragma once
// The framework's two exception classes. Both join a message, the failed condition and the
// throwing function with CRLF; only the run loop catches them.

#include "platform/Result.h"

#include <exception>
#include <string>

namespace tessera {

class BaseException : public std::exception {
public:
    BaseException(const std::wstring& message, const std::wstring& condition, const std::wstring& function);
    BaseException(const BaseException& other) = default;
    BaseException& operator=(const BaseException& other) = default;
    ~BaseException() override = default;

    const std::wstring& GetText() const { return m_Text; }

private:
    std::wstring m_Text;
};

// The narrow twin: its three parts are Shift-JIS bytes.
class BaseMBException : public std::exception {
public:
    BaseMBException(const std::string& message, const std::string& condition, const std::string& function);
    BaseMBException(const BaseMBException& other) = default;
    BaseMBException& operator=(const BaseMBException& other) = default;
    ~BaseMBException() override = default;

    const std::string& GetText() const { return m_Text; }

private:
    std::string m_Text;
};

// Passes success codes (S_FALSE included) through; a negative result becomes a BaseException.
HRESULT ThrowOnFailure(HRESULT result, const std::wstring& message, const std::wstring& condition,
                       const std::wstring& function);

} // namespace tessera
