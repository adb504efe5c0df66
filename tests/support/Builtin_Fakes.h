#pragma once
// Recording fakes under real built-in names: each registered name records
// every call (its arguments in a printed form) and answers what the test
// asked for, or leaves the result undefined. The fakes are registered before
// anything else of that name, so the binding finds them first.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/RValue.h"

namespace builtinfakes {

// A value as a test reads it: numbers with %g, texts in double quotes,
// true/false, "undefined", "array".
std::string Printed(const RValue* v);

struct Fakes {
    using Answer = std::function<void(RValue& result, int argc, RValue* args)>;

    // "name(arg, arg)" per call, in call order.
    std::vector<std::string> calls;
    std::map<std::string, Answer> answers;

    // Registers a fake for every name; they record into this object.
    void Install(const std::vector<std::string>& names);
    // The calls since the last Clear, joined with "; ".
    std::string Log() const;
    void Clear() { calls.clear(); }
    // Answers the number for every call of the name.
    void AnswerReal(const std::string& name, double value);
};

}  // namespace builtinfakes
