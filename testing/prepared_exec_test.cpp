#include "testing/prepared_exec.h"

#include <gtest/gtest.h>

#include <string>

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
