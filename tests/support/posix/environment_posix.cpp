#include <cstdlib>

#include "support/environment.hpp"

namespace kalvo_test {

void SetEnvironment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace kalvo_test
