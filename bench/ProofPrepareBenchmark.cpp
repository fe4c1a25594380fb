// The proof form's picture work: preparing a 4000 x 3000 photo for upload (fitted into twice the screen at
// both phone sizes, PNG bytes, as the form does off the main thread), with the size of the bytes; and six
// uploads to a store on loopback, all at once, as one submission sends them.
#include "kit/media/PicturePrep.h"
#include "platform/net/ObjectStoreClient.h"
#include "support/CannedHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace velunto;

namespace {

// A photo-like picture: a smooth gradient with shapes and a little noise, so PNG has real work to do.
QImage photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(70, 130, 180));
    gradient.setColorAt(1, QColor(250, 200, 120));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)), random.bounded(20, 200),
                            random.bounded(20, 200));
    }
    painter.end();
    for (int i = 0; i < 200000; ++i) {
        const int x = random.bounded(4000);
        const int y = random.bounded(3000);
        image.setPixel(x, y, image.pixel(x, y) ^ 0x070707);
    }
    return image;
}

void BM_ProofPrepare(benchmark::State &state)
{
    static const QImage picture = photo();
    const QSize box(int(state.range(0)) * 2, int(state.range(1)) * 2);
    qint64 bytes = 0;
    for (auto _ : state) {
        const kit::PicturePrep::Result result = kit::PicturePrep::prepare(picture, box);
        bytes = result.bytes.size();
        benchmark::DoNotOptimize(result.bytes.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ProofPrepare)->Args({375, 667})->Args({320, 568})->Unit(benchmark::kMillisecond);

// Six uploads of prepared pictures at once to a store on loopback, until the last has answered.
void BM_ProofSixUploads(benchmark::State &state)
{
    const kit::PicturePrep::Result prepared = kit::PicturePrep::prepare(photo(), QSize(750, 1334));
    CannedHttpServer store;
    QList<QString> keys;
    for (int i = 0; i < 6; ++i) {
        keys << QStringLiteral("jobVC_pic_bench_%1.jpg").arg(i);
        store.setReply(QStringLiteral("/upload/%1").arg(i), "application/json",
                       QJsonDocument(QJsonObject{{"key", keys.last()}, {"hash", "h"}}).toJson());
    }
    int failed = 0;
    for (auto _ : state) {
        int ended = 0;
        QList<net::ObjectStoreClient *> clients;
        for (int i = 0; i < 6; ++i) {
            auto *client = new net::ObjectStoreClient;
            client->setUploadUrl(QUrl(store.url(QStringLiteral("/upload/%1").arg(i))));
            client->put(prepared.bytes, keys.at(i), "bench-token", {},
                        [&](const net::ObjectStoreClient::Result &result) {
                            ++ended;
                            failed += result.ok ? 0 : 1;
                        });
            clients << client;
        }
        QElapsedTimer timer;
        timer.start();
        while (ended < 6 && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qDeleteAll(clients);
    }
    state.counters["bytes_each"] = double(prepared.bytes.size());
    state.counters["failed"] = failed;
}
BENCHMARK(BM_ProofSixUploads)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
