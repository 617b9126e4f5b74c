#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "bike/Autopilot.h"
#include "platform/Button.h"
#include "platform/DragReceiver.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace tw {

namespace {

struct ConsoleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// Splits off the first word.
std::pair<std::string_view, std::string_view> word(std::string_view s) {
    s = trim(s);
    size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), trim(s.substr(space))};
}

double number(std::string_view text, const char* what) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v))
        throw ConsoleError(std::string(what) + " must be a number, not \"" + std::string(text) + "\"");
    return v;
}

/// "PATH:TYPE.MEMBER rest" → path (may be empty), type, member, rest.
struct Target {
    std::string_view path, type, member, rest;
};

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
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == typed.size())
        throw ConsoleError("expected TYPE.NAME, got \"" + std::string(typed) + "\"");
    t.type = typed.substr(0, dot);
    t.member = typed.substr(dot + 1);
    t.rest = rest;
    return t;
}

/// Console values are JSON where they parse as JSON, else plain text (paths, names).
nlohmann::json parseValue(std::string_view text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::string(text);
    return j;
}

class ImmediateResolver final : public RefResolver {
public:
    explicit ImmediateResolver(Engine& engine) : engine_(engine) {}
    GameObject* findObject(std::string_view path) override {
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        return engine_.scene() ? engine_.scene()->find(path) : nullptr;
    }
    const Assets& assets() const override { return engine_.assets(); }
    void defer(std::function<void()> fixup) override { fixup(); }

private:
    Engine& engine_;
};

}  // namespace

Console::Console(Engine& engine, std::function<bool()> advanceFrame, std::ostream& out)
    : engine_(engine), advanceFrame_(std::move(advanceFrame)), out_(out) {
    engine_.log().setSink([this](const LogLine& line) {
        print((line.level == LogLevel::Error ? "error: " : "log: ") + line.text);
    });
}

Console::~Console() { engine_.log().setSink(nullptr); }

void Console::print(const std::string& line) { out_ << line << '\n' << std::flush; }

int Console::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        try {
            runLine(line);
        } catch (const std::exception& e) {
            print("error: script line " + std::to_string(number) + ": " + e.what() + " (\"" + std::string(trim(line)) + "\")");
            return 2;
        }
        if (quit_) break;
    }
    return 0;
}

void Console::advance(long frames) {
    for (long i = 0; i < frames && !quit_; ++i)
        if (!advanceFrame_()) quit_ = true;
}

void Console::runLine(std::string_view line) {
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    auto [command, rest] = word(line);
    if (command.empty()) return;
    if (command == "load") {
        if (rest.empty()) throw ConsoleError("load needs a scene name");
        if (!engine_.scenes().loadNow(rest)) throw ConsoleError("scene \"" + std::string(rest) + "\" could not be loaded");
    } else if (command == "scene") {
        print("scene = " + (engine_.scene() ? engine_.scene()->name() : std::string("(none)")));
    } else if (command == "wait") {
        double seconds = number(rest, "wait");
        if (seconds < 0) throw ConsoleError("wait needs a positive number of seconds");
        advance(std::lround(seconds * 60.0));
    } else if (command == "frames") {
        double n = number(rest, "frames");
        if (n < 0 || n != std::floor(n)) throw ConsoleError("frames needs a whole number");
        advance(static_cast<long>(n));
    } else if (command == "call") {
        cmdCall(rest);
    } else if (command == "get") {
        cmdGet(rest);
    } else if (command == "set") {
        cmdSet(rest);
    } else if (command == "active") {
        GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr;
        if (!object) throw ConsoleError("no object at path \"" + std::string(rest) + "\"");
        print(std::string(rest) + " active=" + (object->activeSelf() ? "true" : "false"));
    } else if (command == "pose") {
        GameObject* object = engine_.scene() ? engine_.scene()->find(rest) : nullptr;
        if (!object) throw ConsoleError("no object at path \"" + std::string(rest) + "\"");
        const ValueCodec& vec = engine_.types().codec<Vec3>();
        Vec3 position = object->transform().position();
        Vec3 euler = object->transform().eulerAngles();
        print(std::string(rest) + " position=" + vec.show(&position) + " rotation=" + vec.show(&euler));
    } else if (command == "store") {
        cmdStore(rest);
    } else if (command == "time") {
        const Time& t = engine_.time();
        auto show = [](float v) {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, r.ptr);
        };
        print("timeScale = " + show(t.timeScale));
        print("listenerVolume = " + show(engine_.listenerVolume));
        print("timeSinceLevelLoad = " + show(t.timeSinceLevelLoad));
    } else if (command == "key" || command == "button") {
        auto [state, name] = word(rest);
        if ((state != "down" && state != "up") || name.empty()) throw ConsoleError(std::string(command) + " needs down|up NAME");
        if (command == "key") engine_.input().setKey(name, state == "down");
        else engine_.input().setButton(name, state == "down");
    } else if (command == "axis") {
        auto [name, value] = word(rest);
        if (name.empty() || value.empty()) throw ConsoleError("axis needs NAME VALUE");
        engine_.input().setAxis(name, static_cast<float>(number(value, "axis value")));
    } else if (command == "click" || command == "press" || command == "release") {
        cmdButton(command, rest);
    } else if (command == "pointer") {
        cmdPointer(rest);
    } else if (command == "drag") {
        cmdDrag(rest);
    } else if (command == "panel") {
        cmdPanel(rest);
    } else if (command == "bot") {
        if (!engine_.scene()) throw ConsoleError("no scene is running");
        if (rest == "on") Autopilot::engage(*engine_.scene()).On();
        else if (rest == "off") Autopilot::disengage(*engine_.scene());
        else throw ConsoleError("bot needs on|off");
    } else if (command == "echo") {
        print(std::string(rest));
    } else if (!extraCommand || !extraCommand(command, rest)) {
        throw ConsoleError("unknown command \"" + std::string(command) + "\"");
    }
}

