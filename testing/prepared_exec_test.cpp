#include "testing/prepared_exec.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Runs `exec` in a child and gives what it wrote to standard output.
std::string OutputOf(const PreparedExec& exec) {
  int output[2];
  if (pipe(output) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    exec.Exec();
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(output[0]);
  waitpid(child, nullptr, 0);
  return text;
}

}  // namespace

// An override takes the place of the variable of that name, once; the
// rest of the environment is kept; a bare name is found on PATH.
TEST(PreparedExec, OverridesReplaceTheirVariablesAndKeepTheRest) {
  setenv("PREPARED_EXEC_KEPT", "kept", 1);
  setenv("PREPARED_EXEC_SET", "old", 1);
  const PreparedExec exec("env", {}, {{"PREPARED_EXEC_SET", "new"}, {"PREPARED_EXEC_ADDED", "added"}});
  const std::string shown = OutputOf(exec);
  EXPECT_NE(shown.find("PREPARED_EXEC_KEPT=kept\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("PREPARED_EXEC_SET=new\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("PREPARED_EXEC_SET=old"), std::string::npos) << shown;
  EXPECT_NE(shown.find("PREPARED_EXEC_ADDED=added\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("PREPARED_EXEC_SET="), shown.rfind("PREPARED_EXEC_SET=")) << shown;
  unsetenv("PREPARED_EXEC_KEPT");
  unsetenv("PREPARED_EXEC_SET");
}
