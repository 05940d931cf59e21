#pragma once
// A decimal comma with '.' grouping, as many users' locales have, made in the test so that no
// installed locale is needed: the program's global C++ locale while the object lives.

#include <locale>
#include <string>

namespace tessera::testing {

template <typename Char> class DecimalComma : public std::numpunct<Char> {
protected:
    Char do_decimal_point() const override { return Char(','); }
    Char do_thousands_sep() const override { return Char('.'); }
    std::string do_grouping() const override { return "\3"; }
};

class ScopedDecimalCommaLocale {
public:
    ScopedDecimalCommaLocale()
        : m_Before(std::locale::global(std::locale(
              std::locale(std::locale::classic(), new DecimalComma<char>), new DecimalComma<wchar_t>))) {}
    ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
    ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;
    ~ScopedDecimalCommaLocale() { std::locale::global(m_Before); }

private:
    std::locale m_Before;
};

} // namespace tessera::testing
