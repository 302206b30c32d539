// The Flash sprite's loading, timeline and actions.
#include "CFlashSprite.h"

#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "SavedCells.h"

namespace {

// One frame a second at the 8.8 rate is 256 units; a millisecond's share of it is 1/1000.
constexpr int64_t kFrameUnits = 256000;
// How deep actions may run frames from inside a frame, and how many such jumps one frame
// may make in all; past either the jump fails.
constexpr int32_t kMaxJumpDepth = 16;
// Needed beside the depth limit: with two jumps at each level, 16 levels could ask for 2 + 4 + ...
// + 65536 jumps.
constexpr int32_t kMaxJumpsPerFrame = 256;

} // namespace

// Members are initialised in the order the class declares them, so services_ and sounds_ must stay
// declared before movie_ and characters_, which are built from them.
CFlashSprite::CFlashSprite(EngineBindings& bindings, const PartsProjection&)
    : bindings_(bindings), services_(bindings), sounds_(bindings.sounds), archive_(bindings.flash),
      movie_(services_), characters_(services_, sounds_) {}

CFlashSprite::~CFlashSprite() {
    Clear();
}

bool CFlashSprite::Load(const std::string& name) {
    if (name == memberName_) return true;
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadFlashMember(archive_, bytes, name)) return false;
    if (!movie_.Load(bytes.data(), bytes.size())) return false;
    if (!movie_.Warnings.empty()) LibraryErrorBox("%s", movie_.Warnings.c_str());
    xMin_ = movie_.XMin;
    xMax_ = movie_.XMax;
    yMin_ = movie_.YMin;
    yMax_ = movie_.YMax;
    if (!characters_.DefineCharacters(movie_)) return false;
    BuildFrameTable();
    // The name is set only after every step has succeeded; set earlier, a failed load would be
    // taken for a loaded movie when the same name is asked for again.
    memberName_ = name;
    runFirstFrame_ = true;
    ended_ = false;
    nextFrame_ = 1;
    return true;
}

void CFlashSprite::Clear() {
    actions_.Clear();
    characters_.StopSounds();
    characters_.ReleaseSounds();
    // The placed objects go before the characters and bitmaps they were placed from.
    ReleaseDisplayList();
    characters_.ClearCharacters();
    characters_.ReleaseBitmaps();
    frameStart_.clear();
    memberName_.clear();
    timeAccumulator_ = 0;
    runFirstFrame_ = false;
    ended_ = true;
    nextFrame_ = 0;
    tagPosition_ = 0;
    xMin_ = xMax_ = yMin_ = yMax_ = 0;
}

void CFlashSprite::SaveState(CellWriter& cells) {
    cells.WriteStringCells(memberName_);
}

bool CFlashSprite::LoadState(CellReader& cells) {
    std::string name;
    // The name is read before anything is cleared, so a failed read leaves the current movie
    // alone. Clearing then makes Load start afresh even when the same member is already loaded.
    if (!cells.ReadStringCells(name)) return false;
    Clear();
    return name.empty() || (Load(name) && StepToEnd());
}

void CFlashSprite::BuildFrameTable() {
    // Frame k starts at frameStart_[k]; frame 0 is the first frame as well, so that a jump
    // to 0 or 1 reaches it. A movie without frames counts none, not the last one's.
    frameStart_ = {0, 0};
    endFrame_ = 0;
    const size_t count = movie_.Tags.size();
    for (size_t i = 0; i < count; ++i) {
        if (movie_.Tags[i]->Code != CSWFTag::kShowFrame) continue;
        // The frame that this ShowFrame closes is the last one in the table, so it is counted
        // before the next start is added. For placement, ShowFrame, placement, ShowFrame, End the
        // table becomes {0, 0, 2, 4} and endFrame_ is 2; entry 3 leads to the End tag.
        endFrame_ = int32_t(frameStart_.size()) - 1;
        if (i + 1 < count) frameStart_.push_back(i + 1);
    }
}

