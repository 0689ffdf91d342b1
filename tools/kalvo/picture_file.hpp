// --plot FILE.svg: the picture of an answer, as the analysis library draws
// it, written to a file.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace kalvo::tool {

class Session;

// Adds --plot to a subcommand.
void AddPlotOption(CLI::App& command, std::optional<std::string>& file);

// Writes the picture of the session's last answer to the file, if one is
// named.
void WritePictureIfAsked(const std::optional<std::string>& file, Session& session);

}  // namespace kalvo::tool
