/*
 * A channel for close answers. Each send appends under the channel's mutex. try_receive gives the
 * first answer sent and leaves it in place, or nothing while none has arrived.
 */
#include "framework/window_event.h"

namespace ulmix::framework {

void VetoChannel::Sender::send(bool keep) const {
  std::lock_guard lock(channel_->mutex_);
  channel_->values_.push_back(keep);
}

std::shared_ptr<VetoChannel> VetoChannel::create() {
  return std::shared_ptr<VetoChannel>(new VetoChannel());
}

// shared_from_this needs shared ownership, which create provides.
VetoChannel::Sender VetoChannel::sender() { return Sender(shared_from_this()); }

std::optional<bool> VetoChannel::try_receive() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return std::nullopt;
  return values_.front();
}

}  // namespace ulmix::framework
