// The option table of the dependency parser: the keys a resource file sets,
// with the two defaults and the texts of the help summary.
#pragma once

#include <vector>

namespace CaboCha {

struct Option {
    const char* name;
    char short_name;
    const char* default_value;    // null: no default
    const char* arg_description;  // null: the option takes no value
    const char* description;
};

// The fixed table, in its order.
const std::vector<Option>& ParserOptions();

}  // namespace CaboCha
