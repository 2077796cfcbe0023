#include "Platform/Vcl/Classes.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) {
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    // Those who asked hear of the end first; they drop their references.
    while (!freeNotifies_.empty()) {
        TComponent* c = freeNotifies_.back();
        freeNotifies_.pop_back();
        std::erase(c->freeNotifies_, this);
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::SetName(std::string_view name) {
    if (name == name_)
        return;
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw std::invalid_argument("A component named " + std::string(name) +
                                        " already exists");
    }
    name_ = std::string(name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (text::SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this)
        return;
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this)
        return;
    std::erase(components_, component);
    component->owner_ = nullptr;
    Notification(component, opRemove);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        RemoveComponent(c);
        TComponentDeleter()(c);
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
        component->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component)
        return;
    std::erase(freeNotifies_, component);
    std::erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Owned components hear what their owner hears, as on the platform.
    if (!component)
        return;
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (c != component)
            c->Notification(component, operation);
}

std::optional<std::int64_t> TComponent::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Tag"))
        return tag_;
    return std::nullopt;
}

bool TComponent::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Tag")) {
        tag_ = static_cast<int>(value);
        return true;
    }
    return false;
}

} // namespace vcl
