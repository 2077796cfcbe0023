/*
 * Runs Qt's modal dialogs and hands the answers back in the platform's own types. The three
 * prompts first check that the running application is a QApplication, since Qt cannot create
 * widgets under a plain QCoreApplication or under none, and return empty or false if it is not.
 */
#include "Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace vcl {

std::optional<TColor> PromptForColor(TColor initial) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(initial)));
    // A cancelled dialog answers with an invalid colour.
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
    // Qt reports -1 for a font sized in pixels; the font then keeps its former size.
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    // Built up from zero, so a style the user switched off is dropped as well.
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

bool ShowMessageBox(std::string_view text, std::string_view caption, TMsgIcon icon) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // Indexed by the value of TMsgIcon, so the order must follow that enum: miWarning is 2 and
    // picks the third entry.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                  QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
    QMessageBox box(icons[static_cast<int>(icon)],
                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok);
    box.exec();
    return true;
}

std::string ApplicationTitle() {
    return QGuiApplication::applicationDisplayName().toStdString();
}

} // namespace vcl
