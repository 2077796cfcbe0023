/*
 * Lets proxies and streamed types be tested without a connection or a wire format. A Recorder ties
 * one CallLog to a message and a channel, so the steps a proxy takes on either land in one list in
 * call order. Written values are flattened to text by ValueText, which runs arrays and records
 * through a CollectingSerializer, and text reads are filled from Answer, so a test can work out
 * the expected result from the parameter's name. Reference counting frees neither object, so a
 * Recorder must outlive the proxies made from it.
 */
#pragma once
// A serializer, a message and a channel that write down what records, arrays and proxies ask of
// them, and answer reads with values named after what is read.

#include "Platform/Remote/ComplexType.h"
#include "Platform/Remote/Message.h"
#include "Platform/Remote/Serializer.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace remote_test {

// A string_view cannot be joined to a std::string with +, so names are converted here before a
// line is built.
inline std::string Str(std::string_view s) {
    return std::string(s);
}

// What a read answers for `name`.
inline std::string Answer(std::string_view name) {
    return "answer:" + Str(name);
}

class RecordingSerializer : public ro::TROSerializer {
public:
    // The flag is simply what RecordStrictOrder answers, which lets a test run the same record in
    // both modes.
    explicit RecordingSerializer(bool strict = false) : strict_(strict) {}

    std::vector<std::string> log;

    bool RecordStrictOrder() const override { return strict_; }
    void WriteString(std::string_view name, const std::string& value,
                     std::int32_t elementIndex) override {
        // The element index follows the @, so writing "x" as A with index 2 is logged as "write
        // A=x @2".
        log.push_back("write " + Str(name) + "=" + value + " @" + std::to_string(elementIndex));
    }
    // Answers the name read; the line shows the value that was passed in.
    void ReadString(std::string_view name, std::string& value, std::int32_t elementIndex,
                    std::int32_t maxLength) override {
        // The line is built before the value is overwritten, because the same variable carries the
        // old value in and the answer out.
        log.push_back("read " + Str(name) + " was " + value + " @" + std::to_string(elementIndex) +
                      " max " + std::to_string(maxLength));
        value = Answer(name);
    }
    // Elements travel under the name "item".
    std::string ElementName(const ro::TTypeInfo& itemType, ro::TConstValueRef item) override {
        // The item is a variant of pointers, so get_if gives a pointer to a pointer and the text
        // needs two dereferences. An item that is not a string is logged as "?".
        const auto* cell = std::get_if<const std::string*>(&item);
        log.push_back("element " + Str(itemType.Name) + " " + (cell ? **cell : "?"));
        return "item";
    }
    void AnnounceClass(const ro::TClass& cls) override { log.push_back("class " + Str(cls.Name)); }

private:
    bool strict_;
};

// The values a serializer is handed, in order.
class CollectingSerializer : public ro::TROSerializer {
public:
    std::vector<std::string> values;
    std::string answer; // what every read answers
    bool RecordStrictOrder() const override { return true; }
    void WriteString(std::string_view, const std::string& value, std::int32_t) override {
        values.push_back(value);
    }
    void ReadString(std::string_view, std::string& value, std::int32_t, std::int32_t) override {
        // The name is ignored, so a record read through this serializer gets the same text in each
        // string field it reads.
        value = answer;
    }
    std::string ElementName(const ro::TTypeInfo&, ro::TConstValueRef) override { return "item"; }
    void AnnounceClass(const ro::TClass&) override {}
};

// A reference count that frees nothing: the test owns the object.
template <class Base> class Unowned : public Base {
public:
    // Only the IID of Base is answered, and a successful query counts as a reference like _AddRef.
    // A refused one leaves a null pointer and the count as it was.
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        *obj = iid == Base::IID ? static_cast<Base*>(this) : nullptr;
        if (!*obj)
            return com::E_NOINTERFACE;
        ++refs;
        return com::S_OK;
    }
    std::int32_t _AddRef() override { return ++refs; }
    std::int32_t _Release() override { return --refs; }
    // Starts at zero, so a test that sees zero again knows that the references taken and released
    // are in balance.
    int refs = 0;
};

// One log for the message and the channel; a line equal to `failAt` is written down and then
// raises EROException("failed at <line>").
struct CallLog {
    std::vector<std::string> lines;
    // Holds the last value written under each parameter name; a second write of the same name
    // replaces the first.
    std::map<std::string, std::string, std::less<>> written;
    std::string failAt;

    void Add(std::string line) {
        // The line is stored before the comparison, so the step that fails is itself visible in
        // the log.
        lines.push_back(line);
        if (line == failAt)
            throw ro::EROException("failed at " + line);
    }
};

// Turns a written value into text for comparison, by the type the variant points to. A currency
// shows its raw Value without a decimal point, so a Value of 12345 gives "12345".
inline std::string ValueText(ro::TConstValueRef value) {
    return std::visit(
        [](const auto* v) -> std::string {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(v)>>;
            if constexpr (std::is_same_v<T, std::string>)
                return *v;
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return std::to_string(*v);
            else if constexpr (std::is_same_v<T, double>) {
                char buf[32];
                // The %g format gives "2.5" for 2.5, where std::to_string would give "2.500000".
                std::snprintf(buf, sizeof buf, "%g", *v);
                return buf;
            } else if constexpr (std::is_same_v<T, ro::TCurrency>)
                return std::to_string(v->Value);
            else if constexpr (std::is_same_v<T, bool>)
                return *v ? "true" : "false";
            else if constexpr (std::is_same_v<T, ro::TVariant>)
                return "variant";
            else if constexpr (std::is_same_v<T, ro::TROBinaryMemoryStream>) {
                const auto bytes = v->Bytes();
                return std::string(bytes.begin(), bytes.end());
            } else {
                // Arrays travel as their elements, records as their fields, joined by ",".
                CollectingSerializer s;
                // Arrays are picked out first because they also arrive as complex types, and their
                // elements are written through WriteItems rather than WriteFields.
                if (const auto* array = dynamic_cast<const ro::TROArray*>(v))
                    array->WriteItems(s);
                else
                    v->WriteFields(s);
                std::string text;
                // The separator depends on the position and not on the text so far, so empty
                // values keep their place: "B1", "" and "B3" give "B1,,B3".
                for (std::size_t i = 0; i < s.values.size(); ++i)
                    text += (i ? "," : "") + s.values[i];
                return text;
            }
        },
        value);
}

