#include "Module/uCommonFuncs.h"

#include "Module/uLogsManager.h"
#include "Module/uMemoryIniFile.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Forms.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

text::TStringList DelimitedList(std::string_view text, char delimiter) {
    text::TStringList list;
    list.SetDelimiter(delimiter);
    list.SetDelimitedText(text);
    return list;
}

// Sets one name in a byte-1 pair list: a new name is appended even with an empty value.
void ApplyPair(text::TStringList& list, std::string_view name, std::string_view value) {
    if (list.IndexOfName(name) < 0)
        list.Add(text::FormatText("%s=%s", {name, value}));
    else
        list.SetValue(name, value);
}

} // namespace

std::string FormatMoney(std::string_view text) {
    return text::FormatFloat("###,##0.00", text::StrToFloat(text::TrimView(text)));
}

std::string FormatDifference(std::string_view a, std::string_view b, std::string_view pattern) {
    return text::FormatFloat(pattern, text::StrToFloat(a) - text::StrToFloat(b));
}

std::string FormatDateText(std::string_view text) {
    if (text.size() != 8)
        return std::string(text);
    std::string r(text.substr(0, 4));
    r.push_back(text::DateSeparator);
    r += text.substr(4, 2);
    r.push_back(text::DateSeparator);
    r += text.substr(6, 2);
    return r;
}

std::string FormatTimeText(std::string_view text) {
    if (text.size() != 6)
        return std::string(text);
    std::string r(text.substr(0, 2));
    r.push_back(text::TimeSeparator);
    r += text.substr(2, 2);
    r.push_back(text::TimeSeparator);
    r += text.substr(4, 2);
    return r;
}

std::string PackDateText(std::string_view text) {
    if (text.size() != 10)
        return std::string(text);
    return std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
           std::string(text.substr(8, 2));
}

std::string PackTimeText(std::string_view text) {
    if (text.size() != 8)
        return std::string(text);
    return std::string(text.substr(0, 2)) + std::string(text.substr(3, 2)) +
           std::string(text.substr(6, 2));
}

void SplitAtDelimiter(std::string_view text, char delimiter, std::string& name,
                      std::string& value) {
    const std::size_t p = text.find(delimiter);
    if (p == std::string_view::npos) {
        name = text;
        value.clear();
        return;
    }
    name = text::Trim(text.substr(0, p));
    value = text::Trim(text.substr(p + 1));
}

void SplitPair(std::string_view text, std::string& name, std::string& value) {
    SplitAtDelimiter(text, '=', name, value);
}

std::string GetPairValue(std::string_view text) {
    std::string name, value;
    SplitPair(text, name, value);
    return value;
}

std::string GetDelimitedValue(std::string_view name, std::string_view text, char delimiter) {
    const std::string_view key = text::TrimView(name);
    if (key.empty() || text::TrimView(text).empty())
        return {};
    return text::Trim(DelimitedList(text, delimiter).Values(key));
}

double GetDelimitedCurr(std::string_view name, std::string_view text, char delimiter) {
    return text::StrToFloatDef(GetDelimitedValue(name, text, delimiter), 0);
}

bool IsInDelimitedList(std::string_view value, std::string_view text, char delimiter) {
    return DelimitedList(text, delimiter).IndexOf(text::TrimView(value)) >= 0;
}

bool IsInCommaList(std::string_view value, std::string_view text) {
    if (text::TrimView(value).empty() || text::TrimView(text).empty())
        return false;
    return IsInDelimitedList(value, text, ',');
}

bool HasCommaListName(std::string_view name, std::string_view text) {
    const std::string_view key = text::TrimView(name);
    if (key.empty() || text::TrimView(text).empty())
        return false;
    return DelimitedList(text, ',').IndexOfName(key) >= 0;
}

std::string SetPairValue(std::string_view text, std::string_view name, std::string_view value) {
    if (text::TrimView(name).empty())
        return std::string(text);
    text::TStringList list = DelimitedList(text, PairDelimiter);
    ApplyPair(list, name, value);
    return list.DelimitedText();
}

std::string MergePairs(std::string_view row, std::string_view update) {
    text::TStringList list = DelimitedList(row, PairDelimiter);
    const text::TStringList changes = DelimitedList(update, PairDelimiter);
    for (std::size_t i = 0; i < changes.Count(); ++i) {
        const std::string name = changes.Names(i);
        // an update item without a name has nothing to set
        if (name.empty())
            continue;
        ApplyPair(list, name, changes.ValueFromIndex(i));
    }
    return list.DelimitedText();
}

