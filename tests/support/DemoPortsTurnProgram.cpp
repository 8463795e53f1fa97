// Runs a command while holding the machine's turn for the demo server's fixed
// ports, the same turn the test programs take, so that a script starting the
// demo server never meets a test of another checkout doing the same.
//   demo_ports_turn <command> [arguments...]
// Exits with the command's status, or 77 (a skip) when the turn is not had
// within the bound.
#include "DemoProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int TurnBoundMs = 60000;
constexpr int SkipStatus = 77;

volatile sig_atomic_t child = 0;

void PassOn(int signal)
{
    if (child > 0)
        ::kill(child, signal);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <command> [arguments...]\n", argv[0]);
        return 2;
    }
    TDemoPortsTurn turn;
    if (!turn.tryLock(TurnBoundMs)) {
        std::printf("SKIP: another run holds the demo server's ports\n");
        return SkipStatus;
    }
    std::fflush(stdout);

    // The command runs as a child: the turn goes stale when this process is
    // gone, so this process stays until the command ends, passing on a stop.
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    sigemptyset(&passOn.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &passOn, nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    child = pid;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) { // not a signal passed on
            std::perror("waitpid");
            return 1;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
