/*
 * Wraps a Qt date editor in a control that paints a one-pixel frame around it and can carry a
 * caption label to its left. The editor holds the date, so reads and writes convert between QDate
 * and the platform's date value. Moves, resizes and parent changes end in PlaceLabel, which keeps
 * the label beside the control. Colour changes go through ApplyColors, which rebuilds the editor's
 * style sheet.
 */
#include "Screens/uQueryDateEdit.h"

#include "Platform/Text/Format.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/StdCtrls.h"

#include <QDateEdit>

using namespace vcl;

namespace {
QString Css(TColor color) {
    return ToQColor(color).name();
}
} // namespace

TQueryDateEdit::TQueryDateEdit(TComponent* owner) : TCustomControl(owner) {
    editor_ = new QDateEdit(this);
    editor_->setCalendarPopup(true);
    editor_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    editor_->setFrame(false);
    SetTabStop(true);
    SetBounds(0, 0, 100, 21);
    ApplyColors();
}

text::TDateTime TQueryDateEdit::Date() const {
    const QDate d = editor_->date();
    return text::EncodeDate(d.year(), d.month(), d.day());
}

void TQueryDateEdit::SetDate(text::TDateTime date) {
    const text::TDateTimeParts p = text::DecodeDateTime(date);
    editor_->setDate(QDate(p.Year, p.Month, p.Day));
}

std::string TQueryDateEdit::Text() const {
    return text::FormatDateTime("yyyy-mm-dd", Date());
}

TLabel& TQueryDateEdit::BoundLabel() {
    // Made on first use: until then PlaceLabel has nothing to move. Without an owner, the edit
    // itself owns the label.
    if (!label_) {
        label_ = vcl::Create<TLabel>(Owner() ? Owner() : this);
        label_->SetName(Name() + "Label");
        label_->SetTransparent(true);
        label_->SetAutoSize(false);
        label_->SetLayout(tlCenter);
        label_->SetAlignment(taRightJustify);
        PlaceLabel();
    }
    return *label_;
}

void TQueryDateEdit::SetLabelCaption(std::string_view caption) {
    BoundLabel().SetCaption(caption);
    PlaceLabel();
}

void TQueryDateEdit::SetParent(TWinControl* parent) {
    TCustomControl::SetParent(parent);
    PlaceLabel();
}

void TQueryDateEdit::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, height);
    // Leaves one pixel free on each side for the frame: a 100 by 21 control gives the editor 98 by
    // 19. The clamp keeps a tiny control from asking for a negative size.
    editor_->setGeometry(1, 1, std::max(Width() - 2, 0), std::max(Height() - 2, 0));
    PlaceLabel();
}

void TQueryDateEdit::PlaceLabel() {
    if (!label_)
        return;
    constexpr int LabelWidth = 56;
    label_->SetParent(Parent());
    // With the edit at Left 200 the label spans 140 to 196, four pixels short of it.
    label_->SetBounds(Left() - LabelWidth - 4, Top(), LabelWidth, Height());
}

void TQueryDateEdit::SetEditColors(TColor color, TColor frame, TColor focus) {
    color_ = color;
    frame_ = frame;
    focus_ = focus;
    ApplyColors();
}

void TQueryDateEdit::SetFontName(std::string_view name) {
    Font().SetName(name);
    QFont font = editor_->font();
    font.setFamily(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    editor_->setFont(font);
}

void TQueryDateEdit::Paint() {
    // the one-pixel frame around the editor
    Canvas().Brush().SetColor(frame_);
    Canvas().FillRect(ClientRect());
}

void TQueryDateEdit::ApplyColors() {
    Invalidate();
    editor_->setStyleSheet(QStringLiteral("QDateEdit { background: %1; color: %2; border: none; }"
                                          "QDateEdit:focus { background: %3; }")
                               .arg(Css(color_), Css(Font().Color()), Css(focus_)));
}
