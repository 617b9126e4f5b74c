/*
 * Runs a script of text commands against a live engine, one command a line. `run` reads the lines,
 * `runLine` cuts off comments, finds the command by its first word and hands the remaining text to
 * its handler, and a handler reports a mistake by throwing, which ends the script with a message
 * and status 2. Game time passes in `wait` and `frames` through the caller's advanceFrame
 * callback; once that returns false, quit_ is set and the script ends with status 0. The console
 * also holds the engine's log sink while it lives, so log lines appear among the command output in
 * the order they happen.
 */
#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "app/ReplayCommands.h"
#include "app/SettingsCommands.h"
#include "bike/Autopilot.h"
#include "platform/Button.h"
#include "platform/DragReceiver.h"
#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/InputMap.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/device/CanvasLayout.h"

namespace tw {

namespace {

// Thrown by the handlers for a line that cannot be carried out. `run` catches std::exception, so
// an exception from the engine or from an invoked operation stops the script in the same way.
struct ConsoleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Drops '\r' at the end only: std::getline leaves it there when a script has Windows line ends,
// and "wait 1\r" would otherwise fail as a number. The result is a view into the caller's text and
// lives no longer than that.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// Splits off the first word.
std::pair<std::string_view, std::string_view> word(std::string_view s) {
    s = trim(s);
    // Only the blanks around the two parts are lost; those inside the second part stay. " echo  a
    // b " gives "echo" and "a  b".
    size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), trim(s.substr(space))};
}

double number(std::string_view text, const char* what) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", so the isfinite test is what keeps them out; callers can
    // compare and convert the result without thinking of either. Text left over, as in "1.5x", is
    // refused because ptr stops early.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v))
        throw ConsoleError(std::string(what) + " must be a number, not \"" + std::string(text) + "\"");
    return v;
}

/// "PATH:TYPE.MEMBER rest" → path (may be empty), type, member, rest.
struct Target {
    // Views into the line being run, so a Target must not be kept after its command returns.
    std::string_view path, type, member, rest;
};

// "Yard/Old Lamp:Light.tint.x 0.5" gives path "Yard/Old Lamp", type "Light", member "tint.x" and
// rest "0.5". The path is cut off before the text is split into words, so it may hold spaces, and
// only the first dot separates type from member, so later dots stay in the member for
// findFieldPath.
Target parseTarget(std::string_view text) {
    Target t;
    text = trim(text);
    size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        t.path = trim(text.substr(0, colon));
        text = text.substr(colon + 1);
    }
    auto [typed, rest] = word(text);
    size_t dot = typed.find('.');
    // Refuses "Light", ".tint" and "Light.", so type and member are never empty in a Target that
    // is returned.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == typed.size())
        throw ConsoleError("expected TYPE.NAME, got \"" + std::string(typed) + "\"");
    t.type = typed.substr(0, dot);
    t.member = typed.substr(dot + 1);
    t.rest = rest;
    return t;
}

/// Console values are JSON where they parse as JSON, else plain text (paths, names).
nlohmann::json parseValue(std::string_view text) {
    // A number too large to hold is a mistake to report, not a word to take literally.
    double v = 0;
    // For a number out of range from_chars still moves ptr past all of its digits. So "1e999" is
    // reported here, while "1e999x" goes on and is treated like other text.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range && ptr == text.data() + text.size())
        throw ConsoleError("the number " + std::string(text) + " is too large");
    try {
        return parseJson(text, "value");
    } catch (const LoadError&) {
        // Lets a path such as Yard/Lamp be typed without quotes. Words that are JSON by
        // themselves, such as 12 or true, never get here; to pass them as text they must be typed
        // with quotes, as "12".
        return std::string(text);
    }
}

// Looks up the references in a value typed into `set`. The scene is already loaded at that point,
// so there is no later moment to wait for, and each lookup is answered from the current scene.
class ImmediateResolver final : public RefResolver {
public:
    explicit ImmediateResolver(Engine& engine) : engine_(engine) {}
    GameObject* findObject(std::string_view path) override {
        // "./Yard" and "Yard" name the same object here: the search starts from the scene in both
        // cases. Without a scene the answer is null.
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        return engine_.scene() ? engine_.scene()->find(path) : nullptr;
    }
    const Assets& assets() const override { return engine_.assets(); }
    // Runs the fixup at once, so the reference is in place when the codec's read returns and a
    // LoadError from the fixup still reaches the catch in cmdSet.
    void defer(std::function<void()> fixup) override { fixup(); }

private:
    Engine& engine_;
};