Component& Console::findComponent(std::string_view path, std::string_view type) {
    Scene* scene = engine_.scene();
    if (!scene) throw ConsoleError("no scene is running");
    if (!engine_.types().find(type)) throw ConsoleError("unknown component type \"" + std::string(type) + "\"");
    if (!path.empty()) {
        GameObject* object = scene->find(path);
        if (!object) throw ConsoleError("no object at path \"" + std::string(path) + "\"");
        for (const auto& c : object->components())
            if (c->type().name == type) return *c;
        throw ConsoleError(std::string(path) + " has no " + std::string(type));
    }
    Component* newest = nullptr;
    for (GameObject* object : scene->objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& c : object->components())
            if (c->type().name == type && (!newest || c->serial() > newest->serial())) newest = c.get();
    }
    if (!newest) throw ConsoleError("no active " + std::string(type) + " in scene \"" + scene->name() + "\"");
    return *newest;
}

void Console::cmdCall(std::string_view rest) {
    Target t = parseTarget(rest);
    Component& c = findComponent(t.path, t.type);
    const OpInfo* op = c.type().findOp(t.member);
    if (!op) throw ConsoleError(std::string(t.type) + " has no operation \"" + std::string(t.member) + "\"");
    if (op->takesArgument && t.rest.empty()) throw ConsoleError(std::string(t.member) + " needs an argument");
    op->invoke(c, t.rest);
}

void Console::cmdGet(std::string_view rest) {
    Target t = parseTarget(rest);
    if (!t.rest.empty()) throw ConsoleError("get takes no value");
    Component& c = findComponent(t.path, t.type);
    const ValueCodec* codec = nullptr;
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
    void* slot = findFieldPath(c.type(), &c, t.member, codec);
    if (!slot) throw ConsoleError(std::string(t.type) + " has no field \"" + std::string(t.member) + "\"");
    ImmediateResolver resolver(engine_);
    codec->read(slot, parseValue(t.rest), resolver);
}

void Console::cmdStore(std::string_view rest) {
    auto [verb, args] = word(rest);
    SettingsStore& store = engine_.store();
    if (verb == "dump") {
        for (const auto& [key, value] : store.dump()) print(key + " = " + value);
    } else if (verb == "get") {
        if (args.empty()) throw ConsoleError("store get needs a key");
        for (const auto& [key, value] : store.dump())
            if (key == args) return print(key + " = " + value);
        print(std::string(args) + " = (unset)");
    } else if (verb == "set") {
        auto [key, value] = word(args);
        if (key.empty() || value.empty()) throw ConsoleError("store set needs KEY VALUE");
        auto j = parseValue(value);
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v < INT32_MIN || v > INT32_MAX) throw ConsoleError("store values are 32-bit whole numbers");
            store.setInt(key, static_cast<int>(v));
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
        print("log: button " + std::string(rest) + " is not available");
        return;
    }
    if (command == "click") button->click();
    else if (command == "press") button->press();
    else button->release();
}

void Console::cmdPointer(std::string_view rest) {
    Input& input = engine_.input();
    const ValueCodec& vec = engine_.types().codec<Vec3>();
    if (!rest.empty()) {
        auto [x, y] = word(rest);
        if (x.empty() || y.empty()) throw ConsoleError("pointer needs X Y (pixels from the bottom left)");
        input.setPointer({static_cast<float>(number(x, "pointer x")), static_cast<float>(number(y, "pointer y")), 0.0f});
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
        input.setAxis("Mouse X", 0.0f);
        input.setAxis("Mouse Y", 0.0f);
        for (GameObject* object : scene->objects())
            for (auto* receiver : object->getComponents<DragReceiver>()) receiver->endDrag(event);
        return;
    }
    auto [dx, dy] = word(rest);
    if (dx.empty() || dy.empty()) throw ConsoleError("drag needs DX DY (\"Mouse X\" and \"Mouse Y\" a frame) or end");
    float h = static_cast<float>(number(dx, "drag dx")), v = static_cast<float>(number(dy, "drag dy"));
    DragReceiver* receiver = DragReceiver::first(*scene);
    if (!receiver) throw ConsoleError("no active DragReceiver in scene \"" + scene->name() + "\"");
    // The axes hold until the drag ends, like a pointer moving steadily while held.
    input.setAxis("Mouse X", h);
    input.setAxis("Mouse Y", v);
    event.delta = Vec3{h, v, 0.0f} * kPointerPixelsPerAxisUnit;
    receiver->drag(event);
}

void Console::cmdPanel(std::string_view rest) {
    ImmediateUI& gui = engine_.gui();
    auto [verb, label] = word(rest);
    if (verb.empty()) {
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
    if (!gui.press(label)) throw ConsoleError("no panel shows a button \"" + std::string(label) + "\"");
}

}  // namespace tw
