#pragma once
// The automation console: one command a line, driving a running game for
// end-to-end tests, level designers and testers. See README.md for the
// command list.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tw {

class Component;
class Engine;

class Console {
public:
    /// `advanceFrame` runs one frame of the game and returns false once the game has quit.
    Console(Engine& engine, std::function<bool()> advanceFrame, std::ostream& out);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    /// Runs every line; 0 when all ran, 2 at the first line that cannot run (its message names the line).
    int run(std::istream& script);
    /// Runs one line; throws ConsoleError naming what is wrong.
    void runLine(std::string_view line);
    /// Called for commands the console does not know itself (the window adds `screenshot`); true when handled.
    std::function<bool(std::string_view command, std::string_view rest)> extraCommand;

private:
    void advance(long frames);
    Component& findComponent(std::string_view path, std::string_view type);
    void cmdCall(std::string_view rest);
    void cmdGet(std::string_view rest);
    void cmdSet(std::string_view rest);
    void cmdStore(std::string_view rest);
    void cmdButton(std::string_view command, std::string_view rest);
    void cmdPointer(std::string_view rest);
    void cmdDrag(std::string_view rest);
    void cmdPanel(std::string_view rest);
    void print(const std::string& line);

    Engine& engine_;
    std::function<bool()> advanceFrame_;
    std::ostream& out_;
    bool quit_ = false;
};

}  // namespace tw
