#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tessaran::SSOServices {

/// Says which server process to use, and starts, finds and quits it. Give the settings before the
/// first initialisation; they last as long as the process. Callable from any thread.
class ISSOServerManager {
public:
    virtual ~ISSOServerManager() = default;

    /// Each buffer receives as much as fits, terminated; one that is null or has no room is skipped.
    virtual void GetServerPaths(wchar_t* folder, int folderSize, wchar_t* executable, int executableSize) = 0;
    /// `executable` is the full path of the program to start. `folder` is searched for the log
    /// configuration.
    virtual void SetServerPaths(const wchar_t* folder, const wchar_t* executable) = 0;
    /// The executable's file name appended to the folder.
    virtual std::wstring GetServerExecutableInFolder() = 0;
    virtual std::wstring GetServerExecutable() = 0;

    /// The name getters give the length in bytes and never cut: a null or too small buffer gives 0.
    /// Hosts with the same process name share one server process.
    virtual int GetProcessName(char* buffer, int size) = 0;
    virtual void SetProcessName(const char* name) = 0;
    /// The name of the server's endpoint. Without one, no request reaches it.
    virtual int GetServerName(char* buffer, int size) = 0;
    virtual void SetServerName(const char* name) = 0;
    /// The server name followed by ".Events".
    virtual int GetEventServerName(char* buffer, int size) = 0;

    /// Finds the server or starts it, with `arguments` after the stored ones, and gives its process
    /// id. That can block for 18 s. With a positive `timeoutMs` it then waits until the server is ready.
    virtual bool StartServer(const std::vector<std::string>& arguments, std::int64_t timeoutMs,
                             std::int64_t* pid) = 0;
    virtual bool StartServer(std::int64_t timeoutMs, std::int64_t* pid) = 0;

    /// The arguments that every started server gets. The getter is always true.
    virtual bool GetCommandLineArguments(std::vector<std::string>& arguments) = 0;
    virtual void SetCommandLineArguments(const std::vector<std::string>& arguments) = 0;

    /// The id of the server if it is starting or running, else false and 0. Blocks for up to 15 s
    /// while a process of the executable has not yet announced itself.
    virtual bool FindServerProcess(std::int64_t* pid) = 0;
    /// Whether the server is ready for requests.
    virtual bool IsServerRunning() = 0;

    /// Asks the server to quit, for up to 5 s, and with a positive `timeoutMs` waits for its end.
    /// False when it did not listen or did not end in time; true also when none was running.
    virtual bool QuitServer(std::int64_t timeoutMs) = 0;
    /// The same for every process of the executable. Does nothing unless our own server is running.
    virtual bool QuitAllServers(std::int64_t timeoutMs) = 0;
};

}  // namespace Tessaran::SSOServices
