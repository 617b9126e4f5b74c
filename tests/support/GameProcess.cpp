/*
 * Starts the game as a child process, feeds it a script file written beside the store, and judges
 * it by what it prints. One path goes through the shell with popen and collects the output to its
 * end; the other forks directly, because it needs the game's own process id to kill it at a chosen
 * line. Both put this process's id in the script's name, so test programs running side by side do
 * not overwrite each other's.
 */
#include "support/GameProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tw::test {

bool ScriptRun::hasLine(const std::string& line) const {
    std::istringstream in(output);
    std::string l;
    while (std::getline(in, l))
        if (l == line) return true;
    return false;
}

// The last matching line wins: "Level = 3" followed by "Level = 4" gives "4".
std::string ScriptRun::value(const std::string& name) const {
    std::istringstream in(output);
    std::string l;
    std::string prefix = name + " = ";
    std::string found;
    while (std::getline(in, l))
        if (l.rfind(prefix, 0) == 0) found = l.substr(prefix.size());
    return found;
}

namespace {

/// Writes `script` beside the store, runs `launcher` + the game with it, and collects the output.
ScriptRun runWith(const std::string& launcher, const std::string& mode, const std::string& script,
                  const std::filesystem::path& store, const std::string& extraArgs) {
    auto scriptFile = store.parent_path() / ("script-" + std::to_string(getpid()) + ".txt");
    {
        // The inner scope closes the stream, so the script is on disk before the game opens it.
        std::ofstream out(scriptFile);
        out << script;
    }
    // The launcher is joined directly to the quoted executable, so it must be empty or end in a
    // blank. Error output is merged into the captured text.
    std::string command = launcher + "'" + TARNWICK_EXE + "' " + mode + " --store '" + store.string() + "' " + extraArgs +
                          " --script '" + scriptFile.string() + "' 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(scriptFile);
    return run;
}

}  // namespace

ScriptRun runScript(const std::string& script, const std::filesystem::path& store, const std::string& extraArgs) {
    return runWith("", "--headless", script, store, extraArgs);
}

ScriptRun runWindowedScript(const std::string& script, const std::filesystem::path& store, bool sound) {
    const std::string launcher = std::string(sound ? "ALSOFT_DRIVERS=null " : "") + "xvfb-run -a -s '-screen 0 640x480x24' " + TARNWICK_GL_LAUNCHER;
    return runWith(launcher, std::string(sound ? "" : "--mute ") + "--width 320 --height 240", script, store, "");
}

bool killWhenPrinted(const std::string& script, const std::string& line, const std::filesystem::path& store) {
    const auto scriptFile = store.parent_path() / ("killed-" + std::to_string(getpid()) + ".txt");
    std::ofstream(scriptFile) << script;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only standard output goes into the pipe here.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        execl(TARNWICK_EXE, TARNWICK_EXE, "--headless", "--store", store.c_str(), "--script", scriptFile.c_str(),
              nullptr);
        _exit(127);
    }
    // With this copy of the write end open, read would never report the end of the output, and a
    // game that quit early would hang the loop.
    close(fds[1]);
    // The newlines on both sides make it a whole-line match, so "Level = 3" is not found in "Level
    // = 30". The newline that `seen` starts with lets the first line match too.
    const std::string mark = "\n" + line + "\n";
    std::string seen = "\n";
    char c;
    while (seen.find(mark) == std::string::npos && read(fds[0], &c, 1) == 1) seen += c;
    const bool printed = seen.find(mark) != std::string::npos;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    std::filesystem::remove(scriptFile);
    return printed && WIFSIGNALED(status);
}

}  // namespace tw::test
