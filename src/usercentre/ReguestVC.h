#pragma once

#include "kit/KQBaseViewContrller.h"
#include "kit/KQTextView.h"

#include <QImage>
#include <QList>
#include <QPointer>

namespace velunto::usercentre {

// The feedback form: up to 200 characters (UTF-16 units) sent with the device's generic model; the
// server's answer shows as a toast and the form closes after a success.
class ReguestVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;

    explicit ReguestVC(QObject *parent = nullptr);

    kit::KQTextView *textView() const { return m_textView; }
    ui::Label *textCountLabel() const { return m_textCountLabel; }
    QList<QImage> imageArray() const { return m_imageArray; }

    void BtmBtnClick();

protected:
    void viewDidLoad() override;
    void getDataSucceedWidthRequest(net::FormRequest *request, const QVariant &data) override;
    void getDataFailed(net::FormRequest *request) override;

private:
    void addTextView();
    void addBtmBtn();
    void postDataToNet();
    bool shouldChangeText(int location, int length, const QString &replacement);

    QPointer<kit::KQTextView> m_textView;
    QPointer<ui::Label> m_textCountLabel;
    QList<QImage> m_imageArray;
    int m_postImageCount = 0;
    bool m_sending = false;
    bool m_done = false;
};

} // namespace velunto::usercentre
