// A setter's contract as one table. For each row a fresh object is given the
// setter's `first` value, then the row's: the setter returns the row's code,
// and the member holds the row's stored value bit for bit (so NaN, -0.0 and a
// refusal that kept `first` all show).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>

namespace vantrix_test {

template <class Value>
struct SetterRow {
    Value value;
    int code;
    Value stored;
};

template <class Object, class Value>
void expectSetterRows(int (Object::*set)(Value), Value Object::*member, Value first,
                      std::initializer_list<SetterRow<Value>> rows) {
    for (const SetterRow<Value>& row : rows) {
        std::ostringstream given;
        given << "given " << row.value;
        SCOPED_TRACE(given.str());
        Object object;
        ASSERT_EQ((object.*set)(first), 0);
        EXPECT_EQ((object.*set)(row.value), row.code);
        EXPECT_EQ(std::memcmp(&(object.*member), &row.stored, sizeof(Value)), 0) << "stored " << object.*member;
    }
}

}  // namespace vantrix_test
