// Helpers for tests written as tables of named cases: each row has a `name`
// member, which names the test case and stands for the row in failure output.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zk::tables {

// Names each case of a table after its `name` member.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

}  // namespace zk::tables

// Table rows print as their names in test output.
#define ZK_PRINTS_AS_NAME(Row) \
    [[maybe_unused]] void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
