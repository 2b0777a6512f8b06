/*
 * Keeps intervals of an unsigned axis in an unbalanced binary tree: inner nodes hold the
 * boundaries, and the leaves, read left to right, are the intervals. An interval's bounds are not
 * stored in its leaf but gathered from the keys passed on the way down. Insert and Paint create
 * boundaries through Split; Paint, Remove and Shift take them away by hooking a surviving subtree
 * into its parent's place with ReplaceNode and freeing the rest. Nodes own their payload but not
 * their children, so a kept child must be unhooked before DeleteSubtree runs on its old parent.
 */
#include "gui/panes/range_tree.h"

#include <typeinfo>
#include <utility>
#include <vector>

// An inner node has two children and no payload: positions below key lie to the left, key and
// above to the right. A leaf without data is an uncoloured interval.
struct RangeTree::Node {
  Node* parent = nullptr;
  Node* left = nullptr;
  Node* right = nullptr;
  u32 key = 0;  // 0: a leaf
  std::unique_ptr<RangeData> data;

  bool IsLeaf() const { return key == 0; }
};

std::unique_ptr<RangeData> ColorPair::Clone() const {
  return std::make_unique<ColorPair>(background, foreground);
}

bool ColorPair::IsEqual(const RangeData& other) const {
  if (typeid(other) != typeid(ColorPair)) return false;
  const auto& pair = static_cast<const ColorPair&>(other);
  return pair.background == background && pair.foreground == foreground;
}

RangeTree::RangeTree() : root_(new Node) {}

RangeTree::~RangeTree() { DeleteSubtree(root_); }

// Depth first without recursion: an unbalanced tree may be deep.
void RangeTree::DeleteSubtree(Node* node) {
  std::vector<Node*> stack;
  if (node != nullptr) stack.push_back(node);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->left != nullptr) stack.push_back(n->left);
    if (n->right != nullptr) stack.push_back(n->right);
    delete n;
  }
}

bool RangeTree::SameLook(const RangeData* a, const RangeData* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEqual(*b);
}

// A position equal to a key goes right, as intervals include their lower bound: with boundaries 10
// and 20, pos 10 yields the leaf with bounds 10 and 20.
RangeTree::Node* RangeTree::FindLeaf(u32 pos, u32* lower, u32* upper) const {
  u32 lo = 0;
  u32 hi = kRangeAxisEnd;
  Node* n = root_;
  while (!n->IsLeaf()) {
    if (pos < n->key) {
      hi = n->key;
      n = n->left;
    } else {
      lo = n->key;
      n = n->right;
    }
  }
  if (lower != nullptr) *lower = lo;
  if (upper != nullptr) *upper = hi;
  return n;
}

// Puts y where x hung, or at the root. x keeps its own links, and y's old parent still points at
// y, so callers clear that link before freeing the parent.
void RangeTree::ReplaceNode(Node* x, Node* y) {
  Node* parent = x->parent;
  if (parent == nullptr) {
    root_ = y;
  } else if (parent->left == x) {
    parent->left = y;
  } else {
    parent->right = y;
  }
  y->parent = parent;
}

// The leaf keeps [lower, at) and its payload; the returned new leaf is the
// uncoloured [at, upper).
RangeTree::Node* RangeTree::Split(Node* leaf, u32 at) {
  // Key 0 marks a leaf, so no boundary can stand at 0. Otherwise callers must pass a position
  // strictly inside the leaf, which is not checked here.
  if (!leaf->IsLeaf() || at == 0) return leaf;
  auto* split = new Node;
  auto* empty = new Node;
  split->key = at;
  // Must run while leaf->parent is still the old parent; the links below overwrite it.
  ReplaceNode(leaf, split);
  split->left = leaf;
  split->right = empty;
  leaf->parent = split;
  empty->parent = split;
  return empty;
}

bool RangeTree::Lookup(u32 pos, u32* end, const RangeData** data) const {
  u32 upper = 0;
  Node* leaf = FindLeaf(pos, nullptr, &upper);
  if (end != nullptr) *end = upper;
  if (data != nullptr) *data = leaf->data.get();
  return leaf->data != nullptr;
}

