/*
 * Creates the shared offscreen target on first use and binds it, skipping the benchmark with the
 * target's error if creation failed.
 */
#include "support/BenchTarget.h"

render::OffscreenTarget& BenchTarget() {
    static render::OffscreenTarget target(kBenchWidth, kBenchHeight);
    return target;
}

bool BindBenchTarget(benchmark::State& state) {
    render::OffscreenTarget& target = BenchTarget();
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return false;
    }
    target.Bind();
    return true;
}
