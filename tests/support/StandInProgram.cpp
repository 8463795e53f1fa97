// Stands in for the demo server where the client's start and stop are tested.
// In its working folder it writes "started" (its process id) once running and
// "stopped" when SIGTERM ends it. With a file "ignore-term" there it ignores
// SIGTERM, so only a kill ends it. It never outlives a forgotten test by more
// than LifetimeSeconds.
#include <csignal>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

constexpr int LifetimeSeconds = 30;

void WriteFile(const char* name, const char* text)
{
    // Written aside and renamed, so a reader never sees half a file.
    char temporary[64];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", name);
    if (FILE* file = std::fopen(temporary, "w")) {
        std::fputs(text, file);
        std::fclose(file);
        std::rename(temporary, name);
    }
}

} // namespace

int main()
{
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    if (access("ignore-term", F_OK) == 0)
        std::signal(SIGTERM, SIG_IGN);
    else
        sigprocmask(SIG_BLOCK, &term, nullptr);

    char pid[32];
    std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
    WriteFile("started", pid);

    const timespec limit{LifetimeSeconds, 0};
    if (sigtimedwait(&term, nullptr, &limit) == SIGTERM)
        WriteFile("stopped", "SIGTERM\n");
    return 0;
}
