// A part's slots, chain values and per-frame steps: display, clicks, parent states, links, motions.
#include "CParts.h"

#include "CPartsList.h"

#include <algorithm>

namespace {

// The composed alpha in 64 bits: alphas are stored unchanged and may be far out of range.
int32_t ScaleAlpha(int32_t outer, int32_t alpha) {
    // An outer alpha of 255 changes nothing; 128 under 128 gives 16384 / 255 = 64. The fraction is
    // dropped at each level of the parent chain.
    return static_cast<int32_t>(static_cast<int64_t>(outer) * alpha / 255);
}

float NotNegative(float magnification) {
    return magnification < 0.0f ? 0.0f : magnification;
}

} // namespace

CParts::CParts(int32_t partsNumber, EngineBindings& bindings, CPartsList& list)
    : PartsNumber(partsNumber), bindings_(bindings), list_(list) {
    // Set before the slots are filled, because each sprite is constructed with the projection.
    // From here on each slot holds a sprite, which is why the other methods call through slots_
    // without a null check.
    projection_.Set(bindings.sprite.GetScreenWidth(), bindings.sprite.GetScreenHeight(), 10.0f, 30.0f, 30.0f);
    for (ISprite*& slot : slots_)
        slot = new CCGSprite(bindings_, projection_);
    BuildVibrationTables(vibrationTableX_, vibrationTableY_);
}

CParts::~CParts() {
    FreeClickSounds();
    for (ISprite* slot : slots_)
        slot->Release();
}

SpriteType CParts::SlotType(int32_t state) const {
    // The unsigned cast turns a negative state into a large number, so one comparison rejects both
    // ends of the range.
    return static_cast<uint32_t>(state) <= 3 ? slots_[state]->GetType() : SpriteType::CG;
}

// Slot 1 is the last resort and is returned whether or not its sprite exists. A state 3 with slots
// 3 and 2 empty therefore gives 1, as does a state outside 0..3.
int32_t CParts::GetShownState(int32_t state) {
    if (static_cast<uint32_t>(state) <= 3 && slots_[state]->IsExist()) return state;
    if (state == 3 && slots_[2]->IsExist()) return 2;
    return 1;
}

CParts* CParts::Parent() {
    // Looked up by number on each call, so the part holds no pointer to its parent. Callers treat
    // null as having no parent.
    return ParentPartsNumber != 0 ? list_.GetParts(ParentPartsNumber) : nullptr;
}

CParts* CParts::Linked(int32_t partsNumber) {
    return partsNumber != 0 ? list_.GetParts(partsNumber) : nullptr;
}

// Climbs the chain until a part has no parent, so the parent numbers must not form a loop. The
// vibration offset is included, which makes children shake along with their parent.
int32_t CParts::GetAbsoluteX() {
    CParts* parent = Parent();
    return X + vibrationOffsetX_ + (parent ? parent->GetAbsoluteX() : 0);
}

int32_t CParts::GetAbsoluteY() {
    CParts* parent = Parent();
    return Y + vibrationOffsetY_ + (parent ? parent->GetAbsoluteY() : 0);
}

// Z starts at 1, so a child left at its default lies one above its parent.
int32_t CParts::GetAbsoluteZ() {
    CParts* parent = Parent();
    return Z + (parent ? parent->GetAbsoluteZ() : 0);
}

int32_t CParts::GetAbsoluteAlpha() {
    return AlphaUnderParent();
}

int32_t CParts::AlphaUnderParent() {
    CParts* parent = Parent();
    return ScaleAlpha(parent ? parent->GetAbsoluteAlpha() : 255, Alpha);
}

float CParts::GetAbsoluteMagX() {
    CParts* parent = Parent();
    return MagX * (parent ? parent->GetAbsoluteMagX() : 1.0f);
}

float CParts::GetAbsoluteMagY() {
    CParts* parent = Parent();
    return MagY * (parent ? parent->GetAbsoluteMagY() : 1.0f);
}

float CParts::GetAbsoluteRotateX() {
    CParts* parent = Parent();
    return RotateX + (parent ? parent->GetAbsoluteRotateX() : 0.0f);
}

float CParts::GetAbsoluteRotateY() {
    CParts* parent = Parent();
    return RotateY + (parent ? parent->GetAbsoluteRotateY() : 0.0f);
}

float CParts::GetAbsoluteRotateZ() {
    CParts* parent = Parent();
    return RotateZ + (parent ? parent->GetAbsoluteRotateZ() : 0.0f);
}

bool CParts::OwnShowCondition(bool messageWindowShow) const {
    return Show && (!MessageWindowShowLink || messageWindowShow);
}