std::string ReplaceDelimiter(std::string_view text, char delimiter, std::string_view separator) {
    if (text::TrimView(text).empty())
        return {};
    std::string r;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t p = text.find(delimiter, start);
        const std::size_t end = p == std::string_view::npos ? text.size() : p;
        r += text.substr(start, end - start);
        r += separator;
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    return r;
}

std::string NextToken(std::string_view text, std::size_t& position, std::string_view characters) {
    if (position >= text.size()) {
        position = text.size();
        return {};
    }
    const std::size_t p = text.find_first_of(characters, position);
    const std::size_t end = p == std::string_view::npos ? text.size() : p;
    std::string token(text.substr(position, end - position));
    position = p == std::string_view::npos ? text.size() : p + 1;
    return token;
}

std::string GetModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetModulePath), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    if (ec)
        file = info.dli_fname;
    std::string folder = file.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

void ShowErrorText(std::string_view text) {
    if (ModuleHost)
        ModuleHost->ShowError(text);
}

void ShowStatusText(std::string_view text, int level) {
    if (ModuleHost)
        ModuleHost->ShowStatus(text, level);
    AppendStatusLog(text);
}

void AppendStatusLog(std::string_view text) {
    const text::TDateTime now = text::Now();
    const std::string fileName = GetModulePath() + text::FormatDateTime("yyyymmdd", now) + ".logs";
    const std::string line = text::Trim(
        text::FormatText("%s ", {text::FormatDateTime("hh:mm:ss ", now)}) + std::string(text));
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    if (out)
        out << text::ToCodePage(line) << "\r\n";
    out.flush();
    if (!out)
        throw text::EInOutError("Cannot write \"" + fileName + "\"");
}

void PassGridValueToHost(std::string_view value) {
    if (ModuleHost)
        ModuleHost->GridNotify(value);
}

std::string StripTags(std::string_view text) {
    std::string result;
    std::string tag;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
            tag.assign(1, c);
        } else if (inTag) {
            tag.push_back(c);
            if (c == '>') {
                inTag = false;
                if (text::SameText(tag, "<BR>"))
                    result.push_back(' ');
                tag.clear();
            }
        } else if (!text::IsTrimByte(c)) {
            result.push_back(c);
        }
    }
    if (inTag)
        result += tag;
    return result;
}

void QueueErrorLog(std::string_view text, std::string_view fileName) {
    LogManager().LogError(StripTags(text), fileName);
}

void QueueInfoLog(std::string_view text, std::string_view fileName) {
    LogManager().LogInfo(StripTags(text), fileName);
}

// Windows and controls ---------------------------------------------------------------------------

bool IsControlWindow(vcl::TWinControl* control, win::HWND window) {
    return control && window != 0 && control->HandleAllocated() && control->Handle() == window;
}

bool IsChildOfControl(vcl::TWinControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    vcl::TWinControl* target = vcl::FindControl(window);
    return target && target != control && control->isAncestorOf(target);
}

bool SearchChildControls(vcl::TWinControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    for (vcl::TControl* c : control->ControlList()) {
        auto* child = dynamic_cast<vcl::TWinControl*>(c);
        if (!child)
            continue;
        if (IsControlWindow(child, window) || SearchChildControls(child, window) ||
            IsChildOfControl(child, window))
            return true;
    }
    return false;
}

bool IsWindowInsideControl(vcl::TWinControl* control, win::HWND window) {
    if (!control || window == 0 || IsControlWindow(control, window))
        return false;
    return IsChildOfControl(control, window) || SearchChildControls(control, window);
}

bool IsWindowInControlForm(vcl::TControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    vcl::TCustomForm* form = control->ParentForm();
    if (!form)
        return false;
    if (IsControlWindow(form, window) || IsWindowInsideControl(form, window))
        return true;
    if (form->Parent())
        return false;
    // A form placed into a foreign window: climb while the parent holds it as a child window.
    QWidget* top = form;
    while (!top->isWindow() && top->parentWidget())
        top = top->parentWidget();
    if (top == form)
        return false;
    QWidget* target = vcl::FindControl(window);
    return target && (target == top || top->isAncestorOf(target));
}

