#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or, given nothing, removes) an environment variable for one test and puts the old state back.
class ScopedEnv
{
public:
    ScopedEnv(std::string variable, const std::optional<std::string> &value) : name(std::move(variable))
    {
        if (const char *old = std::getenv(this->name.c_str())) {
            previous = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(previous); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void Apply(const std::optional<std::string> &value)
    {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::string name;
    std::optional<std::string> previous;
};
