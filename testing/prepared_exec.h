// A program to run in a child of a test, with its arguments and its
// environment, made ready before the fork. A child of a process with other
// threads may call only async-signal-safe functions until it execs: an
// allocation there can wait for ever on a lock that another thread held at
// the moment of the fork (AddressSanitizer's allocator has no fork
// handler), and setenv allocates.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

class PreparedExec {
 public:
  using Overrides = std::vector<std::pair<std::string, std::string>>;

  // `program` without a slash is looked for on PATH, now.
  PreparedExec(const std::string& program, const std::vector<std::string>& args, const Overrides& overrides)
      : path_(Located(program)) {
    arguments_.push_back(program);
    arguments_.insert(arguments_.end(), args.begin(), args.end());
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!Overridden(*entry, overrides)) environment_.emplace_back(*entry);
    }
    for (const auto& [name, value] : overrides) environment_.push_back(name + "=" + value);
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& variable : environment_) envp_.push_back(variable.data());
    envp_.push_back(nullptr);
  }
  PreparedExec(const PreparedExec&) = delete;
  PreparedExec& operator=(const PreparedExec&) = delete;

  // In the child: only execve, and _exit(127) if it fails.
  [[noreturn]] void Exec() const {
    execve(path_.c_str(), argv_.data(), envp_.data());
    _exit(127);
  }

 private:
  static bool Overridden(const char* entry, const Overrides& overrides) {
    for (const auto& override : overrides) {
      const std::string& name = override.first;
      if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') return true;
    }
    return false;
  }

  static std::string Located(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= directories.size();) {
      size_t colon = directories.find(':', from);
      if (colon == std::string::npos) colon = directories.size();
      const std::string directory = colon > from ? directories.substr(from, colon - from) : ".";
      const std::string candidate = directory + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      from = colon + 1;
    }
    return program;  // execve fails on it, as execvp would
  }

  std::string path_;
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Runs `exec` and gives what it wrote to its standard output, once it has
// ended. The pipe is close-on-exec: a child another thread starts meanwhile
// (a tmux server) must not hold it open, or the read never ends.
inline std::string OutputOf(const PreparedExec& exec) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    exec.Exec();
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}
