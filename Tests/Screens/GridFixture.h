#pragma once
// A formatted grid on a shown form over a dictionary given as text, as the query screens set it
// up, for the formatter, menu and export tests.

#include "Module/uXMLManager.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uXMLGrid.h"
#include "Vcl/VclTestApp.h"

#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Nine menu definitions; `fourth` replaces the export group's.
inline std::string GridMenus(std::string_view exportGroup = "导出数据,cm05,,True,True,-1") {
    const std::vector<std::string> defs = {"保存表格布局,cm01,,True,True,-1",
                                           "显示列,cm02,,True,True,-1",
                                           "刷新数据,cm03,,True,True,-1",
                                           "自动列宽,cm04,,True,True,-1",
                                           std::string(exportGroup),
                                           "导出到Excel文件,cm06,,True,True,-1",
                                           "导出到HTML文件,cm07,,True,True,-1",
                                           "导出到文本文件,cm08,,True,True,-1",
                                           "其他,cm09,,True,False,-1"};
    std::string xml = "<Entry Code=\"GridMenus\">";
    for (std::size_t i = 0; i < defs.size(); ++i)
        xml += "<Item Code=\"" + std::to_string(i) + "\" Desc=\"" + defs[i] + "\"/>";
    return xml + "</Entry>";
}

inline std::string Dictionary(std::string_view grids, std::string_view strings = "",
                              std::string_view menus = {}) {
    return "<Root><Dict/><String>" + (menus.empty() ? GridMenus() : std::string(menus)) +
           "<Entry Code=\"ItemType\"><Item Code=\"A\" Desc=\"普通项目\"/>"
           "<Item Code=\"B\" Desc=\"受托项目\"/></Entry>" +
           std::string(strings) + "</String><Grid>" + std::string(grids) + "</Grid></Root>";
}

struct GridScreen {
    std::shared_ptr<xml::TXmlDocument> doc = std::make_shared<xml::TXmlDocument>();
    std::unique_ptr<TStringXML> strings;
    std::unique_ptr<TGridXML> grids;
    vcl::TComponentPtr<vcl::TForm> form;
    grid::TcxGridDBTableView* view = nullptr;
    grid::TcxGrid* grid = nullptr;
    std::unique_ptr<TMemFormatCxGrid> formatter;
    std::vector<std::pair<std::string, vcl::TMsgIcon>> boxes;

    explicit GridScreen(const std::string& dictionary, const std::string& fileName = "dict.xml") {
        vcltest::App();
        doc->LoadFromMemory(dictionary);
        doc->Root().SetName("Root");
        strings = std::make_unique<TStringXML>(doc, fileName);
        grids = std::make_unique<TGridXML>(doc, fileName);
        form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, 640, 300);
        view = vcl::Create<grid::TcxGridDBTableView>(form.get());
        grid = vcl::Create<grid::TcxGrid>(form.get());
        grid->SetParent(form.get());
        grid->SetAlign(vcl::alClient);
        formatter = std::make_unique<TMemFormatCxGrid>(strings.get(), grids.get(), true, true);
        formatter->SetGrid(grid);
        formatter->SetView(view);
        formatter->MessageBox = [this](std::string_view text, vcl::TMsgIcon icon) {
            boxes.emplace_back(std::string(text), icon);
        };
    }
    ~GridScreen() {
        formatter.reset();
        form.reset();
    }

    bool Format(std::string_view gridName) {
        formatter->SetGridName(gridName);
        return formatter->FormatGrid();
    }
    // Rows of texts, one per field in field order.
    void Fill(const std::vector<std::vector<std::string>>& rows) {
        data::TDataSet& ds = *formatter->DataSet();
        formatter->BeginUpdate();
        formatter->Clear();
        for (const auto& row : rows) {
            ds.Append();
            for (std::size_t i = 0; i < row.size(); ++i)
                ds.Field(i).SetAsString(row[i]);
            ds.Post();
        }
        formatter->EndUpdate();
    }
    grid::TcxGridDBColumn& Column(std::string_view fieldName) const {
        return *view->GetColumnByFieldName(fieldName);
    }
    // The text a user sees in a cell of the table.
    std::string Cell(int row, std::string_view fieldName) const {
        QTableView& t = grid->Table();
        const int section = grid->Model()->SectionOf(&Column(fieldName));
        return t.model()->index(row, section).data().toString().toStdString();
    }
    // Right-clicks the grid's rows and answers the menu that opens.
    QMenu* RightClick() const {
        QTableView& t = grid->Table();
        const QPoint at(20, 10);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, t.viewport()->mapToGlobal(at));
        QApplication::sendEvent(t.viewport(), &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
};

// The action of a menu or one of its sub-menus by item name.
inline QAction* FindAction(QMenu* menu, std::string_view name) {
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->objectName().toStdString() == name)
            return a;
        if (a->menu())
            if (QAction* found = FindAction(a->menu(), name))
                return found;
    }
    return nullptr;
}

// Acts on the next modal dialog once it shows, from inside its own event loop, as a user acts on
// a dialog in front of them; `act` must close it. Gives up after a few seconds.
inline void OnNextDialog(std::function<void(QDialog&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 600)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            act(*dialog);
    });
    timer->start();
}

inline void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace gridtest
