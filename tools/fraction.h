// An exact fraction for the odds: GMP's rationals, always in lowest terms,
// printed as "numerator/denominator" and as a decimal rounded to a fixed
// number of places. The reels' odds have denominators of 2^201, so a
// machine word would not do.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace zk::odds {

class Fraction {
public:
    Fraction() = default;
    Fraction(std::uint64_t numerator, std::uint64_t denominator);
    explicit Fraction(mpq_class value) : value_(std::move(value)) { value_.canonicalize(); }

    const mpq_class& value() const { return value_; }
    std::string str() const { return value_.get_str(); }
    // Rounded half away from zero to `places` decimal places, every digit
    // shown: 1/3 is "0.333333", 2/3 "0.666667", 1 "1.000000".
    std::string decimal(int places = 6) const;
    double toDouble() const { return value_.get_d(); }

    friend Fraction operator+(const Fraction& a, const Fraction& b) { return Fraction(mpq_class(a.value_ + b.value_)); }
    friend Fraction operator-(const Fraction& a, const Fraction& b) { return Fraction(mpq_class(a.value_ - b.value_)); }
    friend Fraction operator*(const Fraction& a, const Fraction& b) { return Fraction(mpq_class(a.value_ * b.value_)); }
    friend bool operator==(const Fraction& a, const Fraction& b) { return a.value_ == b.value_; }
    friend bool operator<(const Fraction& a, const Fraction& b) { return a.value_ < b.value_; }

private:
    mpq_class value_{0};
};

}  // namespace zk::odds
