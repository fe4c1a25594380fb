// Adding N picture views one after another to a paged scroll view in a shown window, as a carousel draws a
// list reply whole: the time per view should not grow with N.
#include "kit/KQScrollView.h"
#include "platform/ui/views/ImageView.h"

#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

void BM_AddPagesToAScrollView(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        ui::View window(QRectF(0, 0, 375, 667));
        auto *pages = new kit::KQScrollView(QRectF(0, 0, 375, 130));
        window.addSubview(pages);
        window.show();
        for (int i = 0; i < count; ++i)
            pages->addMySubView(new ui::ImageView(QRectF(i * 375.0, 0, 375, 130)));
        benchmark::DoNotOptimize(pages->contentSize());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddPagesToAScrollView)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
