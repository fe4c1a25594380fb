#pragma once

#include "Image.h"
#include "View.h"

#include <QMarginsF>
#include <functional>
#include <map>

namespace velunto::ui {

class ImageView;
class Label;

// A button: a title and a picture side by side over a background picture, each chosen by the state
// (normal, highlighted while pressed, selected, disabled). A press that is released inside the button
// (touch-up-inside) sends `clicked` and runs the actions; one that leaves it first does not.
class Button : public View
{
    Q_OBJECT
public:
    enum State : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    enum class HorizontalAlignment { Center, Left, Right, Fill };
    enum class VerticalAlignment { Center, Top, Bottom, Fill };

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QRectF &frame, QWidget *parent = nullptr);
    ~Button() override;

    // Values per state. A state without its own value uses the selected state's (when selected), else the
    // normal state's.
    void setTitle(const QString &title, unsigned state = Normal);
    QString title(unsigned state = Normal) const;
    void setTitleColor(const QColor &color, unsigned state = Normal);
    QColor titleColor(unsigned state = Normal) const;
    void setImage(const Image &image, unsigned state = Normal);
    Image image(unsigned state = Normal) const;
    void setBackgroundImage(const Image &image, unsigned state = Normal);
    Image backgroundImage(unsigned state = Normal) const;

    QString currentTitle() const { return title(state()); }
    QColor currentTitleColor() const { return titleColor(state()); }
    Image currentImage() const { return image(state()); }
    Image currentBackgroundImage() const { return backgroundImage(state()); }

    // The views that show the title (system font 15 by default) and the picture (drawn at its size, made
    // smaller when it does not fit); style them directly.
    Label *titleLabel() const { return m_titleLabel; }
    ImageView *imageView() const { return m_imageView; }

    unsigned state() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Enabled-ness is the widget's own (setEnabled / isEnabled).

    // Margins (left, top, right, bottom) around the content, and shifts of the title and the picture: with
    // centred content each moves by half the difference of its opposite margins, as on every phone.
    QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF &insets);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF &insets);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF &insets);
    HorizontalAlignment contentHorizontalAlignment() const { return m_horizontal; }
    void setContentHorizontalAlignment(HorizontalAlignment alignment);
    VerticalAlignment contentVerticalAlignment() const { return m_vertical; }
    void setContentVerticalAlignment(VerticalAlignment alignment);

    // Runs `action` on every touch-up-inside while `target` lives.
    void addTarget(QObject *target, std::function<void(Button *)> action);
    // Runs `action` on every touch-up-inside while the button lives.
    void addAction(std::function<void(Button *)> action);

signals:
    void clicked();
    // A press began on the button (touch-down), whether or not it ends inside.
    void touchDown();

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    template <typename T> static T valueFor(const std::map<unsigned, T> &values, unsigned state);
    void applyState();

    std::map<unsigned, QString> m_titles;
    std::map<unsigned, QColor> m_titleColors;
    std::map<unsigned, Image> m_images;
    std::map<unsigned, Image> m_backgroundImages;
    Label *m_titleLabel;
    ImageView *m_imageView;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    QMarginsF m_contentInsets;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    HorizontalAlignment m_horizontal = HorizontalAlignment::Center;
    VerticalAlignment m_vertical = VerticalAlignment::Center;
};

} // namespace velunto::ui
