// Runs a function in a forked child process and waits for it. The child reports through its
// exit status alone: it ends with _exit(body()) and never returns into the test framework
// (so a gtest assertion inside the body would be lost; return a code instead). The result is
// the wait status (WIFEXITED/WEXITSTATUS, WIFSIGNALED/WTERMSIG), or -1 when fork fails.
#pragma once

#include <functional>

namespace quorl::test
{

int RunInChild(std::function<int()> const& body);

// The exit code of a child that exited normally, or -1 for any other end.
int ExitCodeOf(int waitStatus);

} // namespace quorl::test
