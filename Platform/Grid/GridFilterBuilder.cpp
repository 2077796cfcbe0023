#include "Platform/Grid/GridFilterBuilder.h"

#include "Platform/Text/FileSave.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/FileDialogs.h"
#include "Platform/Win/HandlerGuard.h"
#include "Platform/Xml/XmlDocument.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace grid {
namespace {

constexpr std::string_view FileFilter = "筛选文件 (*.flt)|*.flt";

QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// --- files ---

std::string FilterToXml(const TcxDataFilter& filter) {
    xml::TXmlDocument doc;
    const xml::TXmlNode root = doc.EnsureRoot("Filter");
    root.SetAttribute("Or", filter.Or ? "1" : "0");
    root.SetAttribute("Active", filter.Active ? "1" : "0");
    for (const TcxColumnFilter& item : filter.Items) {
        const xml::TXmlNode column = root.AddElement("Column");
        column.SetAttribute("FieldName", item.FieldName);
        column.SetAttribute("Or", item.Or ? "1" : "0");
        for (const TcxFilterCondition& c : item.Conditions) {
            const xml::TXmlNode condition = column.AddElement("Condition");
            condition.SetAttribute("Operator", std::to_string(static_cast<int>(c.Operator)));
            condition.SetAttribute("Value", c.Value);
        }
    }
    return doc.SaveToMemory();
}

TcxDataFilter FilterFromXml(std::string_view bytes) {
    xml::TXmlDocument doc;
    doc.LoadFromMemory(bytes);
    const xml::TXmlNode root = doc.Root();
    if (!root || !text::SameText(root.Name(), "Filter"))
        throw std::runtime_error("不是筛选文件");
    TcxDataFilter filter;
    filter.Or = root.AttributeByName("Or") == "1";
    filter.Active = root.AttributeByName("Active") != "0";
    root.ForEachElement([&](const xml::TXmlNode& column) {
        TcxColumnFilter item;
        item.FieldName = column.AttributeByName("FieldName");
        item.Or = column.AttributeByName("Or") == "1";
        column.ForEachElement([&](const xml::TXmlNode& condition) {
            const int op = text::StrToIntDef(condition.AttributeByName("Operator"), -1);
            if (op < static_cast<int>(foEqual) || op > static_cast<int>(foNonBlanks))
                throw std::runtime_error("不是筛选文件");
            item.Conditions.push_back({static_cast<TcxFilterOperator>(op),
                                       std::string(condition.AttributeByName("Value"))});
        });
        if (!text::TrimView(item.FieldName).empty() && !item.Conditions.empty() &&
            item.Conditions.size() <= 2)
            filter.Items.push_back(std::move(item));
    });
    return filter;
}

void SaveFilterFile(const std::string& fileName, const TcxDataFilter& filter) {
    text::SaveFileContent(fileName, FilterToXml(filter));
}

TcxDataFilter LoadFilterFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("不能读取文件: " + fileName);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    try {
        return FilterFromXml(bytes.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + ": " + fileName);
    }
}

// --- the dialog ---

TcxFilterBuilderDialog::TcxFilterBuilderDialog(TcxGridDBTableView& view,
                                               const TcxLookAndFeel& lookAndFeel, QWidget* parent)
    : QDialog(parent), view_(view), lookAndFeel_(lookAndFeel) {
    setWindowTitle("筛选器");
    setModal(true);
    for (int i = 0; i < view.ColumnCount(); ++i) {
        const TcxGridDBColumn* c = view.Columns(i);
        if (c->Filtering && c->VisibleForCustomization)
            columns_.push_back(c);
    }
    auto* layout = new QVBoxLayout(this);
    auto* joins = new QHBoxLayout;
    joins->addWidget(new QLabel("筛选条件", this));
    AndButton = new QRadioButton(Qs(FilterJoinCaption(false)), this);
    OrButton = new QRadioButton(Qs(FilterJoinCaption(true)), this);
    AndButton->setChecked(true);
    joins->addWidget(AndButton);
    joins->addWidget(OrButton);
    joins->addStretch();
    layout->addLayout(joins);
    rowsLayout_ = new QVBoxLayout;
    layout->addLayout(rowsLayout_);
    AddButton = new TGridButton("添加条件", lookAndFeel_, this);
    AddButton->setEnabled(!columns_.empty());
    auto* add = new QHBoxLayout;
    add->addWidget(AddButton);
    add->addStretch();
    layout->addLayout(add);
    Error = new QLabel(this);
    Error->setStyleSheet("color: #C00000");
    Error->setWordWrap(true);
    Error->hide();
    layout->addWidget(Error);
    layout->addStretch();
    OpenButton = new TGridButton("打开...", lookAndFeel_, this);
    SaveAsButton = new TGridButton("另存为...", lookAndFeel_, this);
    ApplyButton = new TGridButton("应用", lookAndFeel_, this);
    CancelButton = new TGridButton("取消", lookAndFeel_, this);
    OkButton = new TGridButton("确认", lookAndFeel_, this);
    OkButton->Default = true;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OpenButton);
    buttons->addWidget(SaveAsButton);
    buttons->addStretch();
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);
    QObject::connect(AddButton, &QAbstractButton::clicked, this, [this] { AddRow(nullptr); });
    // Files and the view's filter change here, inside Qt's clicks: an error stops in the slot.
    QObject::connect(OpenButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { OpenFile(); }); });
    QObject::connect(SaveAsButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { SaveFile(); }); });
    QObject::connect(ApplyButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { Apply(); }); });
    QObject::connect(CancelButton, &QAbstractButton::clicked, this, [this] { reject(); });
    QObject::connect(OkButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { accept(); }); });
    SetFilter(view.DataController().Filter());
    resize(620, 260);
}

