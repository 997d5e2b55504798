#pragma once
#include <memory>
#include <string>

namespace sim {

// A pseudo-terminal with nobody behind it: a port that opens, swallows what
// is written to it and never answers (for scan tests).
class SilentLine {
public:
    SilentLine();
    ~SilentLine();
    SilentLine(const SilentLine &) = delete;
    SilentLine &operator=(const SilentLine &) = delete;

    bool start(std::string *error = nullptr);
    std::string portName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
