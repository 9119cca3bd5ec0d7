#pragma once
#include <memory>

namespace engine {

// Base of everything that lives in a scene and can be destroyed: game objects and
// components. Owners hold it by shared pointer; everyone else holds a Ref.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed; a Ref to it then reads empty.
    bool IsAlive() const { return alive_; }

protected:
    Object() = default;

private:
    friend class Runtime;
    friend class GameObject;
    bool alive_ = true;
    bool destroyRequested_ = false;
};

}  // namespace engine
