#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// A multicast callback: an ordered list of targets, called in the order they were combined.
// Copies are cheap and share the list; += and -= build a new list, so a target that changes
// the callback while it runs does not disturb the call in progress.
//
// Every target carries an identity, which is what -= and == compare:
//   - Delegate(object, &Class::Method): the object and the method. Binding the same method
//     on the same object again gives an equal target.
//   - Delegate(&FreeFunction): the function pointer.
//   - Delegate(anyOtherCallable), e.g. a lambda: a fresh identity made at construction.
//     Copies of that value share it, so keep the value to remove the target later; a second
//     Delegate made from the same lambda expression is a different target.
// A bound object is not owned and must outlive its registrations.
template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) Delegate(F&& callable) {
        using Stored = std::decay_t<F>;
        Stored stored(std::forward<F>(callable));
        if constexpr (std::is_pointer_v<Stored> &&
                      std::is_function_v<std::remove_pointer_t<Stored>>) {
            if (stored == nullptr) {
                return;
            }
            Reset(MakeIdentity(nullptr, stored), std::function<R(Args...)>(stored));
        } else {
            if constexpr (IsStdFunction<Stored>::value) {
                if (!stored) {
                    return;
                }
            }
            Reset(MakeIdentity(nullptr, TokenKey{NextToken()}),
                  std::function<R(Args...)>(std::move(stored)));
        }
    }

    // A null object or method gives an empty callback.
    template <class Object, class Method>
    requires(std::is_member_function_pointer_v<Method>&&
                 std::is_invocable_r_v<R, Method, Object*, Args...>)
        Delegate(Object* object, Method method) {
        if (object == nullptr || method == nullptr) {
            return;
        }
        const void* target;
        if constexpr (std::is_polymorphic_v<Object>) {
            // The same object seen through different bases must compare equal.
            target = dynamic_cast<const void*>(object);
        } else {
            target = object;
        }
        Reset(MakeIdentity(target, method), [object, method](Args... args) -> R {
            if constexpr (std::is_void_v<R>) {
                std::invoke(method, object, std::forward<Args>(args)...);
            } else {
                return std::invoke(method, object, std::forward<Args>(args)...);
            }
        });
    }

    explicit operator bool() const { return list_ != nullptr; }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

    // Calls every target in order. An empty callback does nothing; one with a result has
    // none to give and throws std::bad_function_call. The result is the last target's.
    R operator()(Args... args) const {
        const auto list = list_;  // keeps the targets alive if a target reassigns us
        if (!list) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                throw std::bad_function_call();
            }
        }
        const std::size_t last = list->size() - 1;
        for (std::size_t i = 0; i < last; ++i) {
            (*list)[i].call(args...);
        }
        return (*list)[last].call(args...);
    }

    // Calls one target; lets a caller handle each target's failure on its own.
    R InvokeTarget(std::size_t index, Args... args) const {
        return list_->at(index).call(std::forward<Args>(args)...);
    }

    // Appends all of other's targets.
    Delegate& operator+=(const Delegate& other) {
        if (!other.list_) {
            return *this;
        }
        if (!list_) {
            list_ = other.list_;
            return *this;
        }
        auto combined = std::make_shared<List>(*list_);
        combined->insert(combined->end(), other.list_->begin(), other.list_->end());
        list_ = std::move(combined);
        return *this;
    }

    // Removes the last run of targets equal to other's; nothing if there is none.
    Delegate& operator-=(const Delegate& other) {
        if (!list_ || !other.list_ || other.list_->size() > list_->size()) {
            return *this;
        }
        const List& mine = *list_;
        const List& theirs = *other.list_;
        for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            if (!SameTargets(mine, start, theirs)) {
                continue;
            }
            if (theirs.size() == mine.size()) {
                list_.reset();
                return *this;
            }
            auto rest = std::make_shared<List>();
            rest->reserve(mine.size() - theirs.size());
            rest->insert(rest->end(), mine.begin(), mine.begin() + start);
            rest->insert(rest->end(), mine.begin() + start + theirs.size(), mine.end());
            list_ = std::move(rest);
            return *this;
        }
        return *this;
    }

    friend Delegate operator+(Delegate a, const Delegate& b) { return a += b; }
    friend Delegate operator-(Delegate a, const Delegate& b) { return a -= b; }

    bool operator==(const Delegate& other) const {
        if (Count() != other.Count()) {
            return false;
        }
        return Count() == 0 || SameTargets(*list_, 0, *other.list_);
    }
    bool operator==(std::nullptr_t) const { return !list_; }

private:
    // Room for a member function pointer (two words on the ABIs we build for).
    static constexpr std::size_t kKeySize = 2 * sizeof(void*);

    struct Identity {
        const void* target = nullptr;
        const std::type_info* keyType = nullptr;
        bool (*sameKey)(const unsigned char*, const unsigned char*) = nullptr;
        alignas(void*) unsigned char key[kKeySize] = {};

        bool operator==(const Identity& other) const {
            return target == other.target && *keyType == *other.keyType && sameKey(key, other.key);
        }
    };

    struct Target {
        Identity identity;
        std::function<R(Args...)> call;
    };
    using List = std::vector<Target>;

    struct TokenKey {
        std::uint64_t value;
        bool operator==(const TokenKey&) const = default;
    };

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    static std::uint64_t NextToken() {
        static std::uint64_t next = 0;
        return ++next;
    }

    template <class Key>
    static bool SameKey(const unsigned char* a, const unsigned char* b) {
        Key ka;
        Key kb;
        std::memcpy(&ka, a, sizeof(Key));
        std::memcpy(&kb, b, sizeof(Key));
        return ka == kb;
    }

    template <class Key>
    static Identity MakeIdentity(const void* target, Key key) {
        static_assert(sizeof(Key) <= kKeySize && std::is_trivially_copyable_v<Key>);
        Identity identity;
        identity.target = target;
        identity.keyType = &typeid(Key);
        identity.sameKey = &SameKey<Key>;
        std::memcpy(identity.key, &key, sizeof(Key));
        return identity;
    }

    static bool SameTargets(const List& mine, std::size_t start, const List& theirs) {
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            if (!(mine[start + i].identity == theirs[i].identity)) {
                return false;
            }
        }
        return true;
    }

    void Reset(const Identity& identity, std::function<R(Args...)> call) {
        list_ = std::make_shared<List>(List{Target{identity, std::move(call)}});
    }

    std::shared_ptr<const List> list_;
};

template <class T>
inline constexpr bool IsDelegate = false;
template <class Signature>
inline constexpr bool IsDelegate<Delegate<Signature>> = true;

// Callbacks without a result: CallBack takes nothing, CallBackT<T> and CallBackT<T, U> take
// their arguments.
template <class... Args>
using CallBackT = Delegate<void(Args...)>;
using CallBack = CallBackT<>;

// Callbacks with a result; the last type parameter is the result type.
template <class... Types>
struct ResultCallBackSignature;
template <class R>
struct ResultCallBackSignature<R> {
    using type = R();
};
template <class T, class R>
struct ResultCallBackSignature<T, R> {
    using type = R(T);
};
template <class T, class U, class R>
struct ResultCallBackSignature<T, U, R> {
    using type = R(T, U);
};

template <class... Types>
using ResultCallBack = Delegate<typename ResultCallBackSignature<Types...>::type>;
