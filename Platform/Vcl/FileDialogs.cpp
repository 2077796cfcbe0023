/*
 * Turns the platform's filter strings into Qt's and runs the open and save dialogs with them.
 * QtNameFilters joins the filters with ";;", and both prompts split them there again into the list
 * Qt takes. The save prompt also converts between filter numbers counted from 1 and list positions
 * counted from 0.
 */
#include "Platform/Vcl/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

#include <vector>

namespace vcl {
namespace {

// Empty parts are kept, so descriptions and masks stay paired: "a||b" gives "a", "" and "b". An
// empty string gives one empty part.
std::vector<std::string> SplitAt(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(separator, start);
        parts.emplace_back(s.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::string QtNameFilters(std::string_view filter) {
    const auto parts = SplitAt(filter, '|');
    std::string result;
    // Takes the parts in pairs; a last description without a mask is dropped, so "A|*.a|B" yields
    // only "A (*.a)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string masks;
        for (const auto& mask : SplitAt(parts[i + 1], ';')) {
            // Skipped so that "*.a;;*.b" does not leave a double space between the masks.
            if (mask.empty())
                continue;
            if (!masks.empty())
                masks += ' ';
            masks += mask;
        }
        if (!result.empty())
            result += ";;";
        result += parts[i] + " (" + masks + ")";
    }
    return result;
}

std::optional<std::string> PromptForOpenFileName(std::string_view filter,
                                                 std::string_view defaultExt) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        QString::fromStdString(QtNameFilters(filter)).split(";;", Qt::SkipEmptyParts));
    dialog.setDefaultSuffix(
        QString::fromUtf8(defaultExt.data(), static_cast<qsizetype>(defaultExt.size())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<TSaveDialogChoice>
PromptForSaveFileName(std::string_view filter, std::string_view defaultExt, int filterIndex) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters =
        QString::fromStdString(QtNameFilters(filter)).split(";;", Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    // An index outside the list leaves the dialog on its own initial filter.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    dialog.setDefaultSuffix(
        QString::fromUtf8(defaultExt.data(), static_cast<qsizetype>(defaultExt.size())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The second filter is found at 1 and answered as 2; a filter not in the list gives -1 + 1 =
    // 0. Of two equal filters the first is answered.
    return TSaveDialogChoice{dialog.selectedFiles().front().toStdString(),
                             static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace vcl