void EmbedWindow(win::HWND window, vcl::TWinControl* panel) {
    try {
        vcl::TWinControl* target = vcl::FindControl(window);
        if (!target || !panel || target == panel)
            return;
        // No caption, system menu or sizing frame.
        if (auto* form = dynamic_cast<vcl::TCustomForm*>(target)) {
            form->SetBorderIcons(form->BorderIcons() & ~vcl::biSystemMenu);
            form->SetBorderStyle(vcl::bsNone);
        }
        target->SetParent(panel);
        target->SetBounds(0, 0, panel->Width(), panel->Height());
        target->Show();
    } catch (...) {
    }
}

// Caption translation ----------------------------------------------------------------------------

namespace {

struct TCaptionClass {
    std::string_view ClassName;
    bool WordData;    // the word data of "container.component" replaces the text
    bool MinHeight24; // a button lower than 24 pixels is made 24 high
};

constexpr TCaptionClass CaptionClasses[] = {
    {"TRzPanel", false, false},      {"TN7ComboBox", false, false},
    {"TN7DateEdit", false, false},   {"TN7NumericEdit", false, false},
    {"TN7ButtonEdit", false, false}, {"TN7Edit", false, false},
    {"TN7LabelGrid", false, false},  {"TN7BitBtn", false, true},
    {"TRzBmpButton", false, false},  {"TN7FlatButton", false, false},
    {"TRzTabSheet", false, false},   {"TRzLabel", true, false},
    {"TLabel", true, false},         {"TRzRadioButton", true, false},
};

struct TWordData {
    std::mutex Lock;
    bool Loaded = false;
    std::unique_ptr<TMemoryIniFile> File;
};

TWordData& WordData() {
    static TWordData data;
    return data;
}

std::unique_ptr<TMemoryIniFile> ReadWordDataFile(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::make_unique<TMemoryIniFile>(text::DecodeFileText(bytes.str()).Text);
}

} // namespace

void LoadWordDataFile(const std::string& fileName) {
    TWordData& data = WordData();
    std::lock_guard lock(data.Lock);
    data.File = ReadWordDataFile(fileName);
    data.Loaded = true;
}

std::string ReadWordData(std::string_view key) {
    TWordData& data = WordData();
    std::lock_guard lock(data.Lock);
    if (!data.Loaded) {
        data.File = ReadWordDataFile(GetModulePath() + "WordData.ini");
        data.Loaded = true;
    }
    if (!data.File)
        return {};
    const std::string countText = data.File->ReadString(key, "Count", "");
    int count = 0;
    try {
        count = text::StrToInt(text::Trim(countText));
    } catch (...) {
        return {};
    }
    std::string result;
    constexpr std::string_view missing = "\x01";
    for (int i = 0; i < count; ++i) {
        const std::string line = data.File->ReadString(key, "Item" + std::to_string(i), missing);
        if (line != missing)
            result += line + "\r\n";
    }
    return result;
}

void TranslateCaptions(const TTranslateProc& translate, vcl::TComponent* container) {
    if (!container || !translate)
        return;
    const std::vector<vcl::TComponent*> owned = container->ComponentList();
    for (vcl::TComponent* component : owned) {
        auto* control = dynamic_cast<vcl::TControl*>(component);
        if (!control)
            continue;
        for (const TCaptionClass& kind : CaptionClasses) {
            if (!control->InheritsFrom(kind.ClassName))
                continue;
            control->SetCaption(translate(control->Caption()));
            if (kind.MinHeight24 && control->Height() < 24)
                control->SetHeight(24);
            if (kind.WordData) {
                const std::string words =
                    text::Trim(ReadWordData(container->Name() + "." + control->Name()));
                if (!words.empty())
                    control->SetCaption(words);
            }
        }
    }
}

// Key dispatch -----------------------------------------------------------------------------------

bool HandleFormKeyDown(vcl::TComponent* container, std::uint16_t& key, std::uint16_t shift,
                       vcl::TCustomForm* form) {
    if (!container || !form)
        return false;
    vcl::TWinControl* active = form->ActiveControl();
    if (!active)
        return false;
    for (vcl::TComponent* component : container->ComponentList()) {
        if (component != active)
            continue;
        for (const std::string_view prop : {"TabOnEnter", "AutoDropDown"})
            if (active->HasOrdProp(prop))
                active->SetOrdProp(prop, 0);
        if (active->OnKeyDown)
            active->OnKeyDown(active, key, shift);
        if (active->OnKeyUp)
            active->OnKeyUp(active, key, shift);
        if (active->InheritsFrom("TN7BitBtn") && key == 13) {
            key = 0;
            if (active->OnClick)
                active->OnClick(active);
            return true;
        }
        return false;
    }
    return false;
}