bool CFlashSprite::Rewind() {
    if (memberName_.empty()) return false;
    actions_.Clear();
    characters_.StopSounds();
    ReleaseDisplayList();
    timeAccumulator_ = 0;
    runFirstFrame_ = true;
    ended_ = false;
    nextFrame_ = 1;
    tagPosition_ = 0;
    return true;
}

bool CFlashSprite::StepToEnd() {
    // The loop runs the first frame itself; left armed, it would add a further step at the next
    // Update.
    runFirstFrame_ = false;
    while (!IsFinished()) {
        const int32_t before = nextFrame_;
        if (!RunFrame()) return false;
        // A looping movie might never finish, so a frame that leaves nextFrame_ lower than it
        // began ends the run.
        if (nextFrame_ < before) break;
    }
    return true;
}

bool CFlashSprite::GoFrame(int32_t frameNumber) {
    if (frameNumber < 1 || frameNumber > GetEndFrame()) return false;
    // The frame last run is nextFrame_ - 1. With nextFrame_ at 5, asking for 4 changes nothing,
    // while asking for 2 rewinds and leaves two frames for Update to run.
    if (frameNumber != nextFrame_ - 1) {
        if (frameNumber < nextFrame_ - 1 && !Rewind()) return false;
        pendingFrame_ = frameNumber;
    }
    return true;
}

void CFlashSprite::Update(int32_t passedTime) {
    if (IsFinished()) return;
    if (pendingFrame_ != 0) {
        // Counts both ends, as nextFrame_ has not run yet: from 1 to a pending 3 is three frames.
        // This comes before the pause test, so a requested frame is reached even while paused.
        const int64_t count = int64_t(pendingFrame_) - nextFrame_ + 1;
        if (count > 0) StepFrames(count);
        pendingFrame_ = 0;
    }
    // Time passed during a pause is not added up, and an armed first frame stays armed.
    if (Paused) return;
    int64_t steps = 0;
    if (runFirstFrame_) {
        runFirstFrame_ = false;
        steps = 1;
    } else {
        timeAccumulator_ += int64_t(passedTime) * movie_.FrameRate;
    }
    if (timeAccumulator_ >= kFrameUnits) {
        steps += timeAccumulator_ / kFrameUnits;
        // The remainder carries over. At 30 frames a second (7680), 33 ms gives 253440 and no
        // frame; another 33 ms makes 506880, which is one frame with 250880 left.
        timeAccumulator_ %= kFrameUnits;
    }
    if (steps > 0) StepFrames(steps);
}

bool CFlashSprite::StepFrames(int64_t count) {
    if (movie_.Tags.empty()) return true;
    for (int64_t i = 0; i < count && !ended_; ++i)
        if (!RunFrame()) return false;
    return true;
}

bool CFlashSprite::RunFrame() {
    // Refilled here and not in RunFrameTags, so that the frames run by nested jumps share one
    // allowance.
    jumpsLeft_ = kMaxJumpsPerFrame;
    return RunFrameTags();
}

bool CFlashSprite::RunFrameTags() {
    while (tagPosition_ < movie_.Tags.size()) {
        // The position moves on before the tag runs. A jump inside a DoAction sets it anew, and
        // this loop then continues from where the jump left it.
        const CSWFTag& tag = *movie_.Tags[tagPosition_++];
        switch (tag.Code) {
        case CSWFTag::kEnd:
            ReleaseDisplayList();
            ended_ = true;
            return true;
        case CSWFTag::kShowFrame:
            ++nextFrame_;
            return true;
        case CSWFTag::kDoAction:
            if (!RunActions(static_cast<const CSWFTagDoAction&>(tag))) {
                // A failure inside a jump fails every DoAction that led to it: one box.
                if (jumpDepth_ == 0) LibraryErrorBox("%s", platform::SystemText("DoActionの実行に失敗しました"));
                return false;
            }
            break;
        case CSWFTag::kStartSound:
            if (!characters_.StartSound(static_cast<const CSWFTagStartSound&>(tag))) return false;
            break;
        case CSWFTag::kPlaceObject2:
            if (!PlaceObject(static_cast<const CSWFTagPlaceObject2&>(tag), -1, 0)) return false;
            break;
        case CSWFTag::kRemoveObject2:
            RemoveObject(static_cast<const CSWFTagRemoveObject2&>(tag).Depth);
            break;
        default:
            break;
        }
    }
    // Running out of tags has the same result as an End tag.
    ReleaseDisplayList();
    ended_ = true;
    return true;
}