// The message holds a reference to the channel and the channel a pointer to the message, so one
// has to be declared ahead. The two methods that compare channel addresses are defined after
// RecordingChannel, where its base class is known.
class RecordingChannel;

class RecordingMessage : public Unowned<ro::IROMessage> {
public:
    // Both references are kept for the life of the message, so the log and the channel must
    // outlive it.
    RecordingMessage(CallLog& log, RecordingChannel& channel) : log_(log), channel_(channel) {}

    void InitializeRequestMessage(ro::IROTransportChannel& channel, std::string_view libraryName,
                                  std::string_view interfaceName,
                                  std::string_view messageName) override;
    void Finalize() override { log_.Add("finalize"); }
    void Write(std::string_view name, const ro::TTypeInfo& type, ro::TConstValueRef value,
               ro::TParamAttributes attributes) override {
        // Add may raise, in which case the value is not stored and `written` keeps what it had for
        // that name.
        log_.Add("write " + Str(name) + " " + Str(type.Name) + Attributes(attributes));
        log_.written[Str(name)] = ValueText(value);
    }
    // Answers true, 42, the answer text, a stream of the answer text, or an array of one
    // answer element.
    void Read(std::string_view name, const ro::TTypeInfo& type, ro::TValueRef value,
              ro::TParamAttributes attributes) override {
        // Logging comes first so that a read chosen to fail leaves the caller's value untouched.
        log_.Add("read " + Str(name) + " " + Str(type.Name) + Attributes(attributes));
        const std::string text = Answer(name);
        // The type of the target decides the answer; a target whose type is not in this chain
        // keeps its value.
        std::visit(
            [&](auto* v) {
                using T = std::remove_pointer_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    *v = text;
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    *v = 42;
                else if constexpr (std::is_same_v<T, bool>)
                    *v = true;
                else if constexpr (std::is_same_v<T, ro::TVariant>)
                    *v = text;
                else if constexpr (std::is_same_v<T, std::unique_ptr<ro::TROBinaryMemoryStream>>)
                    *v = std::make_unique<ro::TROBinaryMemoryStream>(
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
                else if constexpr (std::is_same_v<T, ro::TROComplexType>) {
                    CollectingSerializer s;
                    s.answer = text;
                    if (auto* array = dynamic_cast<ro::TROArray*>(v)) {
                        // The passed elements are dropped before one new element is made, so a
                        // list of three comes back with a single answer and no leftovers.
                        array->Clear();
                        array->Resize(1);
                        array->ReadItems(s);
                    } else {
                        v->ReadFields(s);
                    }
                }
            },
            value);
    }
    void FreeStream() override { log_.Add("free stream"); }
    void UnsetAttributes(ro::IROTransportChannel& channel) override;

private:
    // Plain calls get no suffix, so an expected line without one also checks that no attributes
    // were passed.
    static std::string Attributes(ro::TParamAttributes a) {
        return a == ro::TParamAttributes::None ? "" : " with attributes";
    }
    CallLog& log_;
    RecordingChannel& channel_;
};

class RecordingChannel : public Unowned<ro::IROTransportChannel> {
public:
    explicit RecordingChannel(CallLog& log) : log_(log) {}
    // Set by the Recorder's constructor; while it is null, any dispatch is logged as one of
    // another message.
    RecordingMessage* expected = nullptr;

    void Dispatch(ro::IROMessage& message) override {
        log_.Add(&message == expected ? "dispatch" : "dispatch of another message");
    }

private:
    CallLog& log_;
};

inline void RecordingMessage::InitializeRequestMessage(ro::IROTransportChannel& channel,
                                                       std::string_view libraryName,
                                                       std::string_view interfaceName,
                                                       std::string_view messageName) {
    // The suffix appears only when the proxy hands over a channel other than the one this message
    // was built with, which breaks the comparison with the expected line.
    log_.Add("initialize " + Str(libraryName) + " " + Str(interfaceName) + " " + Str(messageName) +
             (&channel == &channel_ ? "" : " on another channel"));
}

inline void RecordingMessage::UnsetAttributes(ro::IROTransportChannel& channel) {
    log_.Add(&channel == &channel_ ? "unset attributes" : "unset attributes of another channel");
}

// A recording message and channel that know each other.
struct Recorder {
    // The order of these members matters: the channel takes the log, and the message takes both,
    // so each must exist before the next is built.
    CallLog log;
    RecordingChannel channel{log};
    RecordingMessage message{log, channel};

    // Closes the circle once both objects exist, since the channel is built before the message.
    Recorder() { channel.expected = &message; }
    // Each call hands out a new counted reference to the same message, so a proxy that holds it
    // shows up as one in refs.
    com::ComPtr<ro::IROMessage> Message() { return com::ComPtr<ro::IROMessage>(&message); }
    com::ComPtr<ro::IROTransportChannel> Channel() {
        return com::ComPtr<ro::IROTransportChannel>(&channel);
    }
};

} // namespace remote_test
