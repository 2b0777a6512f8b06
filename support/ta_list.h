// Singly linked lists: a stack and a queue holding their elements by pointer,
// and a list of key-value associations sorted by key, linked through them.
// Whether removing an element also frees it is a flag of the operation;
// TaElementTraits<T>::Free says how.
#pragma once

#include <cstring>
#include <utility>

#include "platform/types.h"
#include "support/word_order.h"

template <class T>
struct TaElementTraits {
  static void Free(T* element) { delete element; }
};

template <class T>
struct Ta1WayNode {
  Ta1WayNode* next;
  T* element;
};

template <class T>
class Ta1L {
 public:
  Ta1L() = default;
  Ta1L(const Ta1L&) = delete;
  Ta1L& operator=(const Ta1L&) = delete;
  virtual ~Ta1L() { Clear(false); }

  virtual T* Put(T* element) = 0;
  virtual T* Take() { return PopFront(); }
  virtual T* Peek() const { return head_ != nullptr ? head_->element : nullptr; }

  u16 Count() const { return count_; }
  bool IsEmpty() const { return head_ == nullptr; }

  void PushFront(T* element) {
    head_ = new Ta1WayNode<T>{head_, element};
    ++count_;
    OnLinked(head_);
  }

  T* PopFront() {
    Ta1WayNode<T>* node = head_;
    if (node == nullptr) return nullptr;
    head_ = node->next;
    --count_;
    T* element = node->element;
    delete node;
    OnUnlinked(nullptr, head_);
    return element;
  }

  void Clear(bool freeElements) {
    while (head_ != nullptr) {
      Ta1WayNode<T>* node = head_;
      head_ = node->next;
      if (freeElements) TaElementTraits<T>::Free(node->element);
      delete node;
    }
    count_ = 0;
    OnUnlinked(nullptr, nullptr);
  }

  // Unlinks every element the predicate holds for, keeping the others' order.
  template <class Pred>
  u16 RemoveIf(Pred predicate, bool freeElements) {
    u16 removed = 0;
    Ta1WayNode<T>* prev = nullptr;
    Ta1WayNode<T>* node = head_;
    while (node != nullptr) {
      Ta1WayNode<T>* next = node->next;
      if (predicate(node->element)) {
        (prev == nullptr ? head_ : prev->next) = next;
        if (freeElements) TaElementTraits<T>::Free(node->element);
        delete node;
        --count_;
        ++removed;
        OnUnlinked(prev, next);
      } else {
        prev = node;
      }
      node = next;
    }
    return removed;
  }

  template <class Fn>
  void ForEach(Fn function) const {
    for (Ta1WayNode<T>* node = head_; node != nullptr; node = node->next) function(node->element);
  }

 protected:
  // Hooks for a list that keeps a tail.
  virtual void OnLinked(Ta1WayNode<T>* /*node*/) {}
  // A node was unlinked between prev and next (null prev: at the head).
  virtual void OnUnlinked(Ta1WayNode<T>* /*prev*/, Ta1WayNode<T>* /*next*/) {}

  Ta1WayNode<T>* head_ = nullptr;
  u16 count_ = 0;
};

template <class T>
class Ta1LIFO : public Ta1L<T> {
 public:
  ~Ta1LIFO() override { this->Clear(false); }
  T* Put(T* element) override {
    this->PushFront(element);
    return element;
  }
};

template <class T>
class Ta1FIFO : public Ta1L<T> {
 public:
  ~Ta1FIFO() override { this->Clear(false); }
  T* Put(T* element) override {
    auto* node = new Ta1WayNode<T>{nullptr, element};
    if (tail_ == nullptr) {
      this->head_ = node;
    } else {
      tail_->next = node;
    }
    tail_ = node;
    ++this->count_;
    return element;
  }

 protected:
  void OnLinked(Ta1WayNode<T>* node) override {
    if (tail_ == nullptr) tail_ = node;
  }
  void OnUnlinked(Ta1WayNode<T>* prev, Ta1WayNode<T>* next) override {
    if (next == nullptr) tail_ = prev;
  }

 private:
  Ta1WayNode<T>* tail_ = nullptr;
};

// A key held by value with a value held by pointer.
template <class K, class V>
struct TaAbsAssoc {
  K key;
  V* value;
};

template <class K, class V>
struct TaPAssoc : TaAbsAssoc<K, V> {
  TaPAssoc(const K& k, V* v) : TaAbsAssoc<K, V>{k, v} {}
  TaPAssoc(K&& k, V* v) : TaAbsAssoc<K, V>{std::move(k), v} {}
  TaPAssoc* next = nullptr;  // the next association of the sorted list holding it
};

// How keys of type K are hashed, ordered and compared; specialised per key type.
template <class K>
struct TaKeyTraits;

// Associations sorted by key in word order, linked through their own next
// fields (linking one allocates nothing); an equal key is refused.
// Associations still linked when the list goes belong to their owner.
template <class K, class V>
class Ta1LSorted {
 public:
  using Assoc = TaPAssoc<K, V>;
  using Keys = TaKeyTraits<K>;

