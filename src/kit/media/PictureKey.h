#pragma once

#include <QString>

namespace velunto::kit {

// The object-store keys of the pictures users upload (proof, avatar, topic and feedback pictures):
//   prefix + local time "yyyy-MM-dd_HH-mm-ss" + counter or user id + "_" + 8 random hex digits + extension
// e.g. "jobVC_pic_2026-01-15_10-00-00" "3" "_0a1b2c3d" ".jpg". The time is the app's Clock, in the calendar
// year. The random part keeps two installations that pick the same second and counter apart; the store
// refuses an existing key, so a key is never reused for other bytes.
class PictureKey
{
public:
    enum class Encoding { Png, Jpeg };

    static const QString kPrefix; // "jobVC_pic_"

    // The next key of the process-wide picture counter (1 for the first picture after launch, never
    // reset), the extension as the system names it for the bytes' encoding (extension()).
    static QString next(Encoding encoding, const QString &prefix = kPrefix);
    // Takes the next value of the process-wide counter without making a key: a picture takes its number
    // when it is picked, and its key (withCounter) once its encoding is known.
    static int takeCounter();
    // A key of a counter kept by the caller (a screen with a counter of its own).
    static QString withCounter(int counter, Encoding encoding, const QString &prefix = kPrefix);
    // A key without a counter that carries the user's id instead (the avatar); `extension` with its dot.
    static QString forUser(const QString &userId, const QString &extension = QStringLiteral(".jpg"),
                           const QString &prefix = kPrefix);

    // The system's extension of each encoding: PNG bytes go under ".jpg", JPEG bytes under ".png" (the
    // store and the CDN type a file by its bytes, never by its name).
    static QString extension(Encoding encoding);
    // The time text of a key made now.
    static QString timeText();
    // The counter value next() used last (0 before the first picture).
    static int counter();

private:
    static QString make(const QString &prefix, const QString &middle, const QString &extension);
};

} // namespace velunto::kit
