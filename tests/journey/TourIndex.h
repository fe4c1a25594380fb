#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velunto::testing {

// The screens of the app, read from its sources, and the index page of the tour.
//
// A screen class is a class of src/ that derives, directly or through other classes of src/, from
// KQBaseViewContrller or TabBarController, unless it declares a pure virtual function or is only ever a
// base (other screens derive from it and nothing makes one with `new`). The sheets, prompts and pickers
// that the app shows over a screen count too: they are listed in kOverlays and count once their header (or
// the header of the screen that shows them) is in src/.
class TourIndex
{
public:
    // A sheet, prompt or picker: a class of its own (`state` empty: any picture of the class shows it), or
    // one the screen `screen` puts up without a class of its own, shown by the pictures of `screen` in
    // `state`.
    struct Overlay
    {
        QString screen;
        QString state;
    };
    static const QList<Overlay> kOverlays;

    struct Picture
    {
        QString screen;
        QString state;
        QStringList files; // one per size, in the order of the tour's sizes
    };

    // Reads the headers and sources under `sourceDir` (the project's src/).
    explicit TourIndex(const QString &sourceDir);

    // The screen classes and the folder of src/ each lives in ("usercentre", "platform/services"...).
    const QMap<QString, QString> &screens() const { return m_screens; }
    // The screens without a picture, and the overlays of a screen without a picture in their state
    // ("MRVSettingVC clear-cache-alert").
    QStringList missing(const QList<Picture> &pictures) const;
    // The page: the pictures grouped by the folder of their class, each screen's sizes side by side with
    // its class name, then the screens without a picture.
    QString html(const QList<Picture> &pictures, const QStringList &sizes) const;

private:
    QMap<QString, QString> m_screens;
    QList<Overlay> m_overlayStates;
};

} // namespace velunto::testing
