// A 1,000-task reply to records: the app's reply path (the body read as the HTTP client reads every reply,
// then the records taken and their fields read as the home list and its rows read them) against a bare
// QJsonDocument::fromJson with the same field reads. Prints "name ours baseline ratio" lines: the median
// time of one reply over RUNS rounds, each round timing the two alternately.
#include "platform/foundation/Json.h"
#include "platform/net/ReplyBody.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velunto;

namespace {

constexpr int kTasks = 1000;

// The task list as the server sends it: money and coins, pills, a kind, null counts.
QByteArray taskReply()
{
    QJsonArray records;
    for (int id = 0; id < kTasks; ++id) {
        records.append(QJsonObject{
            {"id", id},
            {"title", QStringLiteral("任务 %1：注册并完成首次体验，上传截图领取奖励").arg(id)},
            {"logo_url", QStringLiteral("seed_task_%1.png").arg(id)},
            {"amount", id % 3 == 0 ? QJsonValue(0) : QJsonValue(QStringLiteral("%1.50").arg(id % 20))},
            {"point", id % 3 == 0 ? 20 : 0},
            {"application_number_virtual", id % 7 == 0 ? QJsonValue() : QJsonValue(id * 13)},
            {"typeTag", QStringLiteral("注册")},
            {"taskTag", QStringLiteral("%1|%2").arg(id % 5 + 1).arg((id + 2) % 5 + 1)},
        });
    }
    return QJsonDocument(QJsonObject{{"status", true}, {"data", records}}).toJson(QJsonDocument::Compact);
}

// What the reads leave behind, so that no compiler drops them.
qint64 g_sink = 0;

void appPath(const QByteArray &body)
{
    const net::ReplyBody read = net::ReplyBody::read(body, "application/json; charset=utf-8");
    const QVariantMap envelope = foundation::mapValue(read.json.value_or(QVariant()));
    if (!foundation::boolValue(envelope, QStringLiteral("status")))
        return;
    const QVariantList records = foundation::listValue(envelope, QStringLiteral("data"));
    for (const QVariant &value : records) {
        const QVariantMap record = foundation::mapValue(value);
        g_sink += foundation::intValue(record, QStringLiteral("id"));
        g_sink += foundation::stringValue(record, QStringLiteral("title")).size();
        g_sink += foundation::stringValue(record, QStringLiteral("logo_url")).size();
        g_sink += foundation::stringValue(record, QStringLiteral("amount")).size();
        g_sink += qint64(foundation::doubleValue(record, QStringLiteral("point")));
        g_sink += foundation::stringValue(record, QStringLiteral("application_number_virtual")).size();
        g_sink += foundation::stringValue(record, QStringLiteral("typeTag")).size();
        g_sink += foundation::stringValue(record, QStringLiteral("taskTag")).size();
    }
}

void barePath(const QByteArray &body)
{
    const QJsonObject envelope = QJsonDocument::fromJson(body).object();
    if (!envelope.value(QLatin1String("status")).toBool())
        return;
    const QJsonArray records = envelope.value(QLatin1String("data")).toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        g_sink += record.value(QLatin1String("id")).toInteger();
        g_sink += record.value(QLatin1String("title")).toString().size();
        g_sink += record.value(QLatin1String("logo_url")).toString().size();
        g_sink += record.value(QLatin1String("amount")).toVariant().toString().size();
        g_sink += qint64(record.value(QLatin1String("point")).toDouble());
        g_sink += record.value(QLatin1String("application_number_virtual")).toVariant().toString().size();
        g_sink += record.value(QLatin1String("typeTag")).toString().size();
        g_sink += record.value(QLatin1String("taskTag")).toString().size();
    }
}

template <typename Path> double timeMs(Path path, const QByteArray &body)
{
    QElapsedTimer timer;
    timer.start();
    path(body);
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const QByteArray body = taskReply();
    // Warm both paths up once.
    appPath(body);
    barePath(body);
    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(timeMs(appPath, body));
        bare.push_back(timeMs(barePath, body));
    }
    const double a = median(ours), b = median(bare);
    std::printf("%-40s %10.3f ms   %10.3f ms   %6.2fx\n", "reply.tasks_1000.to_records", a, b, a / b);
    std::fprintf(stderr, "(%lld bytes, sink %lld)\n", qint64(body.size()), g_sink);
    return 0;
}
