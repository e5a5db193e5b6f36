/*
 * Forks, runs the body in the child and hands its wait status to the parent.
 */
#include "support/RunInChild.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace quorl::test
{

int RunInChild(std::function<int()> const& body)
{
    pid_t const pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
    {
        int code = 255;
        try
        {
            code = body();
        }
        catch (...)
        {
        }
        // Skips exit handlers and stdio flushing, which would repeat the parent's; a throwing body
        // arrives here with 255.
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

int ExitCodeOf(int waitStatus)
{
    return waitStatus >= 0 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

} // namespace quorl::test
