#pragma once
// Facts about the workstation, collected once: network names, IP and MAC address, login name,
// operating system and memory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One row of the system's network interface table.
struct TNetInterface {
    int Index = 0;
    int Type = 0; // ARPHRD_*: 1 is Ethernet
    std::vector<std::uint8_t> Address;
};

// The interfaces the system lists under `folder` (one subfolder each with "ifindex", "type" and
// "address"), in interface index order.
std::vector<TNetInterface>
ReadNetInterfaces(const std::filesystem::path& folder = "/sys/class/net");
// The first Ethernet interface's address as 12 lower-case hexadecimal digits, passing over
// dial-up adapters (addresses beginning with "DEST" and a zero byte) and all-zero addresses;
// without one, the number of interfaces in decimal.
std::string ChooseMacAddress(const std::vector<TNetInterface>& interfaces);
std::string GetMacAddress();

class TSystemInfo {
public:
    TSystemInfo() { Refresh(); }

    void Refresh();

    const std::string& MacAddress() const { return macAddress_; }
    const std::string& IpAddress() const { return ipAddress_; }
    const std::string& SystemLoginName() const { return systemLoginName_; }
    const std::string& LoginComputerName() const { return loginComputerName_; }
    const std::string& OsName() const { return osName_; }
    const std::string& OsVersion() const { return osVersion_; }
    int OSBootMode() const { return osBootMode_; }
    std::int64_t MemSize() const { return memSize_; }
    int ScreenSize() const { return screenSize_; }

private:
    void ReadNetwork();
    void ReadMacAddress();
    void ReadLoginName();
    void ReadOsVersion();

    std::string macAddress_;
    std::string ipAddress_;
    std::string systemLoginName_;
    std::string loginComputerName_;
    std::string osName_;
    std::string osVersion_;
    int osBootMode_ = 0;
    std::int64_t memSize_ = 0;
    int screenSize_ = 0;
};

// The first IPv4 address of `hostName`, dotted; "127.0.0.1" when the name does not resolve.
std::string ResolveIpAddress(const std::string& hostName);
// "操作系统版本%d,%d版本序号:%d" from a kernel release such as "6.1.0-18-amd64".
std::string OsVersionText(const std::string& release);
