#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type, as game messages and scene objects use it.
std::string TypeName(const std::type_info& type);
// The name with its namespaces and template arguments ("engine::Ref<Timer>"),
// or the raw mangled name for a type it cannot read.
std::string QualifiedTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace engine
