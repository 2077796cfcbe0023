// jxdata: packs readable XML into the protected container, unpacks it again and checks files.

#include "Platform/Xml/XmlContainer.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Returns 2 so that callers can pass it on as the exit code for a wrong command line; 1 is kept
// for work that failed.
int Usage() {
    std::fputs(
        "usage: jxdata [--key KEY] pack SOURCE.xml TARGET.dat\n"
        "       jxdata [--key KEY] unpack SOURCE.dat TARGET.xml\n"
        "       jxdata [--key KEY] check FILE...\n"
        "KEY is the 7-character scramble key (default: the project's, or JX_CONTAINER_KEY)\n",
        stderr);
    return 2;
}

// Reads `source` (container or plain) and writes it to `target` in the other form.
void Convert(const std::string& source, const std::string& target, bool asContainer) {
    xml::TXmlDocument doc;
    xml::LoadXmlFile(doc, source);
    // Loading sets this flag from the form it found, so it must be overwritten after the load and
    // before the save, which goes by it. Packing a file that is already a container therefore
    // still writes a container.
    doc.FromContainer = asContainer;
    xml::SaveXmlFile(doc, target);
}

int Check(const std::vector<std::string>& files) {
    int failures = 0;
    for (const std::string& file : files) {
        // The try sits inside the loop so that one bad file is reported and counted while the rest
        // are still checked.
        try {
            xml::TXmlDocument doc;
            xml::LoadXmlFile(doc, file);
            // The name is printed by length, so it need not end in a null character.
            std::printf("%s: %s, root <%.*s>, ok\n", file.c_str(),
                        doc.FromContainer ? "container" : "plain XML",
                        static_cast<int>(doc.Root().Name().size()), doc.Root().Name().data());
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", file.c_str(), e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The option is recognised only ahead of the command. The key is not handed to Convert or
    // Check, so it must be set before either runs.
    if (args.size() >= 2 && args[0] == "--key") {
        if (!xml::SetContainerKey(args[1])) {
            std::fputs("jxdata: the key must be 7 printable ASCII characters\n", stderr);
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return Usage();
    const std::string command = args[0];
    try {
        if (command == "pack" && args.size() == 3) {
            Convert(args[1], args[2], true);
            return 0;
        }
        if (command == "unpack" && args.size() == 3) {
            Convert(args[1], args[2], false);
            return 0;
        }
        if (command == "check" && args.size() >= 2)
            return Check({args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jxdata: %s\n", e.what());
        return 1;
    }
    // Reached by an unknown command or a wrong number of arguments, such as pack with a source but
    // no target.
    return Usage();
}
