#pragma once
// What a component's header needs to declare its describe(): the registry's
// builders, declared only. The .cpp that defines describe() includes
// platform/Reflect.h, so headers stay free of the registry and of JSON.

namespace tw {

template <class C>
class FieldsBuilder;
template <class C>
class TypeBuilder;
class TypeRegistry;

}  // namespace tw
