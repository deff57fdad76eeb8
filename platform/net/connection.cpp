#include "platform/net/connection.h"

#include <utility>

#include "platform/net/transfer.h"

namespace platform::net {
namespace {

thread_local const std::function<void()>* wait_callback = nullptr;

}  // namespace

ScopedWaitCallback::ScopedWaitCallback(std::function<void()> callback)
    : callback_(std::move(callback)), outer_(std::exchange(wait_callback, &callback_)) {}

ScopedWaitCallback::~ScopedWaitCallback() { wait_callback = outer_; }

void NotifyWaiting() {
  if (wait_callback && *wait_callback) (*wait_callback)();
}

}  // namespace platform::net
