// Grid definitions, menu definitions and filter texts of any dictionary: every grid entry is
// formatted onto a grid with its menu built, filled with a few rows, filtered by the text of the
// entry "Filter" and exported to memory. Definition errors raise (bad colours), nothing crashes.

#include "Module/uXMLManager.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Grid/GridExport.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uXMLGrid.h"

#include <QApplication>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

// Runs dictionary XML from the input through the grid formatter. Initialization starts Qt once.
// Each input is then parsed into one document, which a text reader and a grid reader share, and a
// single formatter, grid and view serve all the grid entries in turn. For each entry the order is
// format, fill, filter, export, draw, so the later steps work on filtered rows.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static and outlive this
    // function.
    static int argc = 1;
    static char name[] = "GridDefinitionFuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = std::make_shared<xml::TXmlDocument>();
    try {
        doc->LoadFromMemory(bytes);
    } catch (const xml::EXmlError&) {
        return 0;
    }
    // The root gets a fixed name whatever the input called it, so both readers below start from
    // the same root.
    doc->Root().SetName("Root");
    try {
        TStringXML strings(doc, "fuzz.dat");
        TGridXML grids(doc, "fuzz.dat");
        // Declaration order matters: the formatter is destroyed before the form, and the form
        // before the two readers whose addresses the formatter was given.
        auto form = vcl::CreateOwnerless<vcl::TForm>();
        auto* view = vcl::Create<grid::TcxGridDBTableView>(form.get());
        auto* control = vcl::Create<grid::TcxGrid>(form.get());
        control->SetParent(form.get());
        TMemFormatCxGrid formatter(&strings, &grids, true, true);
        formatter.SetGrid(control);
        formatter.SetView(view);
        const std::string filter = strings.ReadString("Filter", "Text", "");
        for (const auto& entry : grids.Entries()) {
            formatter.SetGridName(entry.Code);
            try {
                // An entry that answers false or raises is skipped alone, and the next entry
                // reuses the same formatter.
                if (!formatter.FormatGrid())
                    continue;
            } catch (const std::exception&) {
                continue;
            }
            data::TDataSet& ds = *formatter.DataSet();
            formatter.BeginUpdate();
            formatter.Clear();
            for (int row = 0; row < 3; ++row) {
                ds.Append();
                for (std::size_t f = 0; f < ds.FieldCount(); ++f) {
                    try {
                        // Rows hold "1", "A" and empty text in turn. A field that refuses its text
                        // is passed over, so the other fields of the row are still filled.
                        ds.Field(f).SetAsString(row == 0 ? "1" : row == 1 ? "A" : "");
                    } catch (const std::exception&) {
                    }
                }
                ds.Post();
            }
            formatter.EndUpdate();
            formatter.SetFilterText(filter);
            formatter.SetFiltered(true);
            (void)grid::GridToTextBytes(*view);
            (void)grid::GridToHtmlBytes(*view);
            (void)grid::GridToExcelBytes(*view);
            // The picture is dropped; the call is here to run the drawing code over the filtered
            // rows.
            form->grab();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