bool CParts::ParentVisible(bool messageWindowShow) {
    CParts* parent = Parent();
    return !parent || parent->IsVisible(messageWindowShow);
}

bool CParts::IsVisible(bool messageWindowShow) {
    return ParentVisible(messageWindowShow) && OwnShowCondition(messageWindowShow);
}

// Gives the state of the topmost ancestor, not of the direct parent. A part without a parent gets
// 1, whatever its own state is.
int32_t CParts::GetRootState() {
    CParts* parent = Parent();
    if (!parent) return 1;
    return parent->ParentPartsNumber == 0 ? parent->currentState_ : parent->GetRootState();
}

void CParts::UpdateTime(int32_t passedTime) {
    // Loop CGs and movies advance even while their slot is not shown.
    for (ISprite* slot : slots_)
        slot->Update(passedTime);
    // The clock runs only during a fade; UpdateOnCursorShowLink turns it into an alpha and resets
    // it.
    if (fading_) fadeClock_ += passedTime;
}

void CParts::UpdateDisplay(bool messageWindowShow) {
    const int32_t shown = GetShownState(currentState_);
    CParts* parent = Parent();
    const int32_t x = X + vibrationOffsetX_ + (parent ? parent->GetAbsoluteX() : 0);
    const int32_t y = Y + vibrationOffsetY_ + (parent ? parent->GetAbsoluteY() : 0);
    // Clamped after the whole chain is multiplied, so two negative magnifications cancel out: -1
    // under -2 is drawn at 2, while -1 under 2 is drawn at 0.
    const float magX = NotNegative(MagX * (parent ? parent->GetAbsoluteMagX() : 1.0f));
    const float magY = NotNegative(MagY * (parent ? parent->GetAbsoluteMagY() : 1.0f));
    const float rotateX = RotateX + (parent ? parent->GetAbsoluteRotateX() : 0.0f);
    const float rotateY = RotateY + (parent ? parent->GetAbsoluteRotateY() : 0.0f);
    const float rotateZ = RotateZ + (parent ? parent->GetAbsoluteRotateZ() : 0.0f);
    const int32_t z = Z + (parent ? parent->GetAbsoluteZ() : 0);
    // A linked part is shown only by the link step of click frames.
    const bool visible = (!parent || parent->IsVisible(messageWindowShow)) && OwnShowCondition(messageWindowShow) &&
                         OnCursorShowLinkPartsNumber == 0;
    const int32_t alpha = ScaleAlpha(parent ? parent->GetAbsoluteAlpha() : 255, Alpha);
    CParts* clipper = AlphaClipperPartsNumber > 0 ? list_.GetParts(AlphaClipperPartsNumber) : nullptr;
    // The clipper's normal slot is used whatever state the clipper shows; -1 stands for no
    // clipper.
    const int32_t clipSprite = clipper ? clipper->slots_[1]->GetSpriteNumber() : -1;
    // The hidden slots get the same values as the shown one, so the later steps can switch slots
    // with SetShow alone.
    for (int32_t i = 0; i < 4; ++i) {
        ISprite* sprite = slots_[i];
        sprite->SetPos(x, y, OriginPosMode, magX, magY, rotateX, rotateY, rotateZ);
        sprite->SetZ(z);
        sprite->SetShow(i == shown && visible);
        sprite->SetAlpha(alpha);
        sprite->SetDrawFilter(DrawFilter);
        sprite->SetAlphaClipperSpriteNumber(clipSprite);
    }
}

