#include "tools/fraction.h"

#include <stdexcept>

namespace zk::odds {

Fraction::Fraction(std::uint64_t numerator, std::uint64_t denominator) {
    if (denominator == 0) throw std::invalid_argument("a fraction with denominator 0");
    // Through strings: GMP's C++ constructors take unsigned long, which
    // need not be 64 bits everywhere.
    value_ = mpq_class(mpz_class(std::to_string(numerator)), mpz_class(std::to_string(denominator)));
    value_.canonicalize();
}

std::string Fraction::decimal(int places) const {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
    const bool negative = sgn(value_) < 0;
    const mpz_class num = abs(value_.get_num());
    const mpz_class& den = value_.get_den();
    // floor((2 n s + d) / (2 d)): n s / d rounded, halves away from zero.
    const mpz_class rounded = (2 * num * scale + den) / (2 * den);
    std::string digits = rounded.get_str();
    if (digits.size() <= static_cast<std::size_t>(places)) {
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    }
    std::string out = negative && rounded != 0 ? "-" : "";
    out += digits.substr(0, digits.size() - static_cast<std::size_t>(places));
    if (places > 0) {
        out += '.';
        out += digits.substr(digits.size() - static_cast<std::size_t>(places));
    }
    return out;
}

}  // namespace zk::odds
