#pragma once

#include <QWidget>
#include <optional>
#include <string>

// The kit's open and save file dialogs. The filter is given in the kit's form, "caption|pattern" (for example
// "文本文件（*.txt）|*.txt", GBK); the dialog starts in initialFolder and on that filter. Paths are as the file
// system names them. Both return nothing when the user cancels.
//
// While the kit test seam is enabled no dialog is shown: each takes the next scripted file name ("" cancels) and
// is recorded with its settings; a dialog without a scripted name counts as cancelled and as unexpected.
namespace KitFileDialog {

// A file that exists.
std::optional<std::string> ChooseFileToOpen(QWidget *owner, const std::string &filter,
                                            const std::string &initialFolder);

// A file to write, in a folder that exists; a name without an extension gets defaultExtension (".txt"), and the
// user is asked before an existing file is overwritten.
std::optional<std::string> ChooseFileToSave(QWidget *owner, const std::string &filter,
                                            const std::string &defaultExtension, const std::string &initialFolder);

} // namespace KitFileDialog
