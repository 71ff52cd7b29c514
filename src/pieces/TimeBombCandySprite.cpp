/*
 * Builds the bomb's picture from a layout and keeps the move counter and its label in step.
 * Setting or lowering the counter redraws the number at once, so the field should be changed
 * through those methods.
 */
#include "pieces/TimeBombCandySprite.h"

#include "engine/scene/BitmapLabel.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "level/CandyTables.h"

#include <string>

TimeBombCandySprite::~TimeBombCandySprite() = default;

bool TimeBombCandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    board = owner;
    type = id;
    setSpriteFrame(getTimeBombName(0));
    // The layout's timeline is left to whoever wants the bomb to tick.
    Node* layout = LayoutLoader::load(getTimeBombName(getCandyColor(id)));
    // Read after the frame is set, so the layout is centred on the piece's current size.
    const Size& size = getContentSize();
    layout->setPosition(size.width / 2.0f, size.height / 2.0f);
    timeLabel = Node::findByName(layout, "lbl");
    addChild(layout);
    return true;
}

void TimeBombCandySprite::setTime(int moves) {
    time = moves;
    showTime();
}

bool TimeBombCandySprite::decTime() {
    // From 2 this gives 1 and true; from 1, 0 or a negative value it gives 0 and false.
    time = time >= 2 ? time - 1 : 0;
    showTime();
    return time != 0;
}

bool TimeBombCandySprite::isTimeOver() const {
    return time <= 0;
}

void TimeBombCandySprite::showTime() {
    const std::string text = std::to_string(time);
    if (auto* label = dynamic_cast<TextLabel*>(timeLabel)) {
        label->setString(text);
    } else if (auto* bitmapLabel = dynamic_cast<BitmapLabel*>(timeLabel)) {
        bitmapLabel->setString(text);
    }
}
