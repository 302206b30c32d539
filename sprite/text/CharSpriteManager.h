// CharSpriteManager: the game's character sprites by handle, saved to and loaded from an int array.
#pragma once

#include "CharSprite.h"
#include "IVMArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CharSpriteManager {
  public:
    // The first free slot's position, or a new slot's.
    int32_t CreateHandle();
    // False for a handle that names no character sprite; else resets and frees it.
    bool ReleaseHandle(CharSpriteEngine& engine, int32_t handle);
    // Resets and frees every character sprite; no slots remain.
    void Clear(CharSpriteEngine& engine);
    // Draws every loaded character sprite anew, in slot order.
    void Rebuild(CharSpriteEngine& engine);
    bool Save(IVMArray2* array) const;
    // False, with the current character sprites kept, until the header has been read;
    // after it the earlier ones are gone and a cut record keeps the slots read before it.
    bool Load(CharSpriteEngine& engine, IVMArray2* array);

    // The character sprite a handle names, or null.
    CharSprite* Find(int32_t handle);
    size_t SlotCount() const { return slots_.size(); }

  private:
    std::vector<std::unique_ptr<CharSprite>> slots_; // null: a free slot
};
