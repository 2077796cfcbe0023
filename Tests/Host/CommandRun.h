#pragma once
// Runs a command line and collects what it prints and how it ended.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CommandRun {
    std::string out;
    int exitCode = -1;
};

enum class Stderr { Keep, Drop };

inline CommandRun RunCommand(const std::string& command, Stderr err = Stderr::Keep) {
    CommandRun r;
    const std::string line = command + (err == Stderr::Keep ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe))
        r.out += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// jxhost of this build with the given options.
inline CommandRun RunHost(const std::string& args, Stderr err = Stderr::Keep) {
    return RunCommand(std::string(JX_BIN_DIR) + "/jxhost " + args, err);
}
