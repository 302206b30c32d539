// CFlashSprite: a state slot playing one movie of the Flash archive: its timeline runs by
// the part's passed time, each occupied depth of its display list is one engine sprite.
#pragma once

#include "ActionMachine.h"
#include "FlashArchive.h"
#include "FlashCharacters.h"
#include "FlashEnginePorts.h"
#include "PartsProjection.h"
#include "PlacedSpriteRef.h"
#include "SpriteKind.h"
#include "SwfMovie.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFlashSprite final : public SpriteKind<CFlashSprite, SpriteType::Flash> {
  public:
    CFlashSprite(EngineBindings& bindings, const PartsProjection&);
    ~CFlashSprite();

    // Loads the member and arms its first frame; the name already loaded changes nothing.
    // A failure leaves the sprite cleared but for what the failing step left (the tags of
    // a partly read movie, the characters defined before it). Paused and the pending
    // frame are kept.
    bool Load(const std::string& name);
    void Clear();
    // Back to before the first frame; false without a movie.
    bool Rewind();
    // Runs frames until the movie ends or first jumps back.
    bool StepToEnd();
    // The frame GoFramePartsFlash asks for: false outside 1..EndFrame; an earlier frame
    // than the one last run rewinds first; the player runs on to it at the next Update.
    bool GoFrame(int32_t frameNumber);
    void StopSounds() { characters_.StopSounds(); }
    bool IsFinished() const { return ended_ || movie_.Tags.empty(); }

    bool Paused = false;
    const std::string& MemberName() const { return memberName_; }
    int32_t NextFrame() const { return nextFrame_; }
    // The movie's number of frames; -1 without a movie.
    int32_t GetEndFrame() const { return frameStart_.empty() ? -1 : endFrame_; }
    const ActionMachine& Actions() const { return actions_; }
    // The display list's engine sprites by depth (-1 for an object without one).
    std::map<uint16_t, int32_t> DisplayedSprites() const;

    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) override;
    void SetZ(int32_t z) override;
    void SetShow(bool show) override;
    void SetAlpha(int32_t) override {}
    void SetDrawFilter(int32_t) override {}
    void SetAlphaClipperSpriteNumber(int32_t) override {}
    bool IsExist() override { return true; }
    int32_t GetSpriteNumber() override { return -1; }
    bool IsPtIn(int32_t, int32_t, bool) override { return false; }
    void Update(int32_t passedTime) override;
    // The saved record is the name of the member last loaded (empty when none). A restored
    // movie is loaded again and run to its end or first jump back; the sprite keeps its own
    // pause.
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    void BuildFrameTable();
    bool StepFrames(int64_t count);
    // Runs tags up to and with the next ShowFrame; the end of the movie empties the display.
    bool RunFrame();
    bool RunFrameTags();
    bool RunActions(const CSWFTagDoAction& tag);
    bool CallFunction();
    bool JumpToFrame(uint32_t index);
    // `nesting` counts the sprites whose placements led here.
    bool PlaceObject(const CSWFTagPlaceObject2& tag, int32_t depthOverride, int32_t nesting);
    bool AttachCharacter(PlacedSpriteRef& object, const CSWFTag& character, int32_t depth, int32_t nesting);
    void ApplyMatrix(PlacedSpriteRef& object, const SwfMatrix& matrix);
    void ApplyColorTransform(PlacedSpriteRef& object, const SwfColorTransform& transform);
    void RemoveObject(uint16_t depth) { displayList_.erase(depth); }
    void ReleaseDisplayList() { displayList_.clear(); }

    EngineBindings& bindings_;
    FlashEngineServices services_;
    FlashSoundSlots sounds_;
    FlashArchive& archive_;
    SwfMovie movie_;
    FlashCharacters characters_;
    std::string memberName_;
    int32_t xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
    // Milliseconds times the 8.8 frame rate not yet turned into frames; 64 bits, as a long
    // pause at a high rate overflows 32.
    int64_t timeAccumulator_ = 0;
    bool runFirstFrame_ = false;
    bool ended_ = true;
    int32_t nextFrame_ = 0;
    size_t tagPosition_ = 0;
    int32_t endFrame_ = 0; // ShowFrame tags of the loaded movie
    int32_t pendingFrame_ = 0;
    ActionMachine actions_;
    std::vector<size_t> frameStart_;
    // Frames run by actions inside the frame being run, and placements made by one
    // placement through its sprites: both bounded, as a movie may jump to its own frame
    // or hold a sprite that places itself.
    int32_t jumpDepth_ = 0;
    int32_t jumpsLeft_ = 0;
    int32_t placementsLeft_ = 0;
    std::map<uint16_t, std::unique_ptr<PlacedSpriteRef>> displayList_;
};
