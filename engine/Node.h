#pragma once
// The scene-graph node: transform, children in draw order, lifecycle, actions and schedules.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AffineTransform.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- properties ----
    const Vec2& position() const { return position_; }
    virtual void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& anchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
    const Size& contentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }

    float scale() const { return scaleX_; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    // Degrees, positive clockwise.
    float rotation() const { return rotation_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    int zOrder() const { return z_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Colour and opacity belong to this node only; children never inherit them.
    virtual uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    virtual Color3B color() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    // Only pictures mirror; a plain node ignores it.
    virtual void setFlipX(bool) {}
    virtual void setFlipY(bool) {}
    virtual bool isFlipX() const { return false; }
    virtual bool isFlipY() const { return false; }

    // Layer-like nodes (layers, scenes, menus): position is the lower-left corner and
    // the anchor only pivots scale and rotation. Sprite-like nodes: position is the anchor.
    virtual bool ignoresAnchorForPosition() const { return false; }

    // ---- children ----
    void addChild(Node* child);
    void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child to its new z as if it had just been added.
    void reorderChild(Node* child, int z);
    Node* childByTag(int tag) const;
    // In draw order: by z, equal z in the order of adding.
    const std::vector<Node*>& children() const { return children_; }
    size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }

    // ---- lifecycle ----
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();
    // Stops all actions and unschedules everything, whole subtree.
    virtual void cleanup();

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // ---- schedules (held while the node is not running) ----
    void scheduleFrameUpdate();
    void unscheduleFrameUpdate();
    virtual void update(float dt);
    // Repeating timer; interval 0 fires every frame. A second schedule with the same key
    // replaces the first.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    // Holds and releases this node's actions and schedules (not its children's).
    void pauseNode();
    void resumeNode();

    // ---- space conversion ----
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 toNodeSpace(const Vec2& world) const;
    Vec2 toWorldSpace(const Vec2& local) const;
    Vec2 touchToNodeSpace(const Touch* touch) const;
    // The axis-aligned box, in parent space, around the transformed content rectangle.
    Rect boundingBox() const;

    // ---- drawing ----
    // Children with z < 0, then own content, then z >= 0; nothing when hidden.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld);

    Node() = default;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    int z_ = 0;
    int tag_ = -1;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained
};

}  // namespace engine
