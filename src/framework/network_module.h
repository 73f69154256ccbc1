#pragma once
// The network backend, loaded when something first needs it. Any thread.

#include <memory>
#include <mutex>

#include "core/util/result.h"
#include "framework/network.h"

namespace ulmix::framework {

class NetworkModule {
 public:
  void set_loader(NetworkLoader loader) { loader_ = std::move(loader); }
  // Loaded by the first call; the error says why it cannot be, at this call
  // and every later one.
  Result<Network*> get();

 private:
  std::once_flag loaded_;
  NetworkLoader loader_;
  Result<std::unique_ptr<Network>> network_ = Error{"no network backend is given"};
};

}  // namespace ulmix::framework
