// Event<Args...>: a multicast callback list.
//
// Handlers run synchronously in subscription order over a snapshot taken when the event is
// raised, so handlers may subscribe or unsubscribe anyone while it runs. A handler bound to a
// component is identified by (component, member); a handler whose object has been destroyed is
// skipped and dropped.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.hpp"

namespace np {

template <class... Args>
class Event {
 public:
  using Token = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  template <class C>
  void Subscribe(C* target, void (C::*member)(Args...)) {
    Handler h;
    h.target = target;
    if constexpr (std::is_base_of_v<Object, C>) {
      h.owner = static_cast<const Object*>(target)->Id();
      h.checkOwner = true;
    }
    static_assert(sizeof(member) <= sizeof(h.key), "member pointer too large");
    std::memcpy(h.key, &member, sizeof(member));
    h.invoke = [](const Handler& self, Args... args) {
      void (C::*m)(Args...);
      std::memcpy(&m, self.key, sizeof(m));
      (static_cast<C*>(self.target)->*m)(static_cast<Args>(args)...);
    };
    Mutable().push_back(std::move(h));
  }

  // Removes the first entry bound to exactly (target, member).
  template <class C>
  void Unsubscribe(C* target, void (C::*member)(Args...)) {
    if (!list_) return;
    unsigned char key[sizeof(Handler::key)] = {};
    std::memcpy(key, &member, sizeof(member));
    auto& l = *list_;
    for (size_t i = 0; i < l.size(); ++i) {
      if (l[i].target == target && std::memcmp(l[i].key, key, sizeof(key)) == 0) {
        Mutable().erase(Mutable().begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  // A free handler; `owner`, when given, ties its life to an object.
  Token Subscribe(std::function<void(Args...)> fn, const Object* owner = nullptr) {
    Handler h;
    h.fn = std::move(fn);
    h.token = ++nextToken_;
    if (owner) {
      h.owner = owner->Id();
      h.checkOwner = true;
    }
    const Token token = h.token;
    Mutable().push_back(std::move(h));
    return token;
  }

  void Unsubscribe(Token token) {
    if (!list_ || token == 0) return;
    auto& l = *list_;
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].token == token) {
        Mutable().erase(Mutable().begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  void Raise(Args... args) {
    if (!list_ || list_->empty()) return;
    std::shared_ptr<const std::vector<Handler>> snapshot = list_;
    bool dead = false;
    for (const Handler& h : *snapshot) {
      if (h.checkOwner && !detail::Resolve(h.owner)) {
        dead = true;
        continue;
      }
      if (h.invoke)
        h.invoke(h, args...);
      else
        h.fn(args...);
    }
    if (dead) DropDead();
  }

  size_t Count() const { return list_ ? list_->size() : 0; }
  bool Empty() const { return Count() == 0; }
  void Clear() { list_.reset(); }

 private:
  struct Handler {
    void* target = nullptr;
    alignas(void*) unsigned char key[2 * sizeof(void*)] = {};
    void (*invoke)(const Handler&, Args...) = nullptr;
    std::function<void(Args...)> fn;
    Token token = 0;
    ObjectId owner;
    bool checkOwner = false;
  };

  // Copy on write: a raise in progress keeps its snapshot.
  std::vector<Handler>& Mutable() {
    if (!list_)
      list_ = std::make_shared<std::vector<Handler>>();
    else if (list_.use_count() > 1)
      list_ = std::make_shared<std::vector<Handler>>(*list_);
    return *list_;
  }

  void DropDead() {
    auto& l = Mutable();
    std::erase_if(l, [](const Handler& h) { return h.checkOwner && !detail::Resolve(h.owner); });
  }

  std::shared_ptr<std::vector<Handler>> list_;
  Token nextToken_ = 0;
};

}  // namespace np
