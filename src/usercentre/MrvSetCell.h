#pragma once

#include "TitledRowCell.h"

namespace velunto::usercentre {

// A row of the settings: title, a right text before the arrow, and a bottom line.
class MrvSetCell : public TitledRowCell
{
    Q_OBJECT
public:
    explicit MrvSetCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

protected:
    void layoutSubviews() override;
};

} // namespace velunto::usercentre
