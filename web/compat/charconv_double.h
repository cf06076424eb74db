// std::to_chars and std::from_chars for double, which the C++ library of
// Debian's emscripten (libc++ 14) does not have yet. The simulator reads
// the random numbers of a script and writes those drawn in its trace with
// them; this header is force-included into it for the WebAssembly build
// only (web/CMakeLists.txt), so the same simulator source compiles there.
//
// Both behave as C++17 asks, for what the simulator uses:
//   to_chars(first, last, value, chars_format::fixed): the shortest digits
//     that read back as the same double, written without an exponent;
//   from_chars(first, last, value): [-]digits[.digits][e[+-]digits], or
//     inf, infinity, nan, nan(...), any case; no leading space or '+'.
// They are built on the C library's exact printf and strtod.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#ifndef _LIBCPP_VERSION
#error "charconv_double.h is for libc++ without floating-point charconv"
#endif

_LIBCPP_BEGIN_NAMESPACE_STD

namespace zk_charconv {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool startsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++first) {
        if (first == last) return false;
        const char c = (*first >= 'A' && *first <= 'Z') ? static_cast<char>(*first - 'A' + 'a') : *first;
        if (c != *word) return false;
    }
    return true;
}

// The end of the longest number at `first` in the general format, or
// `first` if there is none.
inline const char* numberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithNoCase(p, last, "infinity")) return p + 8;
    if (startsWithNoCase(p, last, "inf")) return p + 3;
    if (startsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    const char* digitsStart = p;
    while (p != last && isDigit(*p)) ++p;
    bool anyDigit = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isDigit(*p)) ++p;
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && isDigit(*q)) ++q;
        if (q != exponent) p = q;
    }
    return p;
}

}  // namespace zk_charconv

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* end = zk_charconv::numberEnd(first, last);
    if (end == first) return {first, errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    char* parsed = nullptr;
    const double result = std::strtod(text.c_str(), &parsed);
    if (parsed != text.c_str() + text.size()) return {first, errc::invalid_argument};
    // strtod reports a subnormal result as a range error too; only a
    // number that overflows or underflows to zero is out of range.
    if (errno == ERANGE && (result == 0 || result - result != 0)) return {end, errc::result_out_of_range};
    value = result;
    return {end, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    if (format != chars_format::fixed) return {last, errc::value_too_large};  // not needed here
    char scientific[40];
    if (value != value || value - value != 0) {  // NaN or infinity: as printf writes them
        const int n = std::snprintf(scientific, sizeof scientific, "%g", value);
        if (last - first < n) return {last, errc::value_too_large};
        std::memcpy(first, scientific, static_cast<std::size_t>(n));
        return {first + n, errc{}};
    }
    // The fewest significant digits that read back as the same double.
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, value);
    // scientific is [-]d[.ddd]e[+-]xx: take the digits and the exponent.
    std::string digits;
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // The decimal point goes after exponent + 1 digits.
    std::string fixed = negative ? "-" : "";
    const int point = exponent + 1;
    if (digits == "0") {
        fixed += '0';
    } else if (point <= 0) {
        fixed += "0.";
        fixed.append(static_cast<std::size_t>(-point), '0');
        fixed += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        fixed += digits;
        fixed.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        fixed += digits.substr(0, static_cast<std::size_t>(point));
        fixed += '.';
        fixed += digits.substr(static_cast<std::size_t>(point));
    }
    if (last - first < static_cast<std::ptrdiff_t>(fixed.size())) return {last, errc::value_too_large};
    std::memcpy(first, fixed.data(), fixed.size());
    return {first + fixed.size(), errc{}};
}

_LIBCPP_END_NAMESPACE_STD
