#include "ImageLoader.h"

#include "GuardedNetworkAccessManager.h"
#include "ImageFetch.h"
#include "TrustStore.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPointer>

namespace velunto::net {

namespace {
constexpr qsizetype kDefaultMemoryLimit = 64 * 1024 * 1024;
constexpr qint64 kDiskLimit = 200 * 1024 * 1024;

bool decodedSizeCovers(const QSize &size, const QSize &box)
{
    return size.width() >= box.width() && size.height() >= box.height();
}

QSize askedDecodeBox(const ImageLoader::DecodeBox &decodeBox)
{
    const QSize box = decodeBox ? decodeBox() : QSize();
    return box.isEmpty() ? QSize(ImageLoader::kDefaultDecodeSide, ImageLoader::kDefaultDecodeSide) : box;
}
} // namespace

ImageLoader::ImageLoader(const QString &diskCacheDir, QObject *parent)
    : QObject(parent), m_disk(new QNetworkDiskCache(this)), m_memory(kDefaultMemoryLimit)
{
    m_disk->setCacheDirectory(diskCacheDir);
    m_disk->setMaximumCacheSize(kDiskLimit);
}

ImageLoader::~ImageLoader()
{
    for (const Load &load : std::as_const(m_loads))
        disconnect(load.targetDestroyed);
    // The downloads go before a separate network manager, which deletes the replies they still point at.
    qDeleteAll(std::exchange(m_fetches, {}));
}

namespace {

QPointer<ImageLoader> &sharedInstance()
{
    static QPointer<ImageLoader> instance;
    return instance;
}

// The loads stop, and the next shared() starts with empty caches in the data folder of that moment.
const foundation::ProcessReset::Entry kImageLoaderReset(foundation::ProcessReset::Stage::Platform, [] {
    if (QPointer<ImageLoader> &instance = sharedInstance()) {
        instance->cancelAllAndClearMemory();
        delete instance.data();
    }
});

} // namespace

ImageLoader &ImageLoader::shared()
{
    QPointer<ImageLoader> &instance = sharedInstance();
    if (!instance)
        instance = new ImageLoader(foundation::Paths::cachesDir() + QStringLiteral("/images"),
                                   QCoreApplication::instance());
    return *instance;
}

void ImageLoader::setCaFile(const QString &caFile)
{
    m_tls = TrustStore::configuration(caFile);
    GuardedNetworkAccessManager::useSeparate(m_separateNetwork, this);
}

QNetworkAccessManager &ImageLoader::network()
{
    return m_separateNetwork ? *m_separateNetwork : GuardedNetworkAccessManager::shared();
}

void ImageLoader::load(const QUrl &url, QObject *target, const QImage &placeholder, Setter setter,
                       Completion completion, DecodeBox decodeBox)
{
    Q_ASSERT(target);
    cancel(target);
    if (!placeholder.isNull())
        setter(placeholder);

    if (!url.isValid() || url.isRelative()) {
        if (completion)
            completion(QImage(), url);
        return;
    }
    const QSize box = askedDecodeBox(decodeBox);
    if (const QImage *cached = cachedFor(url, box)) {
        const QImage image = *cached;
        setter(image);
        if (completion)
            completion(image, url);
        return;
    }

    ImageFetch *fetch = fetchFor(url, box);
    if (!fetch) {
        fetch = new ImageFetch(
            network(), *m_disk, url, m_tls, [this](const ImageFetch &asking) { return decodeBoxFor(asking); },
            this);
        connect(fetch, &ImageFetch::finished, this,
                [this, fetch](const QImage &image) { fetchFinished(fetch, image); });
        m_fetches.insert(url, fetch);
    }
    Load load{fetch, std::move(setter), std::move(completion), std::move(decodeBox), {}};
    load.targetDestroyed = connect(target, &QObject::destroyed, this, [this, target] { cancel(target); });
    m_loads.insert(target, std::move(load));
}

const QImage *ImageLoader::cachedFor(const QUrl &url, const QSize &box) const
{
    const Decoded *decoded = m_memory.object(url);
    if (!decoded)
        return nullptr;
    // A picture that does not cover the box it was decoded for is the whole picture: nothing larger exists.
    const QSize size = decoded->image.size();
    return decodedSizeCovers(size, box) || !decodedSizeCovers(size, decoded->box) ? &decoded->image : nullptr;
}

ImageFetch *ImageLoader::fetchFor(const QUrl &url, const QSize &box) const
{
    // A download whose decoding has not started yet decodes for every load that joins it.
    for (auto it = m_fetches.constFind(url); it != m_fetches.cend() && it.key() == url; ++it) {
        if (!(*it)->isDecoding() || decodedSizeCovers((*it)->decodeBox(), box))
            return *it;
    }
    return nullptr;
}

QSize ImageLoader::decodeBoxFor(const ImageFetch &fetch) const
{
    QSize box;
    for (const Load &load : m_loads) {
        if (load.fetch == &fetch)
            box = box.expandedTo(askedDecodeBox(load.decodeBox));
    }
    return box.isEmpty() ? askedDecodeBox({}) : box;
}

void ImageLoader::cancel(QObject *target)
{
    const auto found = m_loads.constFind(target);
    if (found == m_loads.constEnd())
        return;
    ImageFetch *fetch = found->fetch;
    disconnect(found->targetDestroyed);
    m_loads.erase(found);
    releaseFetchIfUnused(fetch);
}

void ImageLoader::cancelAllAndClearMemory()
{
    for (const Load &load : std::as_const(m_loads))
        disconnect(load.targetDestroyed);
    m_loads.clear();
    qDeleteAll(std::exchange(m_fetches, {}));
    m_memory.clear();
}

qint64 ImageLoader::diskCacheSize() const
{
    return m_disk->cacheSize();
}

void ImageLoader::clearDisk()
{
    m_disk->clear();
}

void ImageLoader::setDiskCacheDirectory(const QString &dir)
{
    m_disk->setCacheDirectory(dir);
}

void ImageLoader::fetchFinished(ImageFetch *fetch, const QImage &image)
{
    const QUrl url = fetch->url();
    m_fetches.remove(url, fetch);
    fetch->deleteLater();
    // A picture larger than the whole cache is not kept (QCache refuses it), nor one smaller than what the
    // cache already holds for the address.
    if (!image.isNull() && !cachedFor(url, fetch->decodeBox()))
        m_memory.insert(url, new Decoded{image, fetch->decodeBox()}, image.sizeInBytes());

    // Deliver to the loads still waiting for this address. A setter or completion may start or cancel
    // other loads, so each target is looked up again just before its turn.
    QList<QObject *> waiting;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        if (it->fetch == fetch)
            waiting << it.key();
    }
    for (QObject *target : std::as_const(waiting)) {
        const auto found = m_loads.find(target);
        if (found == m_loads.end() || found->fetch != fetch)
            continue;
        Load load = std::move(*found);
        m_loads.erase(found);
        disconnect(load.targetDestroyed);
        if (!image.isNull())
            load.setter(image);
        if (load.completion)
            load.completion(image, url);
    }
}

void ImageLoader::releaseFetchIfUnused(ImageFetch *fetch)
{
    for (const Load &load : std::as_const(m_loads)) {
        if (load.fetch == fetch)
            return;
    }
    // A fetch that has finished is already on its way out.
    if (m_fetches.contains(fetch->url(), fetch)) {
        m_fetches.remove(fetch->url(), fetch);
        delete fetch;
    }
}

} // namespace velunto::net
