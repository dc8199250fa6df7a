/*
 * Implements pressable items: a base that holds the callback and the selected and enabled flags,
 * and two variants that show images or a text label. A menu calls selected and unselected as a
 * touch moves, then activate when it ends. The image variant turns every change of state into
 * child visibility through updateImages. Both variants take their content size from what they
 * show, and that size is the area hitsWorldPoint tests.
 */
#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/SystemLabel.h"

namespace engine {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

MenuItem* MenuItem::create(Callback callback) { return createWith<MenuItem>(std::move(callback)); }

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item; keep it (and the callback) alive until it returns.
    RefPtr<MenuItem> keep(this);
    // A copy, because the callback may replace callback_ through setCallback while it is running.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Cleared directly, since an override of unselected may do nothing once the item is disabled,
    // as SpriteMenuItem's does.
    if (!enabled) selected_ = false;
}

bool MenuItem::hitsWorldPoint(const Vec2& world) const {
    const Size& size = contentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(toNodeSpace(world));
}

// ---- SpriteMenuItem ----

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return createVia<SpriteMenuItem>([&](SpriteMenuItem* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

bool SpriteMenuItem::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        log("menu: image item without a normal image");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child held in one slot; a null image just empties it. An image that already has a
// parent is refused and the slot keeps its old one, so the same node can't fill two slots: by the
// second call it is already a child of this item.
void SpriteMenuItem::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image && image->parent()) {
        log("menu: an item image already has a parent");
        return;
    }
    if (slot) removeChild(slot, true);
    // Assigned right after the removal, which may have destroyed the node the slot pointed to.
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(Vec2(0, 0));
        addChild(image, 0);
    }
    updateImages();
}

void SpriteMenuItem::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // After a refused image this measures the old one again; with no normal image the size stays
    // as it was.
    if (normal_) MenuItem::setContentSize(normal_->contentSize());
}

void SpriteMenuItem::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void SpriteMenuItem::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void SpriteMenuItem::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setOpacity(opacity);
}

void SpriteMenuItem::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setColor(color);
}

void SpriteMenuItem::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    updateImages();
}

void SpriteMenuItem::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    updateImages();
}

void SpriteMenuItem::setEnabled(bool enabled) {
    // The base class has dropped the selection by now, so an item that is enabled again shows its
    // normal image.
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Picks one image and hides the others. The normal image stands in for a missing one: a disabled
// item without a disabled image shows the normal one, and so does a selected item without a
// selected image.
void SpriteMenuItem::updateImages() {
    Node* shown = normal_;
    if (!enabled_) {
        if (disabled_) shown = disabled_;
    } else if (selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

// ---- TextMenuItem ----

TextMenuItem* TextMenuItem::create(const std::string& text, Callback callback) {
    return create(text, kDefaultFont, kDefaultSize, std::move(callback));
}

TextMenuItem* TextMenuItem::create(const std::string& text, const std::string& fontName, float size,
                                   Callback callback) {
    return createVia<TextMenuItem>([&](TextMenuItem* item) {
        return item->initWithText(text, fontName, size, std::move(callback));
    });
}

bool TextMenuItem::initWithText(const std::string& text, const std::string& fontName, float size,
                                Callback callback) {
    // The callback is moved in before the label is made; label_ stays null until then, and the
    // setters below use it unchecked, so they need this method to have succeeded.
    if (!initWithCallback(std::move(callback))) return false;
    label_ = SystemLabel::create(text, fontName, size);
    if (!label_) return false;
    label_->setAnchorPoint({0, 0});
    label_->setPosition(Vec2(0, 0));
    addChild(label_, 0);
    // Calls the base version, because the override would set sizeSet_ and stop the size from
    // following the text.
    MenuItem::setContentSize(label_->contentSize());
    return true;
}

void TextMenuItem::setString(const std::string& text) {
    label_->setString(text);
    if (!sizeSet_) MenuItem::setContentSize(label_->contentSize());
}

void TextMenuItem::setContentSize(const Size& size) {
    // From here on setString leaves the size alone, which keeps a touch area chosen by the caller.
    sizeSet_ = true;
    MenuItem::setContentSize(size);
}

void TextMenuItem::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    label_->setOpacity(opacity);
}

void TextMenuItem::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    label_->setColor(color);
}

}  // namespace engine
