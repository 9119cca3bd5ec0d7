/*
 * Holds an event's key and boxed arguments while it waits in a LogicNode queue. The constructor
 * with two values leaves paramList null; the one with a list leaves param1 and param2 empty, so a
 * reader must know which form was sent.
 */
#pragma once
#include <any>
#include <cstdint>

#include "framework/IEvent.h"

class GameEvent : public IEvent {
public:
    GameEvent(std::uint32_t key, std::any param1, std::any param2)
        : key(key), param1(std::move(param1)), param2(std::move(param2)) {}
    GameEvent(std::uint32_t key, ParamList paramList) : key(key), paramList(std::move(paramList)) {}

    std::uint32_t GetKey() const override { return key; }
    const std::any& GetParam1() const override { return param1; }
    const std::any& GetParam2() const override { return param2; }
    const ParamList& GetParamList() const override { return paramList; }

    std::uint32_t key;
    std::any param1;
    std::any param2;
    ParamList paramList;
};

// The framework's own event keys.
struct EventDef {
    static constexpr std::uint32_t ResLoadFinish = 10000;
};
