#pragma once
// Runs the desktop program as a child process and keeps what it wrote on stderr.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace host::test {

struct RunResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string err;
};

// `args` starts with the program; stderr goes to `errPath` and is read back.
inline RunResult runProgram(std::vector<std::string> args, const std::string& errPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    std::ifstream in(errPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}

}  // namespace host::test
