// Setting an environment variable of the tool's own process, where the
// standard library has no portable call; one implementation a platform.
#pragma once

#include <string>

namespace kalvo::tool {

// False when the variable could not be set.
bool SetProcessEnvironment(const std::string& name, const std::string& value);

}  // namespace kalvo::tool
