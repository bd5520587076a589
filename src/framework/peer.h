#pragma once
// What a backend keeps for a component (its window, its notification icon):
// owned by the component, made and read only by that backend.
#include <memory>

namespace fw {

class Peer {
 public:
  virtual ~Peer() = default;
};

// The backend that made a component's peer knows its type.
template <class T>
T* PeerAs(const std::unique_ptr<Peer>& peer) {
  return static_cast<T*>(peer.get());
}

}  // namespace fw
