#pragma once

#include <QStyledItemDelegate>

// Draws a kit table's cells: rows selected by the program (not by the view) as highlighted, and the cells of a
// link column as underlined link text.
class KitTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
