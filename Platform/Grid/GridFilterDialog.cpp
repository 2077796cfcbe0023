#include "Platform/Grid/GridFilterDialog.h"

#include "Platform/Win/HandlerGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace grid {
namespace {

constexpr TcxFilterOperator Operators[] = {foEqual,   foNotEqual,     foLess, foLessEqual,
                                           foGreater, foGreaterEqual, foLike, foNotLike,
                                           foBlanks,  foNonBlanks};

QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool NeedsValue(TcxFilterOperator op) {
    return op != foBlanks && op != foNonBlanks;
}

QComboBox* OperatorBox(QWidget* parent, bool withNone) {
    auto* box = new QComboBox(parent);
    if (withNone)
        box->addItem(QString(), -1);
    for (const TcxFilterOperator op : Operators)
        box->addItem(Qs(FilterOperatorCaption(op)), static_cast<int>(op));
    return box;
}

QComboBox* ValueBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(160);
    return box;
}

void SelectOperator(QComboBox& box, TcxFilterOperator op) {
    box.setCurrentIndex(std::max(box.findData(static_cast<int>(op)), 0));
}

} // namespace

std::string FilterErrorText(const std::string& error) {
    return "筛选条件有误: " + error;
}

// --- the two conditions ---

TGridFilterConditionEditor::TGridFilterConditionEditor(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    Operator1 = OperatorBox(this, false);
    Value1 = ValueBox(this);
    AndButton = new QRadioButton(Qs(FilterJoinCaption(false)), this);
    OrButton = new QRadioButton(Qs(FilterJoinCaption(true)), this);
    AndButton->setChecked(true);
    Operator2 = OperatorBox(this, true);
    Value2 = ValueBox(this);
    auto* joins = new QHBoxLayout;
    joins->addWidget(AndButton);
    joins->addWidget(OrButton);
    joins->addStretch();
    grid->addWidget(Operator1, 0, 0);
    grid->addWidget(Value1, 0, 1);
    grid->addLayout(joins, 1, 0, 1, 2);
    grid->addWidget(Operator2, 2, 0);
    grid->addWidget(Value2, 2, 1);
    const auto follow = [](QComboBox* op, QComboBox* value) {
        QObject::connect(op, &QComboBox::currentIndexChanged, value, [op, value] {
            const int data = op->currentData().toInt();
            value->setEnabled(data >= 0 && NeedsValue(static_cast<TcxFilterOperator>(data)));
        });
    };
    follow(Operator1, Value1);
    follow(Operator2, Value2);
    Value2->setEnabled(false);
}

void TGridFilterConditionEditor::SetColumn(const TcxGridDBColumn* column) {
    column_ = column;
    values_ = column ? column->GridView().DataController().ColumnValues(*column)
                     : std::vector<TcxFilterValue>();
    for (QComboBox* box : {Value1, Value2}) {
        const QString typed = box->currentText();
        box->clear();
        for (const TcxFilterValue& v : values_)
            box->addItem(Qs(v.Shown));
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
}

void TGridFilterConditionEditor::Load(const TcxColumnFilter* filter) {
    const auto shown = [this](const std::string& stored) {
        for (const TcxFilterValue& v : values_)
            if (v.Stored == stored)
                return Qs(v.Shown);
        return Qs(column_ ? column_->ValueText(stored) : stored);
    };
    const bool has1 = filter && !filter->Conditions.empty();
    const bool has2 = filter && filter->Conditions.size() > 1;
    SelectOperator(*Operator1, has1 ? filter->Conditions[0].Operator : foEqual);
    Value1->setEditText(has1 ? shown(filter->Conditions[0].Value) : QString());
    if (has2) {
        SelectOperator(*Operator2, filter->Conditions[1].Operator);
        Value2->setEditText(shown(filter->Conditions[1].Value));
    } else {
        Operator2->setCurrentIndex(0);
        Value2->setEditText(QString());
    }
    (filter && filter->Or ? OrButton : AndButton)->setChecked(true);
}

std::string TGridFilterConditionEditor::StoredValue(const QComboBox& box) const {
    const std::string typed = box.currentText().toStdString();
    for (const TcxFilterValue& v : values_)
        if (v.Shown == typed)
            return v.Stored;
    if (column_)
        for (const TcxImageComboItem& item : column_->Properties.Items)
            if (item.Description == typed)
                return item.Value;
    return typed;
}

TcxColumnFilter TGridFilterConditionEditor::Filter() const {
    TcxColumnFilter filter;
    if (column_)
        filter.FieldName = column_->FieldName;
    const auto add = [&](const QComboBox& op, const QComboBox& value) {
        const int data = op.currentData().toInt();
        if (data < 0)
            return;
        const auto o = static_cast<TcxFilterOperator>(data);
        filter.Conditions.push_back({o, NeedsValue(o) ? StoredValue(value) : std::string()});
    };
    add(*Operator1, *Value1);
    add(*Operator2, *Value2);
    filter.Or = filter.Conditions.size() > 1 && OrButton->isChecked();
    return filter;
}

// --- the custom filter dialog ---

TcxFilterDialog::TcxFilterDialog(TcxGridDBTableView& view, TcxGridDBColumn& column,
                                 const TcxLookAndFeel& lookAndFeel, QWidget* parent)
    : QDialog(parent), view_(view), lookAndFeel_(lookAndFeel) {
    setWindowTitle("数据筛选");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel("筛选条件", this);
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    ColumnCaption = new QLabel(Qs(column.Caption + " "), this);
    Conditions = new TGridFilterConditionEditor(this);
    Conditions->SetColumn(&column);
    Conditions->Load(view.DataController().Filter().Find(column.FieldName));
    SingleHint = new QLabel("提示:", this);
    SeriesHint = new QLabel("使用 % 号可以填补剩余字节", this);
    Error = new QLabel(this);
    Error->setStyleSheet("color: #C00000");
    Error->setWordWrap(true);
    Error->hide();
    OkButton = new TGridButton("确认", lookAndFeel_, this);
    OkButton->Default = true;
    CancelButton = new TGridButton("取消", lookAndFeel_, this);
    QObject::connect(OkButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { accept(); }); });
    QObject::connect(CancelButton, &QAbstractButton::clicked, this, [this] { reject(); });
    layout->addWidget(Title);
    layout->addWidget(ColumnCaption);
    layout->addWidget(Conditions);
    auto* hints = new QHBoxLayout;
    hints->addWidget(SingleHint);
    hints->addWidget(SeriesHint);
    hints->addStretch();
    layout->addLayout(hints);
    layout->addWidget(Error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
}

