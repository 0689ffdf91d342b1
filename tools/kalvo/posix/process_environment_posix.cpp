#include <cstdlib>

#include "process_environment.hpp"

namespace kalvo::tool {

bool SetProcessEnvironment(const std::string& name, const std::string& value) {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace kalvo::tool