// Help and error texts both take the limit from the constant that the check uses, so they cannot
// drift apart. The cast to long keeps to_string from adding six decimals.
std::string waitRange() { return "0 to " + std::to_string(static_cast<long>(Console::kMaxWaitSeconds)) + " seconds"; }

std::string framesRange() { return "a whole number from 0 to " + std::to_string(Console::kMaxFrames); }

/// A stored value as `store` prints it; a long text (a ghost, a kept ride) shows its start and its length.
std::string shownValue(const std::string& value) {
    constexpr size_t kLongest = 120;
    constexpr size_t kShownStart = 40;
    if (value.size() <= kLongest) return value;
    // A text arrives here in its quoted form, so its first 40 characters include the opening
    // quote, the closing one is added back after the dots, and the two quotes are taken off the
    // count. A quoted value of 202 characters shows 40 and says 200; an escape counts as the
    // characters it is written with.
    return value.substr(0, kShownStart) + "...\" (" + std::to_string(value.size() - 2) + " characters)";
}

std::string showTime(float v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back to the same float, so
    // 0.1f prints as 0.1. It adds no terminating zero, hence the string built from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

Console::Console(Engine& engine, std::function<bool()> advanceFrame, std::ostream& out, Pacing pacing)
    : engine_(engine), advanceFrame_(std::move(advanceFrame)), out_(out), pacing_(pacing) {
    // The sink captures `this`, so it must be gone before the console is. An error the game logs
    // is only printed; unlike an exception it does not stop the script.
    engine_.log().setSink([this](const LogLine& line) {
        print((line.level == LogLevel::Error ? "error: " : "log: ") + line.text);
    });
    addBuiltInCommands();
}

// The engine is held by reference and outlives the console, so a sink left behind would call into
// a dead object at the next log line. This leaves the log with no sink, not with one that was set
// earlier.
Console::~Console() { engine_.log().setSink(nullptr); }

void Console::addCommand(std::string name, std::string usage, std::string about, std::function<void(std::string_view)> handler) {
    Command added{std::move(name), std::move(usage), std::move(about), std::move(handler)};
    // A command with a known name replaces the old one in its place, so the later addition wins
    // and keeps its position in the help. If it were appended instead, `command` would go on
    // finding the older one first.
    for (Command& c : commands_)
        if (c.name == added.name) return void(c = std::move(added));
    commands_.push_back(std::move(added));
}

void Console::addBuiltInCommands() {
    // Wraps a member function into the one handler signature that commands_ stores. click, press
    // and release call addCommand directly because they share a handler that also needs the
    // command's name. The order of the calls below is the order `help` prints.
    auto add = [this](const char* name, const char* usage, std::string about, void (Console::*handler)(std::string_view)) {
        addCommand(name, usage, std::move(about), [this, handler](std::string_view rest) { (this->*handler)(rest); });
    };
    add("help", "help", "lists the commands", &Console::cmdHelp);
    add("load", "load SCENE", "loads a scene of the build at once; its components start with the next frame", &Console::cmdLoad);
    add("scene", "scene", "prints scene = NAME", &Console::cmdScene);
    add("wait", "wait SECONDS", "advances the game SECONDS of game time, " + waitRange(), &Console::cmdWait);
    add("frames", "frames N", "advances the game N frames, " + framesRange(), &Console::cmdFrames);
    add("call", "call [PATH:]TYPE.OPERATION [ARG]", "calls an operation of the newest active TYPE (or the one at PATH)",
        &Console::cmdCall);
    add("get", "get [PATH:]TYPE.FIELD", "prints TYPE.FIELD = VALUE; a.b and list[2] reach inside", &Console::cmdGet);
    add("set", "set [PATH:]TYPE.FIELD VALUE", "sets a field to a JSON value or a bare word (an object path)", &Console::cmdSet);
    add("active", "active PATH", "prints PATH active=true|false (the object's own flag)", &Console::cmdActive);
    add("pose", "pose PATH", "prints the object's world position and Euler angles", &Console::cmdPose);
    add("store", "store get KEY | set KEY VALUE | dump", "reads and writes the settings store", &Console::cmdStore);
    add("time", "time", "prints timeScale, listenerVolume and timeSinceLevelLoad", &Console::cmdTime);
    add("key", "key down|up NAME", "a key as a player presses it; a key bound to the ride also moves its axis or button",
        &Console::cmdKey);
    add("axis", "axis NAME VALUE", "sets an input axis (-1 to 1)", &Console::cmdAxis);
    add("button", "button down|up NAME", "holds or lets go of an input button (Jump, Fire1)", &Console::cmdInputButton);
    addCommand("click", "click PATH", "clicks an on-screen button as a finger would", [this](std::string_view rest) {
        cmdButton("click", rest);
    });
    addCommand("press", "press PATH", "presses an on-screen button and keeps it down", [this](std::string_view rest) {
        cmdButton("press", rest);
    });
    addCommand("release", "release PATH", "lets go of an on-screen button", [this](std::string_view rest) {
        cmdButton("release", rest);
    });
    add("bot", "bot on|off", "the autopilot takes or hands back the ridden bike", &Console::cmdBot);
    addSettingsCommands(*this, engine_);
    add("enabled", "enabled [PATH:]TYPE", "prints whether the newest active TYPE (or the one at PATH) is enabled",
        &Console::cmdEnabled);
    add("count", "count PATH", "prints how many objects the path names (several may share a name)", &Console::cmdCount);
    add("material", "material NAME|PATH",
        "prints a material's texture offset and named properties; PATH reads the material an object draws with",
        &Console::cmdMaterial);
    add("pointer", "pointer [X Y]", "moves the pointer to X Y pixels from the bottom left, then prints where it is",
        &Console::cmdPointer);
    add("drag", "drag DX DY | drag end",
        "drags on the scene's first drag receiver, moving Mouse X and Mouse Y by DX, DY each frame until drag end",
        &Console::cmdDrag);
    add("panel", "panel | panel press LABEL", "lists the buttons of the panels shown, or presses one", &Console::cmdPanel);
    addReplayCommands(*this, engine_);
    addCommand("echo", "echo TEXT", "prints TEXT", [this](std::string_view rest) { print(std::string(rest)); });
}

const Console::Command* Console::command(std::string_view name) const {
    for (const Command& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

// Flushed after each line, so a program reading through a pipe sees the result at once and the
// lines already printed survive if the game crashes.
void Console::print(const std::string& line) { out_ << line << '\n' << std::flush; }

int Console::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        try {
            runLine(line);
        } catch (const std::exception& e) {
            // Blank lines and comments are counted too, so the number matches what a text editor
            // shows. The line is quoted as it was read, with its comment.
            print("error: script line " + std::to_string(number) + ": " + e.what() + " (\"" + std::string(trim(line)) + "\")");
            return 2;
        }
        // The game quitting is a normal end: the remaining lines are skipped and the status is 0,
        // the same as for a script that runs out of lines or is empty.
        if (quit_) break;
    }
    return 0;
}

void Console::runLine(std::string_view line) {
    // A '#' starts a comment wherever it stands, inside quotes as well, so no argument can contain
    // one. A line with nothing before it has an empty name and does nothing.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    auto [name, rest] = word(line);
    if (name.empty()) return;
    const Command* found = command(name);
    if (!found) throw ConsoleError("unknown command \"" + std::string(name) + "\" (help lists the commands)");
    found->run(rest);
}

// Nothing here sets quit_ back to false, so once the callback has refused a frame, later calls run
// none, and a long wait ends early without an error.
void Console::advance(long frames) {
    for (long i = 0; i < frames && !quit_; ++i)
        if (!advanceFrame_()) quit_ = true;
}

void Console::advanceSeconds(double seconds) {
    // Rounds to whole frames, so the same script runs the same number of frames each time. At 60
    // frames a second, 0.5 s is 30 frames, 0.01 s is 0.6 and becomes one, and 0.005 s is 0.3 and
    // becomes none.
    if (pacing_ == Pacing::fixedFrames) return advance(std::lround(seconds * kHeadlessFrameRate));
    const Time& t = engine_.time();
    // Measured on the unscaled clock, so a wait still ends while timeScale is 0. With steady
    // frames of 0.02 s, a wait of 0.055 s goes on at 0.04 (0.04 + 0.01 is less than 0.055) and
    // stops at 0.06, which is the nearer frame end.
    const double start = t.unscaledTime;
    // Stop at the frame end nearest the time asked for, as the fixed pacing's rounding does.
    while (!quit_ && (t.unscaledTime - start) + 0.5 * t.unscaledDeltaTime < seconds) advance(1);
}

void Console::cmdHelp(std::string_view) {
    size_t width = 0;
    // The widest usage is needed before the first line is printed, hence two passes. The padding
    // cannot go below two spaces, since no usage is longer than `width`.
    for (const Command& c : commands_) width = std::max(width, c.usage.size());
    for (const Command& c : commands_) print(c.usage + std::string(width + 2 - c.usage.size(), ' ') + c.about);
}

void Console::cmdScene(std::string_view) {
    print("scene = " + (engine_.scene() ? engine_.scene()->name() : std::string("(none)")));
}

void Console::cmdLoad(std::string_view rest) {
    if (rest.empty()) throw ConsoleError("load needs a scene name");
    // A failed load has to stop the script, or the following lines would act on whatever scene is
    // current.
    if (!engine_.scenes().loadNow(rest)) throw ConsoleError("scene \"" + std::string(rest) + "\" could not be loaded");
}

void Console::cmdWait(std::string_view rest) {
    double seconds = number(rest, "wait");
    // `number` has already refused NaN and infinity, so these two comparisons are enough to bound
    // what advanceSeconds turns into a frame count.
    if (seconds < 0 || seconds > kMaxWaitSeconds)
        throw ConsoleError("wait takes " + waitRange() + ", not " + std::string(rest));
    advanceSeconds(seconds);
}

void Console::cmdFrames(std::string_view rest) {
    double n = number(rest, "frames");
    // Read as a double, so "1e3" is accepted as 1000 while "2.5" is caught by the floor test. The
    // range is checked before the cast to long below, which would be undefined for a value that
    // long cannot hold.
    if (n < 0 || n > static_cast<double>(kMaxFrames) || n != std::floor(n))
        throw ConsoleError("frames takes " + framesRange() + ", not " + std::string(rest));
    advance(static_cast<long>(n));
}

void Console::cmdActive(std::string_view rest) {
    // All the text after the command is the path, so object names may contain spaces. Having no
    // scene is reported the same way as a missing object.
    GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr;
    if (!object) throw ConsoleError("no object at path \"" + std::string(rest) + "\"");
    print(std::string(rest) + " active=" + (object->activeSelf() ? "true" : "false"));
}

void Console::cmdPose(std::string_view rest) {
    GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr;
    if (!object) throw ConsoleError("no object at path \"" + std::string(rest) + "\"");
    // Uses the codec that field values are shown with, so a vector looks the same here as in the
    // output of `get`. The codec takes an address, hence the two local copies.
    const ValueCodec& vec = engine_.types().codec<Vec3>();
    Vec3 position = object->transform().position();
    Vec3 euler = object->transform().eulerAngles();
    print(std::string(rest) + " position=" + vec.show(&position) + " rotation=" + vec.show(&euler));
}

void Console::cmdTime(std::string_view) {
    const Time& t = engine_.time();
    print("timeScale = " + showTime(t.timeScale));
    print("listenerVolume = " + showTime(engine_.listenerVolume));
    print("timeSinceLevelLoad = " + showTime(t.timeSinceLevelLoad));
}

void Console::cmdKey(std::string_view rest) {
    auto [state, name] = word(rest);
    if ((state != "down" && state != "up") || name.empty()) throw ConsoleError("key needs down|up NAME");
    pressKey(engine_.input(), name, state == "down");
}

void Console::cmdInputButton(std::string_view rest) {
    auto [state, name] = word(rest);
    if ((state != "down" && state != "up") || name.empty()) throw ConsoleError("button needs down|up NAME");
    engine_.input().setButton(name, state == "down");
}

void Console::cmdAxis(std::string_view rest) {
    auto [name, value] = word(rest);
    if (name.empty() || value.empty()) throw ConsoleError("axis needs NAME VALUE");
    engine_.input().setAxis(name, static_cast<float>(number(value, "axis value")));
}

void Console::cmdBot(std::string_view rest) {
    if (!engine_.scene()) throw ConsoleError("no scene is running");
    if (rest == "on") Autopilot::engage(*engine_.scene()).On();
    else if (rest == "off") Autopilot::disengage(*engine_.scene());
    else throw ConsoleError("bot needs on|off");
}

// Shared by call, get, set and enabled; it returns a component or throws, so callers need no null
// check. The reference belongs to the scene and is meant for the current command only: a frame or
// a scene load may destroy the component.
Component& Console::findComponent(std::string_view path, std::string_view type) {
    Scene* scene = engine_.scene();
    if (!scene) throw ConsoleError("no scene is running");
    const TypeInfo* info = engine_.types().find(type);
    // Checked before the path, so a misspelled type is reported as unknown even when a path is
    // given, not as missing from that object.
    if (!info) throw ConsoleError("unknown component type \"" + std::string(type) + "\"");
    if (!path.empty()) {
        GameObject* object = scene->find(path);
        if (!object) throw ConsoleError("no object at path \"" + std::string(path) + "\"");
        // Takes the first component whose type name matches exactly and does not ask whether it is
        // enabled. That is what lets `enabled` report false and `set` reach a component that is
        // switched off.
        for (const auto& c : object->components())
            if (c->type().name == type) return *c;
        throw ConsoleError(std::string(path) + " has no " + std::string(type));
    }
    Component* newest = scene->newestActive(*info);
    if (!newest) throw ConsoleError("no active " + std::string(type) + " in scene \"" + scene->name() + "\"");
    return *newest;
}

void Console::cmdCall(std::string_view rest) {
    Target t = parseTarget(rest);
    Component& c = findComponent(t.path, t.type);
    const OpInfo* op = c.type().findOp(t.member);
    if (!op) throw ConsoleError(std::string(t.type) + " has no operation \"" + std::string(t.member) + "\"");
    // Only a missing argument is caught here. Text given to an operation that takes none is passed
    // on to invoke as it is.
    if (op->takesArgument && t.rest.empty()) throw ConsoleError(std::string(t.member) + " needs an argument");
    op->invoke(c, t.rest);
}

void Console::cmdGet(std::string_view rest) {
    Target t = parseTarget(rest);
    if (!t.rest.empty()) throw ConsoleError("get takes no value");
    Component& c = findComponent(t.path, t.type);
    const ValueCodec* codec = nullptr;
    // The slot is an address inside the component, and the codec describes the value at that spot,
    // which for "list[2]" is the element, not the list. Both are used at once, before a frame can
    // run and change the list.
    void* slot = findFieldPath(c.type(), &c, t.member, codec);
    if (!slot) throw ConsoleError(std::string(t.type) + " has no field \"" + std::string(t.member) + "\"");
    std::string prefix = t.path.empty() ? "" : std::string(t.path) + ":";
    print(prefix + std::string(t.type) + "." + std::string(t.member) + " = " + codec->show(slot));
}

void Console::cmdSet(std::string_view rest) {
    Target t = parseTarget(rest);
    if (t.rest.empty()) throw ConsoleError("set needs a value");
    Component& c = findComponent(t.path, t.type);
    const ValueCodec* codec = nullptr;
    const ValueRange* range = nullptr;
    // `range` stays null for a field that declares none, and the range check below is then
    // skipped.
    void* slot = findFieldPath(c.type(), &c, t.member, codec, &range);
    if (!slot) throw ConsoleError(std::string(t.type) + " has no field \"" + std::string(t.member) + "\"");
    nlohmann::json value = parseValue(t.rest);
    ImmediateResolver resolver(engine_);
    try {
        // The range first: a refused value leaves the field as it was.
        if (range) codec->checkRange(value, *range);
        codec->read(slot, value, resolver);
    } catch (const LoadError& e) {
        throw ConsoleError(std::string(t.type) + "." + std::string(t.member) + ": " + e.what());
    }
}

void Console::cmdStore(std::string_view rest) {
    auto [verb, args] = word(rest);
    SettingsStore& store = engine_.store();
    if (verb == "dump") {
        for (const auto& [key, value] : store.dump()) print(key + " = " + shownValue(value));
    } else if (verb == "get") {
        if (args.empty()) throw ConsoleError("store get needs a key");
        // Searches the dump instead of calling getInt or getString: it shows a value of either
        // type in one form, and it can tell an unset key from a stored 0 or empty text, which
        // those calls cannot.
        for (const auto& [key, value] : store.dump())
            if (key == args) return print(key + " = " + shownValue(value));
        print(std::string(args) + " = (unset)");
    } else if (verb == "set") {
        // The key ends at the first blank, and the rest of the line is the value, so a text with
        // spaces needs no quotes.
        auto [key, value] = word(args);
        if (key.empty() || value.empty()) throw ConsoleError("store set needs KEY VALUE");
        auto j = parseValue(value);
        // 5 is stored as a number and "5" in quotes as a text; 5.0 and true are neither and are
        // refused below. A whole number such as 3000000000 passes this test and is then turned
        // down by jsonInt.
        if (j.is_number_integer()) {
            try {
                store.setInt(key, jsonInt(j));
            } catch (const LoadError&) {
                throw ConsoleError("store values are 32-bit whole numbers");
            }
        } else if (j.is_string()) {
            store.setString(key, j.get<std::string>());
        } else {
            throw ConsoleError("store set takes a whole number or a text");
        }
    } else {
        throw ConsoleError("store needs get, set or dump");
    }
}

void Console::cmdButton(std::string_view command, std::string_view rest) {
    GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr;
    if (!object) throw ConsoleError("no object at path \"" + std::string(rest) + "\"");
    auto* button = object->getComponent<Button>();
    if (!button) throw ConsoleError(std::string(rest) + " has no Button");
    // Like a finger on the screen: a hidden or disabled button does nothing.
    if (!button->isActiveAndEnabled() || !button->interactable) {
        // Printed and not thrown, so the script goes on. A missing object or one without a Button
        // is a mistake in the script and does stop it.
        print("log: button " + std::string(rest) + " is not available");
        return;
    }
    if (command == "click") button->click();
    else if (command == "press") button->press();
    else button->release();
}

void Console::cmdEnabled(std::string_view rest) {
    std::string_view path, type = trim(rest);
    // Splits at the colon as parseTarget does, but cannot use it, because parseTarget insists on a
    // member after the type.
    if (size_t colon = type.find(':'); colon != std::string_view::npos) {
        path = trim(type.substr(0, colon));
        type = trim(type.substr(colon + 1));
    }
    if (type.empty()) throw ConsoleError("enabled needs [PATH:]TYPE");
    Component& c = findComponent(path, type);
    print(std::string(rest) + " enabled=" + (c.enabled() ? "true" : "false"));
}

namespace {

/// Objects below `parents` (the roots when null) that lie at `path`, counted.
int countAt(const Scene& scene, const std::vector<Transform*>* parents, std::string_view path) {
    // Takes one name off the path at each level and goes into every object that matches it, where
    // a plain lookup returns a single object. With two roots named "Row" holding 3 and 2 children
    // named "Cone", "Row/Cone" gives 3 + 2 = 5.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    int n = 0;
    auto visit = [&](GameObject& o) {
        // Objects already marked as destroyed but still in the lists are left out, along with
        // everything below them.
        if (o.isDestroyed() || o.name != head) return;
        n += slash == std::string_view::npos ? 1 : countAt(scene, &o.transform().children(), path.substr(slash + 1));
    };
    // Null stands for the roots and is passed only by cmdCount. The recursion passes the address
    // of a child list, so an object without children counts 0 and does not start again at the
    // roots.
    if (parents) {
        for (Transform* t : *parents) visit(t->gameObject());
    } else {
        for (GameObject* root : scene.roots()) visit(*root);
    }
    return n;
}

}  // namespace

void Console::cmdCount(std::string_view rest) {
    if (!engine_.scene()) throw ConsoleError("no scene is running");
    if (rest.empty()) throw ConsoleError("count needs a path");
    print("count " + std::string(rest) + " = " + std::to_string(countAt(*engine_.scene(), nullptr, rest)));
}

void Console::cmdMaterial(std::string_view rest) {
    if (rest.empty()) throw ConsoleError("material needs a material name or an object path");
    const Material* m = nullptr;
    // An object path is tried before a material name, so when both exist the object's material is
    // shown. An object that draws with none is an error and does not fall back to the name.
    if (GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr) {
        auto* renderer = object->getComponent<MeshRenderer>();
        if (!renderer || !renderer->material) throw ConsoleError(std::string(rest) + " draws with no material");
        m = renderer->material;
    } else {
        m = engine_.assets().find<Material>(rest);
    }
    if (!m) throw ConsoleError("no material or object \"" + std::string(rest) + "\"");
    const ValueCodec& vec = engine_.types().codec<Vec3>();
    const ValueCodec& num = engine_.types().codec<float>();
    std::string prefix = std::string(rest) + ".";
    print(prefix + std::string(Material::kMainTex) + " offset = " + vec.show(&m->textureOffset));
    for (const auto& [name, value] : m->floats) print(prefix + name + " = " + num.show(&value));
    for (const auto& [name, value] : m->vectors) print(prefix + name + " = " + vec.show(&value));
}

void Console::cmdPointer(std::string_view rest) {
    Input& input = engine_.input();
    const ValueCodec& vec = engine_.types().codec<Vec3>();
    if (!rest.empty()) {
        auto [x, y] = word(rest);
        if (x.empty() || y.empty()) throw ConsoleError("pointer needs X Y (pixels from the bottom left)");
        const Vec3 pixel{static_cast<float>(number(x, "pointer x")), static_cast<float>(number(y, "pointer y")), 0.0f};
        input.setPointer(pixel);
        // As the device does: the same point on the canvas, where the on-screen controls read it.
        const Vec3 screen = input.screenSize();
        // The canvas mapping depends on the window size, so it is fitted anew for each move.
        // Setting only the pixel position would leave the on-screen controls reading the old
        // point.
        input.setCanvasPointer(CanvasViewport::fit(static_cast<int>(screen.x), static_cast<int>(screen.y)).toCanvas(pixel.x, pixel.y));
    }
    Vec3 at = input.pointer(), screen = input.screenSize();
    print("pointer = " + vec.show(&at) + " on " + vec.show(&screen));
}

void Console::cmdDrag(std::string_view rest) {
    Scene* scene = engine_.scene();
    if (!scene) throw ConsoleError("no scene is running");
    Input& input = engine_.input();
    PointerEventData event{input.pointer(), {}};
    if (rest == "end") {
        // The axes keep the last values `drag` gave them, so they must be put back to zero here or
        // the movement would carry on after the drag.
        input.setAxis("Mouse X", 0.0f);
        input.setAxis("Mouse Y", 0.0f);
        // Nothing here remembers which receiver the drag began on, and it need not be the first
        // one any more, so all receivers in the scene are told of the end.
        for (GameObject* object : scene->objects())
            for (auto* receiver : object->getComponents<DragReceiver>()) receiver->endDrag(event);
        return;
    }
    auto [dx, dy] = word(rest);
    if (dx.empty() || dy.empty()) throw ConsoleError("drag needs DX DY (\"Mouse X\" and \"Mouse Y\" a frame) or end");
    // Both numbers are read and the receiver is found before an axis is touched, so a bad line
    // leaves the input as it was.
    float h = static_cast<float>(number(dx, "drag dx")), v = static_cast<float>(number(dy, "drag dy"));
    DragReceiver* receiver = DragReceiver::first(*scene);
    if (!receiver) throw ConsoleError("no active DragReceiver in scene \"" + scene->name() + "\"");
    // The axes hold until the drag ends, like a pointer moving steadily while held.
    input.setAxis("Mouse X", h);
    input.setAxis("Mouse Y", v);
    // The event counts in pixels while the axes count in units. If the factor were 10, "drag 2 -1"
    // would set the axes to 2 and -1 and send a delta of 20, -10.
    event.delta = Vec3{h, v, 0.0f} * kPointerPixelsPerAxisUnit;
    receiver->drag(event);
}

void Console::cmdPanel(std::string_view rest) {
    ImmediateUI& gui = engine_.gui();
    auto [verb, label] = word(rest);
    if (verb.empty()) {
        // Prints a line even when there is nothing to list, so a script's reader can tell an empty
        // answer from a missing one; the loop below then does nothing. A panel with two buttons
        // prints as panel = ["Yes", "No"].
        if (gui.panelCount() == 0) print("panel = (none)");
        for (size_t k = 0; k < gui.panelCount(); ++k) {
            const ImmediateUI::Panel& p = gui.panel(k);
            std::string line = "panel = [";
            for (size_t i = 0; i < p.count; ++i) line += (i ? ", \"" : "\"") + p.buttons[i] + "\"";
            print(line + "]");
        }
        return;
    }
    if (verb != "press" || label.empty()) throw ConsoleError("panel needs nothing, or press LABEL");
    // The label is all the text after "press", so it may contain spaces. If no panel takes the
    // press, the script stops here and does not run on as if the choice had been made.
    if (!gui.press(label)) throw ConsoleError("no panel shows a button \"" + std::string(label) + "\"");
}

}  // namespace tw
