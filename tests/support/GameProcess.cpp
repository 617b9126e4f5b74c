#include "support/GameProcess.h"

#include <unistd.h>
#include <sys/wait.h>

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
        std::ofstream out(scriptFile);
        out << script;
    }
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

ScriptRun runWindowedScript(const std::string& script, const std::filesystem::path& store) {
    return runWith(std::string("xvfb-run -a -s '-screen 0 640x480x24' ") + TARNWICK_GL_LAUNCHER, "--mute --width 320 --height 240", script, store, "");
}

}  // namespace tw::test
