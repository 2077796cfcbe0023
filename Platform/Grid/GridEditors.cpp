/*
 * Tells a listener about changes to an editor's properties and keeps one shared list of registered
 * editors. Changes made inside an update are held back and told as one when the outermost update
 * ends. The functions that add, remove and find editors all work on the vector behind
 * Registered().
 */
#include "Platform/Grid/GridEditors.h"

#include "Platform/Text/SysUtils.h"

#include <vector>

namespace grid {

void TcxCustomEditProperties::Assign(const TcxCustomEditProperties& source) {
    ReadOnly = source.ReadOnly;
    Alignment = source.Alignment;
    Changed();
}

void TcxCustomEditProperties::EndUpdate() {
    // Updates nest: after two BeginUpdate calls only the second EndUpdate reports. An EndUpdate
    // without a BeginUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0 && changePending_) {
        changePending_ = false;
        Changed();
    }
}

void TcxCustomEditProperties::Changed() {
    if (updateCount_ > 0) {
        changePending_ = true;
        return;
    }
    if (OnChanged)
        OnChanged();
}

namespace {
std::vector<TcxRegisteredEditProperties>& Registered() {
    // Created at the first call, so units can register from static initialisers in any order.
    static std::vector<TcxRegisteredEditProperties> list;
    return list;
}
} // namespace

void RegisterEditProperties(std::string_view className, std::string_view description,
                            TcxEditPropertiesFactory create) {
    auto& list = Registered();
    for (auto& entry : list)
        if (text::SameText(entry.ClassName, className)) {
            // Replaced in place, so the editor keeps its position in the list.
            entry = {std::string(className), std::string(description), std::move(create)};
            return;
        }
    list.push_back({std::string(className), std::string(description), std::move(create)});
}

void UnregisterEditProperties(std::string_view className) {
    std::erase_if(Registered(), [&](const TcxRegisteredEditProperties& entry) {
        return text::SameText(entry.ClassName, className);
    });
}

const std::vector<TcxRegisteredEditProperties>& GetRegisteredEditProperties() {
    return Registered();
}

const TcxRegisteredEditProperties* FindRegisteredEditProperties(std::string_view name) {
    // The first entry matching by either name wins, so an earlier description beats a later class
    // name. The pointer goes into the vector: do not keep it across a registration or removal.
    for (const auto& entry : Registered())
        if (text::SameText(entry.ClassName, name) || text::SameText(entry.Description, name))
            return &entry;
    return nullptr;
}

} // namespace grid
