#pragma once
// The field and operation registry. Every component type registers its
// designer fields and public operations once, under their game names; the
// scene loader, template copying and the automation console all use it.
//
// [SECTION] Errors and resolvers
// [SECTION] Codecs: how one value type is read, shown and remapped
// [SECTION] Records, types and the registry
// [SECTION] Builders used by describe()

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/LoadError.h"
#include "platform/Math.h"

namespace tw {

class Component;
class GameObject;
class Transform;
struct RecordInfo;

// [SECTION] Errors and resolvers

/// Maps references inside an original hierarchy to the same places in its copy.
class RefMap {
public:
    virtual ~RefMap() = default;
    /// The copy of `original`, or `original` itself when it lies outside the copied hierarchy.
    virtual GameObject* object(GameObject* original) const = 0;
    virtual Component* component(Component* original) const = 0;
};

/// Turns names in files into objects and assets while a scene is built.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    /// The object at `path` ("A/B/C" from the scene root, "./B/C" from the file's own root); null when none.
    virtual GameObject* findObject(std::string_view path) = 0;
    virtual const Assets& assets() const = 0;
    /// Runs `fixup` once every object of the file exists (at once, outside loading).
    virtual void defer(std::function<void()> fixup) = 0;
    /// True when defer() keeps fix-ups for later instead of running them at once.
    virtual bool defersFixups() const { return false; }
};

/// Passes lookups through and puts "field 'x': " or "[2]: " before the errors of fix-ups
/// that run later, so an error found once every object exists still says where it came from.
/// The prefix is spelled out only when a fix-up is kept, not for every value read.
class ScopedResolver final : public RefResolver {
public:
    static ScopedResolver field(RefResolver& inner, std::string_view name) { return {inner, name, 0}; }
    static ScopedResolver element(RefResolver& inner, size_t index) { return {inner, {}, index}; }
    GameObject* findObject(std::string_view path) override { return inner_.findObject(path); }
    const Assets& assets() const override { return inner_.assets(); }
    bool defersFixups() const override { return inner_.defersFixups(); }
    void defer(std::function<void()> fixup) override {
        // A fix-up run at once throws through the reader, which adds the prefix itself.
        if (!inner_.defersFixups()) {
            inner_.defer(std::move(fixup));
            return;
        }
        inner_.defer([fixup = std::move(fixup), prefix = prefix()] {
            try {
                fixup();
            } catch (const LoadError& e) {
                throw LoadError(prefix + e.what());
            }
        });
    }
    /// "field 'x': " for a field, "[2]: " for a list element.
    std::string prefix() const {
        return name_.empty() ? "[" + std::to_string(index_) + "]: " : "field '" + std::string(name_) + "': ";
    }

private:
    ScopedResolver(RefResolver& inner, std::string_view name, size_t index) : inner_(inner), name_(name), index_(index) {}
    RefResolver& inner_;
    std::string_view name_;
    size_t index_;
};

// [SECTION] Codecs

/// The numbers a field accepts, both ends included: a number field's value, each part of a
/// vector or colour, each element of a list.
struct ValueRange {
    double min;
    double max;
};

class ValueCodec {
public:
    virtual ~ValueCodec() = default;
    /// Reads JSON into the value at `slot`; throws LoadError with a short reason.
    virtual void read(void* slot, const nlohmann::json& j, RefResolver& resolver) const = 0;
    /// The value as the console prints it.
    virtual std::string show(const void* slot) const = 0;
    /// Points references into a copied hierarchy at the copy.
    virtual void remap(void* /*slot*/, const RefMap& /*map*/) const {}
    /// Non-null for nested records, so "a.b" can reach into them.
    virtual const RecordInfo* record() const { return nullptr; }
    /// For lists: the element at `index` and its codec, or null when out of range.
    virtual void* element(void* /*slot*/, size_t /*index*/, const ValueCodec*& /*codec*/) const { return nullptr; }
    /// For lists: the codec of every element.
    virtual const ValueCodec* elementCodec() const { return nullptr; }
    /// True for values made of numbers (a number, a vector, a colour, a list of those), which can have a range.
    virtual bool takesRange() const { return false; }
    /// Throws LoadError when a number in `j` lies outside `range`; shapes that are not numbers are
    /// left to read(), so this may run before reading and nothing out of range is ever stored.
    virtual void checkRange(const nlohmann::json& /*j*/, const ValueRange& /*range*/) const {}
};

// [SECTION] Records, types and the registry

struct FieldInfo {
    std::string name;
    const ValueCodec* codec = nullptr;
    /// From the owning record to the field's storage.
    std::function<void*(void*)> access;
    /// Set for fields with a valid range (see FieldLimits); files and the console may not leave it.
    std::optional<ValueRange> range;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;

