#pragma once

#include "KQTalkVcModel.h"
#include "TitledRowCell.h"

namespace velunto::usercentre {

// A row of the about page: its title at the left, its text right-aligned before an optional arrow.
class KqTalkVcCell : public TitledRowCell
{
    Q_OBJECT
public:
    explicit KqTalkVcCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    const KQTalkVcModel &model() const { return m_model; }
    void setModel(const KQTalkVcModel &model);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    KQTalkVcModel m_model;
};

} // namespace velunto::usercentre
