#include "Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

namespace vcl {

std::optional<TColor> PromptForColor(TColor initial) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(initial)));
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

bool PromptForFont(TFont& font) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font));
    if (!ok)
        return false;
    font.SetName(chosen.family().toStdString());
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    TFontStyles style = 0;
    if (chosen.bold())
        style |= fsBold;
    if (chosen.italic())
        style |= fsItalic;
    if (chosen.underline())
        style |= fsUnderline;
    if (chosen.strikeOut())
        style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

} // namespace vcl
