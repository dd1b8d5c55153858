#pragma once
// Whether the device can reach a network, as the platform reports it. Read when asked; the
// connectivity monitor of the kit polls it.
//
//   engine.Network().Current() != NetworkReachability::NotReachable
//
// FixedReachability reports what it is told: the test double, and the answer of a run
// started with --offline or without a backend.

namespace makiru {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability Current() const = 0;
};

class FixedReachability final : public Reachability {
 public:
  explicit FixedReachability(NetworkReachability value = NetworkReachability::NotReachable)
      : _value(value) {}
  NetworkReachability Current() const override { return _value; }
  void Set(NetworkReachability value) { _value = value; }

 private:
  NetworkReachability _value;
};

}  // namespace makiru
