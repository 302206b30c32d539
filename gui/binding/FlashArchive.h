// FlashArchive: the game's Flash archive and the decoder of its members, found among the
// loaded modules at Init.
#pragma once

#include "IDecodeMZF.h"
#include "IVRCArchive.h"
#include "InterfaceHolder.h"

#include <cstdint>
#include <string>
#include <vector>

struct FlashArchive {
    InterfaceHolder<IVRCArchive> archive;
    InterfaceHolder<IDecodeMZF> decoder;
};

// Binds both objects afresh and opens the archive; false when either library is missing
// or the host cannot name the archive. An archive that cannot be opened is no failure:
// its members then cannot be read.
bool BindFlashArchive(FlashArchive& flash);
// Opens "<game folder><code file name without extension>MZF.vrc"; warns (and goes on)
// when the archive is not a rebuilt one outside debug mode.
bool OpenFlashArchive(FlashArchive& flash);
void ReleaseFlashArchive(FlashArchive& flash);
// The movie bytes of the member called `name`: in debug mode a non-empty loose file of
// that name wins; otherwise the archive's member through the decoder. False (out empty)
// when neither gives any bytes.
bool ReadFlashMember(FlashArchive& flash, std::vector<uint8_t>& out, const std::string& name);
