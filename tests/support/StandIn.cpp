/*
 * Steers servers that run as processes of their own, through files in the control folder and one
 * loopback socket for each object. A server is known by its process id: its port file tells the
 * constructor where to connect, and its journal file is what the queries read. Script, Reply, Hold
 * and Publish all end in Command, which returns only after the server has answered, so a test may
 * rely on a command in its next step.
 */
#include "support/StandIn.h"

#include <wincrypt.h>
#include <winsock2.h>

#include <stdexcept>

#include "support/Bytes.h"

namespace Testing {
namespace {

// Holds one of the registries' locks, as a server would.
class RegistryLock {
public:
    explicit RegistryLock(const char* name) {
        const std::shared_ptr<void> file(
            CreateFileW((InterprocessFolder() / name).c_str(), GENERIC_READ | GENERIC_WRITE, 7, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            CloseHandle);
        // Both handles close when the constructor returns; the view keeps the mapping alive until
        // the destructor unmaps it.
        const std::shared_ptr<void> mapping(
            CreateFileMappingW(file.get(), nullptr, PAGE_READWRITE, 0, 0, nullptr), CloseHandle);
        // The view is three LONGs, 12 bytes, and the third is the lock: 0 is free, 1 is taken. The
        // loop swaps 0 for 1 and yields its time slice until that works.
        words_ = static_cast<LONG*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 12));
        while (InterlockedCompareExchange(&words_[2], 1, 0) != 0) Sleep(0);
    }
    ~RegistryLock() {
        // The lock word lies inside the view, so it is released before the view goes.
        InterlockedExchange(&words_[2], 0);
        UnmapViewOfFile(words_);
    }

private:
    LONG* words_;
};

}  // namespace

std::string Base64(const std::string& bytes) {
    // Base64 makes 4 characters from 3 bytes, rounded up, plus a terminator: 1 byte needs 5 and
    // gets 10. The call sets size to the length without the terminator.
    std::string text(bytes.size() * 2 + 8, 0);
    auto size = static_cast<DWORD>(text.size());
    if (bytes.empty()) return "";
    CryptBinaryToStringA(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                         CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &size);
    return text.substr(0, size);
}

fs::path StandIn::Executable() {
    const fs::path copy = ScratchFolder() / (ScratchFolder().filename().string() + ".exe");
    // True only when the folder is new, so the first call in a test makes the copy and later ones
    // just return its path.
    if (fs::create_directories(ControlFolder())) fs::copy_file(BinFolder() / "StandInServer.exe", copy);
    return copy;
}

void StandIn::AtStartup(const std::string& commands) {
    // Called for its side effect: it makes the control folder that the next line writes to.
    Executable();
    WriteFile(ControlFolder() / "startup.json", Parse(commands).toStyledString());
}

std::vector<DWORD> StandIn::Launched() {
    std::vector<DWORD> pids;
    for (const auto& entry : fs::directory_iterator(ControlFolder())) {
        // The stem is the process id, as in 1234.journal; the order is that of the directory, not
        // of the launches.
        if (entry.path().extension() == ".journal") pids.push_back(std::stoul(entry.path().stem().string()));
    }
    return pids;
}

std::vector<Json::Value> StandIn::JournalOf(DWORD pid) {
    std::istringstream journal(ReadFile(ControlFolder() / (std::to_string(pid) + ".journal")));
    std::vector<Json::Value> entries;
    // A last line without its end is still being written.
    for (std::string line; std::getline(journal, line) && !journal.eof();) {
        std::istringstream(line) >> entries.emplace_back();
    }
    return entries;
}

StandIn::StandIn(std::uint64_t pid) : Process(static_cast<DWORD>(pid)) {
    std::string port;
    // A server may not have written its port yet, so this polls until the file has content.
    Eventually([&] { return !(port = ReadFile(ControlFolder() / (std::to_string(pid) + ".port"))).empty(); });
    WSADATA ignored;
    WSAStartup(MAKEWORD(2, 2), &ignored);
    // Not inheritable, so that no child process keeps the connection open. Copies of a StandIn
    // share it, and the last one closes it.
    socket_.reset(new SOCKET(WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT)),
                  [](const SOCKET* owned) {
                      closesocket(*owned);
                      delete owned;
                  });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(*socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("the stand-in is gone");
    }
}

void StandIn::Command(const Json::Value& command) const {
    const std::string frame = Frame(command.toStyledString(), 1);
    send(*socket_, frame.data(), static_cast<int>(frame.size()), 0);
    char reply[56];
    // A closed connection gives 0 and an error gives -1, so a server that dies over a command ends
    // up here too.
    if (recv(*socket_, reply, sizeof reply, 0) != sizeof reply) {
        throw std::runtime_error("the stand-in did not obey");
    }
}

void StandIn::Script(const std::string& messageId, Json::Value step) const {
    step["StandIn"] = "Script";
    step["MessageId"] = messageId;
    Command(step);
}

void StandIn::Reply(const std::string& messageId, const std::string& payload) const {
    // Base64 has no quotes or backslashes, so any payload can be pasted into the JSON text.
    Script(messageId, Parse("{'Reply': '" + Base64(payload) + "'}"));
}

void StandIn::Hold(const std::string& messageId, int times) const {
    Script(messageId, Parse("{'Hold': true, 'Times': " + std::to_string(times) + "}"));
}

void StandIn::Publish(const std::string& payload) const {
    Command(Parse("{'StandIn': 'Publish', 'Event': '" + Base64(payload) + "'}"));
}

std::vector<Json::Value> StandIn::Received(const std::string& messageId) const {
    std::vector<Json::Value> entries = JournalOf(Pid());
    std::erase_if(entries, [&](const Json::Value& entry) {
        // Entries without "Accepted" are notes such as "(start)", not requests.
        return messageId.empty() ? !entry.isMember("Accepted") : entry["MessageId"] != messageId;
    });
    return entries;
}

std::vector<std::string> StandIn::ReceivedNames() const {
    std::vector<std::string> names;
    for (const Json::Value& entry : Received()) names.push_back(entry["MessageId"].asString());
    return names;
}

bool StandIn::Await(const std::string& messageId, size_t count) const {
    return Eventually([&] { return Received(messageId).size() >= count; });
}

void StandIn::Crash() const {
    // While both locks are held here the server can hold neither, so its death leaves no lock word
    // at 1 for others to wait on forever. They are released after the kill, in reverse order.
    const RegistryLock servers("TsSSOIpcServers-v2.lock");
    const RegistryLock appStates("TsSSOAppState-v2.lock");
    Kill();
}

}  // namespace Testing