void CParts::UpdateClick(int32_t mouseX, int32_t mouseY, bool button, ClickNumbers& numbers,
                         bool messageWindowShow) {
    const int32_t old = currentState_;
    // The state is worked out anew on each call; the previous one is kept only to detect the
    // change that starts the on-cursor sound.
    currentState_ = 1;
    // The hit test always asks the normal sprite, shown or not.
    const bool hit = slots_[1]->IsPtIn(mouseX, mouseY, PixelDecide);
    const GroupSetting& group = bindings_.groups.GetGroupSetting(GroupNumber);
    if (group.DecideClick && Clickable) {
        // True while the press that began on this part is still undecided. It is read before the
        // next line can claim a new press.
        const bool mine = numbers.Pressed == PartsNumber && numbers.Clicked == 0;
        // Only a free press can be claimed. A press held by another part, or the -1 of one that
        // began on no part, stays with its owner when the cursor is dragged here.
        if (hit && button && numbers.Pressed == 0 && numbers.Clicked == 0) numbers.Pressed = PartsNumber;
        if (hit && !button && mine) {
            // For part 7, button down over it sets Pressed to 7 and state 3; button up over it
            // sets Clicked to 7, and the state falls to 2 below. Pressed is left at 7 here, and
            // the nonzero Clicked keeps other parts from taking the click.
            numbers.Clicked = PartsNumber;
            if (clickSoundSlot_) clickSoundSlot_->Play();
        }
        if (hit) currentState_ = numbers.Pressed == PartsNumber && numbers.Clicked == 0 ? 3 : 2;
        // A press released outside is dropped; held outside it stays.
        if (!hit && !button && mine) numbers.Pressed = 0;
    } else if (group.DecideOnCursor && hit) {
        // A group that decides only on the cursor gives state 2 without touching the click
        // numbers.
        currentState_ = 2;
    }
    const int32_t shown = GetShownState(currentState_);
    const bool visible = ParentVisible(messageWindowShow) && OwnShowCondition(messageWindowShow);
    for (int32_t i = 0; i < 4; ++i)
        slots_[i]->SetShow(i == shown && visible);
    // Plays once on entering state 2, not on each frame spent there. Leaving state 3 for 2, as a
    // click does, counts as entering too.
    if (currentState_ != old && currentState_ == 2 && onCursorSoundSlot_) {
        bindings_.sounds.Stop(onCursorSoundSlot_->SoundNumber());
        onCursorSoundSlot_->Play();
    }
}

void CParts::UpdateStateByParent(bool messageWindowShow) {
    if (ParentPartsNumber == 0) return;
    // The parent is consulted even for a clickable part, because a clickable parent takes over its
    // display.
    CParts* parent = Parent();
    // A clickable part keeps its own state unless its parent is clickable too.
    if (Clickable && (!parent || !parent->Clickable)) return;
    // Only the choice of slot follows the root; currentState_ keeps its own value. The root's
    // state comes from its UpdateClick, so that has to run first, and the show flags set here
    // replace those UpdateClick gave this part.
    const int32_t shown = GetShownState(GetRootState());
    const bool visible = IsVisible(messageWindowShow);
    for (int32_t i = 0; i < 4; ++i)
        slots_[i]->SetShow(i == shown && visible);
}

void CParts::UpdateOnCursorShowLink(bool messageWindowShow) {
    if (OnCursorShowLinkPartsNumber == 0) return;
    CParts* link = Linked(OnCursorShowLinkPartsNumber);
    // The linked part counts as active while the cursor is on it or it is pressed.
    const bool linked = link && (link->currentState_ == 2 || link->currentState_ == 3);
    if (linked != linkActive_) {
        // A fade that reverses starts from the alpha reached so far.
        fadeClock_ = 0;
        // A fresh fade starts at 0 going in and at 255 going out. If the link ends when Alpha has
        // reached 102, the way out starts at 102 and not at 255.
        fadeStartAlpha_ = fading_ ? Alpha : (linked ? 0 : 255);
        fading_ = true;
        linkActive_ = linked;
    }
    if (fading_) {
        // With fadeTime_ at 100, a clock of 40 gives 10200 / 100 = 102. Each step is measured from
        // fadeStartAlpha_, not from the last Alpha, so rounding does not add up over the frames.
        const int32_t step = static_cast<int32_t>(static_cast<int64_t>(fadeClock_) * 255 / fadeTime_);
        if (linked) {
            Alpha = fadeStartAlpha_ + step;
            if (Alpha >= 255) {
                Alpha = 255;
                fadeClock_ = 0;
                fading_ = false;
            }
        } else {
            Alpha = fadeStartAlpha_ - step;
            if (Alpha <= 0) {
                Alpha = 0;
                fadeClock_ = 0;
                fading_ = false;
            }
        }
    }
    // Alpha may have changed just above, so the composed value is handed to the slots again.
    const int32_t alpha = AlphaUnderParent();
    for (ISprite* slot : slots_)
        slot->SetAlpha(alpha);
    // A part whose link has ended stays visible until its fade reaches 0.
    const bool show =
        (linked || (fading_ && Alpha > 0)) && ParentVisible(messageWindowShow) && OwnShowCondition(messageWindowShow);
    for (ISprite* slot : slots_)
        slot->SetShow(show);
}