    const FieldInfo* find(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};

struct OpInfo {
    std::string name;
    /// Calls the operation; the argument text is ignored by operations without one.
    std::function<void(Component&, std::string_view)> invoke;
    bool takesArgument = false;
};

struct TypeInfo : RecordInfo {
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component&)> isInstance;
    std::vector<OpInfo> ops;

    const OpInfo* findOp(std::string_view opName) const {
        for (const auto& op : ops)
            if (op.name == opName) return &op;
        return nullptr;
    }
};

template <class C>
class FieldsBuilder;
template <class C>
class TypeBuilder;

/// Adds valid ranges to the fields of one type or record; made by TypeRegistry::limits().
class FieldLimits {
public:
    explicit FieldLimits(RecordInfo& info) : info_(info) {}
    /// `field` accepts min..max (both included); a field with no such name, or one that holds
    /// no numbers, is a mistake in the registration and throws std::logic_error at start-up.
    FieldLimits& range(std::string_view field, double min, double max);
    /// `field` accepts min or more.
    FieldLimits& atLeast(std::string_view field, double min);

private:
    RecordInfo& info_;
};

template <class T>
concept DescribedRecord = requires(FieldsBuilder<T>& b) { T::describe(b); } && !std::is_base_of_v<Component, T>;

class TypeRegistry {
public:
    /// Registers component type T under `name`; T::describe(TypeBuilder<T>&) lists its fields and operations.
    template <class T>
    void add(std::string name);
    const TypeInfo* find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    template <class T>
    const TypeInfo* of() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : it->second;
    }
    const TypeInfo* of(const Component& c) const;
    /// The codec for value type V, made on first use.
    template <class V>
    const ValueCodec& codec();
    /// The field list of record type S, made on first use.
    template <class S>
    const RecordInfo& record() {
        return recordInfo<S>();
    }
    std::vector<std::string> typeNames() const;
    /// Valid ranges for the number fields of T: a component type added before, or a record type.
    /// The module's registration says them once, next to add(), for files and the console alike.
    template <class T>
    FieldLimits limits();

private:
    template <class S>
    RecordInfo& recordInfo();

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, std::unique_ptr<ValueCodec>> codecs_;
    std::map<std::type_index, std::unique_ptr<RecordInfo>> records_;
};

/// Reads every field of `info` present in `j` into `record`; unknown keys are errors.
void readRecord(const RecordInfo& info, void* record, const nlohmann::json& j, RefResolver& resolver);
std::string showRecord(const RecordInfo& info, const void* record);
void remapRecord(const RecordInfo& info, void* record, const RefMap& map);

/// A field with a valid range, named from its component type down: "Camera.fieldOfView",
/// "BikeControl.bikeSetting.maxWheelie", "HudCameraScript.levels[].levelTime".
struct RangedField {
    std::string path;
    ValueRange range;
};
/// Every ranged field of every registered type, by type name and then field order.
std::vector<RangedField> rangedFields(const TypeRegistry& registry);

/// Finds "a.b[2].c" inside a record: the storage and codec of the last step, or null.
/// `range`, when given, receives the valid range of what was found (null when it has none).
void* findFieldPath(const RecordInfo& info, void* record, std::string_view path, const ValueCodec*& codec,
                    const ValueRange** range = nullptr);

// Codec factories, defined in Reflect.cpp for the basic types.
std::unique_ptr<ValueCodec> makeIntCodec();
std::unique_ptr<ValueCodec> makeFloatCodec();
std::unique_ptr<ValueCodec> makeBoolCodec();
std::unique_ptr<ValueCodec> makeStringCodec();
std::unique_ptr<ValueCodec> makeVec3Codec();
std::unique_ptr<ValueCodec> makeQuatCodec();
std::unique_ptr<ValueCodec> makeColorCodec();
std::unique_ptr<ValueCodec> makeObjectRefCodec();
std::unique_ptr<ValueCodec> makeTransformRefCodec();

/// Helpers the typed codecs below share.
std::string showObjectRef(const GameObject* object);
std::string showComponentRef(const Component* component);
GameObject* resolveObjectRef(const nlohmann::json& j, RefResolver& resolver);
Component* firstComponentMatching(GameObject& object, const std::function<bool(const Component&)>& match);
int componentIndexIn(const GameObject& object, const Component* component);

