/*
 * Builds a modal picker: a bar with cancel, a count title and done, over a scrolling three-column
 * grid of square thumbnails with their names. Entries come from setPhotos, which keeps full
 * images, or else from loadFolder at view load, which keeps only a thumbnail and the path.
 * buildGrid makes one cell and one tick per entry in m_entries order, so the three lists share
 * indexes. toggle updates a tick, its cell and the bar, and finish or cancel run the caller's
 * callback before dismissing.
 */
#include "PhotoPicker.h"

#include "Window.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/PictureReader.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QCollator>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>

namespace velunto::ui {

namespace {

// The cell side follows from these: on a 375-point screen it is (375 − 4 × 4) / 3 ≈ 119.67 points.
constexpr int kColumns = 3;
constexpr qreal kSpacing = 4;
constexpr qreal kNameHeight = 20;
constexpr qreal kTickSide = 24;
const QColor kTint(48, 193, 220);

// Aspect-fill expansion leaves the crop to the ImageView: a 4000×3000 picture for a 119.67 side
// (239 pixels) becomes about 319×239.
QImage thumbnailOf(const QImage &image, qreal side)
{
    // Twice the cell's side keeps it sharp on a 2x screen.
    const int pixels = int(side * 2);
    return image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// A tick in a circle, shown over the top-right corner of a ticked picture.
class TickView : public View
{
public:
    using View::View;

protected:
    void drawContent(QPainter &painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset one point so the ring isn't clipped; the tick's points are fractions of the
        // circle's width, so the tick scales with kTickSide.
        const QRectF circle = bounds().adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kTint);
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal s = circle.width();
        const QPointF o = circle.topLeft();
        painter.drawPolyline(QList<QPointF>{o + QPointF(s * 0.27, s * 0.52), o + QPointF(s * 0.44, s * 0.68),
                                            o + QPointF(s * 0.74, s * 0.36)});
    }
};

} // namespace

// A negative maximum becomes 0, which leaves every tick refused.
PhotoPicker::PhotoPicker(int maximumCount, QObject *parent)
    : ViewController(parent), m_maximumCount(qMax(0, maximumCount)), m_folder(defaultFolder())
{
}

PhotoPicker::~PhotoPicker() = default;

// An empty setting falls back to the platform's writable Pictures location.
QString PhotoPicker::defaultFolder()
{
    const QString configured = foundation::Config::shared().value(QStringLiteral("photos_dir"));
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// Null images are dropped; the empty path later tells finish to hand over the stored image instead
// of reading a file.
void PhotoPicker::setPhotos(const QList<Photo> &photos)
{
    m_injected = true;
    m_entries.clear();
    for (const Photo &photo : photos) {
        if (!photo.image.isNull())
            m_entries.append({photo.name, QString(), photo.image, QImage(), false});
    }
}

QStringList PhotoPicker::photoNames() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names << entry.name;
    return names;
}

QList<int> PhotoPicker::selectedIndexes() const
{
    QList<int> indexes;
    for (int index = 0; index < m_entries.size(); ++index) {
        if (m_entries.at(index).selected)
            indexes << index;
    }
    return indexes;
}

// QList::value gives nullptr for an index out of range or before the grid exists.
Button *PhotoPicker::cellAt(int index) const
{
    return m_cells.value(index);
}

void PhotoPicker::viewDidLoad()
{
    // Entries must be final before buildGrid, and updateBar needs the title and the done button
    // made first.
    if (!m_injected)
        loadFolder();
    const QSizeF screen = Window::screenSize();
    view()->setBackgroundColor(Qt::white);

    m_bar = new View(QRectF(0, 0, screen.width(), kBarHeight));
    m_bar->setBackgroundColor(QColor(247, 247, 247));
    view()->addSubview(m_bar);
    const qreal barTop = Window::kStatusBarHeight;
    m_cancelButton = new Button(QRectF(8, barTop, 64, 44));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->setTitleColor(kTint);
    m_cancelButton->titleLabel()->setFont(Font::systemFont(16));
    connect(m_cancelButton, &Button::clicked, this, &PhotoPicker::cancel);
    m_bar->addSubview(m_cancelButton);
    m_doneButton = new Button(QRectF(screen.width() - 72, barTop, 64, 44));
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setTitle(QStringLiteral("完成"));
    m_doneButton->setTitleColor(kTint);
    m_doneButton->setTitleColor(QColor(180, 180, 180), Button::Disabled);
    m_doneButton->titleLabel()->setFont(Font::boldSystemFont(16));
    connect(m_doneButton, &Button::clicked, this, &PhotoPicker::finish);
    m_bar->addSubview(m_doneButton);
    m_titleLabel = new Label(QRectF(80, barTop, screen.width() - 160, 44));
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextColor(QColor(48, 48, 48));
    m_bar->addSubview(m_titleLabel);
    auto *hairline = new View(QRectF(0, kBarHeight - 0.5, screen.width(), 0.5));
    hairline->setBackgroundColor(QColor(200, 200, 200));
    m_bar->addSubview(hairline);

    m_grid = new ScrollView(QRectF(0, kBarHeight, screen.width(), screen.height() - kBarHeight));
    m_grid->setAlwaysBounceVertical(true);
    view()->addSubview(m_grid);
    buildGrid();
    updateBar();
}

// Each file is decoded once, just for its thumbnail; files that decode to null are skipped, so
// entry indexes can differ from positions in the name list.
void PhotoPicker::loadFolder()
{
    m_entries.clear();
    const QDir dir(m_folder);
    QStringList names =
        dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                       QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.webp")},
                      QDir::Files | QDir::Readable);
    // Numeric collation puts "img2" before "img10".
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    const qreal side = (Window::screenSize().width() - kSpacing * (kColumns + 1)) / kColumns;
    for (const QString &name : std::as_const(names)) {
        const QString path = dir.filePath(name);
        const QImage image = foundation::PictureReader::read(path);
        if (image.isNull())
            continue;
        m_entries.append({name, path, QImage(), thumbnailOf(image, side), false});
    }
}

