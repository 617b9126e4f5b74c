/*
 * Moves values between JSON, untyped memory slots and printed text, guided by the field lists that
 * describe() builds. A codec casts its slot to one concrete type; readRecord(), showRecord() and
 * remapRecord() walk a record's fields and hand each slot to its codec, and the codec of a nested
 * record leads back into them. On reading, the range check comes before the store, and a LoadError
 * gains a prefix at each level on its way out. findFieldPath() follows the same tables for a
 * dotted name, while the argument functions at the end serve operation calls.
 */
#include "platform/Reflect.h"

#include <charconv>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/JsonFile.h"

namespace tw {

namespace {

using nlohmann::json;

/// Shortest text that reads back as the same float, always in plain decimals (never "1e-05").
std::string showFloat(float v) {
    char buffer[128];  // room for FLT_MAX and the smallest subnormal written out in full
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

float readFloat(const json& j) { return jsonFloat(j); }

void checkNumber(const json& j, const ValueRange& range) { checkRange(j, range.min, range.max); }

/// Each number of an [x, y, z] or colour array of the right length.
void checkParts(const json& j, const ValueRange& range, size_t shortest, size_t longest) {
    // A wrong shape passes silently here because read() runs next and reports it with a clearer
    // message.
    if (!j.is_array() || j.size() < shortest || j.size() > longest) return;
    for (const auto& part : j) checkNumber(part, range);
}

Vec3 readVec3(const json& j) {
    if (!j.is_array() || j.size() != 3) throw LoadError("expected [x, y, z]");
    return {readFloat(j[0]), readFloat(j[1]), readFloat(j[2])};
}

std::string showVec3(Vec3 v) { return "(" + showFloat(v.x) + ", " + showFloat(v.y) + ", " + showFloat(v.z) + ")"; }

// The casts from void* are unchecked. They hold because TypeRegistry::codec() picks the codec from
// the member's own type, so a slot must never be paired with another field's codec.
class IntCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override {
        *static_cast<int*>(slot) = jsonInt(j);
    }
    std::string show(const void* slot) const override { return std::to_string(*static_cast<const int*>(slot)); }
    bool takesRange() const override { return true; }
    void checkRange(const json& j, const ValueRange& range) const override { checkNumber(j, range); }
};

class FloatCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override { *static_cast<float*>(slot) = readFloat(j); }
    std::string show(const void* slot) const override { return showFloat(*static_cast<const float*>(slot)); }
    bool takesRange() const override { return true; }
    void checkRange(const json& j, const ValueRange& range) const override { checkNumber(j, range); }
};

// Leaves takesRange() at false, so a range registered on a flag throws at start-up; the same goes
// for strings, rotations and references.
class BoolCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override {
        *static_cast<bool*>(slot) = jsonBool(j);
    }
    std::string show(const void* slot) const override { return *static_cast<const bool*>(slot) ? "true" : "false"; }
};

class StringCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override {
        *static_cast<std::string*>(slot) = jsonString(j);
    }
    std::string show(const void* slot) const override { return "\"" + *static_cast<const std::string*>(slot) + "\""; }
};

class Vec3Codec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override { *static_cast<Vec3*>(slot) = readVec3(j); }
    std::string show(const void* slot) const override { return showVec3(*static_cast<const Vec3*>(slot)); }
    bool takesRange() const override { return true; }
    void checkRange(const json& j, const ValueRange& range) const override { checkParts(j, range, 3, 3); }
};

/// Rotations are written as Euler angles in degrees.
class QuatCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override { *static_cast<Quat*>(slot) = fromEuler(readVec3(j)); }
    // The slot holds just the quaternion, so the angles are worked back from it and need not be
    // the ones that were read.
    std::string show(const void* slot) const override { return showVec3(toEuler(*static_cast<const Quat*>(slot))); }
};

class ColorCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver&) const override {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw LoadError("expected [r, g, b] or [r, g, b, a]");
        // Alpha defaults to opaque: [1, 0, 0] reads as (1, 0, 0, 1).
        Color c{readFloat(j[0]), readFloat(j[1]), readFloat(j[2]), j.size() == 4 ? readFloat(j[3]) : 1.0f};
        *static_cast<Color*>(slot) = c;
    }
    std::string show(const void* slot) const override {
        const auto& c = *static_cast<const Color*>(slot);
        return "(" + showFloat(c.r) + ", " + showFloat(c.g) + ", " + showFloat(c.b) + ", " + showFloat(c.a) + ")";
    }
    bool takesRange() const override { return true; }
    // Three or four parts, matching what read() takes; a range covers alpha too when it is given.
    void checkRange(const json& j, const ValueRange& range) const override { checkParts(j, range, 3, 4); }
};

class ObjectRefCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver& resolver) const override {
        *static_cast<GameObject**>(slot) = resolveObjectRef(j, resolver);
    }
    std::string show(const void* slot) const override { return showObjectRef(*static_cast<GameObject* const*>(slot)); }
    void remap(void* slot, const RefMap& map) const override {
        auto** ref = static_cast<GameObject**>(slot);
        // Null stays null, and map.object() hands back the same pointer for an object outside the
        // copied hierarchy, so such references survive a copy.
        if (*ref) *ref = map.object(*ref);
    }
};

// A transform is named in files by the path of its object, so reading, showing and remapping all
// go through the GameObject.
class TransformRefCodec final : public ValueCodec {
public:
    void read(void* slot, const json& j, RefResolver& resolver) const override {
        GameObject* object = resolveObjectRef(j, resolver);
        *static_cast<Transform**>(slot) = object ? &object->transform() : nullptr;
    }
    std::string show(const void* slot) const override {
        const Transform* t = *static_cast<Transform* const*>(slot);
        return showObjectRef(t ? &t->gameObject() : nullptr);
    }
    void remap(void* slot, const RefMap& map) const override {
        auto** ref = static_cast<Transform**>(slot);
        // Steps from transform to owner, maps the owner, then takes the transform of the result;
        // the map has no direct lookup for transforms.
        if (*ref) *ref = &map.object(&(*ref)->gameObject())->transform();
    }
};

}  // namespace

// The codec classes stay private to this source; the codec() template in the header reaches them
// through these factories and keeps one codec per value type.
std::unique_ptr<ValueCodec> makeIntCodec() { return std::make_unique<IntCodec>(); }
std::unique_ptr<ValueCodec> makeFloatCodec() { return std::make_unique<FloatCodec>(); }
std::unique_ptr<ValueCodec> makeBoolCodec() { return std::make_unique<BoolCodec>(); }
std::unique_ptr<ValueCodec> makeStringCodec() { return std::make_unique<StringCodec>(); }
std::unique_ptr<ValueCodec> makeVec3Codec() { return std::make_unique<Vec3Codec>(); }
std::unique_ptr<ValueCodec> makeQuatCodec() { return std::make_unique<QuatCodec>(); }
std::unique_ptr<ValueCodec> makeColorCodec() { return std::make_unique<ColorCodec>(); }
std::unique_ptr<ValueCodec> makeObjectRefCodec() { return std::make_unique<ObjectRefCodec>(); }
std::unique_ptr<ValueCodec> makeTransformRefCodec() { return std::make_unique<TransformRefCodec>(); }

std::string showObjectRef(const GameObject* object) {
    if (!object) return "null";
    // The object is still dereferenced after removal, so the pointer must lead to live memory even
    // when the object counts as destroyed.
    if (object->isDestroyed()) return "null (removed)";
    std::string out = object->path() + " active=" + (object->activeSelf() ? "true" : "false");
    // An object that carries a text label shows its text too: labels are what tests look for.
    for (const auto& c : object->components()) {
        // The first component with something to say wins; later ones are not asked.
        std::string extra = c->describeRef();
        if (!extra.empty()) return out + " " + extra;
    }
    return out;
}

// Unlike showObjectRef(), adds the text of this one component and does not search its siblings.
std::string showComponentRef(const Component* component) {
    if (!component) return "null";
    const GameObject& object = component->gameObject();
    if (object.isDestroyed()) return "null (removed)";
    std::string out = object.path() + " active=" + (object.activeSelf() ? "true" : "false");
    std::string extra = component->describeRef();
    return extra.empty() ? out : out + " " + extra;
}

// Null in the file means no reference, while a path that finds nothing is an error. The lookup
// happens at once and is not deferred, so the resolver must already know the object when the field
// is read.
GameObject* resolveObjectRef(const json& j, RefResolver& resolver) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw LoadError("expected an object path in double quotes, or null");
    auto path = j.get<std::string>();
    GameObject* object = resolver.findObject(path);
    if (!object) throw LoadError("no object at path \"" + path + "\"");
    return object;
}