  Ta1LSorted() = default;
  Ta1LSorted(const Ta1LSorted&) = delete;
  Ta1LSorted& operator=(const Ta1LSorted&) = delete;

  u16 Count() const { return count_; }
  bool IsEmpty() const { return head_ == nullptr; }

  Assoc* Put(Assoc* assoc) {
    Assoc** link = InsertionPoint(assoc->key);
    if (link == nullptr) return nullptr;
    LinkAt(link, assoc);
    return assoc;
  }

  Assoc* InsertCopy(const K& key, V* value) {
    Assoc** link = InsertionPoint(key);
    if (link == nullptr) return nullptr;
    auto* assoc = new Assoc(key, value);
    LinkAt(link, assoc);
    return assoc;
  }

  Assoc* FindAssoc(const K& key) const {
    for (Assoc* assoc = head_; assoc != nullptr; assoc = assoc->next) {
      if (Keys::Equal(assoc->key, key)) return assoc;
      if (Keys::Compare(assoc->key, key) > 0) return nullptr;
    }
    return nullptr;
  }

  // The same for keys ordered and compared by their text, looked up by a text.
  Assoc* FindAssocByText(const char* text) const {
    for (Assoc* assoc = head_; assoc != nullptr; assoc = assoc->next) {
      const char* assocText = Keys::Text(assoc->key);
      if (std::strcmp(assocText, text) == 0) return assoc;
      if (CompareWordOrder(assocText, text) > 0) return nullptr;
    }
    return nullptr;
  }

  // The same walk, which also gives the link a new association of the text
  // goes in (before the first key not less than it) when there is none.
  Assoc* FindAssocByText(const char* text, Assoc*** insertAt) {
    *insertAt = nullptr;
    Assoc** link = &head_;
    for (; *link != nullptr; link = &(*link)->next) {
      const char* assocText = Keys::Text((*link)->key);
      if (std::strcmp(assocText, text) == 0) return *link;
      int order = CompareWordOrder(assocText, text);
      if (order >= 0 && *insertAt == nullptr) *insertAt = link;
      if (order > 0) return nullptr;
    }
    *insertAt = link;
    return nullptr;
  }

  // Links an association at a link FindAssocByText gave, nothing changed since.
  void LinkAt(Assoc** link, Assoc* assoc) {
    assoc->next = *link;
    *link = assoc;
    ++count_;
  }

  // Unlinks this very association; false when it is not in the list.
  bool UnlinkThis(const Assoc* assoc) {
    for (Assoc** link = &head_; *link != nullptr; link = &(*link)->next) {
      if (*link != assoc) continue;
      UnlinkAt(link);
      return true;
    }
    return false;
  }

  V* FindValue(const K& key) const {
    Assoc* assoc = FindAssoc(key);
    return assoc != nullptr ? assoc->value : nullptr;
  }

  bool Contains(const K& key) const { return FindAssoc(key) != nullptr; }

  // Unlinks the association of the key; the association survives.
  Assoc* Unlink(const K& key) {
    for (Assoc** link = &head_; *link != nullptr; link = &(*link)->next) {
      if (Keys::Equal((*link)->key, key)) return UnlinkAt(link);
    }
    return nullptr;
  }

  // Unlinks and frees the association of the key; its value survives.
  V* RemoveAssoc(const K& key) {
    Assoc* assoc = Unlink(key);
    if (assoc == nullptr) return nullptr;
    V* value = assoc->value;
    delete assoc;
    return value;
  }

  // Frees every association, and every value when asked.
  void ClearAssocs(bool freeValues) {
    while (Assoc* assoc = head_) {
      UnlinkAt(&head_);
      if (freeValues) TaElementTraits<V>::Free(assoc->value);
      delete assoc;
    }
  }

  template <class Fn>
  void ForEach(Fn function) const {
    for (Assoc* assoc = head_; assoc != nullptr; assoc = assoc->next) function(assoc);
  }

 private:
  Assoc* UnlinkAt(Assoc** link) {
    Assoc* assoc = *link;
    *link = assoc->next;
    assoc->next = nullptr;
    --count_;
    return assoc;
  }

  // The link before the first element not less than the key; null when an
  // equal key is present. Keys that order alike need not be equal (a name
  // held by two owners): every one of them is asked, as FindAssoc does.
  Assoc** InsertionPoint(const K& key) {
    Assoc** link = &head_;
    while (*link != nullptr && Keys::Compare((*link)->key, key) < 0) link = &(*link)->next;
    for (Assoc* assoc = *link; assoc != nullptr && Keys::Compare(assoc->key, key) == 0; assoc = assoc->next) {
      if (Keys::Equal(assoc->key, key)) return nullptr;
    }
    return link;
  }

  Assoc* head_ = nullptr;
  u16 count_ = 0;
};
