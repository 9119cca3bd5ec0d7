#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The boxed arguments of a game event. Null means "no arguments"; the same array
// is handed to every listener.
using ParamArray = std::vector<std::any>;
using ParamList = std::shared_ptr<ParamArray>;

template <class... Args>
ParamList MakeParams(Args&&... args) {
    auto list = std::make_shared<ParamArray>();
    list->reserve(sizeof...(Args));
    (list->emplace_back(std::forward<Args>(args)), ...);
    return list;
}

class IEvent {
public:
    virtual ~IEvent() = default;
    virtual std::uint32_t GetKey() const = 0;
    virtual const std::any& GetParam1() const = 0;
    virtual const std::any& GetParam2() const = 0;
    virtual const ParamList& GetParamList() const = 0;
};