// Follows component order, so with two matches on one object the earlier one is returned.
Component* firstComponentMatching(GameObject& object, const std::function<bool(const Component&)>& match) {
    for (const auto& c : object.components())
        if (match(*c)) return c.get();
    return nullptr;
}

// Compares addresses and not types, which tells two components of the same type apart; -1 means
// the component is not on this object.
int componentIndexIn(const GameObject& object, const Component* component) {
    const auto& list = object.components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == component) return static_cast<int>(i);
    return -1;
}

const TypeInfo* TypeRegistry::of(const Component& c) const {
    // typeid on a reference gives the dynamic type, so a component held as its base class is still
    // found. The match is exact: a class derived from a registered type yields null unless it was
    // added itself.
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::typeNames() const {
    std::vector<std::string> names;
    // byName_ is an ordered map, so the names come out sorted whatever the order of registration.
    for (const auto& [name, info] : byName_) names.push_back(name);
    return names;
}

FieldLimits& FieldLimits::range(std::string_view field, double min, double max) {
    auto it = std::find_if(info_.fields.begin(), info_.fields.end(), [&](const FieldInfo& f) { return f.name == field; });
    if (it == info_.fields.end())
        throw std::logic_error("a range for field '" + std::string(field) + "', which '" + info_.name + "' does not have");
    // Written as !(min <= max) so that a NaN bound is refused as well as a reversed pair. Equal
    // bounds are allowed and pin the field to one value.
    if (!it->codec->takesRange() || !(min <= max))
        throw std::logic_error("field '" + std::string(field) + "' of '" + info_.name + "' cannot take that range");
    // A second call for the same field replaces the earlier range; the two are not intersected.
    it->range = ValueRange{min, max};
    return *this;
}

// The upper end is the largest finite double, so the check still has two ends.
FieldLimits& FieldLimits::atLeast(std::string_view field, double min) { return range(field, min, DBL_MAX); }

namespace {

// Recurses through nested records, extending the path as it goes. For a list of records,
// "HudCameraScript" and field levels give "HudCameraScript.levels", then "[]" is appended, and the
// nested field makes it "HudCameraScript.levels[].levelTime".
void collectRanges(const RecordInfo& info, const std::string& prefix, std::vector<RangedField>& out) {
    for (const FieldInfo& f : info.fields) {
        std::string path = prefix + "." + f.name;
        // Recorded before any "[]" is added, so a ranged list of plain numbers is listed under its
        // own name.
        if (f.range) out.push_back({path, *f.range});
        const ValueCodec* codec = f.codec;
        // Lists of records are walked once, as "list[]".
        while (const ValueCodec* element = codec->elementCodec()) {
            codec = element;
            path += "[]";
        }
        if (const RecordInfo* nested = codec->record()) collectRanges(*nested, path, out);
    }
}

}  // namespace

std::vector<RangedField> rangedFields(const TypeRegistry& registry) {
    std::vector<RangedField> out;
    for (const std::string& name : registry.typeNames()) collectRanges(*registry.find(name), name, out);
    return out;
}

// Fields missing from the JSON keep their present value, which is how defaults survive. Keys are
// handled one by one, so when one fails, those read before it have already been stored.
void readRecord(const RecordInfo& info, void* record, const json& j, RefResolver& resolver) {
    if (!j.is_object()) throw LoadError("expected an object of fields");
    for (const auto& [key, value] : j.items()) {
        const FieldInfo* field = info.find(key);
        if (!field) throw LoadError("field '" + key + "': no such field");
        // A fix-up kept for later runs outside the try below, so the scoped resolver carries the
        // field name for it.
        ScopedResolver scoped = ScopedResolver::field(resolver, key);
        try {
            if (field->range) field->codec->checkRange(value, *field->range);
            field->codec->read(field->access(record), value, scoped);
        } catch (const LoadError& e) {
            // Each level adds its own part, giving messages such as "field 'levels': [2]: field
            // 'levelTime': ..." for a fault deep in a file.
            throw LoadError("field '" + key + "': " + e.what());
        }
    }
}

std::string showRecord(const RecordInfo& info, const void* record) {
    std::string out = "{";
    for (size_t i = 0; i < info.fields.size(); ++i) {
        const auto& f = info.fields[i];
        if (i) out += ", ";
        // access() takes a mutable pointer because reading shares it; show() gets the slot back as
        // const, so nothing is written.
        out += f.name + "=" + f.codec->show(f.access(const_cast<void*>(record)));
    }
    return out + "}";
}

void remapRecord(const RecordInfo& info, void* record, const RefMap& map) {
    for (const auto& f : info.fields) f.codec->remap(f.access(record), map);
}

// Walks one name per round of the outer loop. For "a.b[2].c": a sets the slot and its record, b
// moves to the list, [2] to the third element, and c to the field inside it. Test the returned
// pointer for failure, since codec and range may still describe the last step reached when the
// result is null.
void* findFieldPath(const RecordInfo& info, void* record, std::string_view path, const ValueCodec*& codec,
                    const ValueRange** range) {
    const RecordInfo* current = &info;
    void* slot = record;
    codec = nullptr;
    if (range) *range = nullptr;
    // A path names a field: "" would hand back the record itself with no codec to read or show it.
    if (path.empty()) return nullptr;
    while (!path.empty()) {
        // The previous step was not a record, so there is nothing to look a further name up in.
        if (!current) return nullptr;
        size_t end = path.find_first_of(".[");
        std::string_view name = path.substr(0, end);
        const FieldInfo* field = current->find(name);
        if (!field) return nullptr;
        slot = field->access(slot);
        codec = field->codec;
        // An element of a ranged list keeps the list's range; a nested record's field brings its own.
        if (range) *range = field->range ? &*field->range : nullptr;
        path = end == std::string_view::npos ? std::string_view{} : path.substr(end);
        // Any number of [index] steps after a name.
        while (!path.empty() && path.front() == '[') {
            size_t close = path.find(']');
            if (close == std::string_view::npos) return nullptr;
            size_t index = 0;
            auto digits = path.substr(1, close - 1);
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The whole text between the brackets must be digits: "[]", "[-1]" and "[1x]" all fail
            // here.
            if (ec != std::errc() || ptr != digits.data() + digits.size()) return nullptr;
            const ValueCodec* elementCodec = nullptr;
            // Values that are not lists return null from element(), so indexing a plain number
            // fails in the same way as an index past the end.
            slot = codec->element(slot, index, elementCodec);
            if (!slot) return nullptr;
            codec = elementCodec;
            path = path.substr(close + 1);
        }
        if (!path.empty() && path.front() == '.') {
            path = path.substr(1);
            if (path.empty()) return nullptr;  // "a." names nothing
        }
        // Null for plain values, which is fine at the end of the path and stops the next round
        // otherwise.
        current = codec->record();
    }
    return slot;
}

// from_chars skips no spaces and takes no plus sign, so " 5" and "+5" are refused. So are "5x",
// where text is left over, and numbers too large for int.
int parseIntArgument(std::string_view text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        throw LoadError("expected a whole number, got \"" + std::string(text) + "\"");
    return value;
}

float parseFloatArgument(std::string_view text) {
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", hence the extra test for a finite value.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        throw LoadError("expected a number, got \"" + std::string(text) + "\"");
    return value;
}

bool parseBoolArgument(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw LoadError("expected true or false, got \"" + std::string(text) + "\"");
}

Vec3 parseVec3Argument(std::string_view text) {
    // With exceptions switched off, bad JSON comes back as a discarded value. It is turned into a
    // LoadError so that it and a wrong shape end in the same message below, which quotes the full
    // text.
    auto j = json::parse(text, nullptr, false);
    try {
        if (j.is_discarded()) throw LoadError("not JSON");
        return readVec3(j);
    } catch (const LoadError&) {
        throw LoadError("expected a point [x, y, z], got \"" + std::string(text) + "\"");
    }
}

std::string formatVec3Argument(Vec3 v) {
    std::string out = "[";
    for (float c : {v.x, v.y, v.z}) {
        char buffer[64];
        // Without a format, to_chars picks the shortest text that reads back exactly. It may use
        // an exponent, unlike showFloat(), and JSON accepts that.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, c);
        // Longer than the opening bracket means a number is already there: (1, 2.5, 0) becomes
        // "[1, 2.5, 0]".
        if (out.size() > 1) out += ", ";
        out.append(buffer, result.ptr);
    }
    return out + "]";
}

}  // namespace tw