template <class T>
class ComponentRefCodec final : public ValueCodec {
public:
    void read(void* slot, const nlohmann::json& j, RefResolver& resolver) const override {
        auto** out = static_cast<T**>(slot);
        GameObject* object = resolveObjectRef(j, resolver);
        *out = nullptr;
        if (!object) return;
        resolver.defer([out, object] {
            Component* found = firstComponentMatching(
                *object, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
            if (!found) throw LoadError("the referenced object has no component of the required type");
            *out = static_cast<T*>(found);
        });
    }
    std::string show(const void* slot) const override { return showComponentRef(*static_cast<T* const*>(slot)); }
    void remap(void* slot, const RefMap& map) const override {
        auto** ref = static_cast<T**>(slot);
        if (*ref) *ref = static_cast<T*>(map.component(*ref));
    }
};

template <class T>
class AssetRefCodec final : public ValueCodec {
public:
    void read(void* slot, const nlohmann::json& j, RefResolver& resolver) const override {
        auto** out = static_cast<T**>(slot);
        if (j.is_null()) {
            *out = nullptr;
            return;
        }
        if (!j.is_string()) throw LoadError("expected an asset name");
        T* asset = resolver.assets().template find<T>(j.get<std::string>());
        if (!asset) throw LoadError("no asset named \"" + j.get<std::string>() + "\"");
        *out = asset;
    }
    std::string show(const void* slot) const override {
        const T* asset = *static_cast<T* const*>(slot);
        return asset ? "\"" + asset->name + "\"" : "null";
    }
};

template <class E>
class ListCodec final : public ValueCodec {
public:
    explicit ListCodec(const ValueCodec& element) : element_(element) {}
    void read(void* slot, const nlohmann::json& j, RefResolver& resolver) const override {
        if (!j.is_array()) throw LoadError("expected a list");
        auto& list = *static_cast<std::vector<E>*>(slot);
        list.assign(j.size(), E{});
        for (size_t i = 0; i < j.size(); ++i) {
            ScopedResolver scoped = ScopedResolver::element(resolver, i);
            try {
                element_.read(&list[i], j[i], scoped);
            } catch (const LoadError& e) {
                throw LoadError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    std::string show(const void* slot) const override {
        const auto& list = *static_cast<const std::vector<E>*>(slot);
        std::string out = "[";
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ", ";
            out += element_.show(&list[i]);
        }
        return out + "]";
    }
    void remap(void* slot, const RefMap& map) const override {
        for (auto& e : *static_cast<std::vector<E>*>(slot)) element_.remap(&e, map);
    }
    void* element(void* slot, size_t index, const ValueCodec*& codec) const override {
        auto& list = *static_cast<std::vector<E>*>(slot);
        if (index >= list.size()) return nullptr;
        codec = &element_;
        return &list[index];
    }
    const ValueCodec* elementCodec() const override { return &element_; }
    bool takesRange() const override { return element_.takesRange(); }
    void checkRange(const nlohmann::json& j, const ValueRange& range) const override {
        if (!j.is_array()) return;
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                element_.checkRange(j[i], range);
            } catch (const LoadError& e) {
                throw LoadError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }

private:
    const ValueCodec& element_;
};

class RecordCodec final : public ValueCodec {
public:
    explicit RecordCodec(const RecordInfo& info) : info_(info) {}
    void read(void* slot, const nlohmann::json& j, RefResolver& resolver) const override {
        readRecord(info_, slot, j, resolver);
    }
    std::string show(const void* slot) const override { return showRecord(info_, slot); }
    void remap(void* slot, const RefMap& map) const override { remapRecord(info_, slot, map); }
    const RecordInfo* record() const override { return &info_; }

private:
    const RecordInfo& info_;
};

template <class V>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
    using Element = E;
};

template <class T>
concept AssetType = std::is_same_v<T, Texture> || std::is_same_v<T, Material> || std::is_same_v<T, AudioClip> ||
                    std::is_same_v<T, Mesh>;

template <class V>
const ValueCodec& TypeRegistry::codec() {
    auto key = std::type_index(typeid(V));
    if (auto it = codecs_.find(key); it != codecs_.end()) return *it->second;
    std::unique_ptr<ValueCodec> made;
    if constexpr (std::is_same_v<V, int>) made = makeIntCodec();
    else if constexpr (std::is_same_v<V, float>) made = makeFloatCodec();
    else if constexpr (std::is_same_v<V, bool>) made = makeBoolCodec();
    else if constexpr (std::is_same_v<V, std::string>) made = makeStringCodec();
    else if constexpr (std::is_same_v<V, Vec3>) made = makeVec3Codec();
    else if constexpr (std::is_same_v<V, Quat>) made = makeQuatCodec();
    else if constexpr (std::is_same_v<V, Color>) made = makeColorCodec();
    else if constexpr (std::is_same_v<V, GameObject*>) made = makeObjectRefCodec();
    else if constexpr (std::is_same_v<V, Transform*>) made = makeTransformRefCodec();
    else if constexpr (std::is_pointer_v<V> && AssetType<std::remove_pointer_t<V>>)
        made = std::make_unique<AssetRefCodec<std::remove_pointer_t<V>>>();
    else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Component, std::remove_pointer_t<V>>)
        made = std::make_unique<ComponentRefCodec<std::remove_pointer_t<V>>>();
    else if constexpr (IsVector<V>::value)
        made = std::make_unique<ListCodec<typename IsVector<V>::Element>>(codec<typename IsVector<V>::Element>());
    else if constexpr (DescribedRecord<V>)
        made = std::make_unique<RecordCodec>(record<V>());
    else
        static_assert(sizeof(V) == 0, "no codec for this field type");
    return *codecs_.emplace(key, std::move(made)).first->second;
}

// [SECTION] Builders used by describe()

template <class C>
class FieldsBuilder {
public:
    FieldsBuilder(TypeRegistry& registry, RecordInfo& info) : registry_(registry), info_(info) {}

