/*
 * Collects facts about the machine and its user: host name, IPv4 address, MAC address, login name,
 * memory size and system version. Refresh runs the readers in turn, and each stores its own
 * members, with an empty text, 0 or a fixed fallback where the system gives no answer. For the MAC
 * address, ReadNetInterfaces lists the interfaces in index order and ChooseMacAddress takes the
 * first that fits.
 */
#include "Module/uSystemInfoUnit.h"

#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fstream>
#include <netdb.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr int EthernetType = 1;
constexpr std::size_t MaxComputerName = 100;

// A file that cannot be opened gives an empty text, which the callers below turn into 0 or an
// empty address.
std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return text::Trim(line);
}

// "00:1a:2b:3c:4d:5e" as bytes; empty when it is not such a text.
std::vector<std::uint8_t> ParseAddress(const std::string& s) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Behind the last colon find gives npos, which min cuts down to the end of the text.
        const std::size_t end = std::min(s.find(':', pos), s.size());
        std::int32_t v = 0;
        // "$" marks a hexadecimal number for TryStrToInt: "1a" becomes "$1a", that is 26.
        std::string hex(1, '$');
        hex += s.substr(pos, end - pos);
        if (end - pos != 2 || !text::TryStrToInt(hex, v))
            return {};
        bytes.push_back(static_cast<std::uint8_t>(v));
        pos = end + 1;
    }
    return bytes;
}

} // namespace

std::vector<TNetInterface> ReadNetInterfaces(const std::filesystem::path& folder) {
    std::vector<TNetInterface> interfaces;
    std::error_code ec;
    // With the error_code forms a missing folder gives an empty list instead of an exception, and
    // a failure midway keeps the rows read so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        TNetInterface row;
        row.Index = text::StrToIntDef(ReadFirstLine(it->path() / "ifindex"), 0);
        row.Type = text::StrToIntDef(ReadFirstLine(it->path() / "type"), 0);
        row.Address = ParseAddress(ReadFirstLine(it->path() / "address"));
        interfaces.push_back(std::move(row));
    }
    // Directory order is unspecified, so sorting by index is what makes the choice of address
    // repeatable. Rows without a readable index have 0 and come first.
    std::stable_sort(
        interfaces.begin(), interfaces.end(),
        [](const TNetInterface& a, const TNetInterface& b) { return a.Index < b.Index; });
    return interfaces;
}

std::string ChooseMacAddress(const std::vector<TNetInterface>& interfaces) {
    static constexpr std::uint8_t dialUp[] = {'D', 'E', 'S', 'T', 0};
    for (const TNetInterface& row : interfaces) {
        // The length test also protects the reads of five and six bytes below.
        if (row.Type != EthernetType || row.Address.size() < 6)
            continue;
        if (std::equal(std::begin(dialUp), std::end(dialUp), row.Address.begin()))
            continue;
        if (std::all_of(row.Address.begin(), row.Address.begin() + 6,
                        [](std::uint8_t b) { return b == 0; }))
            continue;
        static constexpr char hex[] = "0123456789abcdef";
        std::string mac;
        for (std::size_t i = 0; i < 6; ++i) {
            // High half first: byte 0x1a gives "1a". The result is 12 lower-case digits without
            // separators.
            mac.push_back(hex[row.Address[i] >> 4]);
            mac.push_back(hex[row.Address[i] & 0xF]);
        }
        return mac;
    }
    // Without a fitting address the text is the number of interfaces, such as "2", so callers
    // cannot count on 12 digits.
    return std::to_string(interfaces.size());
}

std::string GetMacAddress() {
    return ChooseMacAddress(ReadNetInterfaces());
}

std::string ResolveIpAddress(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (hostName.empty() || getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return "127.0.0.1";
    std::string ip = "127.0.0.1";
    // The first IPv4 address that converts wins; if none does, the loopback address stays.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET)
            continue;
        char buf[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) {
            ip = buf;
            break;
        }
    }
    freeaddrinfo(found);
    return ip;
}

std::string OsVersionText(const std::string& release) {
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    // Reading stops at the first part not followed by a dot, and the rest stay 0: "5.15.0-91"
    // gives 5, 15, 0 and "6.1" gives 6, 1, 0.
    for (int& part : parts) {
        const std::size_t start = pos;
        while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9')
            ++pos;
        part = text::StrToIntDef(release.substr(start, pos - start), 0);
        if (pos >= release.size() || release[pos] != '.')
            break;
        ++pos;
    }
    return text::FormatText("操作系统版本%d,%d版本序号:%d", {parts[0], parts[1], parts[2]});
}

void TSystemInfo::Refresh() {
    ReadNetwork();
    ReadMacAddress();
    ReadLoginName();
    osBootMode_ = 0; // Linux has no fail-safe boot state to report
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for an unknown value, hence the tests. Widening before the multiplication
    // keeps the product from overflowing a 32-bit long.
    memSize_ = pages > 0 && pageSize > 0 ? static_cast<std::int64_t>(pages) * pageSize : 0;
    ReadOsVersion();
}

void TSystemInfo::ReadNetwork() {
    // One byte is held back from gethostname, so a name cut short still ends in a zero.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        loginComputerName_.clear();
        ipAddress_.clear();
        return;
    }
    // Only the stored name is limited to 100 characters; the lookup below uses the full one.
    loginComputerName_ = std::string(name).substr(0, MaxComputerName);
    ipAddress_ = ResolveIpAddress(name);
}

void TSystemInfo::ReadMacAddress() {
    macAddress_ = GetMacAddress();
}

void TSystemInfo::ReadLoginName() {
    systemLoginName_.clear();
    passwd entry{};
    passwd* found = nullptr;
    // The strings in `entry` point into this buffer, so the name must be copied out before it
    // goes.
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        systemLoginName_ = found->pw_name;
}

void TSystemInfo::ReadOsVersion() {
    osName_.clear();
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // 12 is the length of "PRETTY_NAME=". The enclosing quotes are taken off next.
        std::string value = text::Trim(line.substr(12));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        osName_ = text::Trim(value);
        break;
    }
    utsname u{};
    if (uname(&u) == 0) {
        // The kernel's system name stands in only when os-release gave no name.
        if (osName_.empty())
            osName_ = text::Trim(u.sysname);
        osVersion_ = OsVersionText(u.release);
    } else {
        osVersion_ = OsVersionText("");
    }
}
