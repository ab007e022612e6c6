// A private X server for drawing without a display: Xvfb started with a fixed
// argument list (no shell), asked through -displayfd which display number it
// took, and ended (SIGTERM, then reaped) when this object goes. Only holders
// of a fresh random cookie may connect (an authority file in a private
// directory, removed with the server): other users of the machine cannot
// reach the server meanwhile. Should this
// process die without running its destructor, the kernel sends the server
// SIGTERM (parent-death signal), so no server outlives its program.
#pragma once

#include <sys/types.h>

#include <string>

class kvrPrivateDisplay {
public:
    kvrPrivateDisplay() = default;
    ~kvrPrivateDisplay() { Stop(); }
    kvrPrivateDisplay(const kvrPrivateDisplay&) = delete;
    kvrPrivateDisplay& operator=(const kvrPrivateDisplay&) = delete;

    // Starts the server and waits until it accepts clients (at most
    // timeoutMs). False, with `error` in English, when it cannot be started.
    // Call before any thread exists: the server is started by fork.
    bool Start(std::string& error, int timeoutMs = 20000);
    // ":N", once started.
    const std::string& Name() const { return m_name; }
    // The authority file a client needs (XAUTHORITY), once started.
    const std::string& AuthorityFile() const { return m_authFile; }
    // Removes the authority file once the clients have connected (they read
    // it then, the server at its start): a program killed later leaves
    // nothing behind.
    void ForgetAuthorityFile();
    pid_t Pid() const { return m_pid; }
    // Ends the server and waits for it; nothing when none runs.
    void Stop();

    // Where `program` lies on PATH; empty when nowhere.
    static std::string FindProgram(const std::string& program);

private:
    bool WriteAuthority(std::string& error);
    void RemoveAuthority();

    pid_t m_pid = -1;
    std::string m_name;
    std::string m_authDir, m_authFile;
};