void TcxFilterDialog::accept() {
    TcxDataFilter filter = view_.DataController().Filter();
    filter.SetColumnFilter(Conditions->Filter());
    filter.Active = true;
    const std::string error = view_.SetFilter(filter);
    if (!error.empty()) {
        Error->setText(Qs(FilterErrorText(error)));
        Error->show();
        return;
    }
    QDialog::accept();
}

void TcxFilterDialog::keyPressEvent(QKeyEvent* event) {
    if (!AcceptsOnEnter(*this, *event))
        QDialog::keyPressEvent(event);
}

bool AcceptsOnEnter(QDialog& dialog, QKeyEvent& event) {
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) ||
        event.modifiers() & ~Qt::KeypadModifier)
        return false;
    dialog.accept();
    return true;
}

// --- the filter list ---

TGridFilterDropDown::TGridFilterDropDown(TcxGridDBTableView& view, TcxGridDBColumn& column,
                                         QWidget* parent)
    : TGridDropDown(parent), view_(view), column_(column) {
    values_ = view.DataController().ColumnValues(column);
    list_->addItem("(全部)");
    list_->addItem("(自定义...)");
    const TcxColumnFilter* current = view.DataController().Filter().Find(column.FieldName);
    for (const TcxFilterValue& v : values_) {
        list_->addItem(Qs(v.Shown));
        if (current && current->Conditions.size() == 1 &&
            current->Conditions[0].Operator == foEqual && current->Conditions[0].Value == v.Stored)
            list_->setCurrentRow(list_->count() - 1);
    }
    // A click on an entry, or Enter on the current one.
    QObject::connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        win::Guarded([&] { Choose(list_->row(item)); });
    });
    QObject::connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        win::Guarded([&] { Choose(list_->row(item)); });
    });
    FitEntries(std::max(column.Width(), 150));
}

void TGridFilterDropDown::hideEvent(QHideEvent* event) {
    TGridDropDown::hideEvent(event);
    if (OnClose)
        std::exchange(OnClose, nullptr)();
}

void TGridFilterDropDown::Choose(int row) {
    if (row < 0 || chosen_)
        return;
    chosen_ = true;
    close();
    if (row == 1) {
        if (OnCustom)
            OnCustom();
        return;
    }
    TcxDataFilter filter = view_.DataController().Filter();
    if (row == 0)
        filter.RemoveColumnFilter(column_.FieldName);
    else
        filter.SetColumnFilter(
            {column_.FieldName, {{foEqual, values_[static_cast<std::size_t>(row - 2)].Stored}}});
    filter.Active = true;
    view_.SetFilter(filter);
}

} // namespace grid
