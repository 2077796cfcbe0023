/*
 * Checks how bar-separated filter strings become Qt name filters, and what the modal open dialog
 * returns. The dialog test first asks without a QApplication, then creates one and queues each
 * answer before opening the dialog, because the prompt does not return until the dialog is closed.
 */
#include "Platform/Vcl/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
    // Captions and patterns alternate between the bars. A semicolon inside a pattern becomes a
    // space, so *.txt;*.log gives (*.txt *.log), and a last caption without a pattern is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"声音文件(*.wav)|*.wav|MID文件(*.mid)|*.mid",
         "声音文件(*.wav) (*.wav);;MID文件(*.mid) (*.mid)"},
        {"Text|*.txt;*.log", "Text (*.txt *.log)"},
        {"All|*.*|dangling", "All (*.*)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vcl::QtNameFilters(in), out) << in;
}

TEST(FileDialogs, TheDialogAnswersTheChosenFileOrNothing) {
    EXPECT_EQ(vcl::PromptForOpenFileName("All|*.*", "wav"), std::nullopt) << "no application";
    int argc = 0;
    QApplication app(argc, nullptr);
    const auto file = std::filesystem::temp_directory_path() / "jx-dialog-choice.wav";
    std::ofstream(file) << "RIFF";
    auto answer = [&](bool accept) {
        // The timer fires inside the dialog's own event loop, after answer has returned, so accept
        // is captured by value.
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog shown";
                QApplication::closeAllWindows();
                return;
            }
            if (accept) {
                dialog->selectFile(QString::fromStdString(file.string()));
                // QFileDialog declares accept as protected; through QDialog the same virtual call
                // is public.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
    };
    answer(false);
    EXPECT_EQ(vcl::PromptForOpenFileName("声音文件(*.wav)|*.wav", "wav"), std::nullopt);
    answer(true);
    EXPECT_EQ(vcl::PromptForOpenFileName("声音文件(*.wav)|*.wav", "wav"), file.string());
    std::filesystem::remove(file);
}
