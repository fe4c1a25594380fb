#pragma once

#include "platform/ui/views/Image.h"

#include <QString>

namespace velunto::kit {

// One picture of the picture browser: a picture already in memory, or the object key of a stored picture
// with an optional placeholder shown while it loads.
class ShowBigViewModel
{
public:
    // Shown while the stored picture loads; may be null.
    ui::Image smallImage() const { return m_smallImage; }
    void setSmallImage(const ui::Image &image) { m_smallImage = image; }
    // A picture in memory; when set it is shown and nothing is loaded.
    ui::Image bigImage() const { return m_bigImage; }
    void setBigImage(const ui::Image &image) { m_bigImage = image; }
    // The picture's object key on the image CDN (not a full address).
    QString bigImgUrlStr() const { return m_bigImgUrlStr; }
    void setBigImgUrlStr(const QString &key) { m_bigImgUrlStr = key; }

private:
    ui::Image m_smallImage;
    ui::Image m_bigImage;
    QString m_bigImgUrlStr;
};

} // namespace velunto::kit