void RangeTree::Insert(u32 from, u32 to, std::unique_ptr<RangeData> data) {
  if (from >= to) return;
  u32 lower = 0;
  u32 upper = 0;
  Node* leaf = FindLeaf(from, &lower, &upper);
  if (upper < to || leaf->data != nullptr) return;
  // The new right-hand leaf, beginning at from, becomes the one to colour; the old leaf keeps the
  // uncoloured part before it.
  if (from != lower) leaf = Split(leaf, from);
  leaf->data = std::move(data);
  if (to != upper) Split(leaf, to);
}

// Finds the topmost boundary s within [from, to], clears the other boundaries in that stretch and
// moves s to the end. With boundaries 10, 20, 30 and a paint of [15, 25), s is 20, a is [10, 20)
// and b is [20, 30); s moves to 25, a grows to [10, 25), and the last Split cuts it at 15. Null
// data uncolours the stretch.
void RangeTree::Paint(u32 from, u32 to, std::unique_ptr<RangeData> data) {
  if (from >= to) return;
  u32 lower = 0;
  u32 upper = kRangeAxisEnd;
  Node* n = root_;
  while (!n->IsLeaf()) {
    if (n->key > to) {
      upper = n->key;
      n = n->left;
    } else if (n->key < from) {
      lower = n->key;
      n = n->right;
    } else {
      break;
    }
  }

  Node* a = nullptr;
  if (n->IsLeaf()) {
    // One leaf holds all of [from, to].
    a = n;
    if (to < upper && !SameLook(a->data.get(), data.get())) {
      Node* rest = Split(a, to);
      // The part after to keeps its old look, and since each leaf owns its payload it needs a
      // copy.
      if (rest != a && a->data != nullptr) rest->data = a->data->Clone();
    }
  } else {
    Node* s = n;
    // Left of the split: drop every split at or after from.
    Node* m = s->left;
    while (!m->IsLeaf()) {
      // All of this node's right side lies between from and s, so it goes with the boundary; only
      // the left child can still hold boundaries below from.
      if (m->key >= from) {
        Node* keep = m->left;
        m->left = nullptr;
        ReplaceNode(m, keep);
        DeleteSubtree(m);
        m = keep;
      } else {
        lower = m->key;
        m = m->right;
      }
    }
    a = m;
    // Right of the split: drop every split at or before to.
    m = s->right;
    while (!m->IsLeaf()) {
      if (m->key <= to) {
        Node* keep = m->right;
        m->right = nullptr;
        ReplaceNode(m, keep);
        DeleteSubtree(m);
        m = keep;
      } else {
        upper = m->key;
        m = m->left;
      }
    }
    Node* b = m;
    // Boundaries up to to are gone, so upper equals to only at the end of the axis. Nothing
    // remains right of the paint, and s goes with its right side.
    if (to == upper) {
      Node* keep = s->left;
      s->left = nullptr;
      ReplaceNode(s, keep);
      DeleteSubtree(s);
    } else if (SameLook(b->data.get(), data.get())) {
      Node* p = b->parent;
      if (p == s) {
        Node* keep = s->left;
        s->left = nullptr;
        ReplaceNode(s, keep);
        DeleteSubtree(s);
      } else {
        // b is the leftmost leaf right of s, so p's key is b's upper bound. Dropping p and b and
        // moving s there lets a take over b's stretch.
        Node* keep = p->right;
        p->right = nullptr;
        ReplaceNode(p, keep);
        DeleteSubtree(p);
        s->key = upper;
      }
    } else {
      s->key = to;
    }
  }

  // a holds from and now reaches to or beyond.
  if (SameLook(a->data.get(), data.get())) return;
  // lower is 0 or a boundary below from, so the old payload stays on [lower, from) and the new
  // leaf takes the paint.
  if (from > lower) a = Split(a, from);
  a->data = std::move(data);
}

