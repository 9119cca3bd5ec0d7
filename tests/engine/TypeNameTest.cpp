/*
 * Checks engine::QualifiedTypeName against the C++ ABI's own demangler, then pins a few names as
 * literal strings. LibraryName turns a type_info into the expected text, and the test runs a table
 * of types through both, so a new shape of name needs only one more table entry. The literal
 * checks at the end do not rely on the demangler and also cover the shorter names from TypeName.
 */
#include "engine/TypeName.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace {

struct Local {};

template <int N>
struct Sized {};

namespace deep::er {
template <class A, class B>
struct Pair {};
}  // namespace deep::er

// The library's demangler, with "> >" written ">>" as ours writes it.
std::string LibraryName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the owner has to release it with
    // std::free, not delete. A failure leaves status non-zero and the name below empty.
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && d ? d.get() : "";
    // Searches from the start after each erase because closing brackets overlap: "> > >" becomes
    // ">> >" and then ">>>".
    for (std::size_t at; (at = name.find("> >")) != std::string::npos;) {
        name.erase(at + 1, 1);
    }
    return name;
}

TEST(TypeNameTest, ReadsTheNamesTheLibraryDemanglerReads) {
    const std::type_info* types[] = {
        &typeid(int),
        &typeid(unsigned long long),
        &typeid(const char*),
        &typeid(engine::GameObject),
        &typeid(engine::Ref<engine::Camera>),
        &typeid(std::string),
        &typeid(std::vector<std::string>),
        // Repeated parts come back as substitutions.
        &typeid(std::map<std::string, std::vector<std::string>>),
        &typeid(deep::er::Pair<deep::er::Pair<int, float>, deep::er::Pair<int, float>>),
        &typeid(std::array<int, 3>),
        &typeid(Sized<-2>),
        &typeid(Local*),
    };
    for (const std::type_info* type : types) {
        const std::string expected = LibraryName(*type);
        SCOPED_TRACE(type->name());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(engine::QualifiedTypeName(*type), expected);
    }
    // A kind of name it does not read (a function type) comes back raw, never wrong.
    EXPECT_EQ(engine::QualifiedTypeName(typeid(std::function<void(int)>)),
              typeid(std::function<void(int)>).name());
    // What messages and object names use.
    EXPECT_EQ(engine::QualifiedTypeName(typeid(engine::Ref<engine::Camera>)),
              "engine::Ref<engine::Camera>");
    // TypeName drops both the enclosing namespaces and the template arguments.
    EXPECT_EQ(engine::TypeName<engine::Ref<engine::Camera>>(), "Ref");
    EXPECT_EQ((engine::TypeName<deep::er::Pair<int, float>>()), "Pair");
    EXPECT_EQ(engine::TypeName<int>(), "int");
    EXPECT_EQ(engine::TypeName<std::string>(), "basic_string");
}

}  // namespace
