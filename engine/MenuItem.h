#pragma once
// Things a Menu can press: a plain item, one made of images, one made of text.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class SystemLabel;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    MenuItem();
    using Node::init;
    bool init(Callback callback) { return initWithCallback(std::move(callback)); }
    bool initWithCallback(Callback callback);

    // Calls back (with this item as sender) only when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The window point lies in [0, w) × [0, h) of the content, in the item's own space
    // (through its whole parent chain). A zero width or height never hits.
    bool hitsWorldPoint(const Vec2& world) const;

protected:
    bool selected_ = false;
    bool enabled_ = true;

private:
    Callback callback_;
};

// Normal, selected and disabled images as children at z 0, anchored (0, 0) at (0, 0);
// one shows at a time. The content size follows the normal image until set.
class SpriteMenuItem : public MenuItem {
public:
    // Null when there is no normal image (logged).
    static SpriteMenuItem* create(Node* normal, Node* selected, Callback callback);
    static SpriteMenuItem* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selectedImage_; }
    Node* disabledImage() const { return disabled_; }
    // Replace the image (the old one removed with cleanup); a new normal image also resets
    // the content size to its own.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    // Reach the images only, never the item's other children.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    // Both do nothing while disabled.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;  // children of this item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A system-font label as child; the content size follows the label until set.
class TextMenuItem : public MenuItem {
public:
    static constexpr const char* kDefaultFont = "LiberationSans";
    static constexpr float kDefaultSize = 32;

    static TextMenuItem* create(const std::string& text, Callback callback);
    static TextMenuItem* create(const std::string& text, const std::string& fontName, float size,
                                Callback callback);
    bool initWithText(const std::string& text, const std::string& fontName, float size,
                      Callback callback);

    SystemLabel* label() const { return label_; }
    void setString(const std::string& text);

    void setContentSize(const Size& size) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

private:
    SystemLabel* label_ = nullptr;  // child
    bool sizeSet_ = false;
};

}  // namespace engine
