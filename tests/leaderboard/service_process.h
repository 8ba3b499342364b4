#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "support/child_process.h"

namespace plenvik {

/// The real plenvik-rangliste on loopback, listening by the time the constructor returns.
class ServiceProcess {
public:
    /// What it writes to standard error goes to `errors`, if one is given. `more` follows the port and the
    /// database on its command line.
    explicit ServiceProcess(const std::filesystem::path& database, int port = 0,
                            const std::filesystem::path& errors = {}, std::vector<std::string> more = {})
        : process_([&, port_text = std::to_string(port)] {
              if (!errors.empty()) {
                  dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDERR_FILENO);
              }
              std::vector<std::string> words{SERVICE_PROGRAM, "--port", port_text, "--db", database};
              words.insert(words.end(), more.begin(), more.end());
              std::vector<char*> arguments;
              arguments.reserve(words.size() + 1);
              for (std::string& word : words) {
                  arguments.push_back(word.data());
              }
              arguments.push_back(nullptr);
              execv(SERVICE_PROGRAM, arguments.data());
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

    /// As a power cut would, leaving its journals behind.
    void kill() { process_.end(SIGKILL); }

private:
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace plenvik
