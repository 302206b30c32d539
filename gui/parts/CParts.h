// CParts: one numbered interface element with four state slots, a parent chain and motions.
#pragma once

#include "CCGSprite.h"
#include "CFlashSprite.h"
#include "CGaugeSprite.h"
#include "CLoopCGSprite.h"
#include "CNumeralSprite.h"
#include "CRectangleDetectionSprite.h"
#include "CTextSprite.h"
#include "EngineBindings.h"
#include "MotionKeyList.h"
#include "PartsProjection.h"
#include "RefCounted.h"
#include "Vibration.h"

#include <array>

class CellReader;
class CellWriter;
class CPartsList;

// The kinds a state slot can hold, by the type code a saved slot names its kind with.
template <class... Kinds> struct SpriteKindList {
    // A new empty sprite of the kind; null for a code that names no kind.
    static ISprite* Create(SpriteType type, EngineBindings& bindings, const PartsProjection& projection) {
        ISprite* sprite = nullptr;
        ((type == Kinds::kType ? static_cast<void>(sprite = new Kinds(bindings, projection)) : void()), ...);
        return sprite;
    }
};
using SlotSpriteKinds = SpriteKindList<CCGSprite, CLoopCGSprite, CTextSprite, CHGaugeSprite, CVGaugeSprite,
                                       CNumeralSprite, CRectangleDetectionSprite, CFlashSprite>;

// The key lists a motion reads, filled by the motion-key exports between motions.
struct PartsMotionKeys {
    IntKeyList X, Y, Alpha, CG;
    IntKeyList HGaugeNumerator, HGaugeDenominator, VGaugeNumerator, VGaugeDenominator, NumeralNumber;
    FloatKeyList MagX, MagY, RotateX, RotateY, RotateZ;
    IntKeyList VibrationWidth, VibrationHeight;

    template <class Visit> void ForEachList(Visit visit) {
        for (IntKeyList* list : {&X, &Y, &Alpha, &CG, &HGaugeNumerator, &HGaugeDenominator, &VGaugeNumerator,
                                 &VGaugeDenominator, &NumeralNumber, &VibrationWidth, &VibrationHeight})
            visit(*list);
        for (FloatKeyList* list : {&MagX, &MagY, &RotateX, &RotateY, &RotateZ})
            visit(*list);
    }
};

// The engine's click numbers, shared by every part of one click pass.
struct ClickNumbers {
    int32_t Pressed = 0; // 0 none, -1 a press that began on no part
    int32_t Clicked = 0;
};

class CParts final : public CRefCounted<IInterface, CParts> {
  public:
    CParts(int32_t partsNumber, EngineBindings& bindings, CPartsList& list);
    CParts(const CParts&) = delete;
    CParts& operator=(const CParts&) = delete;
    ~CParts();

    // The properties the exports set and read unchanged; the sprites clamp what they need.
    const int32_t PartsNumber;
    int32_t X = 0, Y = 0;
    int32_t Z = 1;
    bool Show = true;
    int32_t Alpha = 255;
    int32_t DrawFilter = 0;
    int32_t OriginPosMode = 1;
    bool Clickable = false;
    int32_t ParentPartsNumber = 0;
    int32_t GroupNumber = 0;
    int32_t OnCursorShowLinkPartsNumber = 0;
    bool MessageWindowShowLink = false;
    int32_t OnCursorSoundNumber = 0;
    int32_t ClickSoundNumber = 0;
    float MagX = 1.0f, MagY = 1.0f;
    float RotateX = 0.0f, RotateY = 0.0f, RotateZ = 0.0f;
    bool PixelDecide = false;
    int32_t AlphaClipperPartsNumber = 0;
    PartsMotionKeys Keys;

    int32_t CurrentState() const { return currentState_; }
    int32_t VibrationOffsetX() const { return vibrationOffsetX_; }
    int32_t VibrationOffsetY() const { return vibrationOffsetY_; }
    const PartsProjection& Projection() const { return projection_; }

