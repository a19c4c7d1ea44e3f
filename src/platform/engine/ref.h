#pragma once
// Weak references to scene objects and components. A reference reads as empty once its target
// has been destroyed, so scene data can point anywhere without owning anything.
#include <memory>

namespace engine {

// Base of everything a reference can point at: carries the liveness token.
class Referable {
 public:
  Referable() : life_(std::make_shared<char>(0)) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() = default;

  const std::shared_ptr<char>& lifeToken() const { return life_; }

 protected:
  void endLife() { life_.reset(); }

 private:
  std::shared_ptr<char> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { *this = p; }  // NOLINT: a raw pointer converts naturally
  Ref& operator=(T* p) {
    ptr_ = p;
    life_ = p ? std::weak_ptr<char>(static_cast<const Referable*>(p)->lifeToken())
              : std::weak_ptr<char>();
    return *this;
  }

  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine
