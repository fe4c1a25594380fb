// Adding N picture views one after another to a paged scroll view in a shown window, as a carousel draws a
// list reply whole: the time per view should not grow with N.
#include "kit/screens/KQScrollView.h"
#include "platform/ui/views/ImageView.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velunto;

namespace {

void BM_AddPagesToAScrollView(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ui::View>(QRectF(0, 0, 375, 667));
        auto *pages = new kit::KQScrollView(QRectF(0, 0, 375, 130));
        window->addSubview(pages);
        window->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        for (int i = 0; i < count; ++i)
            pages->addMySubView(new ui::ImageView(QRectF(i * 375.0, 0, 375, 130)));
        benchmark::DoNotOptimize(pages->contentSize());

        // Not timed: the views' pending layout requests are handled, as the event loop would, before
        // they go.
        state.PauseTiming();
        QCoreApplication::processEvents();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddPagesToAScrollView)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
