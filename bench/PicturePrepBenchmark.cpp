// Preparing a picked 4000 x 3000 photo as the profile editor does for an avatar on a 375-point screen:
// fitted into 750 x 750 at scale 1, cut to its centred square, PNG bytes. The time of one preparation and
// the bytes it gives.
#include "kit/media/PicturePrep.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

// A photo-like picture: smooth light across the frame, a few shapes, and sensor noise, so that PNG has to
// work as hard as on a camera picture.
QImage photo(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(240, 200, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(60, 110, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(size.width() / 5, size.height() / 2, size.width() / 2, size.height() / 3));
    painter.end();
    QRandomGenerator noise(20261214);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(noise.bounded(13)) - 6;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255),
                           qBound(0, qBlue(p) + d, 255));
        }
    }
    return image;
}

void BM_AvatarFromA4000x3000Photo(benchmark::State &state)
{
    const QImage picture = photo(QSize(4000, 3000));
    qint64 bytes = 0;
    QSize prepared;
    for (auto _ : state) {
        const kit::PicturePrep::Result result = kit::PicturePrep::prepare(picture, QSize(750, 750), true);
        if (!result.ok) {
            state.SkipWithError("the picture was not prepared");
            return;
        }
        bytes = result.bytes.size();
        prepared = result.image.size();
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["side"] = prepared.width();
    state.SetLabel(QStringLiteral("%1x%2 PNG").arg(prepared.width()).arg(prepared.height()).toStdString());
}
BENCHMARK(BM_AvatarFromA4000x3000Photo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
