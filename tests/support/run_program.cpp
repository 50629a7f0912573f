/*
 * Runs a program with stdin fed from a temporary file and stdout and stderr sent to two more, then
 * reads both back and deletes all three files. RunProgram writes the input first, spawns the
 * program with the three files opened as descriptors 0 to 2, and waits for it to end before
 * reading, so the output files are complete when read.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace zktest {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = (dir / ("zktm-run-" + std::to_string(::getpid()) + "-")).string();
  const std::string inPath = stem + "in", outPath = stem + "out", errPath = stem + "err";
  // The temporary stream is closed at the end of this statement, so the input is on disk before
  // the child opens it.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  ProgramResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child reports 128 plus its signal, as shells do: SIGKILL (9) gives 137. If the
    // spawn fails, exitCode stays -1 and both outputs read as empty.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  for (const auto& p : {inPath, outPath, errPath}) std::remove(p.c_str());
  return result;
}

}  // namespace zktest
