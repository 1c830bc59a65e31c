// A generator for tests: the values of a script in turn, the last one again once it runs out.
#pragma once

#include <cstddef>
#include <vector>

#include "startup/random.h"

namespace orvak::fake {

class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script = {0.0}) : script_(std::move(script)) {}
    void Reseed(double clock_seconds) override {
        ++reseeds;
        reseed_times.push_back(clock_seconds);
    }
    double Next() override {
        ++draws;
        if (script_.empty()) return 0.0;
        const double r = script_[next_ < script_.size() ? next_ : script_.size() - 1];
        if (next_ < script_.size()) ++next_;
        return r;
    }
    // Replaces the script from now on.
    void Script(std::vector<double> values) {
        script_ = std::move(values);
        next_ = 0;
    }
    int draws = 0;
    int reseeds = 0;
    std::vector<double> reseed_times;

private:
    std::vector<double> script_;
    std::size_t next_ = 0;
};

}  // namespace orvak::fake
