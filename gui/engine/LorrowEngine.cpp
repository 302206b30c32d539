// Init and its bindings, the frame by phase, the click phase and the motion clock.
#include "LorrowEngine.h"

#include "Encoding.h"
#include "HostBroker.h"
#include "LibraryErrorBox.h"

// Moves the GUI through its phases: BeginClick and BeginMotion start only from Normal and their
// End calls return there, so the click and motion phases never overlap. Init resets the engine,
// creates the parts list, binds the outside libraries and only then sets ready_, which Parts()
// checks before handing out the list. Update first passes time to the parts, then works by phase:
// the click phase feeds the mouse into numbers_, the motion phase applies motionTime_. The
// destructor forgets unloaded libraries before it releases anything, because the releases may call
// into them.
LorrowEngine::~LorrowEngine() {
    // A library unloaded before this one took its sprites and sounds with it: forget the
    // tables rather than call into code that is gone.
    if (!IsSpriteEngineLoaded(bindings_.sprite)) bindings_.sprite = SpriteEngineApi{};
    if (!IsSoundLibraryLoaded(bindings_.sounds.Api())) bindings_.sounds.Api() = SoundLibraryApi{};
    bindings_.decompressor.ForgetIfUnloaded();
    bindings_.graph.ForgetIfUnloaded();
    bindings_.surfaceFactory.ForgetIfUnloaded();
    bindings_.flash.archive.ForgetIfUnloaded();
    bindings_.flash.decoder.ForgetIfUnloaded();
    ReleaseEngine();
    ReleaseFlashArchive(bindings_.flash);
    bindings_.sounds.Sweep();
}

// Init and StartWithBindings also begin here, so it must work on an engine that has no parts list
// yet. The motion clock keeps its values.
void LorrowEngine::ReleaseEngine() {
    // Cleared first, so that Parts() already gives null while the list is being released.
    ready_ = false;
    if (partsList_) partsList_->Release();
    partsList_ = nullptr;
    bindings_.groups.ClearGroupSettings();
    FreeSoundSlot(clickMissSoundSlot_);
    bindings_.sounds.Sweep();
    bindings_.decompressor.Release();
    bindings_.graph.Release();
    bindings_.surfaceFactory.Release();
    clickMissSoundNumber_ = 0;
    numbers_ = {};
    state_ = EngineState::Normal;
}

void LorrowEngine::StartWithBindings() {
    ReleaseEngine();
    partsList_ = new CPartsList(bindings_);
    ready_ = true;
}

bool LorrowEngine::Bind() {
    struct Step {
        bool (*bind)(EngineBindings&);
        const char* failure;
    };
    static const Step steps[] = {
        {[](EngineBindings& b) { return BindSpriteEngine(b.sprite); }, "スプライトエンジンの初期化に失敗しました"},
        {[](EngineBindings& b) { return b.surfaceFactory.Bind("Glimmerine.dll", IID_ISurfaceFactory); },
         "サーフェスファクトリの初期化に失敗しました"},
        {[](EngineBindings& b) { return b.graph.Bind("Lindeth.dll", IID_IGraph3); },
         "グラフィックライブラリの初期化に失敗しました"},
        {[](EngineBindings& b) { return b.decompressor.Bind("Sablewick.dll", IID_IDecompressor); },
         "圧縮ライブラリの初期化に失敗しました"},
        {[](EngineBindings& b) { return BindSoundLibrary(b.sounds.Api()); }, "サウンドマネージャの初期化に失敗しました"},
        {[](EngineBindings& b) { return BindFlashArchive(b.flash); }, "Flashエンジンの初期化に失敗しました"},
    };
    // The first failing step ends the run and later steps are not tried. LibraryErrorBox always
    // returns false, so its result serves as the result of Bind.
    for (const Step& step : steps)
        if (!step.bind(bindings_)) return LibraryErrorBox("%s", platform::SystemText(step.failure));
    return true;
}

// When Bind fails, the new list stays in partsList_ with ready_ false, so Parts() gives null; the
// next Init releases that list before making another.
bool LorrowEngine::Init() {
    ReleaseEngine();
    partsList_ = new CPartsList(bindings_);
    if (!Bind()) return false;
    const std::string path = GetGameFolderString() + "Data\\SaveThumbnailCG.txt";
    if (!bindings_.thumbnails.LoadThumbnailTable(path))
        LibraryErrorBox(platform::SystemText("セーブサムネイルＣＧ番号対応表ファイル\n【 %s 】\nの読み込みに失敗しました"),
                        path.c_str());
    ready_ = true;
    return true;
}