// A property whose key list is empty keeps its value, so a motion changes only what it has keys
// for.
void CParts::UpdateMotion(int32_t t) {
    if (!Keys.X.IsEmpty()) X = Keys.X.IntValueAt(t);
    if (!Keys.Y.IsEmpty()) Y = Keys.Y.IntValueAt(t);
    if (!Keys.Alpha.IsEmpty()) Alpha = Keys.Alpha.IntValueAt(t);
    if (!Keys.CG.IsEmpty()) {
        // The getter replaces a sprite of another kind with a new empty one, so keys of a kind
        // turn the shown slot into that kind. The same holds for the gauge and numeral keys below;
        // keys for several kinds would replace each other's sprite on every frame.
        CCGSprite* sprite = GetCGSprite(GetShownState(currentState_));
        sprite->SetCG(Keys.CG.CGAt(t), sprite->CGType());
    }
    // A gauge rate needs both of its lists; with only one filled the gauge is left alone.
    if (!Keys.HGaugeNumerator.IsEmpty() && !Keys.HGaugeDenominator.IsEmpty())
        GetHGaugeSprite(GetShownState(currentState_))
            ->SetRate(Keys.HGaugeNumerator.IntValueAtAsFloat(t), Keys.HGaugeDenominator.IntValueAtAsFloat(t));
    if (!Keys.VGaugeNumerator.IsEmpty() && !Keys.VGaugeDenominator.IsEmpty())
        GetVGaugeSprite(GetShownState(currentState_))
            ->SetRate(Keys.VGaugeNumerator.IntValueAtAsFloat(t), Keys.VGaugeDenominator.IntValueAtAsFloat(t));
    if (!Keys.NumeralNumber.IsEmpty()) {
        // Rebuilt every motion frame, changed or not.
        CNumeralSprite* numeral = GetNumeralSprite(GetShownState(currentState_));
        numeral->Number = Keys.NumeralNumber.IntValueAt(t);
        numeral->Rebuild();
    }
    if (!Keys.MagX.IsEmpty()) MagX = Keys.MagX.FloatValueAt(t);
    if (!Keys.MagY.IsEmpty()) MagY = Keys.MagY.FloatValueAt(t);
    if (!Keys.RotateX.IsEmpty()) RotateX = Keys.RotateX.FloatValueAt(t);
    if (!Keys.RotateY.IsEmpty()) RotateY = Keys.RotateY.FloatValueAt(t);
    if (!Keys.RotateZ.IsEmpty()) RotateZ = Keys.RotateZ.FloatValueAt(t);
    // The shake is kept apart from X and Y, so the position set by keys or exports is not
    // disturbed by it.
    if (!Keys.VibrationWidth.IsEmpty()) vibrationOffsetX_ = VibrationOffsetAt(Keys.VibrationWidth, vibrationTableX_, t);
    if (!Keys.VibrationHeight.IsEmpty())
        vibrationOffsetY_ = VibrationOffsetAt(Keys.VibrationHeight, vibrationTableY_, t);
}

int32_t CParts::BeginMotion() {
    int32_t end = 0;
    // The visitor takes both integer and float lists. Ends at 300 and 500 give 500, and end stays
    // 0 when no list ends later.
    Keys.ForEachList([&end](auto& list) {
        list.SortByBeginTime();
        end = std::max(end, list.LatestEndTime());
    });
    return end;
}

void CParts::ClearMotion() {
    Keys.ForEachList([](auto& list) { list.Clear(); });
    // With the lists empty UpdateMotion no longer writes the offsets, so without this the part
    // would stay displaced by its last shake.
    vibrationOffsetX_ = 0;
    vibrationOffsetY_ = 0;
}

void CParts::PrepareClickSounds() {
    // Slots from an earlier call go back to the pool first, since the pointers to them are about
    // to be overwritten.
    FreeClickSounds();
    // The on-cursor sound is served first, so it gets the number if the pool has only one left.
    for (auto [soundNumber, slot] : {std::pair{OnCursorSoundNumber, &onCursorSoundSlot_},
                                     std::pair{ClickSoundNumber, &clickSoundSlot_}}) {
        if (soundNumber == 0) continue;
        // With every number of the pool taken the sound stays unprepared.
        *slot = bindings_.sounds.Allocate();
        if (*slot) bindings_.sounds.Prepare(**slot, soundNumber);
    }
}

void CParts::FreeClickSounds() {
    FreeSoundSlot(clickSoundSlot_);
    FreeSoundSlot(onCursorSoundSlot_);
}

// Stops at the first slot that refuses; the slots before it keep the new size.
bool CParts::SetThumbnailReductionSize(int32_t size) {
    for (ISprite* slot : slots_)
        if (!slot->SetThumbnailReductionSize(size)) return false;
    return true;
}

// As with the size, a failure leaves the earlier slots in the new mode.
bool CParts::SetThumbnailMode(bool on) {
    for (ISprite* slot : slots_)
        if (!slot->SetThumbnailMode(on)) return false;
    return true;
}
