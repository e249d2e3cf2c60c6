#include "platform/kit/KitFileDialog.h"

#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// "caption|pattern" as Qt writes a name filter: "caption (pattern)".
QString QtNameFilter(const std::string &kitFilter)
{
    const QString filter = FromGbk(kitFilter);
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return filter;
    }
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

std::string WithDefaultExtension(const std::string &path, const std::string &defaultExtension)
{
    if (defaultExtension.empty() || !QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) {
        return path;
    }
    return defaultExtension.front() == '.' ? path + defaultExtension : path + "." + defaultExtension;
}

std::optional<std::string> ScriptedChoice(ShownBox::FileDialog kind, const std::string &filter,
                                          const std::string &defaultExtension, const std::string &initialFolder)
{
    const std::string name = KitTestSeam::TakeNextFileName().value_or(std::string());
    ShownBox box;
    box.fileDialog = kind;
    box.filter = filter;
    box.defaultExtension = defaultExtension;
    box.initialFolder = initialFolder;
    box.text = name.empty() ? name : WithDefaultExtension(name, defaultExtension);
    KitTestSeam::Record(box);
    if (name.empty()) {
        return std::nullopt;
    }
    return box.text;
}

std::optional<std::string> Run(QFileDialog &dialog)
{
    // The kit's captions carry their pattern already ("文本文件（*.txt）"): Qt's own copy of it would show twice.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

namespace KitFileDialog {

std::optional<std::string> ChooseFileToOpen(QWidget *owner, const std::string &filter, const std::string &initialFolder)
{
    if (KitTestSeam::IsEnabled()) {
        return ScriptedChoice(ShownBox::FileDialog::open, filter, {}, initialFolder);
    }
    QFileDialog dialog(owner, QString(), QString::fromStdString(initialFolder), QtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::optional<std::string> ChooseFileToSave(QWidget *owner, const std::string &filter,
                                            const std::string &defaultExtension, const std::string &initialFolder)
{
    if (KitTestSeam::IsEnabled()) {
        return ScriptedChoice(ShownBox::FileDialog::save, filter, defaultExtension, initialFolder);
    }
    QFileDialog dialog(owner, QString(), QString::fromStdString(initialFolder), QtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = QString::fromStdString(defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix); // the overwrite question is the dialog's own (DontConfirmOverwrite unset)
    return Run(dialog);
}

} // namespace KitFileDialog
