// EngineBindings: everything the parts and their sprites reach outside themselves.
#pragma once

#include "FlashArchive.h"
#include "GroupSetting.h"
#include "ICompression.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "InterfaceHolder.h"
#include "SaveThumbnailCGTable.h"
#include "SoundSlotPool.h"
#include "SpriteEngineApi.h"

// Owned by the engine state; the parts list, every part and every sprite hold a
// reference to it, so a re-binding at the next Init is seen by all of them.
struct EngineBindings {
    SpriteEngineApi sprite;
    InterfaceHolder<ISurfaceFactory> surfaceFactory;
    InterfaceHolder<IGraph3> graph;
    InterfaceHolder<IDecompressor> decompressor;
    SoundSlotPool sounds;
    FlashArchive flash;
    SaveThumbnailCGTable thumbnails;
    GroupSettings groups;
};