    // The slot's sprite of one kind (a slot of another kind gets a new empty one of
    // this kind); null for a state outside 0..3. Borrowed.
    CCGSprite* GetCGSprite(int32_t state) { return GetSprite<CCGSprite>(state); }
    CLoopCGSprite* GetLoopCGSprite(int32_t state) { return GetSprite<CLoopCGSprite>(state); }
    CTextSprite* GetTextSprite(int32_t state) { return GetSprite<CTextSprite>(state); }
    CHGaugeSprite* GetHGaugeSprite(int32_t state) { return GetSprite<CHGaugeSprite>(state); }
    CVGaugeSprite* GetVGaugeSprite(int32_t state) { return GetSprite<CVGaugeSprite>(state); }
    CNumeralSprite* GetNumeralSprite(int32_t state) { return GetSprite<CNumeralSprite>(state); }
    CRectangleDetectionSprite* GetRectangleDetectionSprite(int32_t state) {
        return GetSprite<CRectangleDetectionSprite>(state);
    }
    CFlashSprite* GetFlashSprite(int32_t state) { return GetSprite<CFlashSprite>(state); }
    // The kind now in a slot; CG for a state outside 0..3.
    SpriteType SlotType(int32_t state) const;
    // The slot a state shows: its own when its sprite exists, else (pressed only) the
    // on-cursor slot when that exists, else the normal slot.
    int32_t GetShownState(int32_t state);

    // Values composed along the parent chain.
    int32_t GetAbsoluteX();
    int32_t GetAbsoluteY();
    int32_t GetAbsoluteZ();
    int32_t GetAbsoluteAlpha();
    float GetAbsoluteMagX();
    float GetAbsoluteMagY();
    float GetAbsoluteRotateX();
    float GetAbsoluteRotateY();
    float GetAbsoluteRotateZ();
    bool IsVisible(bool messageWindowShow);
    int32_t GetRootState();

    // The per-frame operations, called by the parts list on every part in ascending number.
    void UpdateTime(int32_t passedTime);
    void UpdateMotion(int32_t motionTime);
    void UpdateDisplay(bool messageWindowShow);
    void UpdateClick(int32_t mouseX, int32_t mouseY, bool button, ClickNumbers& numbers, bool messageWindowShow);
    void UpdateStateByParent(bool messageWindowShow);
    void UpdateOnCursorShowLink(bool messageWindowShow);

    // Sorts the key lists; the latest key end, at least 0.
    int32_t BeginMotion();
    // Empties the key lists; the properties keep what the motion gave them last.
    void ClearMotion();
    // The click phase's two sounds, prepared in the pool and freed again.
    void PrepareClickSounds();
    void FreeClickSounds();

    bool SetThumbnailReductionSize(int32_t size);
    bool SetThumbnailMode(bool on);

    // The part's record of the saved state. Load is for a new part: it takes the stored
    // properties, keys and projection, puts a sprite of the stored kind in every slot and
    // has it read its record; false on a short or malformed record or a failing kind.
    void Save(CellWriter& cells);
    bool Load(CellReader& cells);

  private:
    // The record's fields before the slots, in their stored order, for either direction.
    template <class Cells> static bool TransferProperties(Cells& cells, CParts& part);
    CParts* Parent();
    CParts* Linked(int32_t partsNumber);
    bool ParentVisible(bool messageWindowShow);
    bool OwnShowCondition(bool messageWindowShow) const;
    int32_t AlphaUnderParent();
    template <class Kind> Kind* GetSprite(int32_t state) {
        if (static_cast<uint32_t>(state) > 3) return nullptr;
        ISprite*& slot = slots_[state];
        if (slot->GetType() != Kind::kType) {
            slot->Release();
            slot = new Kind(bindings_, projection_);
        }
        return static_cast<Kind*>(slot);
    }

    EngineBindings& bindings_;
    CPartsList& list_;
    std::array<ISprite*, 4> slots_{};
    int32_t currentState_ = 1;
    bool linkActive_ = false;
    int32_t fadeClock_ = 0;
    int32_t fadeStartAlpha_ = 0;
    int32_t fadeTime_ = 100;
    bool fading_ = false;
    int32_t vibrationOffsetX_ = 0, vibrationOffsetY_ = 0;
    SoundSlot* onCursorSoundSlot_ = nullptr;
    SoundSlot* clickSoundSlot_ = nullptr;
    PartsProjection projection_;
    VibrationTable vibrationTableX_{}, vibrationTableY_{};
};