const TcxGridDBColumn* TcxFilterBuilderDialog::ColumnOfRow(const TRow& row) const {
    const int index = row.Column->currentIndex();
    return index >= 0 && index < static_cast<int>(columns_.size())
               ? columns_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TcxFilterBuilderDialog::AddRow(const TcxColumnFilter* filter) {
    int columnIndex = 0;
    if (filter) {
        const TcxGridDBColumn* wanted = view_.GetColumnByFieldName(filter->FieldName);
        const auto it = std::find(columns_.begin(), columns_.end(), wanted);
        if (it == columns_.end())
            return; // a column this view cannot filter
        columnIndex = static_cast<int>(it - columns_.begin());
    }
    if (columns_.empty())
        return;
    TRow row;
    row.Widget = new QWidget(this);
    auto* line = new QHBoxLayout(row.Widget);
    line->setContentsMargins(0, 0, 0, 0);
    row.Column = new QComboBox(row.Widget);
    for (const TcxGridDBColumn* c : columns_)
        row.Column->addItem(Qs(c->Caption));
    row.Column->setCurrentIndex(columnIndex);
    row.Conditions = new TGridFilterConditionEditor(row.Widget);
    row.Conditions->SetColumn(columns_[static_cast<std::size_t>(columnIndex)]);
    row.Conditions->Load(filter);
    row.Remove = new TGridButton("删除", lookAndFeel_, row.Widget);
    line->addWidget(row.Column, 0, Qt::AlignTop);
    line->addWidget(row.Conditions, 1);
    line->addWidget(row.Remove, 0, Qt::AlignTop);
    rowsLayout_->addWidget(row.Widget);
    TGridFilterConditionEditor* conditions = row.Conditions;
    QWidget* widget = row.Widget;
    QObject::connect(row.Column, &QComboBox::currentIndexChanged, conditions,
                     [this, conditions](int index) {
                         if (index >= 0 && index < static_cast<int>(columns_.size()))
                             conditions->SetColumn(columns_[static_cast<std::size_t>(index)]);
                     });
    QObject::connect(row.Remove, &QAbstractButton::clicked, this, [this, widget] {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].Widget == widget) {
                RemoveRow(i);
                return;
            }
    });
    rows_.push_back(row);
}

void TcxFilterBuilderDialog::RemoveRow(std::size_t index) {
    if (index >= rows_.size())
        return;
    rows_[index].Widget->hide();
    rows_[index].Widget->deleteLater();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

TcxDataFilter TcxFilterBuilderDialog::Filter() const {
    TcxDataFilter filter;
    filter.Or = OrButton->isChecked();
    for (const TRow& row : rows_) {
        if (!ColumnOfRow(row))
            continue;
        // Two rows on one column: the later one counts, as a second filter set on it would.
        filter.SetColumnFilter(row.Conditions->Filter());
    }
    return filter;
}

void TcxFilterBuilderDialog::SetFilter(const TcxDataFilter& filter) {
    while (!rows_.empty())
        RemoveRow(rows_.size() - 1);
    (filter.Or ? OrButton : AndButton)->setChecked(true);
    for (const TcxColumnFilter& item : filter.Items)
        AddRow(&item);
}

void TcxFilterBuilderDialog::ShowError(const std::string& text) {
    Error->setText(Qs(text));
    Error->setVisible(!text.empty());
}

bool TcxFilterBuilderDialog::Apply() {
    const std::string error = view_.SetFilter(Filter());
    ShowError(error.empty() ? std::string() : FilterErrorText(error));
    return error.empty();
}

void TcxFilterBuilderDialog::accept() {
    if (Apply())
        QDialog::accept();
}

void TcxFilterBuilderDialog::keyPressEvent(QKeyEvent* event) {
    if (!AcceptsOnEnter(*this, *event))
        QDialog::keyPressEvent(event);
}

void TcxFilterBuilderDialog::OpenFile() {
    const auto file = vcl::PromptForOpenFileName(FileFilter, "flt");
    if (!file)
        return;
    try {
        SetFilter(LoadFilterFile(*file));
        ShowError({});
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TcxFilterBuilderDialog::SaveFile() {
    const auto choice = vcl::PromptForSaveFileName(FileFilter, "flt");
    if (!choice)
        return;
    try {
        SaveFilterFile(choice->FileName, Filter());
        ShowError({});
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

} // namespace grid
