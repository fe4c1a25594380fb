#pragma once

#include "platform/ui/views/Button.h"

namespace velunto::kit {

// An upload slot: a button with a progress bar across its lower part that shows while its upload runs.
class ProgressBtn : public ui::Button
{
    Q_OBJECT
public:
    static constexpr qreal kDefaultProgressHeight = 6;

    explicit ProgressBtn(const QRectF &frame, QWidget *parent = nullptr);

    bool isStartUpLoad() const { return m_isStartUpLoad; }
    // Starting shows the bar empty (nothing is uploaded yet); ending hides it unless the upload is complete
    // (progress exactly 1).
    void setIsStartUpLoad(bool started);
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    // 0 means the default height of 6.
    qreal progressHeight() const { return m_progressHeight; }
    void setProgressHeight(qreal height);

    ui::View *bgView() const { return m_bgView; }
    ui::View *progressView() const { return m_progressView; }
    ui::Label *percentLabel() const { return m_percentLabel; }

protected:
    void layoutSubviews() override;

private:
    void layoutProgress();

    bool m_isStartUpLoad = false;
    qreal m_progress = 0;
    qreal m_progressHeight = 0;
    ui::View *m_bgView;
    ui::View *m_progressView;
    ui::Label *m_percentLabel;
};

} // namespace velunto::kit
