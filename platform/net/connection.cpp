#include "platform/net/connection.h"

#include <utility>

#include "platform/net/transfer.h"

namespace platform::net {
namespace {

thread_local const std::function<void()>* wait_callback = nullptr;
thread_local uint64_t deliveries = 0;

}  // namespace

ScopedWaitCallback::ScopedWaitCallback(std::function<void()> callback)
    : callback_(std::move(callback)), outer_(std::exchange(wait_callback, &callback_)) {}

ScopedWaitCallback::~ScopedWaitCallback() { wait_callback = outer_; }

DeliveryWatch::DeliveryWatch() : start_(deliveries) {}

bool DeliveryWatch::MayHaveArrived() const { return deliveries != start_; }

void CountDelivery() { ++deliveries; }

void NotifyWaiting() {
  if (wait_callback && *wait_callback) (*wait_callback)();
}

}  // namespace platform::net
