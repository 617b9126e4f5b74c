#pragma once
// The automation console: one command a line, driving a running game for
// end-to-end tests, level designers and testers. `help` lists the commands;
// README.md describes them.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Component;
class Engine;

class Console {
public:
    /// How `wait` turns seconds into frames. Headless frames are a fixed 1/60 s of game time,
    /// so `wait S` runs exactly round(60 S) of them; a window's frames last as long as they
    /// take, so `wait S` runs frames until S seconds of game time have passed.
    enum class Pacing { fixedFrames, measuredFrames };

    /// Most frames one `frames` line may run, and the longest `wait` in seconds: a mistyped
    /// count must stop the script, not keep it busy for years.
    static constexpr long kMaxFrames = 1'000'000;
    static constexpr double kMaxWaitSeconds = 10'000;

    /// `advanceFrame` runs one frame of the game and returns false once the game has quit.
    Console(Engine& engine, std::function<bool()> advanceFrame, std::ostream& out, Pacing pacing = Pacing::fixedFrames);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    /// Runs every line; 0 when all ran, 2 at the first line that cannot run (its message names the line).
    int run(std::istream& script);
    /// Runs one line; throws an exception naming what is wrong.
    void runLine(std::string_view line);
    /// Adds a command of the run (the window adds `screenshot FILE`); `help` lists it with the others. A
    /// command of the same name is replaced (the window sends `focus` through itself).
    void addCommand(std::string name, std::string usage, std::string about, std::function<void(std::string_view rest)> handler);
    /// Writes one line of output, as the commands do.
    void print(const std::string& line);

private:
    struct Command {
        std::string name;
        /// "wait SECONDS": the command as a line is written.
        std::string usage;
        std::string about;
        std::function<void(std::string_view rest)> run;
    };
    void addBuiltInCommands();
    const Command* command(std::string_view name) const;

    void advance(long frames);
    void advanceSeconds(double seconds);
    Component& findComponent(std::string_view path, std::string_view type);
    void cmdHelp(std::string_view rest);
    void cmdScene(std::string_view rest);
    void cmdLoad(std::string_view rest);
    void cmdWait(std::string_view rest);
    void cmdFrames(std::string_view rest);
    void cmdCall(std::string_view rest);
    void cmdGet(std::string_view rest);
    void cmdSet(std::string_view rest);
    void cmdActive(std::string_view rest);
    void cmdPose(std::string_view rest);
    void cmdStore(std::string_view rest);
    void cmdTime(std::string_view rest);
    void cmdKey(std::string_view rest);
    void cmdInputButton(std::string_view rest);
    void cmdAxis(std::string_view rest);
    void cmdButton(std::string_view command, std::string_view rest);
    void cmdBot(std::string_view rest);
    void cmdEnabled(std::string_view rest);
    void cmdCount(std::string_view rest);
    void cmdMaterial(std::string_view rest);
    void cmdPointer(std::string_view rest);
    void cmdDrag(std::string_view rest);
    void cmdPanel(std::string_view rest);

    Engine& engine_;
    std::function<bool()> advanceFrame_;
    std::ostream& out_;
    Pacing pacing_;
    std::vector<Command> commands_;
    bool quit_ = false;
};

}  // namespace tw
