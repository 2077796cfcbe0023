/*
 * Hands code under test a skin whose settings come from one map of texts: a getter logs its
 * method, key and default first, then converts the stored text to the wanted type, so defaulted
 * lookups show up in the log too.
 */
#pragma once
// A skin service for tests: answers the values it was given, the default for any other key, and
// records every question in order.

#include "Module/uHostIntf.h"
#include "Platform/Vcl/Graphics.h"

#include <map>
#include <string>
#include <vector>

class FakeSkinService final : public ISkinService {
public:
    struct Question {
        std::string method;
        std::string key;
        std::string defaultValue;
        friend bool operator==(const Question&, const Question&) = default;
    };

    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        if (iid == ISkinService::IID || iid == com::IInterface::IID) {
            *obj = static_cast<ISkinService*>(this);
            return com::S_OK;
        }
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    // Nothing is counted, here or in QueryInterface, so a release by a holder cannot delete the
    // object; the test that created it owns it and must keep it alive for as long as an interface
    // pointer to it is in use.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }

    void RegisterControl(QWidget* control, std::int32_t value) override {
        registered.emplace_back(control, value);
    }
    vcl::TColor GetColor(std::string_view key, vcl::TColor def) override {
        questions.push_back({"GetColor", std::string(key), vcl::ColorToString(def)});
        const auto it = values.find(std::string(key));
        return it == values.end() ? def : vcl::StringToColor(it->second);
    }
    std::int32_t GetInteger(std::string_view key, std::int32_t def) override {
        questions.push_back({"GetInteger", std::string(key), std::to_string(def)});
        const auto it = values.find(std::string(key));
        return it == values.end() ? def : std::stoi(it->second);
    }
    void GetString(std::string_view key, std::string_view def, std::string& text) override {
        questions.push_back({"GetString", std::string(key), std::string(def)});
        const auto it = values.find(std::string(key));
        text = it == values.end() ? std::string(def) : it->second;
    }

    // Keys match exactly, including case. Texts must suit the getter that reads them: GetInteger
    // passes its text to std::stoi, which throws when it starts with no number.
    std::map<std::string, std::string> values;
    std::vector<Question> questions;
    std::vector<std::pair<QWidget*, std::int32_t>> registered;
};
