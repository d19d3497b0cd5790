#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zorbex::cli {

// Sets LC_ALL for the life of the object and puts back what was there: the
// size texts follow the user's locale, so tests that compare them fix it.
class ScopedLocaleEnvironment {
public:
    explicit ScopedLocaleEnvironment(const char* locale)
    {
        if (const char* old = std::getenv("LC_ALL"))
            previous_ = old;
        setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocaleEnvironment()
    {
        if (previous_)
            setenv("LC_ALL", previous_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    ScopedLocaleEnvironment(const ScopedLocaleEnvironment&) = delete;
    ScopedLocaleEnvironment& operator=(const ScopedLocaleEnvironment&) = delete;

private:
    std::optional<std::string> previous_;
};

} // namespace zorbex::cli
