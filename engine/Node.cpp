/*
 * Implements the scene tree: parent and child links, entering and leaving the running state,
 * actions and schedules, coordinate conversion and drawing order. A parent holds one reference on
 * each child and keeps its children sorted by z, which both insertion and visit rely on. Actions
 * and schedules live in the Director's managers under the node's address; they are paused while
 * the node isn't running, and onEnter resumes them. Lifecycle walks use retained snapshots,
 * because the hooks they call may change the tree.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Children that may change while we walk them: retained copies.
class ChildSnapshot {
public:
    // One reference per node, so a child removed during the walk stays valid until the snapshot
    // goes. It may no longer be a child by then, which is why the walks check parent_ where that
    // matters.
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

Scheduler& scheduler() { return Director::instance().scheduler(); }
ActionManager& actions() { return Director::instance().actionManager(); }

}  // namespace

Node* Node::create() { return createWith<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    for (Node* child : children_) {
        // A child that others still hold outlives this node, so its link is cut before the
        // release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Forget the pause state too, so that a later node at this address starts clean.
    actions().resumeTarget(this);
    // The managers know this node by its address, so nothing may stay registered there after it is
    // gone.
    actions().removeAllActionsFromTarget(this);
    scheduler().removeTarget(this);
}

// ---- children ----

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent; not added");
        return;
    }
    // The walk starts at this node itself, so adding a node to itself is refused as well as adding
    // an ancestor. Either would make a loop that the walks up and down the tree never leave.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot be its own descendant; not added");
            return;
        }
    }
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, z);
    // A running parent has already had its own onEnter, so a late child is brought in here.
    // Otherwise the child waits for the parent's onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Expects the child to be out of the list. With z values 0, 0, 1, a new child of z 0 goes to index
// 2, after both equals. The binary search needs the list sorted, so z_ must not change in place;
// reorderChild takes the child out first.
void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    // After every child of equal z: equal z keeps the order of adding.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const Node* n) { return value < n->z_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // The hooks below may drop the other references, so this one keeps the child valid until the
    // method returns.
    RefPtr<Node> hold(child);
    // The child leaves while still attached, so its onExit can reach its parent. Without cleanup
    // its actions and schedules stay, paused by Node::onExit, and resume if the node is added to a
    // running parent again.
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have rearranged the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook may already have removed the child, in which case the parent's reference has been
    // released there and must not be released twice.
    if (it == children_.end() || child->parent_ != this) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ChildSnapshot snapshot(children_);
    // removeChild ignores a snapshot entry that an earlier removal has already detached, and
    // children added meanwhile stay.
    for (Node* child : snapshot.nodes()) removeChild(child, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    // Only the pointer moves, so the parent's reference is untouched. The child ends up after the
    // others of its new z, even if z is the same as before.
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
    insertChild(child, z);
}

// Looks at direct children only; when several share a tag, the first in z order wins.
Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their hooks is started by
    // addChild. The running_ check in the loop then skips a child that has already been started.
    running_ = true;
    resumeNode();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // The reverse of onEnter: children leave first, while this node still counts as running, so
    // removing a sibling from a hook still gives that sibling its onExit.
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
    pauseNode();
    running_ = false;
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

// Covers the whole subtree but detaches nothing and leaves running_ alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // The last argument starts the action paused on a node that isn't running; onEnter resumes it.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }

Action* Node::actionByTag(int tag) const { return actions().actionByTag(tag, const_cast<Node*>(this)); }

size_t Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- schedules ----

void Node::scheduleFrameUpdate() {
    scheduler().scheduleUpdate(this);
    // Pausing has to come after scheduling, so that the new entry is held back too until onEnter
    // resumes the node.
    if (!running_) scheduler().pauseTarget(this);
}

void Node::unscheduleFrameUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, key);
    if (!running_) scheduler().pauseTarget(this);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAll() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseNode() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeNode() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// ---- space conversion ----

AffineTransform Node::nodeToParentTransform() const {
    float radians = rotation_ * static_cast<float>(std::numbers::pi) / 180.0f;
    float cs = std::cos(radians), sn = std::sin(radians);
    AffineTransform t;
    // Clockwise rotation after scaling: x' = cos·sx·x + sin·sy·y, y' = −sin·sx·x + cos·sy·y.
    t.a = cs * scaleX_;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees and scale
    // 1, the point (1, 0) turns to (0, -1).
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 pivot(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    Vec2 base = ignoresAnchorForPosition() ? position_ + pivot : position_;
    // Chosen so that the pivot lands exactly on base. Unrotated and unscaled, a 100 by 50 node
    // with anchor (0.5, 0.5) at (200, 100) has its pivot at (50, 25) and its corner at (150, 75).
    // If the anchor is ignored for position, the corner is at (200, 100) instead.
    t.tx = base.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = base.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes from the inside out: each ancestor's transform applies after those below it, and the
    // root's comes last.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Vec2 Node::toNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::toWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::touchToNodeSpace(const Touch* touch) const {
    return touch ? toNodeSpace(touch->location()) : Vec2();
}

Rect Node::boundingBox() const {
    // The box is in the parent's coordinates and covers this node's own content, not its children.
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    size_t i = 0;
    // Children with negative z are drawn behind this node and the rest in front. One index serves
    // both loops, which works because the list is sorted by z.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
