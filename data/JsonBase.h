#pragma once

// Base of records loaded from JSON: Init runs once the text has been read.
class JsonBase {
public:
    virtual ~JsonBase() = default;
    virtual void Init() {}
};
