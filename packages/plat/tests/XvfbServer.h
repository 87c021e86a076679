#pragma once
// A virtual X server for the window tests: Xvfb picks a free display number itself and
// reports it through a pipe (-displayfd), so parallel tests never collide. The server is
// stopped by its process id when the object goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace plat::test {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and waits (up to 60 s: a loaded machine can take long to start it, and
    // a server that is merely slow must not skip the window tests) for its display number.
    // False with the reason when Xvfb is missing or does not come up.
    bool start(std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string displayFd = std::to_string(fds[1]);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", displayFd, "-screen", "0", "1280x800x24",
                                              "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            mPid = -1;
            why = "Xvfb could not be started (is the xvfb package installed?)";
            return false;
        }

        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd pending = {fds[0], POLLIN, 0};
            if (poll(&pending, 1, 100) <= 0)
                continue;
            char c;
            const ssize_t got = read(fds[0], &c, 1);
            if (got <= 0)
                break; // the server ended without a display
            if (c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not report a display within 60 s";
            stop();
            return false;
        }
        mDisplay = ":" + number;
        return true;
    }

    void stop() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
    }

    const std::string& display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

} // namespace plat::test
