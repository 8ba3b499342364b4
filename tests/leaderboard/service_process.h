#pragma once

#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/child_process.h"

namespace plenvik {

/// The real plenvik-rangliste on loopback, listening by the time the constructor returns.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::filesystem::path& database, int port = 0)
        : process_([&, port_text = std::to_string(port)] {
              execl(SERVICE_PROGRAM, SERVICE_PROGRAM, "--port", port_text.c_str(), "--db", database.c_str(),
                    nullptr);
          }) {
        const std::string greeting = "Listening on 127.0.0.1:";
        if (const auto line = process_.read_line(); line && line->starts_with(greeting)) {
            port_ = std::stoi(line->substr(greeting.size()));
        }
    }

    /// 0 if it did not start.
    int port() const { return port_; }

    pid_t id() const { return process_.id(); }

    /// True if SIGTERM ended it cleanly.
    bool stop() { return process_.end(SIGTERM); }

private:
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace plenvik