    /// Registers `member` under `name`, the designers' name for it.
    template <class V, class Owner>
    FieldsBuilder& field(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        assert(!info_.find(name) && "field registered twice");
        V C::*m = member;
        info_.fields.push_back(
            {std::move(name), &registry_.template codec<V>(), [m](void* o) -> void* { return &(static_cast<C*>(o)->*m); }, std::nullopt});
        return *this;
    }

protected:
    TypeRegistry& registry_;
    RecordInfo& info_;
};

template <class C>
class TypeBuilder : public FieldsBuilder<C> {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : FieldsBuilder<C>(registry, info), type_(info) {}

    template <class V, class Owner>
    TypeBuilder& field(std::string name, V Owner::*member) {
        FieldsBuilder<C>::field(std::move(name), member);
        return *this;
    }

    /// Registers a public operation without arguments.
    template <class Owner>
    TypeBuilder& op(std::string name, void (Owner::*fn)()) {
        void (C::*f)() = fn;
        type_.ops.push_back({std::move(name), [f](Component& c, std::string_view) { (static_cast<C&>(c).*f)(); }, false});
        return *this;
    }
    /// Registers a public operation with one argument (text, integer, number or flag).
    template <class Owner, class A>
    TypeBuilder& op(std::string name, void (Owner::*fn)(A)) {
        void (C::*f)(A) = fn;
        using Arg = std::remove_cvref_t<A>;
        type_.ops.push_back({std::move(name),
                             [f](Component& c, std::string_view text) { (static_cast<C&>(c).*f)(parseArgument<Arg>(text)); },
                             true});
        return *this;
    }

private:
    template <class Arg>
    static Arg parseArgument(std::string_view text);

    TypeInfo& type_;
};

int parseIntArgument(std::string_view text);
float parseFloatArgument(std::string_view text);
bool parseBoolArgument(std::string_view text);
/// "[x, y, z]"; the text formatVec3Argument() writes.
Vec3 parseVec3Argument(std::string_view text);
/// A point as operation argument text that reads back exactly.
std::string formatVec3Argument(Vec3 v);

template <class C>
template <class Arg>
Arg TypeBuilder<C>::parseArgument(std::string_view text) {
    if constexpr (std::is_same_v<Arg, int>) return parseIntArgument(text);
    else if constexpr (std::is_same_v<Arg, float>) return parseFloatArgument(text);
    else if constexpr (std::is_same_v<Arg, bool>) return parseBoolArgument(text);
    else if constexpr (std::is_same_v<Arg, std::string>) return std::string(text);
    else if constexpr (std::is_same_v<Arg, Vec3>) return parseVec3Argument(text);
    else static_assert(sizeof(Arg) == 0, "unsupported operation argument");
}

template <class S>
RecordInfo& TypeRegistry::recordInfo() {
    auto key = std::type_index(typeid(S));
    if (auto it = records_.find(key); it != records_.end()) return *it->second;
    auto info = std::make_unique<RecordInfo>();
    RecordInfo& ref = *info;
    records_.emplace(key, std::move(info));
    FieldsBuilder<S> builder(*this, ref);
    S::describe(builder);
    return ref;
}

template <class T>
void TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    assert(!find(name) && "component type registered twice");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->create = [] { return std::make_unique<T>(); };
    info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    // Generic so that the dynamic typeid waits for a complete Component (clang checks early).
    info->isInstance = [](const auto& c) { return typeid(c) == typeid(T); };
    TypeBuilder<T> builder(*this, *info);
    T::describe(builder);
    byType_[std::type_index(typeid(T))] = info.get();
    byName_.emplace(std::move(name), std::move(info));
}

template <class T>
FieldLimits TypeRegistry::limits() {
    if constexpr (std::is_base_of_v<Component, T>) {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) throw std::logic_error("limits() before the type was added");
        return FieldLimits(*it->second);
    } else {
        return FieldLimits(recordInfo<T>());
    }
}

}  // namespace tw
