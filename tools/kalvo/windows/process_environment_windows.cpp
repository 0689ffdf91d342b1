#include <cstdlib>

#include "process_environment.hpp"

namespace kalvo::tool {

bool SetProcessEnvironment(const std::string& name, const std::string& value) {
  return ::_putenv_s(name.c_str(), value.c_str()) == 0;
}

}  // namespace kalvo::tool
