// Runs one of the command-line tools and answers its exit status and everything it printed.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace np::test {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error, interleaved
};

inline ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  const fs::path out = fs::temp_directory_path() / ("nightpaw-tool-" + std::to_string(::getpid()) + ".txt");
  std::string command = "\"" + tool + "\"";
  for (const auto& a : args) command += " '" + a + "'";
  command += " > \"" + out.string() + "\" 2>&1";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(out);
  return run;
}

}  // namespace np::test
