#include "platform/kit/KitTableDelegate.h"

#include "platform/kit/KitTableModel.h"

void KitTableDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The view's own current cell would draw a focus frame that means nothing to the user here.
    option->state &= ~QStyle::State_HasFocus;
    if (index.data(KitTableModel::SelectedRole).toBool()) {
        option->state |= QStyle::State_Selected;
    } else {
        option->state &= ~QStyle::State_Selected;
    }
    if (index.data(KitTableModel::ColumnKindRole).toInt() == KitTableModel::LinkColumn) {
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
    }
}
