// Setting an environment variable for the rest of a test process, where
// the standard library offers no portable call.
#pragma once

#include <string>

namespace kalvo_test {

void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

}  // namespace kalvo_test