bool CFlashSprite::RunActions(const CSWFTagDoAction& tag) {
    for (const auto& action : tag.Actions) {
        bool done = true;
        switch (action->Code) {
        case CSWFAction::kStop:
            // Stops further stepping only: the remaining actions and the tags up to ShowFrame
            // still run, and the display list stays, unlike at an End tag.
            ended_ = true;
            break;
        case CSWFAction::kPop:
            done = actions_.Pop();
            break;
        case CSWFAction::kCallFunction:
            done = CallFunction();
            break;
        case CSWFAction::kGotoFrame:
            done = JumpToFrame(static_cast<const CSWFActionGotoFrame&>(*action).Frame);
            break;
        case CSWFAction::kConstantPool:
            actions_.SetConstantPool(static_cast<const CSWFActionConstantPool&>(*action).Constants);
            break;
        case CSWFAction::kPush:
            for (const SwfValue& value : static_cast<const CSWFActionPush&>(*action).Values)
                actions_.Push(value);
            break;
        default:
            break;
        }
        if (!done) return false;
    }
    return true;
}

bool CFlashSprite::JumpToFrame(uint32_t index) {
    if (index >= frameStart_.size() || jumpDepth_ >= kMaxJumpDepth || jumpsLeft_ <= 0) return false;
    --jumpsLeft_;
    // The target's ShowFrame raises this by one, as in a normal step: a jump to 3 leaves 4 once
    // that frame has run.
    nextFrame_ = int32_t(index);
    tagPosition_ = frameStart_[index];
    ++jumpDepth_;
    const bool ran = RunFrameTags();
    // Lowered on failure too, or later jumps would start from a false depth.
    --jumpDepth_;
    return ran;
}

bool CFlashSprite::CallFunction() {
    std::string name;
    int32_t count = 0;
    // The name is on top, then the argument count, then the arguments, first one uppermost: 5, 1,
    // gotoAndPlay from bottom to top calls it with 5. Values popped before a failure are not put
    // back.
    if (!actions_.PopString(name) || !actions_.PopInteger(count) || count < 0) return false;
    std::vector<SwfValue> arguments;
    for (int32_t i = 0; i < count; ++i) {
        SwfValue value;
        if (!actions_.PopValue(value)) return false;
        arguments.push_back(std::move(value));
    }
    if (name == "gotoAndPlay") {
        if (count != 1 || arguments[0].Type != SwfValue::kInteger) return false;
        // A negative number turns into a huge index and fails the range test in JumpToFrame.
        if (!JumpToFrame(uint32_t(arguments[0].Integer))) return false;
    }
    // Every call leaves an integer 0 as its result, also for names not handled here. Without it, a
    // Pop that discards the result could find the stack empty and fail the DoAction.
    SwfValue result;
    result.Type = SwfValue::kInteger;
    actions_.Push(result);
    return true;
}

std::map<uint16_t, int32_t> CFlashSprite::DisplayedSprites() const {
    // Built anew at each call, so the map returned does not follow later changes to the display
    // list.
    std::map<uint16_t, int32_t> sprites;
    for (const auto& [depth, object] : displayList_)
        sprites.emplace(depth, object->SpriteNumber());
    return sprites;
}