void LorrowEngine::Update(int32_t passedTime, bool messageWindowShow) {
    CPartsList* parts = Parts();
    if (!parts) return;
    parts->UpdateTime(passedTime);
    switch (state_) {
    case EngineState::Normal:
        parts->UpdateDisplay(messageWindowShow);
        break;
    case EngineState::Click:
        parts->UpdateDisplay(messageWindowShow);
        ProcessClick(messageWindowShow);
        parts->UpdateOnCursorShowLink(messageWindowShow);
        break;
    case EngineState::Motion:
        // The game drives the clock with SetMotionTime; a frame never advances it.
        parts->UpdateMotion(motionTime_);
        // Comes after UpdateMotion, so that the values for motionTime_ are displayed in this same
        // frame.
        parts->UpdateDisplay(messageWindowShow);
        break;
    }
}

// Pressed is -1 while a press that hit no part is held. If UpdateClick leaves Pressed at 0 on a
// press, it becomes -1 here; on release the miss sound plays and it returns to 0.
void LorrowEngine::ProcessClick(bool messageWindowShow) {
    const SpriteEngineApi& api = bindings_.sprite;
    int32_t x = -1, y = -1;
    if (!api.Mouse_GetPos(&x, &y)) x = y = -1;
    bool button = api.KEY_GetState(1);
    // A press that began before the phase never counts: the button must be released first.
    if (buttonHeldAtBeginClick_) {
        // While the old press lasts it is reported as no press; the first frame with the button up
        // clears the flag, and the next press counts.
        if (button)
            button = false;
        else
            buttonHeldAtBeginClick_ = false;
    }
    partsList_->UpdateClick(x, y, button, numbers_, messageWindowShow);
    partsList_->UpdateStateByParent(messageWindowShow);
    if (button && numbers_.Pressed == 0) {
        numbers_.Pressed = -1;
    } else if (!button && numbers_.Pressed == -1) {
        if (clickMissSoundSlot_) clickMissSoundSlot_->Play();
        numbers_.Pressed = 0;
    }
}

void LorrowEngine::BeginClick() {
    if (state_ != EngineState::Normal || !Parts()) return;
    partsList_->BeginClick();
    state_ = EngineState::Click;
    numbers_ = {};
    FreeSoundSlot(clickMissSoundSlot_);
    // The sound is prepared here, so SetClickMissSoundNumber takes effect only when called before
    // BeginClick. Number 0 means no miss sound.
    if (clickMissSoundNumber_ != 0) {
        clickMissSoundSlot_ = bindings_.sounds.Allocate();
        if (clickMissSoundSlot_) bindings_.sounds.Prepare(*clickMissSoundSlot_, clickMissSoundNumber_);
    }
    buttonHeldAtBeginClick_ = bindings_.sprite.KEY_GetState(1);
}

void LorrowEngine::EndClick() {
    if (state_ != EngineState::Click) return;
    partsList_->EndClick();
    FreeSoundSlot(clickMissSoundSlot_);
    // The game sets the miss sound again before each click phase.
    clickMissSoundNumber_ = 0;
    numbers_ = {};
    buttonHeldAtBeginClick_ = false;
    state_ = EngineState::Normal;
}

void LorrowEngine::BeginMotion() {
    if (state_ != EngineState::Normal || !Parts()) return;
    motionTime_ = 0;
    // With an end time of 0, IsMotion is false at once, yet the phase stays Motion until
    // EndMotion.
    motionEndTime_ = partsList_->BeginMotion();
    state_ = EngineState::Motion;
}

void LorrowEngine::EndMotion() {
    if (state_ != EngineState::Motion) return;
    partsList_->EndMotion();
    motionTime_ = 0;
    motionEndTime_ = 0;
    state_ = EngineState::Normal;
}

void LorrowEngine::SetMotionTime(int32_t motionTime) {
    // Only the upper end is limited: with an end time of 500, 800 becomes 500 and IsMotion turns
    // false, while -20 is kept.
    motionTime_ = motionTime < motionEndTime_ ? motionTime : motionEndTime_;
}