u32 RangeTree::Remove(u32 pos) {
  u32 lower = 0;
  u32 upper = 0;
  Node* leaf = FindLeaf(pos, &lower, &upper);
  if (pos != lower) return 0;
  leaf->data.reset();

  // Merge with an uncoloured right neighbour.
  Node* child = leaf;
  Node* a = leaf->parent;
  // Climbs to the nearest ancestor that has the leaf on its left; that node's key is the leaf's
  // upper bound. None exists for the last interval.
  while (a != nullptr && a->right == child) {
    child = a;
    a = a->parent;
  }
  if (a != nullptr) {
    Node* next = a->right;
    while (!next->IsLeaf()) next = next->left;
    if (next->data == nullptr) {
      Node* rightTree = a->right;
      Node* leftTree = a->left;
      a->left = a->right = nullptr;
      // The left tree takes a's place first, because it may be the leaf itself; then the right
      // tree takes the leaf's place. With boundary a gone, next reaches down to the removed
      // range's start.
      ReplaceNode(a, leftTree);
      ReplaceNode(leaf, rightTree);
      delete leaf;
      delete a;
      // The left merge below must start from the leaf that now covers the range.
      leaf = next;
    }
  }

  // Merge with an uncoloured left neighbour.
  child = leaf;
  Node* b = leaf->parent;
  while (b != nullptr && b->left == child) {
    child = b;
    b = b->parent;
  }
  if (b != nullptr) {
    Node* prev = b->left;
    while (!prev->IsLeaf()) prev = prev->right;
    if (prev->data == nullptr) {
      Node* rightTree = b->right;
      Node* leftTree = b->left;
      b->left = b->right = nullptr;
      ReplaceNode(b, rightTree);
      ReplaceNode(leaf, leftTree);
      delete leaf;
      delete b;
    }
  }
  return upper;
}

void RangeTree::Shift(i32 delta) {
  Node* n = root_;
  if (delta < 0) {
    // Widened before negating, since the lowest i32 has no positive counterpart in 32 bits.
    u32 drop = static_cast<u32>(-static_cast<i64>(delta));
    while (!n->IsLeaf()) {
      // Strict, because a boundary equal to drop would become 0, the leaf mark. With drop 5,
      // boundary 3 goes with everything to its left, while 8 stays and becomes 3.
      if (drop < n->key) {
        n = n->left;
      } else {
        Node* keep = n->right;
        n->right = nullptr;
        ReplaceNode(n, keep);
        DeleteSubtree(n);
        n = keep;
      }
    }
  } else {
    u32 add = static_cast<u32>(delta);
    while (!n->IsLeaf()) {
      // Keeps a boundary only if it stays below the axis end; written as a subtraction so that it
      // cannot overflow.
      if (add < kRangeAxisEnd - n->key) {
        n = n->right;
      } else {
        Node* keep = n->left;
        n->left = nullptr;
        ReplaceNode(n, keep);
        DeleteSubtree(n);
        n = keep;
      }
    }
  }
  shift_ = delta;
  std::vector<Node*> stack{root_};
  while (!stack.empty()) {
    Node* m = stack.back();
    stack.pop_back();
    if (m->IsLeaf()) continue;
    m->key = static_cast<u32>(static_cast<i64>(m->key) + shift_);
    stack.push_back(m->left);
    stack.push_back(m->right);
  }
}

void RangeTree::ForEachInterval(const std::function<void(u32, u32, const RangeData*)>& fn) const {
  struct Item {
    Node* node;
    u32 lower;
    u32 upper;
  };
  std::vector<Item> stack{{root_, 0, kRangeAxisEnd}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.node->IsLeaf()) {
      fn(it.lower, it.upper, it.node->data.get());
      continue;
    }
    // The right child is pushed first so that the left one is popped first, giving ascending
    // order. fn must not change the tree, as the stack holds bare node pointers.
    stack.push_back({it.node->right, it.node->key, it.upper});
    stack.push_back({it.node->left, it.lower, it.node->key});
  }
}

bool RangeTree::IsWellFormed() const {
  struct Item {
    const Node* node;
    u32 lower;
    u32 upper;
  };
  if (root_ == nullptr || root_->parent != nullptr) return false;
  std::vector<Item> stack{{root_, 0, kRangeAxisEnd}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    const Node* n = it.node;
    if (n->IsLeaf()) {
      if (n->left != nullptr || n->right != nullptr) return false;
      continue;
    }
    if (n->data != nullptr || n->left == nullptr || n->right == nullptr) return false;
    // Strict on both sides, so no interval is empty.
    if (n->key <= it.lower || n->key >= it.upper) return false;
    if (n->left->parent != n || n->right->parent != n) return false;
    stack.push_back({n->left, it.lower, n->key});
    stack.push_back({n->right, n->key, it.upper});
  }
  return true;
}
