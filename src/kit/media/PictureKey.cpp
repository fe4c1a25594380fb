/*
 * Builds upload keys from a prefix, the Clock's local time, a middle part and 8 random hex digits.
 * The middle part is either a process-wide counter value or a user id.
 */
#include "PictureKey.h"

#include "platform/foundation/Clock.h"

#include <QLocale>
#include <QRandomGenerator>
#include <atomic>

namespace velunto::kit {

namespace {

// Shared by every key made through next() or takeCounter(), from any thread.
std::atomic<int> g_counter{0};

} // namespace

const QString PictureKey::kPrefix = QStringLiteral("jobVC_pic_");

QString PictureKey::next(Encoding encoding, const QString &prefix)
{
    return withCounter(takeCounter(), encoding, prefix);
}

int PictureKey::takeCounter()
{
    // Pre-increment, so the first value taken after launch is 1 and no two callers get the same
    // number.
    return ++g_counter;
}

QString PictureKey::withCounter(int counter, Encoding encoding, const QString &prefix)
{
    return make(prefix, QString::number(counter), extension(encoding));
}

QString PictureKey::forUser(const QString &userId, const QString &extension, const QString &prefix)
{
    return make(prefix, userId, extension);
}

QString PictureKey::extension(Encoding encoding)
{
    return encoding == Encoding::Png ? QStringLiteral(".jpg") : QStringLiteral(".png");
}

QString PictureKey::timeText()
{
    // "yyyy" is the calendar year; the C locale keeps the digits Latin whatever the user's locale.
    return QLocale::c().toString(foundation::Clock::current().currentDateTime(),
                                 QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

int PictureKey::counter()
{
    // Reads without incrementing, so this is the value the latest next() or takeCounter() took.
    return g_counter;
}

QString PictureKey::make(const QString &prefix, const QString &middle, const QString &extension)
{
    // A fresh 32-bit value per key, printed base 16 and zero-padded to 8 digits (0xa1b2c3 becomes
    // "00a1b2c3"). No separator goes between the time and the middle, so counter 3 gives
    // "jobVC_pic_" + time + "3_00a1b2c3" + extension.
    const quint32 random = QRandomGenerator::system()->generate();
    return prefix + timeText() + middle + u'_' + QStringLiteral("%1").arg(random, 8, 16, QLatin1Char('0')) +
           extension;
}

} // namespace velunto::kit
