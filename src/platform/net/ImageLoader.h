#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMultiHash>
#include <QObject>
#include <QSize>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkDiskCache;

namespace velunto::net {

class ImageFetch;

// Loads remote pictures into targets (image views, cells...), with a memory cache of decoded pictures and
// a disk cache of downloaded bytes. Each target has at most one load: a new load into a target cancels its
// previous one, so a reused cell never ends showing an older picture. A load whose target is destroyed
// delivers nothing. A picture is decoded no larger than it takes to cover the load's decode box, the size
// in pixels at which it is shown (aspect kept), so a huge picture costs the memory of its view, not its
// own; the memory cache holds at most its limit in bytes of decoded pictures. Loads of the same address
// share one download and one decoding when the decoding covers their box; decoding runs on the thread pool
// and its result comes back to the main thread. TLS certificates are always verified.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    // Puts a picture into the target.
    using Setter = std::function<void(const QImage &image)>;
    // Runs when the load ends: the picture, or a null image when it could not be loaded.
    using Completion = std::function<void(const QImage &image, const QUrl &url)>;
    // The size in pixels at which the target shows the picture (empty: kDefaultDecodeSide square). It is
    // asked when the load starts and again when the decoding starts, by which time a view that had no size
    // yet has been laid out.
    using DecodeBox = std::function<QSize()>;

    // The decode box of a load that names none.
    static constexpr int kDefaultDecodeSide = 2048;

    explicit ImageLoader(const QString &diskCacheDir, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The app's loader: disk cache in <caches dir>/images, the app's trust (TrustStore).
    static ImageLoader &shared();

    // Trusts the certificates of this PEM file besides the system roots.
    void setCaFile(const QString &caFile);
    // The most the memory cache holds, in bytes of decoded pictures.
    void setMemoryCacheLimit(qsizetype bytes) { m_memory.setMaxCost(bytes); }
    // The bytes of decoded pictures the memory cache holds.
    qsizetype memoryCacheBytes() const { return m_memory.totalCost(); }

    // Cancels the target's previous load and puts `placeholder` (when not null) into it at once. A picture
    // in the memory cache is set and completed before this returns; otherwise the picture is downloaded
    // (or read from the disk cache) and set when it arrives. A failed load leaves the placeholder. An
    // invalid address fails at once. The picture set covers the decode box unless it is smaller itself; no
    // decode box: kDefaultDecodeSide square.
    void load(const QUrl &url, QObject *target, const QImage &placeholder, Setter setter,
              Completion completion = {}, DecodeBox decodeBox = {});
    // Forgets the target's load, if any; nothing more is delivered to it.
    void cancel(QObject *target);
    // The memory warning: every load is cancelled and the memory cache emptied.
    void cancelAllAndClearMemory();
    // The loads still waiting for their picture (downloading or decoding); 0 when the loader is idle.
    int pendingLoadCount() const { return int(m_loads.size()); }

    // True when no picture is being downloaded or decoded.
    bool isIdle() const { return m_fetches.isEmpty(); }

    // Bytes on disk.
    qint64 diskCacheSize() const;
    void clearDisk();
    // Where the disk cache keeps its files (the app's data folder changed).
    void setDiskCacheDirectory(const QString &dir);

private:
    struct Load
    {
        ImageFetch *fetch; // the download this load waits for
        Setter setter;
        Completion completion;
        DecodeBox decodeBox;
        QMetaObject::Connection targetDestroyed;
    };

    // A decoded picture and the box it was decoded for.
    struct Decoded
    {
        QImage image;
        QSize box;
    };

    // The cached picture of the address when it is large enough for `box`, else nullptr.
    const QImage *cachedFor(const QUrl &url, const QSize &box) const;
    // The download of the address whose decoding will be large enough for `box`, else nullptr.
    ImageFetch *fetchFor(const QUrl &url, const QSize &box) const;
    // What the loads waiting for the download need: the smallest box that holds each of their boxes.
    QSize decodeBoxFor(const ImageFetch &fetch) const;
    void fetchFinished(ImageFetch *fetch, const QImage &image);
    void releaseFetchIfUnused(ImageFetch *fetch);

    QNetworkAccessManager &network();

    // Set once the loader trusts CA certificates of its own (setCaFile); else the shared manager.
    QNetworkAccessManager *m_separateNetwork = nullptr;
    QNetworkDiskCache *m_disk;
    // Unset: the app's trust (TrustStore::appConfiguration()).
    std::optional<QSslConfiguration> m_tls;
    QCache<QUrl, Decoded> m_memory;
    QHash<QObject *, Load> m_loads;
    QMultiHash<QUrl, ImageFetch *> m_fetches;
};

} // namespace velunto::net
