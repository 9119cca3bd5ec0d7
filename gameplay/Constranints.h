#pragma once

// Per-axis flags: which of x, y and z RigiBodyConstraints holds.
class Constranints {
public:
    bool x = false;
    bool y = false;
    bool z = false;
};