// Runs once per view load; m_cells and m_ticks grow with the loop, so the index each tap captures
// matches them and m_entries. Injected entries get their thumbnail here.
void PhotoPicker::buildGrid()
{
    const qreal width = Window::screenSize().width();
    const qreal side = (width - kSpacing * (kColumns + 1)) / kColumns;
    for (int index = 0; index < m_entries.size(); ++index) {
        Entry &entry = m_entries[index];
        if (entry.thumbnail.isNull())
            entry.thumbnail = thumbnailOf(entry.image, side);
        // Index 4 is row 1, column 1: at side 119.67 its origin is (127.67, 147.67), each row
        // taking side + 20 + 4.
        const int row = index / kColumns;
        const int column = index % kColumns;
        // The whole cell takes the tap; the name and the tick lie over it without taking touches.
        auto *cellView =
            new View(QRectF(kSpacing + column * (side + kSpacing),
                            kSpacing + row * (side + kNameHeight + kSpacing), side, side + kNameHeight));
        auto *cell = new Button(cellView->bounds());
        cell->setObjectName(QStringLiteral("photoCell"));
        cellView->addSubview(cell);
        auto *picture = new ImageView(QRectF(0, 0, side, side));
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setImage(Image(entry.thumbnail));
        picture->setUserInteractionEnabled(false);
        cell->addSubview(picture);
        auto *name = new Label(QRectF(0, side, side, kNameHeight));
        name->setText(entry.name);
        name->setFont(Font::systemFont(11));
        name->setTextColor(QColor(100, 100, 100));
        name->setTextAlignment(Qt::AlignCenter);
        name->setLineBreakMode(LineBreakMode::TruncateTail);
        name->setNumberOfLines(1);
        name->setUserInteractionEnabled(false);
        cellView->addSubview(name);
        auto *tick = new TickView(QRectF(side - kTickSide - 4, 4, kTickSide, kTickSide));
        tick->setObjectName(QStringLiteral("photoTick"));
        tick->setUserInteractionEnabled(false);
        tick->setViewHidden(true);
        cellView->addSubview(tick);
        connect(cell, &Button::clicked, this, [this, index] { toggle(index); });
        m_grid->addSubview(cellView);
        m_cells << cell;
        m_ticks << tick;
    }
    // Rows round up: 7 entries need 3 rows, so the content is 4 + 3 × 143.67 = 435 points high at
    // side 119.67.
    const int rows = int((m_entries.size() + kColumns - 1) / kColumns);
    m_grid->setContentSize(QSizeF(width, kSpacing + rows * (side + kNameHeight + kSpacing)));
}

// Unticking is always allowed; with a maximum of 3 and three ticked, a tap on an unticked cell
// changes nothing.
void PhotoPicker::toggle(int index)
{
    Entry &entry = m_entries[index];
    if (!entry.selected && selectedIndexes().size() >= m_maximumCount)
        return;
    entry.selected = !entry.selected;
    m_ticks.at(index)->setViewHidden(!entry.selected);
    m_cells.at(index)->setAlpha(entry.selected ? 0.85 : 1.0);
    updateBar();
}

void PhotoPicker::updateBar()
{
    const int chosen = int(selectedIndexes().size());
    // Reads chosen/maximum, e.g. "2/6"; done stays disabled while nothing is ticked.
    m_titleLabel->setText(QStringLiteral("%1/%2").arg(chosen).arg(m_maximumCount));
    m_doneButton->setEnabled(chosen > 0);
}

// Folder entries are read again at full size, and one that no longer decodes is left out, so fewer
// pictures than were ticked can be handed over. selectedIndexes is ascending, which keeps grid
// order.
void PhotoPicker::finish()
{
    QList<Photo> photos;
    for (const int index : selectedIndexes()) {
        const Entry &entry = m_entries.at(index);
        const QImage image = entry.path.isEmpty() ? entry.image : foundation::PictureReader::read(entry.path);
        if (!image.isNull())
            photos.append({entry.name, image});
    }
    // The callback may destroy the picker, so it runs from a local copy and dismissal waits on the
    // guard.
    QPointer<PhotoPicker> self(this);
    if (Completion didFinish = m_didFinish)
        didFinish(photos);
    if (self)
        dismissViewController(true);
}

void PhotoPicker::cancel()
{
    // Same order as finish: the callback first, then dismissal only if the picker survived it.
    QPointer<PhotoPicker> self(this);
    if (auto didCancel = m_didCancel)
        didCancel();
    if (self)
        dismissViewController(true);
}

} // namespace velunto::ui
