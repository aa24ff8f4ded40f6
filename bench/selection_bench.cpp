// Extended selection of the Order of Battle list: a Shift+click that takes
// every entry of a long listing, then a plain click that drops them again,
// as the model handles them (the view then reads the selection once).
#include "platform/headless/headless.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

int Quiet(pf::Win, pf::Msg, int, int) { return 0; }

void Pick(pf::Model& model, pf::Win list, int index, int mode) {
    pf::QMsg m;
    m.kind = pf::QKind::ListSelect;
    m.target = pf::parent_of(list);
    m.ctl = list;
    m.index = index;
    m.code = mode;
    pf::post_input(model, m);
    while (pf::get_message(model, m)) pf::dispatch_message(model, m);
}

void RangePick(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pf::Model model;
    pf::Headless hl;
    pf::install_backend(model, &hl);
    const pf::Win main = pf::create_dialog(model, 2, 0, Quiet);
    const pf::Win list = pf::get_item(main, 109);
    for (int i = 0; i < n; ++i) pf::lb_append(main, 109, "1.2.3.4   entry " + std::to_string(i));
    for (auto _ : state) {
        Pick(model, list, 0, pf::kSelPlain);
        Pick(model, list, n - 1, pf::kSelRange);
        benchmark::DoNotOptimize(pf::ctl_selection(list).size());
    }
    state.SetComplexityN(n);
    pf::install_backend(model, nullptr);
}
BENCHMARK(RangePick)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
