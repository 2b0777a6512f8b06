// A simulated board served on its own thread for the length of a benchmark.
#pragma once

#include <string>
#include <thread>
#include <utility>

#include "sim/board_server.h"

class Served {
 public:
  explicit Served(BoardServerOptions options) : server_(std::move(options)) {
    std::string error;
    ok_ = server_.Open(&error);
    if (ok_) thread_ = std::thread([this] { server_.Serve(); });
  }
  ~Served() {
    server_.Stop();
    if (thread_.joinable()) thread_.join();
  }
  Served(const Served&) = delete;
  Served& operator=(const Served&) = delete;
  bool ok() const { return ok_; }
  BoardServer& server() { return server_; }

 private:
  BoardServer server_;
  std::thread thread_;
  bool ok_ = false;
};
